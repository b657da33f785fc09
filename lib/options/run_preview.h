// The run dates of a periodic schedule, and the conditions each run receives: the run plan of
// lib/package/run_plan.h, which the report server's job runner follows too, so that what the
// preview lists is what the server runs. In short:
//   - a start whose first pattern date (at the run time) is still ahead runs then;
//   - a start in the past runs at once, then on the pattern from then on, without the cycles
//     missed before it;
//   - hourly: a start date ahead runs on that date at the run time, else at once; then every
//     x hours.
// The range ends the list after n runs or after the end date. Each run's conditions are the
// option info with the rules applied for its date (ApplyDateRules).
#pragma once

#include <string>
#include <vector>

#include "platform/variant/variant.h"

namespace pxq::options {

struct TPreviewRun {
  std::string Date;    // "YYYYMMDD"
  std::string Time;    // "hh:mm"
  Variant OptionInfo;  // the conditions of this run; an empty text when the rules fail
};

enum TPreviewStatus {
  psRuns,        // at least one run
  psNoStart,     // the start date or the pattern gives no first run
  psEndsBefore,  // the end date lies before the first run
};

struct TRunPreview {
  std::vector<TPreviewRun> Runs;
  TPreviewStatus Status = psRuns;
  bool AtOnce = false;  // the first run is at submission, not on the pattern
  bool Hourly = false;
  double Hours = 0;  // hourly: the interval
};

// The first `count` runs of `schedule` (["Y", "hh:mm", pattern, range]) within its range.
// `now` is the moment of submission as a day count (date and time). `optionInfo` and `ruleList`
// may be empty: the runs then carry no conditions.
TRunPreview PreviewRuns(const Variant& schedule, const Variant& optionInfo, const Variant& ruleList,
                        double now, int count = 5);

// What the server will do in words, where the list alone does not say it: "runs at once, then
// every x hours", or that a start date in the past runs now and then on the pattern. Empty
// otherwise. A system text (GB2312).
std::string PreviewNote(const TRunPreview& preview);

// The date of the first run of a schedule pattern from a start date: NextRunDate, and for an
// hourly pattern the date of its first run by the run plan.
std::string FirstRunDate(std::string_view start, const Variant& pattern, double now);

}  // namespace pxq::options
