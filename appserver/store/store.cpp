/*
 * Shared helpers behind the Store interface: reading row Variants as UTF-8 text or integers,
 * refusing NUL in texts, writing bytes as a hexadecimal literal for the store's engine, and
 * opening the engine a StoreConfig names. MakeStoreFactory keeps its own copy of the config, so
 * each call of the factory opens a new connection.
 */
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

void RefuseNul(std::string_view text) {
  if (text.find('\0') != std::string_view::npos)
    throw StoreError("A text value holds a NUL character");
}

int64_t Int(const Variant& value) {
  if (value.IsBlank()) return 0;
  return value.ToInt();
}

std::string BytesLiteral(const Store& store, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char b : bytes) {
    const auto c = static_cast<unsigned char>(b);
    // Each byte becomes two uppercase digits, high half first: byte 0xAB gives "AB", so the text
    // is exactly twice the input's length.
    hex += kHex[c >> 4];
    hex += kHex[c & 15];
  }
  if (std::string_view(store.Engine()) == "postgresql") return "decode('" + hex + "', 'hex')";
  return "X'" + hex + "'";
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
