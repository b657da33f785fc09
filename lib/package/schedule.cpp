/*
 * Checks the schedule and date-rule elements of a periodic condition package and turns the
 * schedule into a TSchedule. Each element goes through the small readers Int, Date and Array. They
 * raise TPackageError with the element's path, built by At, so the first bad element stops the
 * read. ScheduleOf checks the rules before the schedule, so a bad rule is the error reported when
 * both are bad.
 */
#include "lib/package/schedule.h"

#include <cmath>

#include "lib/util/date_rules.h"
#include "lib/util/dates.h"

namespace pxq::package {

namespace {

// Example: At("package[3]", 2) gives "package[3][2]"; nested calls build paths such as
// "package[3][2][1][0]".
std::string At(const std::string& path, int index) {
  return path + "[" + std::to_string(index) + "]";
}

const Variant& Need(const Variant& array, int index, const std::string& path) {
  const Variant* v = Find(array, index);
  if (!v) throw TPackageError(At(path, index), "missing");
  return *v;
}

// An integer given as a number or a text, within bounds.
int Int(const Variant& v, const std::string& path, int low, int high) {
  double d = 0;
  try {
    if (v.IsText()) {
      const std::string t = Narrow(v);
      // A text must parse to its end: "12" gives 12, while "12x" stops stod early and is rejected.
      // An overflowing text makes stod throw, so both report "not a number".
      size_t used = 0;
      d = std::stod(t, &used);
      if (used != t.size()) throw std::invalid_argument(t);
    } else if (v.IsNumeric()) {
      d = v.ToDouble();
    } else {
      throw std::invalid_argument("kind");
    }
  } catch (const std::exception&) {
    throw TPackageError(path, "not a number");
  }
  // A value such as 2.5 or an infinity is "not an integer"; a text "1e2" passes as 100. The bounds
  // are then checked inclusively.
  if (!std::isfinite(d) || d != std::floor(d)) throw TPackageError(path, "not an integer");
  if (d < low || d > high)
    throw TPackageError(path, "outside " + std::to_string(low) + ".." + std::to_string(high));
  return static_cast<int>(d);
}

std::string Date(const Variant& v, const std::string& path) {
  const std::string t = v.IsText() ? Narrow(v) : std::string();
  if (util::TextToDate(t) == 0) throw TPackageError(path, "not a date YYYYMMDD");
  return t;
}

const VarArray& Array(const Variant& v, const std::string& path, int minHigh, int maxHigh) {
  // The bounds apply to the highest index, so minHigh 1 with maxHigh 1 means exactly two elements.
  if (!v.IsArray() || v.Array().DimCount() != 1 || v.Array().Low() != 0)
    throw TPackageError(path, "not an array from 0");
  if (v.Array().High() < minHigh || v.Array().High() > maxHigh)
    throw TPackageError(path, "wrong number of elements");
  return v.Array();
}

}  // namespace

TSchedule TSchedule::Read(const Variant& schedule, const std::string& path) {
  const VarArray& s = Array(schedule, path, 3, 3);
  TSchedule r;
  if (Narrow(s[0]) != "Y") throw TPackageError(At(path, 0), "not \"Y\"");
  const std::string time = s[1].IsText() ? Narrow(s[1]) : std::string();
  // Example: "07:30" passes the shape test and gives Hour 7 and Minute 30. "7:30" fails by length,
  // and "24:00" fails by range.
  if (time.size() != 5 || time[2] != ':') throw TPackageError(At(path, 1), "not a time hh:mm");
  r.Hour = Int(Variant(time.substr(0, 2)), At(path, 1), 0, 23);
  r.Minute = Int(Variant(time.substr(3, 2)), At(path, 1), 0, 59);

  const std::string pp = At(path, 2);
  // The pattern is kept as stored so that OnePeriod can hand it back for the hourly cycle.
  r.Pattern = s[2];
  const VarArray& p = Array(s[2], pp, 1, 1);
  r.Cycle = static_cast<TCycle>(Int(p[0], At(pp, 0), cyDaily, cyHourly));
  const std::string param = At(pp, 1);
  switch (r.Cycle) {
    case cyDaily:
      r.Every = Int(p[1], param, 1, kMaxCycleCount);
      break;
    case cyWeekly: {
      const VarArray& w = Array(p[1], param, 1, 1);
      r.Every = Int(w[0], At(param, 0), 1, kMaxCycleCount);
      r.Weekday = Int(w[1], At(param, 1), 0, 6);
      break;
    }
    case cyMonthly: {
      // A monthly parameter has three elements for a day and four for a weekday; the flag in
      // element 0 decides which count is required.
      const VarArray& m = Array(p[1], param, 2, 3);
      r.OnWeekday = Int(m[0], At(param, 0), 0, 1) == 1;
      r.Every = Int(m[1], At(param, 1), 1, kMaxCycleCount);
      if (r.OnWeekday) {
        if (m.High() != 3) throw TPackageError(param, "wrong number of elements");
        r.Ordinal = Int(m[2], At(param, 2), 0, 4);
        r.Weekday = Int(m[3], At(param, 3), 0, 6);
      } else {
        if (m.High() != 2) throw TPackageError(param, "wrong number of elements");
        r.Day = Int(m[2], At(param, 2), 1, 31);
      }
      break;
    }
    case cyHourly: {
      double h = 0;
      try {
        // Hours may be fractional, so the value is read as a double rather than through Int, then
        // bounded to (0, kMaxHours].
        h = p[1].IsText() ? std::stod(Narrow(p[1])) : p[1].ToDouble();
      } catch (const std::exception&) {
        throw TPackageError(param, "not a number");
      }
      if (!std::isfinite(h) || h <= 0 || h > kMaxHours)
        throw TPackageError(param, "not a number of hours above 0");
      r.Hours = h;
      break;
    }
  }

  const std::string rp = At(path, 3);
  const VarArray& range = Array(s[3], rp, 1, 2);
  r.Start = Date(range[0], At(rp, 0));
  r.End = static_cast<TRangeEnd>(Int(range[1], At(rp, 1), reNone, reEndDate));
  // A range with High 1 is valid only with reNone; when an end kind needs the third element and it
  // is absent, the error names that element.
  if (r.End != reNone && range.High() != 2) throw TPackageError(At(rp, 2), "missing");
  if (r.End == reAfterRuns) r.Runs = Int(range[2], At(rp, 2), 1, kMaxRuns);
  if (r.End == reEndDate) r.EndDate = Date(range[2], At(rp, 2));
  return r;
}

Variant TSchedule::OnePeriod() const {
  switch (Cycle) {
    case cyDaily:
      return VarArrayOf({0, 1});
    case cyWeekly:
      return VarArrayOf({1, VarArrayOf({1, Weekday})});
    case cyMonthly:
      return OnWeekday ? VarArrayOf({2, VarArrayOf({1, 1, Ordinal, Weekday})})
                       : VarArrayOf({2, VarArrayOf({0, 1, Day})});
    default:
      return Pattern;
  }
}

std::vector<std::string> ReadDateRules(const Variant& rules, int optionCount,
                                       const std::string& path) {
  if (!rules.IsArray() || rules.Array().DimCount() != 1 || rules.Array().Low() != 0)
    throw TPackageError(path, "not an array from 0");
  // Element 0 is the rule count and must equal the highest index: [2, a, b] passes and [2, a]
  // fails, while [0] yields an empty list.
  const int k = Int(Need(rules, 0, path), At(path, 0), 0, kMaxOptions);
  if (rules.Array().High() != k) throw TPackageError(path, "the count is not the number of rules");
  std::vector<std::string> out;
  for (int i = 1; i <= k; ++i) {
    const std::string rp = At(path, i);
    const Variant& v = rules.Array()[i];
    if (!v.IsText()) throw TPackageError(rp, "not a text");
    const std::string text = Narrow(v);
    const util::DateRule rule = util::DateRule::Read(text);
    if (rule.shape != "0" && rule.shape != "1") throw TPackageError(rp, "unknown rule kind");
    // Only the bounds of the value index are checked; the parsed integer is dropped and the rule's
    // text is what is kept.
    Int(Variant(rule.valueIndex), rp + " value index", 1, optionCount);
    out.push_back(text);
  }
  return out;
}

TSchedule ScheduleOf(const TConditionPackage& package) {
  if (!package.Periodic()) throw TPackageError("package[3]", "missing");
  // The rules are checked against the highest index of the option info; only the schedule is
  // returned.
  ReadDateRules(package.Rules(), package.OptionInfo().Array().High());
  return TSchedule::Read(package.Schedule());
}

}  // namespace pxq::package
