// The stored texts the host reads: the message catalogue and the conditions file. Malformed
// input must give an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "host/conditions.h"
#include "host/message_catalogue.h"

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
  return 0;
}
