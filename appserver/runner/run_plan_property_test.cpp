// The job runner and the dialog's run preview agree, run for run, over random schedules: the
// real runner on a SQLite store, driven by a simulated clock that jumps to each due time, runs
// each job on the dates, at the times and with the moved conditions that the preview listed
// when the job was submitted, and stops where the preview's list ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "appserver/runner/job_runner.h"
#include "appserver/service/jobs.h"
#include "appserver/service/texts.h"
#include "appserver/testing/packages.h"
#include "appserver/testing/test_stores.h"
#include "lib/options/run_preview.h"
#include "lib/package/run_plan.h"
#include "lib/report/server_controller.h"
#include "lib/util/date_rules.h"
#include "lib/util/dates.h"
#include "testing/testing.h"

namespace pxq::appserver {
namespace {

constexpr int kRunsCompared = 6;

struct RandomCase {
  std::mt19937& rng;

  int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
  bool Chance(int percent) { return Int(1, 100) <= percent; }
  std::string Date(double day) { return util::DateToText(day); }

  Variant Pattern() {
    switch (Int(0, 4)) {
      case 0:
        return VarArrayOf({0, std::to_string(Chance(80) ? Int(1, 10) : Int(11, 999))});
      case 1:
        return VarArrayOf({1, VarArrayOf({std::to_string(Int(1, 5)), Int(0, 6)})});
      case 2: {
        const int days[] = {1, 15, 28, 29, 30, 31, Int(1, 31)};
        return VarArrayOf(
            {2, VarArrayOf({0, std::to_string(Int(1, 13)), std::to_string(days[Int(0, 6)])})});
      }
      case 3:
        return VarArrayOf({2, VarArrayOf({1, std::to_string(Int(1, 13)), Int(0, 4), Int(0, 6)})});
      default: {
        const double hours[] = {0.5, 1, 1.5, 2, 5, 24, 36, Int(1, 192) / 4.0};
        return VarArrayOf({3, hours[Int(0, 7)]});
      }
    }
  }

  // A rule moving the begin and end of the delivery-date range.
  std::string Rule() {
    std::string rule = "0\x03sp06";
    for (int line = 0; line < 2; ++line)
      for (const std::string& f :
           {std::string(Chance(80) ? "Y" : "N"), std::to_string(Int(-3, 3)),
            std::to_string(Int(0, 1)), std::to_string(Int(0, 2)), std::to_string(Int(-10, 10))})
        rule += "\x03" + f;
    return rule + "\x03" + "D";
  }
};

TEST(RunPlanProperty, TheRunnerRunsWhatThePreviewShows) {
  const char* given = std::getenv("PXQ_PROPERTY_SEED");
  const unsigned seed = given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : 20241213u;
  const char* count = std::getenv("PXQ_PROPERTY_CASES");
  const int cases = count ? std::atoi(count) : 2500;
  std::mt19937 rng(seed);
  RandomCase random{rng};

  pxq::testing::TempDir dir;
  PXQ_FRESH_STORE(config, "sqlite", dir.path());
  auto store = OpenStore(config);
  std::string now;
  struct Call {
    std::string at;
    Variant optionInfo;
  };
  std::vector<Call> calls;
  RunnerOptions options;
  options.clock = [&] { return now; };
  options.runnerId = "property:1";
  JobRunner runner(
      *store,
      [&](const std::string&, const Variant& args) -> ReportOutcome {
        calls.push_back({now, args.Array()[report::kArgOptionInfo]});
        return {true, ""};
      },
      options);

  const double base = util::TextToDate("20230101");
  for (int c = 0; c < cases; ++c) {
    // Submission: any second of 2023 to 2025, often around the leap day and month ends.
    double day = base + random.Int(0, 3 * 365);
    if (random.Chance(15)) day = util::TextToDate("20240226") + random.Int(0, 6);
    if (random.Chance(10)) day = util::TextToDate("20240128") + random.Int(0, 6);
    const int second = random.Int(0, 86399);
    const package::TMoment submitted = static_cast<package::TMoment>(day) * 86400 + second;
    now = package::StampOf(submitted);

    testing::PackageSpec spec;
    spec.periodic = true;
    spec.pattern = random.Pattern();
    const int startOffset = random.Chance(35)   ? -random.Int(1, 400)
                            : random.Chance(20) ? 0
                                                : random.Int(1, 60);
    const std::string start = random.Date(day + startOffset);
    switch (random.Int(0, 2)) {
      case 0:
        spec.range = VarArrayOf({start, 0});
        break;
      case 1:
        spec.range = VarArrayOf({start, 1, std::to_string(random.Int(1, kRunsCompared))});
        break;
      default:
        spec.range = VarArrayOf({start, 2, random.Date(day + startOffset + random.Int(-5, 200))});
    }
    spec.rule = random.Rule();
    Variant package = testing::MakePackage(spec);
    char time[8];
    std::snprintf(time, sizeof time, "%02d:%02d", random.Int(0, 23), random.Int(0, 59));
    package.Array()[3].Array()[1] = Variant(std::string(time));
    // Entry 11 as the dialog fills it: the first pattern date at the run time, or the moment of
    // submission for an hourly pattern.
    const std::string first = util::NextRunDate(start, spec.pattern);
    package.Array()[0].Array()[11] =
        Variant(first.empty()
                    ? now
                    : first + std::string(time).substr(0, 2) + std::string(time).substr(3) + "00");

    const Variant schedule = package.Array()[3];
    const options::TRunPreview preview =
        options::PreviewRuns(schedule, package.Array()[2], package.Array()[4],
                             package::DaysOfMoment(submitted), kRunsCompared);

    const std::string job = RegisterJob(*store, package, JobOrigin::Request, "", now, 936);
    calls.clear();
    for (int step = 0; step < kRunsCompared + 2 && static_cast<int>(calls.size()) < kRunsCompared;
         ++step) {
      const auto info = FindJob(*store, job);
      if (!info || info->status != "W") break;
      if (info->due > now) now = info->due;
      runner.RunDue();
    }
    const auto info = FindJob(*store, job);

    std::string trace = "seed " + std::to_string(seed) + ", case " + std::to_string(c) +
                        ": submitted " + package::StampOf(submitted) + ", schedule " +
                        schedule.Dump() + ", rule " + Variant(spec.rule).Dump() + "\n preview:";
    for (const auto& r : preview.Runs) trace += " " + r.Date + " " + r.Time;
    trace += "\n runner: ";
    for (const auto& call : calls) trace += " " + call.at;
    SCOPED_TRACE(trace);

    ASSERT_EQ(calls.size(), preview.Runs.size());
    for (size_t k = 0; k < calls.size(); ++k) {
      const std::string& at = calls[k].at;
      ASSERT_EQ(at.substr(0, 8), preview.Runs[k].Date) << "run " << k + 1;
      ASSERT_EQ(at.substr(8, 2) + ":" + at.substr(10, 2), preview.Runs[k].Time) << "run " << k + 1;
      ASSERT_EQ(calls[k].optionInfo, preview.Runs[k].OptionInfo) << "run " << k + 1;
    }
    // A list that ended before it was full: the job has ended too, failed when the plan refuses
    // the schedule (a period below the shortest).
    if (static_cast<int>(preview.Runs.size()) < kRunsCompared) {
      ASSERT_TRUE(info);
      const bool refused =
          !package::TRunPlan(package::TSchedule::Read(schedule), submitted).Refused().empty();
      ASSERT_EQ(info->status, refused ? "F" : "D");
    }
    // Leave the store to the next case.
    store->Execute("UPDATE JOBS SET STATUS = 'D' WHERE JOB_ID = ?", {Variant(job)});
  }
}

}  // namespace
}  // namespace pxq::appserver
