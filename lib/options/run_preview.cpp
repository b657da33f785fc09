/*
 * Lists the runs of a schedule through package::TRunPlan and attaches to each run the conditions
 * moved to its date; PreviewNote words the at-once cases. Any std::exception while reading or
 * planning yields an empty preview with psNoStart, so a malformed schedule never raises to the
 * caller.
 */
#include "lib/options/run_preview.h"

#include "lib/options/schedule.h"
#include "lib/package/run_plan.h"
#include "lib/util/date_rules.h"
#include "platform/os/codepage.h"

namespace pxq::options {

TRunPreview PreviewRuns(const Variant& schedule, const Variant& optionInfo, const Variant& ruleList,
                        double now, int count) {
  TRunPreview preview;
  try {
    const package::TSchedule s = package::TSchedule::Read(schedule);
    const package::TRunPlan plan(s, package::MomentOfDays(now));
    preview.AtOnce = plan.StartsAtOnce();
    preview.Hourly = s.Cycle == package::cyHourly;
    preview.Hours = s.Hours;
    // Both must be arrays; otherwise every run's OptionInfo stays empty.
    const bool withRules = optionInfo.IsArray() && ruleList.IsArray();
    for (package::TMoment at : plan.Runs(count)) {
      TPreviewRun run{package::DateOf(at), package::TimeOf(at), Variant()};
      if (withRules)
        run.OptionInfo = package::MovedOptionInfo(optionInfo, schedule, ruleList, run.Date);
      preview.Runs.push_back(std::move(run));
    }
    // Status stays psRuns when there is a run; otherwise the plan tells an end date before the
    // first run from no start at all.
    if (preview.Runs.empty()) preview.Status = plan.EndsBeforeFirstRun() ? psEndsBefore : psNoStart;
  } catch (const std::exception&) {
    // Discards any runs gathered before the throw.
    preview = TRunPreview();
    preview.Status = psNoStart;
  }
  return preview;
}

std::string PreviewNote(const TRunPreview& preview) {
  if (preview.Runs.empty() || !preview.AtOnce) return {};
  if (preview.Hourly)
    return os::SystemText("立即运行，然后每 ") + Variant(preview.Hours).ToAnsi() +
           os::SystemText(" 小时运行一次");
  return os::SystemText("开始日期已过：现在第一次运行，然后按循环模式运行");
}

std::string FirstRunDate(std::string_view start, const Variant& pattern, double now) {
  // Hourly patterns ask the run plan for one run from a 00:00 schedule, so a start in the past
  // gives the submission date: start 20240401 at 20240501 22:00 gives "20240501".
  if (CycleKindOf(pattern) != ckHourly) return util::NextRunDate(start, pattern);
  const TRunPreview preview = PreviewRuns(
      ScheduleOf(0, 0, pattern, VarArrayOf({Variant(std::string(start)), 0})), {}, {}, now, 1);
  return preview.Runs.empty() ? std::string() : preview.Runs[0].Date;
}

}  // namespace pxq::options
