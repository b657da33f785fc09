#include "standalone/program.h"

#include <cstdlib>
#include <utility>

#include "PXQR07C/pxqr07.h"
#include "appserver/net/transport.h"
#include "appserver/server/in_process.h"
#include "lib/config/corvane_ini.h"
#include "lib/controls/qt/control_peers.h"
#include "lib/controls/register.h"
#include "lib/report/later_edition.h"
#include "platform/os/codepage.h"
#include "platform/os/dynlib.h"
#include "platform/vcl/application.h"

namespace pxq::standalone {

namespace fs = std::filesystem;

fs::path DefaultInstallation() {
  if (const char* dir = std::getenv("PXHOST_INSTALL"); dir && *dir) return dir;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
    return fs::path(data) / "corvane" / "demo";
  const char* home = std::getenv("HOME");
  return fs::path(home ? home : "/tmp") / ".local" / "share" / "corvane" / "demo";
}

bool IsInstallation(const fs::path& install) { return fs::is_directory(install / "registry"); }

void PrepareProcess(const fs::path& install) {
  // The registry store of the installation: the host object's class and the client folders.
  ::setenv("PXQ_REGISTRY_ROOT", (fs::absolute(install) / "registry").c_str(), 1);
  // Libraries the dialog loads by bare name (the text converter) are the installation's, in its
  // client library folders, as they are for the plug-in loaded from there.
  const config::TCorvaneIniC ini;
  for (const std::string& folder : ini.WorkDLLPath) os::AddLibraryFolder(os::AnsiToUtf8(folder));
  controls::qt::RegisterControlPeers();
  controls::RegisterControlClasses();
  // As in the plug-in: a server address other than 127.0.0.1 is reached over TCP.
  appserver::RegisterAppServerTransport();
  // The in-process application server's sessions are the program's user's.
  appserver::SetInProcessIdentity({"796", "SDTest60", false});
}

pxqr07::TfrmPxqr07* CreateDialog(const fs::path& programFile, std::function<void()> onDestroy) {
  auto* form = options::CreateDialog<pxqr07::TfrmPxqr07>(report::LaterReportEdition());
  form->OnDestroy = vcl::TNotifyEvent([done = std::move(onDestroy)](vcl::TObject*) { done(); });
  // The program's own file is no library: the dialog initialises itself and shows itself.
  form->SetModulePath(programFile.string());
  return form;
}

}  // namespace pxq::standalone
