#include "lib/options/run_preview.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "lib/options/schedule.h"
#include "lib/util/date_rules.h"
#include "lib/util/dates.h"
#include "lib/util/strings.h"

namespace pxq::options {
namespace {

const Variant* Element(const Variant& v, int i) {
  if (!v.IsArray() || v.Array().DimCount() != 1 || !v.Array().Contains(i)) return nullptr;
  return &v.Array()[i];
}

int IntOf(const Variant* v) {
  if (!v) return 0;
  try {
    return v->IsText() ? util::StrToIntDef(v->ToAnsi(), 0) : v->ToInt32();
  } catch (...) {
    return 0;
  }
}

// A pattern of the same kind that repeats every single period, so that NextRunDate from a
// date gives the first date on or after it that the pattern produces.
Variant OnePeriod(const Variant& pattern) {
  Variant copy = pattern;
  VarArray& outer = copy.Array();
  if (outer[0].ToInt() == ckDaily) {
    outer[1] = 1;
  } else {
    VarArray& params = outer[1].Array();
    params[params.Low() + (outer[0].ToInt() == ckWeekly ? 0 : 1)] = 1;
  }
  return copy;
}

// The cycle length n of a day, week or month pattern.
int CycleCount(const Variant& pattern) {
  const int kind = CycleKindOf(pattern);
  const Variant* params = Element(pattern, 1);
  if (kind == ckDaily) return IntOf(params);
  if (kind == ckWeekly) return IntOf(Element(*params, 0));
  return IntOf(Element(*params, 1));
}

// The k-th run (k >= 1) after `first`, or empty.
std::string LaterRun(const std::string& first, const Variant& pattern, const Variant& one,
                     int64_t k) {
  const int64_t n = CycleCount(pattern);
  const int64_t shift = k * n;
  if (shift > 120000) return {};  // past the last representable date in any unit
  const int s = static_cast<int>(shift);
  std::string anchor;
  switch (CycleKindOf(pattern)) {
    case ckDaily:
      anchor = util::ShiftDateText(Variant(first), "D", s);
      break;
    case ckWeekly:
      if (shift > 600000 / 7) return {};
      anchor = util::ShiftDateText(Variant(first), "D", 7 * s);
      break;
    default:
      anchor = util::ShiftDateText(Variant(first.substr(0, 6) + "01"), "M", s);
      break;
  }
  if (anchor.empty()) return {};
  return util::NextRunDate(anchor, one);
}

std::string TimeOf(double moment) {
  const double fraction = moment - std::floor(moment);
  int minutes = static_cast<int>(std::lround(fraction * 24 * 60));
  if (minutes >= 24 * 60) minutes = 24 * 60 - 1;
  return RunTimeText(minutes / 60, minutes % 60);
}

double HoursOf(const Variant& pattern) {
  const Variant* v = Element(pattern, 1);
  if (!v) return 0;
  try {
    return v->IsText() ? util::StrToFloatDef(v->ToAnsi(), 0) : v->ToDouble();
  } catch (...) {
    return 0;
  }
}

// The first hourly run: submission, or the first run x hours apart that falls on or after
// the start date; 0 when there is none.
double FirstHourly(std::string_view start, double hours, double now) {
  const double startDay = util::TextToDate(start);
  if (startDay == 0 || !(hours > 0) || !std::isfinite(hours)) return 0;
  if (std::floor(now) >= startDay) return now;
  const double step = hours / 24;
  const double k = std::ceil((startDay - now) / step - 1e-9);
  return now + k * step;
}

TRunPreview Preview(const Variant& schedule, const Variant& optionInfo, const Variant& ruleList,
                    double now, int count) {
  TRunPreview preview;
  const Variant* timeV = Element(schedule, 1);
  const Variant* patternV = Element(schedule, 2);
  const Variant* rangeV = Element(schedule, 3);
  const int kind = patternV ? CycleKindOf(*patternV) : -1;
  if (!rangeV || kind < ckDaily || kind > ckHourly) {
    preview.Status = psNoStart;
    return preview;
  }
  const Variant& pattern = *patternV;
  const TCycleRange range = ReadCycleRange(*rangeV);
  int limit = count;
  if (range.Kind == rkAfterRuns) limit = std::min(limit, util::StrToIntDef(range.Runs, 0));
  const bool hasEnd = range.Kind == rkEndDate;
  const bool withRules = optionInfo.IsArray() && ruleList.IsArray();

  std::vector<std::pair<std::string, std::string>> runs;  // date, time
  if (kind == ckHourly) {
    const double hours = HoursOf(pattern);
    const double first = FirstHourly(range.Start, hours, now);
    if (first == 0) {
      preview.Status = psNoStart;
      return preview;
    }
    for (int k = 0; k < limit; ++k) {
      const double at = first + k * hours / 24;
      runs.emplace_back(util::DateToText(std::floor(at)), TimeOf(at));
    }
  } else {
    const std::string first = util::NextRunDate(range.Start, pattern);
    if (first.empty()) {
      preview.Status = psNoStart;
      return preview;
    }
    const std::string time = timeV ? timeV->ToAnsi() : std::string();
    const Variant one = OnePeriod(pattern);
    for (int k = 0; k < limit; ++k) {
      const std::string date = k == 0 ? first : LaterRun(first, pattern, one, k);
      if (date.empty()) break;
      runs.emplace_back(date, time);
    }
  }
  for (const auto& [date, time] : runs) {
    if (hasEnd && date > range.End) break;
    TPreviewRun run{date, time, Variant()};
    if (withRules) run.OptionInfo = ApplyRulesForRun(optionInfo, schedule, ruleList, date);
    preview.Runs.push_back(std::move(run));
  }
  if (preview.Runs.empty()) preview.Status = limit > 0 && !runs.empty() ? psEndsBefore : psNoStart;
  return preview;
}

}  // namespace

std::string FirstRunDate(std::string_view start, const Variant& pattern, double now) {
  if (CycleKindOf(pattern) == ckHourly) {
    const double first = FirstHourly(start, HoursOf(pattern), now);
    return first == 0 ? std::string() : util::DateToText(std::floor(first));
  }
  return util::NextRunDate(start, pattern);
}

TRunPreview PreviewRuns(const Variant& schedule, const Variant& optionInfo, const Variant& ruleList,
                        double now, int count) {
  try {
    return Preview(schedule, optionInfo, ruleList, now, count);
  } catch (...) {
    TRunPreview preview;
    preview.Status = psNoStart;
    return preview;
  }
}

}  // namespace pxq::options
