/*
 * Reads integer texts in two steps. ScanInteger splits a text into sign, base and magnitude
 * without applying the sign. IntegerValue turns the result into a 64-bit value and reads
 * hexadecimal magnitudes of up to 32 bits as 32-bit patterns.
 */
#include "platform/os/numbers.h"

#include <charconv>

namespace pxq::os {

std::optional<IntegerText> ScanInteger(std::string_view text, HexPrefix prefixes) {
  IntegerText out;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  // At most one sign is taken here.
  if (begin != end && (*begin == '-' || *begin == '+')) out.negative = *begin++ == '-';
  int base = 10;
  if (begin != end && *begin == '$') {
    base = 16;
    ++begin;
  } else if (prefixes == HexPrefix::DollarOr0x && end - begin > 2 && begin[0] == '0' &&
             (begin[1] == 'x' || begin[1] == 'X')) {
    base = 16;
    begin += 2;
  }
  // from_chars would take a second sign; only digits may follow the prefix.
  if (begin == end || *begin == '-' || *begin == '+') return std::nullopt;
  // The whole remainder must be digits: "12a" or "1 " stop short of end and fail, and magnitudes
  // beyond 64 bits report an error.
  auto [ptr, ec] = std::from_chars(begin, end, out.magnitude, base);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  out.hex = base == 16;
  return out;
}

std::optional<int64_t> IntegerValue(const IntegerText& text) {
  if (text.hex && FitsHexPattern(text)) {
    // The low 32 bits are reinterpreted as int32 before the sign applies: "$80000005" gives
    // -2147483643, and "-$FFFFFFFF" gives -(-1) = 1.
    const int64_t bits = static_cast<int32_t>(static_cast<uint32_t>(text.magnitude));
    return text.negative ? -bits : bits;
  }
  if (text.magnitude > static_cast<uint64_t>(INT64_MAX)) {
    // 2^63 with a minus sign is the only magnitude above INT64_MAX accepted; it is returned
    // directly because negating it as int64 cannot be done.
    if (text.negative && text.magnitude == static_cast<uint64_t>(INT64_MAX) + 1) return INT64_MIN;
    return std::nullopt;
  }
  const auto value = static_cast<int64_t>(text.magnitude);
  return text.negative ? -value : value;
}

}  // namespace pxq::os
