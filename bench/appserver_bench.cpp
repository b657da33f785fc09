// Application-server benchmarks, each a ratio against a baseline measured in the same run:
//   1. job registration (Request) over TCP on loopback against the same call in-process
//      (goal: within 3x), and jobs a second over TCP (goal: at least 2,000);
//   2. the scheme list of 10,000 schemes (LoadTable + the "pvdConSave" rows) against a raw
//      SQLite select of the same rows (goal: within 2x).
// Arguments name the rows to run ("P3", "P5"); none runs both.
#include <sqlite3.h>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string_view>

#include "appserver/net/client.h"
#include "appserver/net/server.h"
#include "appserver/store/seed.h"
#include "appserver/testing/packages.h"
#include "bench/result.h"
#include "testing/testing.h"

namespace {

using namespace pxq;
using namespace pxq::appserver;
using Clock = std::chrono::steady_clock;

template <class Work>
double BestSeconds(int rounds, Work&& work) {
  double best = 1e100;
  for (int r = 0; r < rounds; ++r) {
    const auto start = Clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

// Seconds of this thread's processor time for one run of `work`: for work on this thread
// alone, the time other programs take the processor is left out.
template <class Work>
double ThreadSeconds(Work&& work) {
  auto now = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  };
  const double start = now();
  work();
  return now() - start;
}

}  // namespace

int main(int argc, char** argv) {
  auto wanted = [&](std::string_view row) {
    if (argc < 2) return true;
    for (int i = 1; i < argc; ++i)
      if (row == argv[i]) return true;
    return false;
  };
  ::pxq::testing::TempDir dir;
  const StoreConfig config{"sqlite", dir / "bench.db", ""};
  {
    auto store = OpenStore(config);
    DemoOptions demo;
    demo.planLines = 100;
    demo.schemes = 10000;
    SeedDemo(*store, demo);
  }
  auto context = std::make_shared<ServerContext>();
  context->openStore = MakeStoreFactory(config);
  // Sessions of the demo user, without a password check: the figures are the transport's.
  context->authenticate = [](const Credentials& c) {
    return SessionIdentity{c.user, c.company, false};
  };
  const Variant package = ::pxq::appserver::testing::MakePackage({});

  const Variant local(
      AutoRef(std::make_shared<TdmReportCounter>(context, SessionIdentity{"U01", "DEMO"})));

  // 1. Job registration.
  if (wanted("P5")) {
    constexpr int kJobs = 2000;
    AppServer server(context, {"127.0.0.1", 0, 16u << 20, nullptr});
    server.Start();
    const Variant remote(ConnectAppServer("127.0.0.1", server.Port(), kReportCounterClass,
                                          Credentials{"U01", "DEMO", ""}));
    auto registerJobs = [&](const Variant& target) {
      for (int i = 0; i < kJobs; ++i) Call(target, "Request", {package});
    };
    const double inProcess = BestSeconds(3, [&] { registerJobs(local); });
    const double overTcp = BestSeconds(3, [&] { registerJobs(remote); });
    std::printf(
        "job registration: in-process %.0f jobs/s, TCP %.0f jobs/s, ratio TCP/in-process "
        "%.2f (goal <= 3, and >= 2000 jobs/s)\n",
        kJobs / inProcess, kJobs / overTcp, overTcp / inProcess);
    bench::PrintResult("P5", "job registration over TCP (2,000 Request calls)",
                       bench::Fixed(overTcp * 1e3) + " ms",
                       "in-process " + bench::Fixed(inProcess * 1e3) + " ms", overTcp / inProcess,
                       "<= 3x, >= 2000 jobs/s",
                       overTcp / inProcess <= 3.0 && kJobs / overTcp >= 2000,
                       bench::Fixed(kJobs / overTcp, 0) + " jobs/s over TCP");
    server.Stop();
  }

  // 2. The scheme list. The list carries a scheme's name, owner, program and date (its long
  // texts are fetched when it is opened), so the baseline selects the same four columns.
  if (!wanted("P3")) return 0;
  // Both run on this thread and are timed in its processor time. A list takes milliseconds:
  // the best of many rounds rides out a busy machine, and the two take turns so that a busy
  // spell (caches shared with other programs) slows both alike.
  constexpr int kListRounds = 30;
  size_t listed = 0;
  auto listSchemes = [&] {
    Call(local, "LoadTable", {Variant(VarArray::Of({Variant("U01"), Variant("PXQR07")}))});
    listed =
        Call(local, "AS_GetRecords", {Variant("pvdConSave")}).Array()[1].Array().Elements().size();
  };
  sqlite3* db = nullptr;
  sqlite3_open_v2(config.file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  size_t raw = 0;
  auto selectRows = [&] {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT NCONDITION, CREATOR, PROGRAMME, CREATE_DATE FROM CONSAVE WHERE "
                       "CREATOR = ? AND PROGRAMME = ? ORDER BY NCONDITION",
                       -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, "U01", -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, "PXQR07", -1, SQLITE_STATIC);
    std::vector<std::vector<std::string>> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int c = 0; c < 4; ++c)
        row.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    raw = rows.size();
  };
  double list = 1e100, select = 1e100;
  for (int r = 0; r < kListRounds; ++r) {
    list = std::min(list, ThreadSeconds(listSchemes));
    select = std::min(select, ThreadSeconds(selectRows));
  }
  sqlite3_close(db);
  std::printf(
      "scheme list of %zu schemes (raw select %zu): %.1f ms, raw select %.1f ms, ratio "
      "%.2f (goal <= 2)\n",
      listed, raw, list * 1e3, select * 1e3, list / select);
  bench::PrintResult("P3", "scheme list of 10,000 schemes in-process",
                     bench::Fixed(list * 1e3) + " ms",
                     "raw SQLite select " + bench::Fixed(select * 1e3) + " ms", list / select,
                     "<= 2x", list / select <= 2.0, std::to_string(listed) + " rows listed");
  return 0;
}
