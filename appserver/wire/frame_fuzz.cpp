// Fuzz target: bytes received on a server connection, split into frames and decoded as
// messages within the budget a server admits. Whatever decodes must survive a second encode and
// decode unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "appserver/wire/codec.h"
#include "appserver/wire/frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pxq::appserver::wire;
  FrameBuffer buffer(1 << 16);
  buffer.Append(std::string_view(reinterpret_cast<const char*>(data), size));
  std::string payload;
  try {
    while (buffer.Next(payload)) {
      try {
        const std::string once = EncodeMessage(DecodeMessage(payload, kClientFrameBudget));
        if (EncodeMessage(DecodeMessage(once)) != once) std::abort();
      } catch (const CodecError&) {
      }
    }
  } catch (const FrameError&) {
  }
  return 0;
}
