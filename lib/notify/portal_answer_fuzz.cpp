// Fuzzes the check and the reading of portal answers.
#include <cstdint>
#include <string>
#include <string_view>

#include "lib/notify/portal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  pxq::notify::PortalAnswerError(text);
  pxq::notify::ReadPortalUsers(text);
  return 0;
}
