#include "host/host_setup.h"

#include "host/app_server_data.h"
#include "host/login.h"
#include "platform/os/sysinfo.h"

namespace pxq::host {

std::shared_ptr<HostContext> MakeHostContext(const Installation& installation,
                                             std::shared_ptr<LookupUi> ui) {
  auto context = std::make_shared<HostContext>();
  context->catalogue = MessageCatalogue::Load(installation.CatalogueFile());
  context->language = installation.Language();
  context->installFolder = installation.Root();
  context->ui = std::move(ui);
  context->openDocument = [](const std::string& page) { return os::ShellOpen(page); };
  // The application server the client profile names: in this process, or over TCP with the
  // credentials of the login.
  context->data = std::make_shared<AppServerData>([] { return ConnectServer(ProfileServer()); });
  return context;
}

}  // namespace pxq::host
