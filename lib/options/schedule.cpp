/*
 * Turns what the periodic page's controls hold into the variant parts of a periodic condition
 * package, and reads some of them back. CyclePatternOf, CycleRangeOf and ScheduleOf build the
 * schedule. RuleListOf tags each date rule with the option indexes it targets.
 * CompletePeriodicPackage uses ApplyRulesForRun to fill in the first run's conditions and joins
 * everything into one package. RuleFromControls and the Normalize and Accepts functions carry the
 * editors' exit and key rules, so none of these steps needs a live form.
 */
#include "lib/options/schedule.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "lib/package/package.h"
#include "lib/util/date_rules.h"
#include "lib/util/strings.h"
#include "platform/os/profile.h"

namespace pxq::options {
namespace {

// Strips only spaces and tabs from both ends. Text that is all blanks gives an empty string, which
// ReadInt then treats as no number.
std::string Trim(std::string_view text) {
  const size_t b = text.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  const size_t e = text.find_last_not_of(" \t");
  return std::string(text.substr(b, e - b + 1));
}

// The text as an integer; false when it is none.
bool ReadInt(std::string_view text, int32_t& value) { return os::ParseInt32(Trim(text), value); }

}  // namespace

// Counts typed into the spin edits stay texts, while the kind and the list item indexes are
// integers. For example, weekly every "1" week on item 3 gives [1, ["1", 3]].
Variant CyclePatternOf(const TCycleInput& in) {
  switch (in.Kind) {
    case ckDaily:
      return VarArrayOf({0, in.EveryDays});
    case ckWeekly:
      return VarArrayOf({1, VarArrayOf({in.EveryWeeks, in.Weekday})});
    case ckMonthly:
      if (in.OnWeekday)
        return VarArrayOf(
            {2, VarArrayOf({1, in.EveryMonthsOnWeekday, in.Ordinal, in.MonthWeekday})});
      return VarArrayOf({2, VarArrayOf({0, in.EveryMonthsOnDay, in.DayOfMonth})});
    case ckHourly: {
      const double hours = util::StrToFloatDef(Trim(in.EveryHours), 0);
      // The negated comparison also rejects NaN, and isfinite rejects an infinite value. Text that
      // does not parse becomes 0 through StrToFloatDef, so "", "abc", "0" and "-2" all throw.
      if (!(hours > 0) || !std::isfinite(hours))
        throw std::invalid_argument("'" + in.EveryHours + "' is not a number of hours");
      return VarArrayOf({3, hours});
    }
  }
  throw std::invalid_argument("unknown cycle pattern");
}

// Gives -1 when the pattern is not a one-dimensional array, has no element 0, or element 0 is not
// numeric.
int CycleKindOf(const Variant& pattern) {
  const Variant* kind = package::Find(pattern, 0);
  return kind && kind->IsNumeric() ? static_cast<int>(kind->ToInt()) : -1;
}

// For rkNoEnd, Runs and End are dropped and only [start, 0] is kept.
Variant CycleRangeOf(const TCycleRange& r) {
  switch (r.Kind) {
    case rkAfterRuns:
      return VarArrayOf({r.Start, 1, r.Runs});
    case rkEndDate:
      return VarArrayOf({r.Start, 2, r.End});
    case rkNoEnd:
      break;
  }
  return VarArrayOf({r.Start, 0});
}

// Each element is read as text, so a range built by CycleRangeOf round-trips. A kind that is
// missing or not 1 or 2 leaves Kind at rkNoEnd and keeps the default Runs of "1".
TCycleRange ReadCycleRange(const Variant& range) {
  TCycleRange r;
  if (!range.IsArray() || range.Array().DimCount() != 1) return r;
  const VarArray& a = range.Array();
  auto text = [&a](int i) { return a.Contains(i) ? a[i].ToAnsi() : std::string(); };
  r.Start = text(0);
  int32_t kind = 0;
  ReadInt(text(1), kind);
  if (kind == rkAfterRuns) {
    r.Kind = rkAfterRuns;
    r.Runs = text(2);
  } else if (kind == rkEndDate) {
    r.Kind = rkEndDate;
    r.End = text(2);
  }
  return r;
}

std::string RunTimeText(int hour, int minute) {
  char text[32];
  // %.2d pads each number to two digits, so hour 6 and minute 5 give "06:05".
  std::snprintf(text, sizeof text, "%.2d:%.2d", hour, minute);
  return text;
}

Variant ScheduleOf(int hour, int minute, const Variant& pattern, const Variant& range) {
  return VarArrayOf({"Y", RunTimeText(hour, minute), pattern, range});
}

// Element 0 holds the rule count k, and elements 1..k hold the rules in order. Field 2 of each
// rule is compared with element 1 of every option text. A match appends the separator and that
// text's index, so "sp06" at index 6 gets "6". Every matching index is appended, and a rule with
// no match gets none.
Variant RuleListOf(const std::vector<std::string>& rules, const Variant& optionTexts) {
  VarArray list(0, static_cast<int>(rules.size()));
  list[0] = static_cast<int>(rules.size());
  const bool haveTexts = optionTexts.IsArray() && optionTexts.Array().DimCount() == 1;
  for (size_t i = 0; i < rules.size(); ++i) {
    std::string rule = rules[i];
    const std::string name = util::GetField(rule, std::string_view(&util::kFieldSep, 1), 2);
    if (haveTexts) {
      const VarArray& texts = optionTexts.Array();
      for (int j = texts.Low(); j <= texts.High(); ++j) {
        const Variant& entry = texts[j];
        if (entry.IsArray() && entry.Array().Contains(1) && entry.Array()[1].ToAnsi() == name)
          rule += util::kFieldSep + std::to_string(j);
      }
    }
    list[static_cast<int>(i) + 1] = rule;
  }
  return Variant(std::move(list));
}

Variant ApplyRulesForRun(const Variant& optionInfo, const Variant& schedule,
                         const Variant& ruleList, std::string_view runDate) {
  // The job handed to ApplyDateRules is 1-based: [info, schedule, rules].
  VarArray job(1, 3);
  job[1] = optionInfo;
  job[2] = schedule;
  job[3] = ruleList;
  return util::ApplyDateRules(Variant(std::move(job)), runDate);
}

// Any result that is not an array counts as a failure, so a missing option info or a rule that
// cannot be applied gives a blank Variant rather than a partial package.
Variant CompletePeriodicPackage(const Variant& source, const Variant& schedule,
                                const Variant& ruleList, std::string_view firstRunDate) {
  using package::ptEnvironment, package::ptOptionTexts, package::ptOptionInfo, package::ptSchedule,
      package::ptRules;
  const Variant* info = package::Find(source, ptOptionInfo);
  if (!info) return {};
  const Variant applied = ApplyRulesForRun(*info, schedule, ruleList, firstRunDate);
  if (!applied.IsArray()) return {};
  VarArray result(ptEnvironment, ptRules);
  result[ptEnvironment] = package::Element(source, ptEnvironment);
  result[ptOptionTexts] = package::Element(source, ptOptionTexts);
  result[ptOptionInfo] = applied;
  result[ptSchedule] = schedule;
  result[ptRules] = ruleList;
  return Variant(std::move(result));
}

std::string RuleFromControls(std::string_view record, const TRuleControls& begin,
                             const TRuleControls& end) {
  // Only the change lines are replaced; the record's shape, component and date kind come from the
  // parsed record. The value index is cleared, so a trailing option index such as "6" is dropped
  // from the text.
  util::DateRule rule = util::DateRule::Read(record);
  auto line = [](const TRuleControls& c) {
    return util::DateRuleLine{c.On ? "Y" : "N", c.Amount, std::to_string(c.Unit),
                              std::to_string(c.Mode), c.Extra};
  };
  rule.begin = line(begin);
  if (rule.IsRange()) rule.end = line(end);
  rule.valueIndex.clear();
  return rule.Text();
}

std::string NormalizeCount(std::string_view text) {
  int32_t v = 0;
  // Any nonzero integer is kept as typed, apart from the trim, so " 12" gives "12".
  if (!ReadInt(text, v) || v == 0) return "1";
  return Trim(text);
}

std::string NormalizeDayOfMonth(std::string_view text) {
  int32_t v = 0;
  if (!ReadInt(text, v) || v == 0) return "1";
  // 32 and above clamp to "31"; values from 1 to 31 pass through.
  if (v >= 32) return "31";
  return Trim(text);
}

std::string NormalizeZero(std::string_view text) {
  int32_t v = 0;
  if (!ReadInt(text, v) || v == 0) return "0";
  return Trim(text);
}

std::string NormalizeHours(std::string_view text) {
  // Unparsable text reads as 0 here, so "", "0" and "0.0" all give "1". Any other text comes back
  // unchanged.
  if (util::StrToFloatDef(Trim(text), 0) == 0) return "1";
  return std::string(text);
}

bool AcceptsHourKey(std::string_view text, int position, char key) {
  if (key == '\b') return true;
  if (key >= '0' && key <= '9') return true;
  // A minus sign is never accepted, so a negative interval cannot be typed. A point is refused at
  // position 0 and once the text already has one.
  return key == '.' && position > 0 && text.find('.') == std::string_view::npos;
}

}  // namespace pxq::options
