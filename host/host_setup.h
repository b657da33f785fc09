// The host application's context for an installation: the catalogue in the installation's
// language, the ERP data through the application server, help pages opened by the desktop.
#pragma once

#include <memory>

#include "host/host_app.h"
#include "host/installation.h"

namespace pxq::host {

// Call after Installation::Activate. `ui` answers the lookup windows and the calendar.
std::shared_ptr<HostContext> MakeHostContext(const Installation& installation,
                                             std::shared_ptr<LookupUi> ui);

}  // namespace pxq::host
