// The stored texts the host reads: the message catalogue and the conditions file. Malformed
// input must give an error, never a crash. Stored texts shown on a terminal must come out with
// no control character, whatever their bytes.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "host/conditions.h"
#include "host/message_catalogue.h"
#include "host/terminal_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    pxq::host::MessageCatalogue::Parse(text).Text("E", "000038", "CHS");
  } catch (const std::runtime_error&) {
  }
  try {
    pxq::host::ConditionSet(pxq::host::ParseConditions(text, {}));
  } catch (const pxq::host::ConditionsError&) {
  }
  for (const char c : pxq::host::TerminalText(text)) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) __builtin_trap();
  }
  for (const char c : pxq::host::TerminalJson(std::string(text))) {
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\n') || u == 0x7F) __builtin_trap();
  }
  return 0;
}
