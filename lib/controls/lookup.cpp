/*
 * Finds the form that owns a control and sends it the lookup request. An owning form up the owner
 * chain wins over the form the control sits on, which answers only when no owner is a form.
 */
#include "lib/controls/lookup.h"

#include "platform/vcl/form.h"

namespace pxq::controls {

vcl::TCustomForm* OwningForm(const vcl::TControl* control) {
  if (!control) return nullptr;
  for (vcl::TComponent* c = control->Owner(); c; c = c->Owner()) {
    if (auto* form = dynamic_cast<vcl::TCustomForm*>(c)) return form;
  }
  return vcl::GetParentForm(control);
}

bool SendOpenLookup(vcl::TControl* target) {
  vcl::TCustomForm* form = OwningForm(target);
  if (!form) return false;
  form->Perform(WM_OPENLOOKUP, 0, reinterpret_cast<vcl::LPARAM>(target));
  return true;
}

}  // namespace pxq::controls
