// The schedule (element 3) and the date rules (element 4) of a periodic condition package.
//
//   schedule  ["Y", "hh:mm", pattern, range]
//   pattern   [0, n]                    every n days
//             [1, [n, weekday]]         every n weeks on a weekday (0 Sunday .. 6 Saturday)
//             [2, [0, n, day]]          every n months on a day 1..31 (the last day when shorter)
//             [2, [1, n, k, weekday]]   every n months on the first..fourth (k 0..3) or last (4)
//                                       weekday
//             [3, hours]                every x hours (a floating-point number)
//   range     [start, 0] | [start, 1, runs] | [start, 2, end]      dates "YYYYMMDD"
//   rules     [k, rule 1, ..., rule k]  rule records (lib/util/date_rules.h), each ending in the
//                                       index of its value in the option info
//
// Numbers typed into the dialog's editors travel as texts. Read() checks every part against the
// editors' bounds and raises TPackageError with the path of the bad element.
#pragma once

#include <string>
#include <vector>

#include "lib/package/package.h"

namespace pxq::package {

// The elements of a schedule (0-based).
enum TSchedulePart : int { spPeriodic = 0, spTime = 1, spPattern = 2, spRange = 3 };
enum TCycle { cyDaily = 0, cyWeekly = 1, cyMonthly = 2, cyHourly = 3 };
enum TRangeEnd { reNone = 0, reAfterRuns = 1, reEndDate = 2 };

constexpr int kMaxCycleCount = 9999;  // days, weeks or months of one cycle
constexpr double kMaxHours = 999999;  // edEveryHour holds six characters
constexpr int kMaxRuns = 9999;

struct TSchedule {
  int Hour = 0, Minute = 0;  // run time of day
  Variant Pattern;           // as stored
  TCycle Cycle = cyDaily;
  int Every = 1;           // n days, weeks or months
  double Hours = 0;        // hourly: the interval
  int Weekday = 0;         // weekly, or monthly on a weekday: 0 Sunday .. 6 Saturday
  bool OnWeekday = false;  // monthly: on the k-th weekday rather than a day
  int Ordinal = 0;         // 0..3 first to fourth, 4 last
  int Day = 1;             // monthly on a day
  std::string Start;       // "YYYYMMDD"
  TRangeEnd End = reNone;
  int Runs = 0;         // reAfterRuns
  std::string EndDate;  // reEndDate, "YYYYMMDD"

  // `path` names the element in errors.
  static TSchedule Read(const Variant& schedule, const std::string& path = "package[3]");
  // The pattern with a cycle of one, whose NextRunDate from a date is the first pattern date on
  // or after it.
  Variant OnePeriod() const;
};

// The rule records of element 4; each must carry the index of one of `optionCount` values.
std::vector<std::string> ReadDateRules(const Variant& rules, int optionCount,
                                       const std::string& path = "package[4]");

// The schedule and rules of a package, checked; TPackageError when it is not periodic.
TSchedule ScheduleOf(const TConditionPackage& package);

}  // namespace pxq::package
