#include "lib/package/run_plan.h"

#include <gtest/gtest.h>

namespace pxq::package {
namespace {

TMoment At(const std::string& stamp) { return MomentOfStamp(stamp).value(); }

TSchedule Read(const char* time, Variant pattern, Variant range) {
  return TSchedule::Read(VarArrayOf({"Y", time, std::move(pattern), std::move(range)}));
}

std::vector<std::string> Stamps(const TRunPlan& plan, int count) {
  std::vector<std::string> out;
  for (TMoment m : plan.Runs(count)) out.push_back(StampOf(m));
  return out;
}

TEST(RunPlan, MomentsAndStamps) {
  EXPECT_EQ(StampOf(At("20240229235959")), "20240229235959");
  EXPECT_EQ(DateOf(At("20240229235959")), "20240229");
  EXPECT_EQ(TimeOf(At("20240229064500")), "06:45");
  EXPECT_EQ(At("20240301000000") - At("20240229000000"), 86400);
  for (const char* bad : {"20240230000000", "20240229240000", "2024022900000", "2024022900000x"})
    EXPECT_FALSE(MomentOfStamp(bad)) << bad;
  EXPECT_EQ(MomentOfDays(45413.25), At("20240501060000"));
}

// The stated policy, one case a line: submitted, schedule, the runs made on time.
TEST(RunPlan, FirstAndLaterRuns) {
  struct Case {
    const char* submitted;
    const char* time;
    Variant pattern, range;
    bool atOnce;
    std::vector<std::string> runs;
  };
  const Case cases[] = {
      // A start ahead runs on the pattern's first date.
      {"20240420100000",
       "06:05",
       VarArrayOf({0, "2"}),
       VarArrayOf({"20240501", 0}),
       false,
       {"20240501060500", "20240503060500", "20240505060500"}},
      // The start is past: at once, then on the pattern from now, no missed cycles.
      {"20240510100000",
       "06:05",
       VarArrayOf({0, "2"}),
       VarArrayOf({"20240501", 0}),
       true,
       {"20240510100000", "20240511060500", "20240513060500"}},
      // Today, the run time already gone: at once too.
      {"20240501070000",
       "06:05",
       VarArrayOf({0, "1"}),
       VarArrayOf({"20240501", 0}),
       true,
       {"20240501070000", "20240502060500", "20240503060500"}},
      // Every 2 weeks on Wednesday.
      {"20240401000000",
       "08:00",
       VarArrayOf({1, VarArrayOf({"2", 3})}),
       VarArrayOf({"20240501", 0}),
       false,
       {"20240508080000", "20240522080000", "20240605080000"}},
      // Monthly on the 31st: the month's last day when shorter, leap February included.
      {"20231201000000",
       "00:00",
       VarArrayOf({2, VarArrayOf({0, "1", "31"})}),
       VarArrayOf({"20240110", 0}),
       false,
       {"20240131000000", "20240229000000", "20240331000000", "20240430000000"}},
      // Every 3 months on the last Friday, started in the past: March is the pattern's first
      // month, June the next after now.
      {"20240615120000",
       "09:00",
       VarArrayOf({2, VarArrayOf({1, "3", 4, 5})}),
       VarArrayOf({"20240101", 0}),
       true,
       {"20240615120000", "20240628090000", "20240927090000"}},
      // Hourly from today: at once, then every 1.5 hours.
      {"20240501220000",
       "06:00",
       VarArrayOf({3, 1.5}),
       VarArrayOf({"20240501", 0}),
       true,
       {"20240501220000", "20240501233000", "20240502010000"}},
      // Hourly with a start ahead: on the start date at the run time.
      {"20240501220000",
       "06:00",
       VarArrayOf({3, 5.0}),
       VarArrayOf({"20240503", 0}),
       false,
       {"20240503060000", "20240503110000", "20240503160000"}},
      // Hourly started in the past: at once.
      {"20240501220000",
       "06:00",
       VarArrayOf({3, 5.0}),
       VarArrayOf({"20240401", 0}),
       true,
       {"20240501220000", "20240502030000", "20240502080000"}},
      // End after 2 runs.
      {"20240420100000",
       "06:05",
       VarArrayOf({0, "1"}),
       VarArrayOf({"20240501", 1, "2"}),
       false,
       {"20240501060500", "20240502060500"}},
      // An end date: the run on it is the last.
      {"20240420100000",
       "06:05",
       VarArrayOf({0, "1"}),
       VarArrayOf({"20240501", 2, "20240502"}),
       false,
       {"20240501060500", "20240502060500"}},
      // An end date before the first run: never runs.
      {"20240420100000",
       "06:05",
       VarArrayOf({1, VarArrayOf({"1", 3})}),
       VarArrayOf({"20240502", 2, "20240507"}),
       false,
       {}},
      // Started in the past, ended before now: never runs either.
      {"20240610100000",
       "06:05",
       VarArrayOf({0, "1"}),
       VarArrayOf({"20240501", 2, "20240531"}),
       true,
       {}},
  };
  for (const Case& c : cases) {
    const TRunPlan plan(Read(c.time, c.pattern, c.range), At(c.submitted));
    // An open range lists what was asked for; a closed one must end by itself.
    const bool open = c.range.Array().High() == 1;
    EXPECT_EQ(Stamps(plan, open ? static_cast<int>(c.runs.size()) : 4), c.runs)
        << c.submitted << " " << c.pattern.Dump();
    if (!c.runs.empty()) {
      EXPECT_EQ(plan.StartsAtOnce(), c.atOnce) << c.pattern.Dump();
    }
  }
}

// A runner that was away runs once and goes on from the clock, whatever the gap.
TEST(RunPlan, ALateRunnerSkipsTheMissedCyclesAtOnce) {
  const TRunPlan days(Read("06:00", VarArrayOf({0, "3"}), VarArrayOf({"20240101", 0})),
                      At("20231201000000"));
  const TMoment now = At("80000101000000");
  const TMoment next = days.Next(At("20240101060000"), now, 1).value();
  EXPECT_GT(next, now);
  EXPECT_LE(next - now, 3 * 86400);
  EXPECT_EQ((next - At("20240101060000")) % (3 * 86400), 0);
  const TRunPlan months(
      Read("06:00", VarArrayOf({2, VarArrayOf({0, "5", "29"})}), VarArrayOf({"20240101", 0})),
      At("20231201000000"));
  // May is the first month (four months on), then every five.
  EXPECT_EQ(StampOf(*months.First()), "20240529060000");
  EXPECT_EQ(StampOf(*months.Next(At("20240529060000"), At("20241029060000"), 1)), "20250329060000");
  EXPECT_EQ(StampOf(*months.Next(At("20240529060000"), At("20241029050000"), 1)), "20241029060000");
  const TRunPlan hours(Read("00:00", VarArrayOf({3, 0.25}), VarArrayOf({"20240101", 0})),
                       At("20240101000000"), 900);
  EXPECT_EQ(StampOf(*hours.Next(At("20240101000000"), At("99991231233000"), 1)), "99991231234500");
  EXPECT_FALSE(hours.Next(At("20240101000000"), At("99991231234500"), 1));
  EXPECT_FALSE(days.Next(At("20240101060000"), At("99991231230000"), 1));  // past the calendar
}

// A period below the shortest allowed gives no run and says why; the shortest is a setting.
TEST(RunPlan, APeriodBelowTheShortestIsRefused) {
  const TSchedule half = Read("00:00", VarArrayOf({3, 0.5}), VarArrayOf({"20240101", 0}));
  const TRunPlan refused(half, At("20240101000000"));
  EXPECT_FALSE(refused.First());
  EXPECT_EQ(refused.Refused(),
            "its period of 0.5 hours is shorter than the shortest allowed, 3600 seconds");
  EXPECT_TRUE(refused.Runs(3).empty());
  const TRunPlan allowed(half, At("20240101000000"), 1800);
  EXPECT_EQ(allowed.Refused(), "");
  EXPECT_EQ(StampOf(allowed.Runs(2).at(1)), "20240101003000");
  // A monthly pattern at the calendar's end gives no next run instead of failing.
  const TRunPlan months(
      Read("06:00", VarArrayOf({2, VarArrayOf({0, "1", "15"})}), VarArrayOf({"99991201", 0})),
      At("99991201000000"));
  EXPECT_FALSE(months.Next(At("99991215060000"), At("99991231235959"), 1));
  EXPECT_FALSE(months.EndsAfter(At("99991215060000"), At("99991231235959"), 1));
}

TEST(RunPlan, CycleDateFollowsEachPattern) {
  struct Case {
    const char* from;
    Variant pattern;
    const char* next;
  } cases[] = {
      {"20240501", VarArrayOf({0, "2"}), "20240503"},
      {"20240501", VarArrayOf({1, VarArrayOf({"2", 3})}), "20240515"},  // Wed, 2 weeks
      {"20240131", VarArrayOf({2, VarArrayOf({0, "1", "31"})}), "20240229"},
      {"20240229", VarArrayOf({2, VarArrayOf({0, "1", "31"})}), "20240331"},
      {"20240329", VarArrayOf({2, VarArrayOf({1, "1", 4, 5})}), "20240426"},  // last Friday
      {"20240105", VarArrayOf({2, VarArrayOf({1, "2", 0, 5})}),
       "20240301"},  // first Friday every two months
      {"20240501", VarArrayOf({3, 1.5}), ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CycleDate(c.from, Read("00:00", c.pattern, VarArrayOf({c.from, 0})), 1), c.next)
        << c.from;
}

}  // namespace
}  // namespace pxq::package
