// Plugs the recipient editor into a job dialog: its notification button then reads the
// company's portal settings and opens TfrmNotify on the dialog's recipient list.
#pragma once

#include <string>

#include "lib/options/base_opt.h"

namespace pxq::notify {

// The company's portal settings, read through the host counter "SimpleSQL" (an empty text when
// a setting is missing or the counter fails).
struct PortalSettings {
  std::string Switch;   // "Y" when the company starts the portal
  std::string Address;  // the portal web service's address
};
PortalSettings ReadPortalSettings(dialog::TfrmBaseGene& dialog);

// Makes the web-service call's trace pause a message box that waits for OK.
void InstallTracePause();

// Sets dialog.RecipientEditor to open the recipient editor (and installs the trace pause).
void InstallRecipientEditor(options::TfrmBaseOpt& dialog);

}  // namespace pxq::notify
