// Fuzz target of the job queue window's words: the input is a MessagePack value as the wire
// carries a stored package; its conditions, schedule and date rules in words never raise and
// must not crash or hang, whatever the package holds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "appserver/wire/codec.h"
#include "queue/job_words.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pxq::Variant v;
  try {
    v = pxq::appserver::wire::DecodeVariant(
        std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const std::exception&) {
    return 0;
  }
  const pxq::queue::JobWords words(
      [](std::string_view, std::string_view text) { return std::string(text); });
  words.Conditions(v);
  words.Schedule(v);
  pxq::queue::JobRow row;
  row.periodic = true;
  row.schedule = v;
  words.Generation(row);
  words.Value(v, pxq::queue::JobWords::DateType(v));
  return 0;
}
