/*
 * Supplies the default texts and fills numbered placeholders.
 */
#include "queue/texts.h"

#include <vector>

#include "platform/os/codepage.h"

namespace pxq::queue {

Texts SystemTexts() {
  return [](std::string_view, std::string_view utf8) { return os::SystemText(utf8); };
}

std::string Fill(std::string_view text, std::initializer_list<std::string_view> args) {
  const std::vector<std::string_view> values(args);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // %1..%9 take args 0..8: Fill("%2 of %1", {"3", "5"}) gives "5 of 3". A number past the args
    // drops out, while "%0" and a final "%" stay.
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const size_t n = static_cast<size_t>(text[i + 1] - '1');
      if (n < values.size()) out += values[n];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace pxq::queue
