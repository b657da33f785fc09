#include "host/host_setup.h"

#include "host/app_server_data.h"
#include "lib/boundary/host_calls.h"
#include "platform/automation/classes.h"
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
  context->data = std::make_shared<AppServerData>(
      [] { return Variant(CreateOleObject(boundary::host::kAppServerClass)); },
      installation.StoreFile());
  return context;
}

}  // namespace pxq::host
