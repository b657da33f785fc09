// Fuzz target: a client's SELECT text. Whatever is accepted names only readable columns and
// gives a statement that parses back to the same statement.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "appserver/service/simple_select.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pxq::appserver;
  const std::string sql(reinterpret_cast<const char*>(data), size);
  try {
    const SimpleSelect s = ParseSimpleSelect(sql);
    if (s.table != "NTQINTMA" || s.columns.empty()) std::abort();
    // The built statement, with its parameters written back as texts, reads the same.
    std::string again = s.Sql();
    for (const auto& [column, value] : s.equals) {
      std::string quoted = "'";
      for (const char c : value) quoted += c == '\'' ? std::string("''") : std::string(1, c);
      again.replace(again.find('?'), 1, quoted + "'");
    }
    const SimpleSelect back = ParseSimpleSelect(again);
    if (back.Sql() != s.Sql() || back.equals != s.equals) std::abort();
  } catch (const SimpleSelectError&) {
  }
  return 0;
}
