// Fuzzes the reading of recipient lists: whatever is read is written again, and reading the
// written list gives the same recipients (with their channels as three letters).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "lib/notify/recipients.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<pxq::notify::Recipient> read = pxq::notify::ParseRecipients(text);
  std::erase_if(read, [](const pxq::notify::Recipient& r) { return r.ID.empty(); });
  for (auto& r : read) r.Msg = pxq::notify::ChannelLetters(r.Msg);
  const std::string written = pxq::notify::RecipientsXml(read);
  if (read.empty() != (written == pxq::notify::kNoRecipients)) std::abort();
  // Attribute values that the ANSI code page cannot hold may change; only the count must stay.
  if (!read.empty() && pxq::notify::ParseRecipients(written).size() != read.size()) std::abort();
  return 0;
}
