#include "platform/os/numbers.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/os/profile.h"

namespace pxq::os {
namespace {

// Each text read by the shared scanner and the 64-bit value, then as a 32-bit profile value.
TEST(IntegerText, ValuesAndThirtyTwoBitReadings) {
  struct Case {
    const char* text;
    std::optional<int64_t> value;
    std::optional<int32_t> int32;
  } cases[] = {
      {"0", 0, 0},
      {"+42", 42, 42},
      {"-42", -42, -42},
      {"$1F", 31, 31},
      {"0x1f", 31, 31},
      {"$80000005", -2147483643, -2147483643},  // colour patterns are negative
      {"$FFFFFFFF", -1, -1},
      {"-$1", -1, -1},
      {"-$FFFFFFFF", 1, 1},  // the sign applies to the pattern
      {"$100000000", 4294967296, std::nullopt},
      {"2147483647", 2147483647, 2147483647},
      {"2147483648", 2147483648, std::nullopt},
      {"-2147483648", -2147483648LL, INT32_MIN},
      {"-9223372036854775808", INT64_MIN, std::nullopt},
      {"9223372036854775808", std::nullopt, std::nullopt},
      {"$", std::nullopt, std::nullopt},
      {"0x", std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"--1", std::nullopt, std::nullopt},
      {"-+1", std::nullopt, std::nullopt},
      {"$-1", std::nullopt, std::nullopt},
      {"$G", std::nullopt, std::nullopt},
      {"12a", std::nullopt, std::nullopt},
      {"1 ", std::nullopt, std::nullopt},
      {"99999999999999999999999", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    auto scanned = ScanInteger(c.text);
    std::optional<int64_t> value = scanned ? IntegerValue(*scanned) : std::nullopt;
    EXPECT_EQ(value, c.value) << c.text;
    int32_t v32 = 7;
    const bool ok = ParseInt32(c.text, v32);
    EXPECT_EQ(ok ? std::optional<int32_t>(v32) : std::nullopt, c.int32) << c.text;
  }
  EXPECT_FALSE(ScanInteger("0x10", HexPrefix::Dollar));
  int32_t v = 0;
  EXPECT_TRUE(ParseInt32("  12", v));  // leading blanks are allowed in profile values
  EXPECT_EQ(v, 12);
}

}  // namespace
}  // namespace pxq::os
