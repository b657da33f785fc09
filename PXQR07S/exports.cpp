// The library's export and the environment of a run inside an installation.
#include <chrono>
#include <ctime>
#include <memory>

#include "PXQR07S/svr_controller.h"
#include "appserver/store/store.h"
#include "lib/config/corvane_ini.h"
#include "lib/config/folders.h"

namespace pxq::pxqr07s {

RunEnvironment InstallationEnvironment() {
  RunEnvironment env;
  config::TCorvaneIniS ini;
  ini.Load();
  const std::filesystem::path root = ini.ServerPath.empty() ? "." : ini.ServerPath;
  env.outputRoot = root / "Reports";
  // Main database row of the server configuration: [0,3] type, [0,4] name, [0,5] server.
  appserver::StoreConfig store;
  std::string type, name;
  if (ini.DatabaseSettings.IsArray() && ini.DatabaseSettings.Array().DimCount() == 2) {
    const VarArray& a = ini.DatabaseSettings.Array();
    if (a.Contains(0, 4)) {
      type = a.At(0, 3).ToAnsi();
      name = a.At(0, 4).ToAnsi();
    }
  }
  for (char& ch : type) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (type == "POSTGRESQL" || type == "PGSQL") {
    store.engine = "postgresql";
    store.conninfo = name;
  } else {
    store.file = config::ResolvePath(name.empty() ? "Data/corvane.db" : name,
                                     root.string() + (ini.ServerPath.empty() ? "/" : ""));
  }
  env.openStore = [store](const RunArgs&, bool& postgres) -> RunQuery {
    std::shared_ptr<appserver::Store> s = appserver::OpenStore(store);
    postgres = std::string(s->Engine()) == "postgresql";
    return [s](const std::string& sql, const std::vector<Variant>& params) {
      return s->Query(sql, params);
    };
  };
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
