/*
 * Registers every control class of this library with the class registry in one call. The
 * registration runs only on the first call, because it sits in the initializer of a function-local
 * static.
 */
#include "lib/controls/register.h"

#include "lib/controls/bit_check_box.h"
#include "lib/controls/kip_list_view.h"
#include "lib/controls/labelled_edits.h"
#include "lib/controls/radio_controls.h"
#include "lib/controls/select_panel.h"
#include "lib/controls/speed_buttons.h"

namespace pxq::controls {

void RegisterControlClasses() {
  // C++ runs this initializer once; concurrent first callers wait until it finishes. The value of
  // done is never used.
  static const bool done = [] {
    vcl::RegisterClasses(
        {&TBitCheckBox::StaticClass(), &TKipCheckBox::StaticClass(), &TGSpeedButton::StaticClass(),
         &TF2Button::StaticClass(), &TKipMaskEdit::StaticClass(), &TKipListView::StaticClass(),
         &TSelectPanel::StaticClass(), &TNtEdit::StaticClass(), &TNtDBEdit::StaticClass(),
         &TNtBtnDBEdit::StaticClass(), &TDBLabel::StaticClass(), &TNtSpinEdit::StaticClass(),
         &TNtRadioButton::StaticClass(), &TNtGroupButton::StaticClass(),
         &TNtRadioGroup::StaticClass(), &TExtPageControl::StaticClass()});
    return true;
  }();
  (void)done;
}

}  // namespace pxq::controls
