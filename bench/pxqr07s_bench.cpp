// The purchase-plan report of 100,000 lines (selection, print HTML and CSV written to files)
// against a plain SQL select of the same lines with the same statement on the same store.
//
// Prints the ratio of the two times; exit status 1 when the report takes more than 3 times the
// select.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

#include "PXQR07S/plan_query.h"
#include "PXQR07S/svr_controller.h"
#include "PXQR07S/test_options.h"
#include "appserver/store/seed.h"
#include "appserver/store/store.h"
#include "bench/result.h"
#include "testing/testing.h"

namespace {

using namespace pxq;
using namespace pxq::pxqr07s;
constexpr int kLines = 100000;

struct Fixture {
  testing::TempDir dir;
  std::unique_ptr<appserver::Store> store;
  Fixture() {
    store = appserver::OpenSqliteStore(dir / "store.db");
    appserver::DemoOptions o;
    o.planLines = kLines;
    appserver::SeedDemo(*store, o);
  }
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

VarArray Info() {
  VarArray info = test::DefaultInfo();
  info[11] = "Y";  // amounts shown
  return info;
}

void BM_PlainSelect(benchmark::State& state) {
  Fixture& f = Shared();
  ReportConditions c;
  c.lock = LockState::All;
  PlanQuery q = BuildPlanQuery("DEMO", c);
  for (auto _ : state) {
    appserver::Rows rows = f.store->Query(q.sql, q.params);
    if (rows.size() != kLines) state.SkipWithError("wrong line count");
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_PlainSelect)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_Report(benchmark::State& state) {
  Fixture& f = Shared();
  RunEnvironment env;
  env.openStore = [&f](const RunArgs&, bool&) -> RunQuery {
    return
        [&f](const std::string& sql, const std::vector<Variant>& p,
             const std::function<void(const TextRow&)>& row) { f.store->QueryTexts(sql, p, row); };
  };
  env.outputRoot = f.dir / "out";
  env.today = [] { return std::string("20240615"); };
  env.rights = [](const RunArgs&) { return RunEnvironment::Rights{true, true}; };  // U01's
  Variant args =
      VarArrayOf({"", "A", "DEMO", "U01", "DB1", Variant(Info()), 1, "R", "0001", "P1", 1, "936"});
  for (auto _ : state) {
    TPxqr07SvrController c(env);
    c.Run(args);
  }
}
BENCHMARK(BM_Report)->Unit(benchmark::kMillisecond)->MinTime(2);

class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double select = reporter.times["BM_PlainSelect/min_time:2.000"];
  const double report = reporter.times["BM_Report/min_time:2.000"];
  if (select <= 0 || report <= 0) return 0;  // filtered run
  const double ratio = report / select;
  std::printf("\n%d lines: report %.1f ms, plain select %.1f ms, ratio %.2f (limit 3)\n", kLines,
              report, select, ratio);
  pxq::bench::PrintResult(
      "P6", "report of 100,000 lines (selection, HTML, CSV)", pxq::bench::Fixed(report) + " ms",
      "plain select " + pxq::bench::Fixed(select) + " ms", ratio, "<= 3x", ratio <= 3.0);
  return ratio <= 3.0 ? 0 : 1;
}
