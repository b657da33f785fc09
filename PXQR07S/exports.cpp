// The library's export and the environment of a run inside an installation.
#include <cstdlib>
#include <ctime>
#include <memory>

#include "PXQR07S/svr_controller.h"
#include "appserver/server/settings.h"
#include "appserver/service/jobs.h"
#include "appserver/service/rights.h"
#include "appserver/store/store.h"
#include "platform/os/sysinfo.h"

namespace pxq::pxqr07s {

RunEnvironment InstallationEnvironment() {
  RunEnvironment env;
  // The installation's settings, read the way the application server reads them. Without an
  // installation the run fails with the reason instead of opening a store of its own.
  std::string missing;
  appserver::ServerSettings settings;
  try {
    settings = appserver::ReadServerSettings();
  } catch (const std::exception& e) {
    missing = e.what();
  }
  env.outputRoot = settings.reportsRoot;
  // One connection for the run, opened when the run first needs it; the output flags are read
  // from the job's package in the same store.
  auto store = std::make_shared<std::shared_ptr<appserver::Store>>();
  auto open = [store, config = settings.store, missing]() -> appserver::Store& {
    if (!missing.empty()) throw appserver::StoreError(missing);
    if (!*store) *store = appserver::OpenStore(config);
    return **store;
  };
  env.openStore = [open](const RunArgs&, bool& postgres) -> RunQuery {
    appserver::Store& s = open();
    postgres = std::string(s.Engine()) == "postgresql";
    return [&s](const std::string& sql, const std::vector<Variant>& params,
                const std::function<void(const TextRow&)>& row) { s.QueryTexts(sql, params, row); };
  };
  env.outputFlags = [open](const RunArgs& args) {
    return appserver::JobOutputFlags(open(), args.jobText).value_or(1);
  };
  env.rights = [open](const RunArgs& args) {
    const appserver::ReportRight r = appserver::ReportRightOf(open(), args.user, kProgram);
    return RunEnvironment::Rights{r.report, r.amounts};
  };
  // A direct query run where a desktop shows it opens its report there.
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))
    env.open = [](const std::string& file) { return os::ShellOpen(file); };
  env.today = [] {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y%m%d", &local);
    return std::string(buf);
  };
  return env;
}

}  // namespace pxq::pxqr07s

extern "C" __attribute__((visibility("default"))) pxq::report::TSvrController* GetSvrController() {
  try {
    return new pxq::pxqr07s::TPxqr07SvrController(pxq::pxqr07s::InstallationEnvironment());
  } catch (...) {
    return nullptr;
  }
}
