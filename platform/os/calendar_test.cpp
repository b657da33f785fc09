/*
 * Checks month lengths, including the leap-year rules for centuries and months outside 1..12. It
 * also checks that DaysFromCivil and CivilFromDays invert each other at fixed points, among them
 * negative counts and the range's ends.
 */
#include "platform/os/calendar.h"

#include <gtest/gtest.h>

namespace pxq::os {
namespace {

// Checked at compile time, since kDateValueEpoch is constexpr.
static_assert(kDateValueEpoch == -25569);

TEST(Calendar, MonthLengthsAndLeapYears) {
  struct Case {
    int year, month, days;
  } cases[] = {
      {2024, 2, 29}, {2023, 2, 28}, {1900, 2, 28},  {2000, 2, 29}, {2100, 2, 28}, {1600, 2, 29},
      {2023, 1, 31}, {2023, 4, 30}, {2023, 12, 31}, {2023, 0, 0},  {2023, 13, 0}, {2023, -1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
  }
}

TEST(Calendar, DayCountsRoundTrip) {
  struct Case {
    int year, month, day;
    int64_t days;
  } cases[] = {
      {1970, 1, 1, 0},    {1899, 12, 30, -25569},  {2000, 2, 29, 11016},   {2000, 3, 1, 11017},
      {1, 1, 1, -719162}, {9999, 12, 31, 2932896}, {1600, 2, 29, -135081}, {1969, 12, 31, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DaysFromCivil(c.year, c.month, c.day), c.days) << c.year << "-" << c.month;
    int y = 0, m = 0, d = 0;
    CivilFromDays(c.days, y, m, d);
    // The date is packed as yyyymmdd so that one comparison reports the whole date on failure.
    EXPECT_EQ(y * 10000 + m * 100 + d, c.year * 10000 + c.month * 100 + c.day) << c.days;
  }
}

}  // namespace
}  // namespace pxq::os
