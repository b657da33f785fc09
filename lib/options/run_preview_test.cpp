#include "lib/options/run_preview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/options/schedule.h"
#include "lib/util/date_rules.h"
#include "lib/util/dates.h"

namespace pxq::options {
namespace {

int MonthIndex(const std::string& date) {
  return std::stoi(date.substr(0, 4)) * 12 + std::stoi(date.substr(4, 2));
}

// A pattern with its cycle count replaced, so that NextRunDate from a date on the pattern
// gives that date back.
Variant WithCount(const Variant& pattern, int n) {
  Variant copy = pattern;
  VarArray& outer = copy.Array();
  const int kind = static_cast<int>(outer[0].ToInt());
  if (kind == ckDaily) {
    outer[1] = std::to_string(n);
  } else {
    outer[1].Array()[kind == ckWeekly ? 0 : 1] = std::to_string(n);
  }
  return copy;
}

// Over every start date of a leap year and every kind of pattern: the first run is the one
// NextRunDate gives the package, every later run is a date the pattern itself produces, and
// the runs are exactly one cycle apart.
TEST(RunPreview, AgreesWithNextRunDateOverAYearOfStartDates) {
  const std::vector<Variant> patterns = {
      VarArrayOf({0, "1"}),
      VarArrayOf({0, "3"}),
      VarArrayOf({1, VarArrayOf({"1", 0})}),
      VarArrayOf({1, VarArrayOf({"2", 3})}),
      VarArrayOf({1, VarArrayOf({"3", 6})}),
      VarArrayOf({2, VarArrayOf({0, "1", "31"})}),
      VarArrayOf({2, VarArrayOf({0, "2", "15"})}),
      VarArrayOf({2, VarArrayOf({0, "3", "29"})}),
      VarArrayOf({2, VarArrayOf({1, "1", 0, 1})}),
      VarArrayOf({2, VarArrayOf({1, "2", 3, 6})}),
      VarArrayOf({2, VarArrayOf({1, "3", 4, 5})}),
  };
  const double first = util::TextToDate("20240101");
  for (int day = 0; day < 366; ++day) {
    const std::string start = util::DateToText(first + day);
    for (const Variant& pattern : patterns) {
      const Variant schedule = ScheduleOf(6, 30, pattern, VarArrayOf({start, 0}));
      const TRunPreview preview = PreviewRuns(schedule, Variant(), Variant(), 0);
      ASSERT_EQ(preview.Runs.size(), 5u) << start << " " << pattern.Dump();
      ASSERT_EQ(preview.Runs[0].Date, util::NextRunDate(start, pattern))
          << start << " " << pattern.Dump();
      const int kind = CycleKindOf(pattern);
      const Variant params = pattern.Array()[1];
      const int n = std::stoi(kind == ckDaily    ? params.ToAnsi()
                              : kind == ckWeekly ? params.Array()[0].ToAnsi()
                                                 : params.Array()[1].ToAnsi());
      const Variant onePeriod = WithCount(pattern, 1);
      for (size_t k = 0; k < preview.Runs.size(); ++k) {
        const std::string& date = preview.Runs[k].Date;
        EXPECT_EQ(preview.Runs[k].Time, "06:30");
        EXPECT_EQ(util::NextRunDate(date, onePeriod), date) << start << " " << pattern.Dump();
        if (k == 0) continue;
        const std::string& before = preview.Runs[k - 1].Date;
        if (kind == ckMonthly) {
          EXPECT_EQ(MonthIndex(date) - MonthIndex(before), n) << start << " " << pattern.Dump();
        } else {
          const double days = util::TextToDate(date) - util::TextToDate(before);
          EXPECT_EQ(days, kind == ckDaily ? n : 7 * n) << start << " " << pattern.Dump();
        }
      }
    }
  }
}

TEST(RunPreview, HourlyRunsAtOnceOrFromTheStartDate) {
  const double now = util::TextToDate("20240501") + 22.0 / 24;  // 22:00
  TRunPreview preview =
      PreviewRuns(ScheduleOf(0, 0, VarArrayOf({3, 1.5}), VarArrayOf({"20240501", 0})), {}, {}, now);
  ASSERT_EQ(preview.Runs.size(), 5u);
  const char* expected[][2] = {{"20240501", "22:00"},
                               {"20240501", "23:30"},
                               {"20240502", "01:00"},
                               {"20240502", "02:30"},
                               {"20240502", "04:00"}};
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(preview.Runs[k].Date, expected[k][0]);
    EXPECT_EQ(preview.Runs[k].Time, expected[k][1]);
  }
  EXPECT_TRUE(preview.AtOnce);
  EXPECT_NE(PreviewNote(preview).find("1.5"), std::string::npos);
  // A start date ahead: the first run is on the start date at the run time, as the server runs
  // it (this case used to expect the first run x hours from submission that falls on the start
  // date, 04:00, which the server never ran).
  preview =
      PreviewRuns(ScheduleOf(6, 0, VarArrayOf({3, 5.0}), VarArrayOf({"20240503", 0})), {}, {}, now);
  ASSERT_FALSE(preview.Runs.empty());
  EXPECT_EQ(preview.Runs[0].Date, "20240503");
  EXPECT_EQ(preview.Runs[0].Time, "06:00");
  EXPECT_FALSE(preview.AtOnce);
  EXPECT_EQ(PreviewNote(preview), "");
  EXPECT_EQ(FirstRunDate("20240503", VarArrayOf({3, 5.0}), now), "20240503");
  EXPECT_EQ(FirstRunDate("20240401", VarArrayOf({3, 5.0}), now), "20240501");
}

// The start date is past: the first run is at submission, then the pattern goes on from there.
TEST(RunPreview, AStartInThePastRunsAtOnce) {
  const double now = util::TextToDate("20240601") + 0.5;  // Saturday noon
  const TRunPreview preview = PreviewRuns(
      ScheduleOf(6, 0, VarArrayOf({1, VarArrayOf({"1", 3})}), VarArrayOf({"20240501", 0})), {}, {},
      now, 3);
  ASSERT_EQ(preview.Runs.size(), 3u);
  EXPECT_TRUE(preview.AtOnce);
  EXPECT_EQ(preview.Runs[0].Date + " " + preview.Runs[0].Time, "20240601 12:00");
  EXPECT_EQ(preview.Runs[1].Date + " " + preview.Runs[1].Time, "20240605 06:00");
  EXPECT_EQ(preview.Runs[2].Date, "20240612");
  EXPECT_NE(PreviewNote(preview), "");
}

TEST(RunPreview, TheRangeEndsTheList) {
  const Variant weekly = VarArrayOf({1, VarArrayOf({"1", 3})});
  struct Case {
    Variant range;
    size_t runs;
    TPreviewStatus status;
  };
  const Case cases[] = {
      {VarArrayOf({"20240501", 1, "2"}), 2, psRuns},
      {VarArrayOf({"20240501", 2, "20240515"}), 3, psRuns},  // 1, 8 and 15 May
      {VarArrayOf({"20240501", 2, "20240430"}), 0, psEndsBefore},
      {VarArrayOf({"20240502", 2, "20240507"}), 0, psEndsBefore},  // the first Wednesday is the 8th
      {VarArrayOf({"2024/05/01", 0}), 0, psNoStart},
      {VarArrayOf({"", 0}), 0, psNoStart},
  };
  for (const Case& c : cases) {
    const TRunPreview preview = PreviewRuns(ScheduleOf(6, 0, weekly, c.range), {}, {}, 0);
    EXPECT_EQ(preview.Runs.size(), c.runs) << c.range.Dump();
    EXPECT_EQ(preview.Status, c.status) << c.range.Dump();
  }
  // Malformed schedules give no runs and never raise.
  for (const Variant& bad :
       {Variant(), Variant("x"), VarArrayOf({"Y"}),
        VarArrayOf({"Y", "06:00", VarArrayOf({7}), VarArrayOf({"20240501", 0})}),
        VarArrayOf({"Y", "06:00", VarArrayOf({1, "x"}), VarArrayOf({"20240501", 0})})})
    EXPECT_EQ(PreviewRuns(bad, {}, {}, 0).Status, psNoStart) << bad.Dump();
}

TEST(RunPreview, EachRunCarriesItsMovedConditions) {
  VarArray info(1, 1);
  info[1] = VarArrayOf({"4", "20230101", "20231231"});
  const std::string rule = std::string(
                               "0\x03sp01\x03Y\x03-1\x03"
                               "1\x03"
                               "1\x03"
                               "0") +
                           "\x03Y\x03"
                           "0\x03"
                           "1\x03"
                           "2\x03"
                           "0\x03"
                           "D\x03"
                           "1";
  const Variant rules = VarArrayOf({1, rule});
  const Variant schedule =
      ScheduleOf(6, 0, VarArrayOf({2, VarArrayOf({0, "1", "10"})}), VarArrayOf({"20240501", 0}));
  const TRunPreview preview = PreviewRuns(schedule, Variant(info), rules, 0, 3);
  ASSERT_EQ(preview.Runs.size(), 3u);
  const char* expected[][3] = {{"20240510", "20240401", "20240531"},
                               {"20240610", "20240501", "20240630"},
                               {"20240710", "20240601", "20240731"}};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(preview.Runs[k].Date, expected[k][0]);
    EXPECT_EQ(preview.Runs[k].OptionInfo.Array()[1],
              VarArrayOf({"4", expected[k][1], expected[k][2]}));
  }
}

}  // namespace
}  // namespace pxq::options
