// Test support for published enumerations: a table row per C++ enumerator, checked to read
// back by its own spelling as its own value.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "platform/vcl/enum_names.h"

namespace pxq::vcl::enum_testing {

struct EnumCase {
  const char* name;
  const TEnumInfo& info;
  int64_t value;
};

// The enumerator's spelling is a published name of its type, that name reads back as the
// enumerator's value, and the published name at that value is the spelling.
inline void ExpectRoundTrips(const EnumCase& c) {
  EXPECT_EQ(EnumValue(c.info, c.name), c.value) << c.info.Name << " " << c.name;
  ASSERT_LT(static_cast<size_t>(c.value), c.info.Values.size()) << c.name;
  EXPECT_EQ(c.info.Values[static_cast<size_t>(c.value)], c.name);
}

}  // namespace pxq::vcl::enum_testing

// A table row for enumerator `v`: its spelling, its type's names and its value.
#define PXQ_ENUM_CASE(v)                                                           \
  ::pxq::vcl::enum_testing::EnumCase {                                             \
#v, EnumInfoOf(static_cast <decltype(v)*>(nullptr)), static_cast < int64_t>(v) \
  }
