// The run dates of a periodic schedule, and the conditions each run receives.
//
// The first run is the one the package names (NextRunDate from the start date, or the moment
// of submission for an hourly pattern). Later runs follow one cycle apart:
//   every n days       first + k x n days
//   every n weeks      first + k x n weeks (the same weekday)
//   every n months     the chosen day (or the month's last day when shorter) or the chosen
//                      n-th weekday of the month k x n months after the first run's month
//   every x hours      submission + k x x hours, from the start date on
// and each is found with NextRunDate on a one-cycle pattern, so that a run is always a date
// that the pattern itself produces. The range ends the list after n runs or after the end
// date. Each run's conditions are the option info with the rules applied for its date
// (ApplyDateRules), as the report server applies them.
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
};

// The first `count` runs of `schedule` (["Y", "hh:mm", pattern, range]) within its range.
// `now` is the moment of submission as a day count (date and time); it matters only for the
// hourly pattern. `optionInfo` and `ruleList` may be empty: the runs then carry no conditions.
TRunPreview PreviewRuns(const Variant& schedule, const Variant& optionInfo, const Variant& ruleList,
                        double now, int count = 5);

// The date of the first run of a schedule pattern from a start date: NextRunDate, and for an
// hourly pattern the later of the start date and the date of `now`.
std::string FirstRunDate(std::string_view start, const Variant& pattern, double now);

}  // namespace pxq::options
