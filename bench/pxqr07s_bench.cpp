// The purchase-plan report of 1,000,000 lines with all its outputs (PDF, workbook, CSV and the
// HTML page, written as the lines come) against a plain select of the same lines with the same
// statement on the same store, each run in a child process so its time and peak resident memory
// are its own (wait4's resource use).
//
// Exit status 1 when the report takes more than 2.5 times the select or its peak resident
// memory reaches 150 MB. PXQ_P6_LINES sets another number of lines.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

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

// The demo's items, suppliers and 1,000 lines, then the lines copied in the store itself (one
// statement) until there are `lines`: seconds, not minutes, for a million.
void Seed(appserver::Store& store, int lines) {
  appserver::DemoOptions o;
  o.planLines = 1000;
  appserver::SeedDemo(store, o);
  const int copies = (lines + 999) / 1000;
  store.ExecuteScript(
      "BEGIN;"
      "INSERT INTO LRPLB SELECT L.COMPANY, L.LB001, L.LB002, L.LB003 + 1000 * K.N, L.LB004, "
      "L.LB005, L.LB006, L.LB007, L.LB008, L.LB009, L.LB010, L.LB011, L.LB012, L.LB013, L.LB014, "
      "L.LB015, L.LB016 FROM LRPLB L, (WITH RECURSIVE C(N) AS (SELECT 1 UNION ALL SELECT N + 1 "
      "FROM C WHERE N < " +
      std::to_string(copies - 1) +
      ") SELECT N FROM C) K WHERE L.COMPANY = 'DEMO';"
      "COMMIT;");
}

struct ChildRun {
  double ms = 0;
  double peakMb = 0;
  bool ok = false;
};

// Runs `work` in a child process: its wall time and peak resident memory.
ChildRun InChild(const std::function<bool()>& work) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) _exit(work() ? 0 : 1);
  int status = 0;
  rusage usage{};
  ChildRun r;
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return r;
  r.ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  r.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

}  // namespace

int main() {
  const char* env = std::getenv("PXQ_P6_LINES");
  const int lines = env ? std::atoi(env) : 1000000;
  testing::TempDir dir;
  {
    auto store = appserver::OpenSqliteStore(dir / "store.db");
    const auto start = std::chrono::steady_clock::now();
    Seed(*store, lines);
    std::printf("seeded %d lines in %.1f s\n", lines,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  // The same lines the report selects: every line of the company, in the report's order.
  ReportConditions c;
  c.lock = LockState::All;
  const PlanQuery q = BuildPlanQuery("DEMO", c);

  ChildRun select;
  for (int i = 0; i < 2; ++i) {
    ChildRun r = InChild([&] {
      auto store = appserver::OpenSqliteStore(dir / "store.db");
      size_t rows = 0, bytes = 0;
      store->QueryTexts(q.sql, q.params, [&](const appserver::Store::TextRow& row) {
        ++rows;
        for (std::string_view f : row) bytes += f.size();
      });
      std::printf("plain select: %zu lines, %zu bytes\n", rows, bytes);
      return rows == static_cast<size_t>(lines);
    });
    if (!r.ok) {
      std::fprintf(stderr, "the plain select failed\n");
      return 1;
    }
    if (select.ms == 0 || r.ms < select.ms) select = r;
  }

  const ChildRun report = InChild([&] {
    auto store = appserver::OpenSqliteStore(dir / "store.db");
    RunEnvironment e;
    e.openStore = [&store](const RunArgs&, bool&) -> RunQuery {
      return [&store](const std::string& sql, const std::vector<Variant>& p,
                      const std::function<void(const TextRow&)>& row) {
        store->QueryTexts(sql, p, row);
      };
    };
    e.outputRoot = dir / "out";
    e.outputFlags = [](const RunArgs&) { return 3; };  // report files and the HTML page
    e.today = [] { return std::string("20240615"); };
    e.rights = [](const RunArgs&) { return RunEnvironment::Rights{true, true}; };
    VarArray info = test::DefaultInfo();
    info[9] = VarArrayOf({3, u"全部"});
    info[11] = "Y";  // amounts shown
    Variant args =
        VarArrayOf({"", "A", "DEMO", "U01", "DB1", Variant(info), 1, "R", "0001", "P1", 1, "936"});
    try {
      TPxqr07SvrController(e).Run(args);
    } catch (const std::exception& ex) {
      std::fprintf(stderr, "%s\n", ex.what());
      return false;
    }
    return true;
  });
  if (!report.ok) {
    std::fprintf(stderr, "the report failed\n");
    return 1;
  }
  std::uintmax_t bytes = 0;
  for (const auto& f : std::filesystem::recursive_directory_iterator(dir / "out"))
    if (f.is_regular_file()) {
      std::printf("  %s: %.1f MB\n", f.path().extension().c_str(),
                  static_cast<double>(f.file_size()) / 1e6);
      bytes += f.file_size();
    }

  const double ratio = report.ms / select.ms;
  const bool met = ratio <= 2.5 && report.peakMb < 150;
  std::printf(
      "\n%d lines: report %.0f ms (peak %.1f MB), plain select %.0f ms (peak %.1f MB), "
      "ratio %.2f (limit 2.5, memory under 150 MB)\n",
      lines, report.ms, report.peakMb, select.ms, select.peakMb, ratio);
  bench::PrintResult("P6", "report of " + std::to_string(lines) + " lines (PDF, xlsx, CSV, HTML)",
                     bench::Fixed(report.ms, 0) + " ms",
                     "plain select " + bench::Fixed(select.ms, 0) + " ms", ratio,
                     "<= 2.5x, < 150 MB", met,
                     "peak " + bench::Fixed(report.peakMb) + " MB, files " +
                         bench::Fixed(static_cast<double>(bytes) / 1e6) + " MB");
  return met ? 0 : 1;
}
