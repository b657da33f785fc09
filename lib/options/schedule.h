// The periodic schedule of a report job as it travels in the condition package:
//
//   cycle pattern  [kind, parameters]          (see NextRunDate in lib/util/date_rules.h)
//   cycle range    [start, 0]                  no end date
//                  [start, 1, n]               end after n runs
//                  [start, 2, end]             end date
//   schedule       ["Y", "hh:mm", pattern, range]             element 3 of the package
//   rule list      [k, rule 1 + #3 + index, ..., rule k ...]   element 4 of the package
//
// Dates are stored texts "YYYYMMDD"; numbers typed into the pattern's editors travel as texts,
// the hourly interval as a floating-point number. These functions take what the periodic
// page's controls hold and build the package parts, so they can be checked without a form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/variant/variant.h"

namespace pxq::options {

enum TCycleKind { ckDaily = 0, ckWeekly = 1, ckMonthly = 2, ckHourly = 3 };

// What the pattern controls hold (texts of the spin edits, item indexes of the lists).
struct TCycleInput {
  TCycleKind Kind = ckDaily;
  std::string EveryDays = "1";             // meDay
  std::string EveryWeeks = "1";            // meWeek
  int Weekday = 0;                         // cboDayofWeek: 0 Sunday .. 6 Saturday
  bool OnWeekday = false;                  // monthly: rdomonth_2 rather than rdomonth_1
  std::string EveryMonthsOnDay = "1";      // meMonth_M1
  std::string DayOfMonth = "1";            // meMonth_D
  std::string EveryMonthsOnWeekday = "1";  // meMonth_M2
  int Ordinal = 0;                         // cbo1Month_M2: 0..3 first to fourth, 4 last
  int MonthWeekday = 0;                    // cbo2Month_M2
  std::string EveryHours = "1";            // edEveryHour
};

// The cycle pattern [kind, parameters]. std::invalid_argument when the hourly interval is not
// a number above 0.
Variant CyclePatternOf(const TCycleInput& input);
// The kind of a pattern (element 0); -1 when it is not a pattern.
int CycleKindOf(const Variant& pattern);

enum TRangeKind { rkNoEnd = 0, rkAfterRuns = 1, rkEndDate = 2 };

struct TCycleRange {
  TRangeKind Kind = rkNoEnd;
  std::string Start;       // "YYYYMMDD"
  std::string Runs = "1";  // meCycleRang_2
  std::string End;         // "YYYYMMDD"
};

Variant CycleRangeOf(const TCycleRange& range);
// Reads a range element back; Kind rkNoEnd and empty texts for what is missing.
TCycleRange ReadCycleRange(const Variant& range);

// The run time "hh:mm".
std::string RunTimeText(int hour, int minute);
// The schedule ["Y", run time, pattern, range].
Variant ScheduleOf(int hour, int minute, const Variant& pattern, const Variant& range);

// The rule list of a package: [k, rules...], each rule followed by #3 and the index of every
// option text (element 1 a component name) that names the rule's component. `rules` itself is
// not changed, so building a package again gives the same list.
Variant RuleListOf(const std::vector<std::string>& rules, const Variant& optionTexts);

// The periodic package: a copy of `package` ([environment, option texts, option info]) whose
// option info has the rules applied for the first run date, extended by the schedule and the
// rule list. Empty when the rules cannot be applied (a rule without a value index, a value
// that is not what its rule expects), so that no job is sent with lost conditions.
Variant CompletePeriodicPackage(const Variant& package, const Variant& schedule,
                                const Variant& ruleList, std::string_view firstRunDate);

// The option info with every rule applied for a run date; an empty text when it cannot be done.
Variant ApplyRulesForRun(const Variant& optionInfo, const Variant& schedule,
                         const Variant& ruleList, std::string_view runDate);

// One line of the rule editor as its controls hold it: the change check box, the shift
// count, the unit item (0 weeks, 1 months), the mode item (0 add days, 1 first day, 2 last
// day; -1 when nothing is chosen) and the extra days.
struct TRuleControls {
  bool On = false;
  std::string Amount = "0";
  int Unit = 0;
  int Mode = 0;
  std::string Extra = "0";
};

// The rule record for `record`'s shape, component and date kind with the editor's lines (the
// end line only for a range record); anything after the date kind is dropped.
std::string RuleFromControls(std::string_view record, const TRuleControls& begin,
                             const TRuleControls& end);

// Exit rules of the schedule's editors (texts as typed; the result is what the field shows).
// Pattern counts (meDay, meWeek, meMonth_M1, meMonth_M2, meCycleRang_2): "1" for empty or 0.
std::string NormalizeCount(std::string_view text);
// meMonth_D: "1" for empty or 0, "31" for 32 and above.
std::string NormalizeDayOfMonth(std::string_view text);
// Run time spin edits and the rule spin edits: "0" for text that is not a non-zero integer.
std::string NormalizeZero(std::string_view text);
// edEveryHour: "1" for empty or a value of 0.
std::string NormalizeHours(std::string_view text);
// Whether edEveryHour takes a typed key at `position` of `text`: digits, backspace, and one
// decimal point that is not the first character.
bool AcceptsHourKey(std::string_view text, int position, char key);

}  // namespace pxq::options
