// Integer texts as the platform writes them: an optional sign, then decimal digits or
// hexadecimal digits after "$" (or after "0x" where a caller allows it). Hexadecimal texts of
// up to eight digits are 32-bit patterns, so "$80000005" is a negative colour value.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pxq::os {

struct IntegerText {
  bool negative = false;
  bool hex = false;
  uint64_t magnitude = 0;
};

enum class HexPrefix { Dollar, DollarOr0x };

// Splits a whole integer text into sign, base and magnitude; nullopt when the text is anything
// else (blanks included) or its digits exceed 64 bits.
std::optional<IntegerText> ScanInteger(std::string_view text,
                                       HexPrefix prefixes = HexPrefix::DollarOr0x);

// True when a hexadecimal text fits the 32-bit pattern range ($0..$FFFFFFFF).
constexpr bool FitsHexPattern(const IntegerText& t) { return t.magnitude <= 0xFFFFFFFFull; }

// The value: a hexadecimal magnitude of up to 32 bits is read as a 32-bit pattern before the
// sign applies ("-$1" is -1, "$FFFFFFFF" is -1); nullopt beyond the 64-bit range.
std::optional<int64_t> IntegerValue(const IntegerText& text);

}  // namespace pxq::os
