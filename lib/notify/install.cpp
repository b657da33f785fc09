/*
 * Connects the recipient editor to a job dialog. ReadPortalSettings fetches the portal switch and
 * address through the dialog's "SimpleSQL" counter. InstallRecipientEditor stores a lambda that
 * re-reads them each time it runs and then calls EditRecipients. The trace pause is installed
 * first, so web-service traces appear as message boxes.
 */
#include "lib/notify/install.h"

#include "lib/notify/notify_form.h"
#include "lib/xml/web_service.h"
#include "platform/vcl/application.h"

namespace pxq::notify {
namespace {

// The first column of the first row of a "SimpleSQL" answer.
std::string FirstValue(dialog::TfrmBaseGene& dialog, const char* sql) {
  const Variant arguments(VarArray::Of({Variant(std::string(sql)), Variant("MA003")}));
  const Variant rows = dialog.GetCounterValue("SimpleSQL", arguments);
  // An answer that is not an array with an element 0, or whose first row is not one, gives an
  // empty text instead of an error; a blank value does too.
  if (!rows.IsArray() || !rows.Array().Contains(0)) return std::string();
  const Variant& row = rows.Array()[0];
  if (!row.IsArray() || !row.Array().Contains(0)) return std::string();
  const Variant& value = row.Array()[0];
  return value.IsBlank() ? std::string() : value.ToAnsi();
}

}  // namespace

PortalSettings ReadPortalSettings(dialog::TfrmBaseGene& dialog) {
  PortalSettings s;
  s.Switch = FirstValue(dialog, "SELECT MA003 FROM NTQINTMA WHERE MA001='StartupPortal' ");
  s.Address = FirstValue(dialog, "SELECT MA003 FROM NTQINTMA WHERE MA001='Portal WS' ");
  return s;
}

void InstallTracePause() {
  xml::SetTracePauseHandler([](const std::string& message) { vcl::ShowMessage(message); });
}

void InstallRecipientEditor(options::TfrmBaseOpt& dialog) {
  InstallTracePause();
  // The settings are read when the editor opens, not when it is installed, so any change made in
  // between is seen.
  dialog.RecipientEditor = [](options::TfrmBaseOpt& d, const std::string& xml) {
    const PortalSettings portal = ReadPortalSettings(d);
    return EditRecipients(&d, xml, portal.Switch, portal.Address);
  };
}

}  // namespace pxq::notify
