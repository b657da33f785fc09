/*
 * Checks the schedule builders against fixed inputs. Each cycle pattern is built and its first run
 * from 20240501 is computed with util::NextRunDate. The hourly parse must reject bad input, and
 * ranges must round-trip through ReadCycleRange. Rule lists must get their option indexes without
 * changing the input vector. A periodic package must move its date conditions to the first run
 * date, or come back blank when a rule cannot be applied. The rule editor's output and the
 * editors' exit and key rules are checked as plain functions.
 */
#include "lib/options/schedule.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "lib/util/date_rules.h"

namespace pxq::options {
namespace {

// Joins the fields with "\x03", the separator the expected rule records in these tests use.
std::string Fields(std::initializer_list<const char*> fields) {
  std::string text;
  for (const char* f : fields) text += (text.empty() ? "" : "\x03") + std::string(f);
  return text;
}

TEST(CyclePattern, EachPatternAndItsFirstRun) {
  struct Case {
    const char* what;
    TCycleInput input;
    Variant expected;
    const char* firstFrom20240501;  // a Wednesday
  };
  TCycleInput daily;
  daily.EveryDays = "2";
  TCycleInput weekly;
  weekly.Kind = ckWeekly;
  weekly.Weekday = 3;  // Wednesday
  TCycleInput onDay;
  onDay.Kind = ckMonthly;
  onDay.EveryMonthsOnDay = "1";
  onDay.DayOfMonth = "31";
  TCycleInput lastFriday;
  lastFriday.Kind = ckMonthly;
  lastFriday.OnWeekday = true;
  lastFriday.EveryMonthsOnWeekday = "3";
  lastFriday.Ordinal = 4;
  lastFriday.MonthWeekday = 5;
  TCycleInput hourly;
  hourly.Kind = ckHourly;
  hourly.EveryHours = "1.5";
  // From Wednesday 20240501, the daily and weekly-on-Wednesday patterns run that same day. Day 31
  // first falls on 20240531. The last Friday every third month gives 20240726. The hourly pattern
  // yields an empty date.
  const Case cases[] = {
      {"daily", daily, VarArrayOf({0, "2"}), "20240501"},
      {"weekly", weekly, VarArrayOf({1, VarArrayOf({"1", 3})}), "20240501"},
      {"monthly on a day", onDay, VarArrayOf({2, VarArrayOf({0, "1", "31"})}), "20240531"},
      {"monthly last Friday", lastFriday, VarArrayOf({2, VarArrayOf({1, "3", 4, 5})}), "20240726"},
      {"hourly", hourly, VarArrayOf({3, 1.5}), ""},
  };
  for (const Case& c : cases) {
    const Variant pattern = CyclePatternOf(c.input);
    EXPECT_EQ(pattern, c.expected) << c.what << ": " << pattern.Dump();
    EXPECT_EQ(util::NextRunDate("20240501", pattern), c.firstFrom20240501) << c.what;
  }
}

TEST(CyclePattern, HourlyIntervalMustBePositive) {
  TCycleInput hourly;
  hourly.Kind = ckHourly;
  // "0" fails the above-zero check, "" and "abc" parse to 0, and "-2" is negative.
  for (const char* text : {"0", "", "abc", "-2"}) {
    hourly.EveryHours = text;
    EXPECT_THROW(CyclePatternOf(hourly), std::invalid_argument) << text;
  }
}

TEST(Schedule, DailyScheduleAndEachRange) {
  const Variant pattern = VarArrayOf({0, "2"});
  // The rkNoEnd range ignores its "9" runs and its end date, leaving ["20240501", 0].
  EXPECT_EQ(ScheduleOf(6, 5, pattern, CycleRangeOf({rkNoEnd, "20240501", "9", "20240601"})),
            VarArrayOf({"Y", "06:05", VarArrayOf({0, "2"}), VarArrayOf({"20240501", 0})}));
  EXPECT_EQ(CycleRangeOf({rkAfterRuns, "20240501", "9", ""}), VarArrayOf({"20240501", 1, "9"}));
  EXPECT_EQ(CycleRangeOf({rkEndDate, "20240501", "", "20240601"}),
            VarArrayOf({"20240501", 2, "20240601"}));
  const TCycleRange back = ReadCycleRange(VarArrayOf({"20240501", 2, "20240601"}));
  EXPECT_EQ(back.Kind, rkEndDate);
  EXPECT_EQ(back.End, "20240601");
  // A non-array range gives the default TCycleRange.
  EXPECT_EQ(ReadCycleRange(Variant("junk")).Kind, rkNoEnd);
}

// Option texts of a report with 17 options whose 6th and 7th are the date panels.
Variant SeventeenOptions() {
  // Entries 1..17 are named "ed1".."ed17", except entries 6 and 7, which are named "sp06" and
  // "sp07". This lets the two panel rules pick up indexes 6 and 7.
  VarArray texts(1, 17);
  for (int i = 1; i <= 17; ++i) texts[i] = VarArrayOf({"caption", "ed" + std::to_string(i)});
  texts[6] = VarArrayOf({"选择交货日", "sp06"});
  texts[7] = VarArrayOf({"选择采购日", "sp07"});
  return Variant(std::move(texts));
}

TEST(RuleList, EachRuleEndsWithItsOptionIndexOnceAndTheListStaysAsItWas) {
  const std::vector<std::string> rules = {util::DateRule::ForPanel("sp06").Text(),
                                          util::DateRule::ForPanel("sp07").Text()};
  const Variant list = RuleListOf(rules, SeventeenOptions());
  // Two rules give elements 0..2, with the count in element 0.
  ASSERT_EQ(list.Array().High(), 2);
  EXPECT_EQ(list.Array()[0].ToInt(), 2);
  EXPECT_EQ(list.Array()[1].ToAnsi(),
            Fields({"0", "sp06", "N", "0", "0", "0", "0", "N", "0", "0", "0", "0", "D", "6"}));
  EXPECT_EQ(list.Array()[2].ToAnsi(), rules[1] +
                                          "\x03"
                                          "7");
  // A second package (the dialog kept open) does not append the index again.
  EXPECT_EQ(RuleListOf(rules, SeventeenOptions()), list);
}

TEST(PeriodicPackage, RulesMoveTheFirstRunsConditionsAndFailuresFailThePackage) {
  // Element 1 of the info is the panel's value, with its begin and end dates after the leading
  // "4".
  VarArray info(1, 2);
  info[1] = VarArrayOf({"4", "20230101", "20231231"});
  info[2] = "20230101";
  VarArray texts(1, 2);  // the package's arrays are 1-based
  texts[1] = VarArrayOf({"交货日", "sp01"});
  texts[2] = VarArrayOf({"日", "ed02"});
  const Variant package = VarArrayOf({VarArrayOf({"env"}), Variant(texts), Variant(info)});
  // The begin line is on, with amount -1, unit 1 (months), mode 1 (first day) and extra 0. The end
  // line is on with no shift. From run date 20240515 this gives 20240401 to 20240515, as checked
  // below.
  const std::string panelRule =  // begin: first day of last month, end: run date
      Fields({"0", "sp01", "Y", "-1", "1", "1", "0", "Y", "0", "0", "0", "0", "D"});
  const std::string editRule = Fields({"1", "ed02", "N", "0", "0", "0", "0", "D"});
  // Texts index sp01 at 1 and ed02 at 2, so the rules receive indexes 1 and 2.
  const Variant rules = RuleListOf({panelRule, editRule}, package.Array()[1]);
  const Variant schedule = ScheduleOf(6, 0, VarArrayOf({0, "1"}), VarArrayOf({"20240515", 0}));

  const Variant done = CompletePeriodicPackage(package, schedule, rules, "20240515");
  ASSERT_TRUE(done.IsArray());
  EXPECT_EQ(done.Array().High(), 4);
  EXPECT_EQ(done.Array()[2].Array()[1], VarArrayOf({"4", "20240401", "20240515"}));
  EXPECT_EQ(done.Array()[2].Array()[2].ToAnsi(), "20230101");  // its rule is off
  EXPECT_EQ(done.Array()[3], schedule);
  EXPECT_EQ(done.Array()[4], rules);

  // A rule whose condition is not among the option texts has no value index.
  const Variant orphan = RuleListOf({util::DateRule::ForPanel("sp09").Text()}, package.Array()[1]);
  // sp09 names no option text, so its rule gets no value index, the application fails and the
  // package is blank.
  EXPECT_TRUE(CompletePeriodicPackage(package, schedule, orphan, "20240515").IsBlank());
  // A source that is not an array has no option info to find.
  EXPECT_TRUE(CompletePeriodicPackage(Variant("x"), schedule, rules, "20240515").IsBlank());
}

TEST(RuleEditor, StoresTheControlsKeepingShapeNameAndKind) {
  const std::string saved =
      Fields({"0", "sp06", "N", "0", "0", "0", "0", "N", "0", "0", "0", "0", "M", "6"});
  // The begin line is on, with amount "2", unit 1, mode 1 and extra "0". It becomes
  // "Y","2","1","1","0" in the record.
  const TRuleControls begin{true, "2", 1, 1, "0"};
  const TRuleControls end{false, "-3", 0, -1, "7"};
  EXPECT_EQ(RuleFromControls(saved, begin, end),
            Fields({"0", "sp06", "Y", "2", "1", "1", "0", "N", "-3", "0", "-1", "7", "M"}));
  // This record holds one change line, so the end controls are ignored and only the begin line is
  // replaced.
  EXPECT_EQ(RuleFromControls(Fields({"1", "ed02", "N", "0", "0", "0", "0", "D"}), begin, end),
            Fields({"1", "ed02", "Y", "2", "1", "1", "0", "D"}));
}

TEST(ScheduleEditors, ExitRules) {
  struct Case {
    std::string (*rule)(std::string_view);
    const char* in;
    const char* out;
  };
  // NormalizeZero keeps "-5" because it is a nonzero integer. "-" does not parse, so it becomes
  // "0".
  const Case cases[] = {
      {NormalizeCount, "", "1"},         {NormalizeCount, "0", "1"},
      {NormalizeCount, " 12", "12"},     {NormalizeDayOfMonth, "", "1"},
      {NormalizeDayOfMonth, "0", "1"},   {NormalizeDayOfMonth, "31", "31"},
      {NormalizeDayOfMonth, "32", "31"}, {NormalizeDayOfMonth, "99", "31"},
      {NormalizeZero, "", "0"},          {NormalizeZero, "-", "0"},
      {NormalizeZero, "-5", "-5"},       {NormalizeHours, "0", "1"},
      {NormalizeHours, "0.0", "1"},      {NormalizeHours, "", "1"},
      {NormalizeHours, "2.5", "2.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.rule(c.in), c.out) << c.in;

  EXPECT_TRUE(AcceptsHourKey("", 0, '7'));
  EXPECT_TRUE(AcceptsHourKey("12", 2, '\b'));
  EXPECT_TRUE(AcceptsHourKey("12", 2, '.'));
  EXPECT_FALSE(AcceptsHourKey("", 0, '.'));     // not the first character
  EXPECT_FALSE(AcceptsHourKey("1.5", 3, '.'));  // one point only
  EXPECT_FALSE(AcceptsHourKey("1", 1, 'a'));
  EXPECT_FALSE(AcceptsHourKey("1", 1, '-'));
}

}  // namespace
}  // namespace pxq::options
