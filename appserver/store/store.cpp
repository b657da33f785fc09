#include "appserver/store/store.h"

#include "platform/os/codepage.h"

namespace pxq::appserver {

std::string Text(const Variant& value) {
  switch (value.Kind()) {
    case VarKind::Empty:
    case VarKind::Null:
      return {};
    case VarKind::NarrowText:
      return value.Narrow();
    case VarKind::WideText:
      return os::WideToUtf8(value.Wide());
    default:
      return value.ToAnsi();
  }
}

int64_t Int(const Variant& value) {
  if (value.IsBlank()) return 0;
  return value.ToInt();
}

std::unique_ptr<Store> OpenStore(const StoreConfig& config) {
  if (config.engine == "postgresql") return OpenPostgresStore(config.conninfo);
  if (config.engine == "sqlite") return OpenSqliteStore(config.file);
  throw StoreError("Unknown store engine \"" + config.engine + "\"");
}

StoreFactory MakeStoreFactory(StoreConfig config) {
  return [config = std::move(config)] { return OpenStore(config); };
}

}  // namespace pxq::appserver
