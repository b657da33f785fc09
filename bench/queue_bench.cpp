// The job queue's first page (row P8): with 100,000 jobs in the store, the newest 100 jobs of a
// user listed through the queue's operation (QueueList on an in-process session, decoded by the
// client as the window reads it) against a raw SQLite select of the same 100 rows with the same
// columns (goal: within 1.5x).
#include <sqlite3.h>

#include <time.h>

#include <cstdio>
#include <memory>

#include "appserver/service/job_queue_client.h"
#include "appserver/service/report_counter.h"
#include "appserver/store/seed.h"
#include "appserver/testing/packages.h"
#include "appserver/wire/codec.h"
#include "bench/result.h"
#include "testing/testing.h"

namespace {

using namespace pxq;
using namespace pxq::appserver;

// Seconds of this thread's processor time for one run of `work`.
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

// 100,000 jobs over 5 users and 50 days, every tenth periodic, most of them finished.
void FillJobs(Store& store) {
  constexpr int kJobs = 100000;
  const std::string package = wire::ToHex(wire::EncodeVariant(appserver::testing::MakePackage({})));
  appserver::testing::PackageSpec periodicSpec;
  periodicSpec.periodic = true;
  periodicSpec.pattern = Variant(VarArray::Of({Variant(0), Variant("1")}));
  periodicSpec.range = Variant(VarArray::Of({Variant("20240501"), Variant(0)}));
  const Variant periodicPackage = appserver::testing::MakePackage(periodicSpec);
  const std::string periodic = wire::ToHex(wire::EncodeVariant(periodicPackage));
  // What registration keeps of a periodic job's schedule.
  const std::string schedule = wire::ToHex(wire::EncodeVariant(periodicPackage.Array()[3]));
  const char* users[] = {"U01", "U02", "U04", "DS", "U03"};
  Rows rows;
  for (int i = 0; i < kJobs; ++i) {
    char day[16], id[24];
    const int d = i / 2000;  // 50 days from 2024-03-01
    std::snprintf(day, sizeof day, "2024%02d%02d", d < 31 ? 3 : 4, d < 31 ? d + 1 : d - 30);
    std::snprintf(id, sizeof id, "%s%05d", day, i % 2000 + 1);
    const bool isPeriodic = i % 10 == 0;
    const bool done = i < kJobs - 50;
    rows.push_back({Variant(id), Variant("PXQR07"), Variant("DEMO"), Variant(users[i % 5]),
                    Variant(std::string(day) + "080000"), Variant(std::string(day) + "090000"),
                    Variant(isPeriodic ? "W"
                            : done     ? "D"
                                       : "W"),
                    Variant(isPeriodic ? 2 : 0), Variant(isPeriodic ? "Y" : "N"),
                    Variant(done ? 1 : 0), Variant(done ? std::string(day) + "090001" : ""),
                    Variant(isPeriodic ? periodic : package),
                    Variant(isPeriodic ? schedule : std::string())});
    if (rows.size() == 1000 || i + 1 == kJobs) {
      InsertRows(store, "JOBS",
                 {"JOB_ID", "PROGRAM", "COMPANY", "USER_ID", "CREATED", "DUE", "STATUS", "GEN_MODE",
                  "PERIODIC", "RUNS", "FINISHED", "PACKAGE", "SCHEDULE"},
                 rows);
      rows.clear();
    }
  }
}

}  // namespace

int main() {
  ::pxq::testing::TempDir dir;
  const StoreConfig config{"sqlite", dir / "bench.db", ""};
  {
    auto store = OpenStore(config);
    DemoOptions demo;
    demo.planLines = 10;
    SeedDemo(*store, demo);
    InTransaction(*store, [&] { FillJobs(*store); });
    store->Execute("ANALYZE");
  }
  auto context = std::make_shared<ServerContext>();
  context->openStore = MakeStoreFactory(config);
  const JobQueueClient client(Variant(
      AutoRef(std::make_shared<TdmReportCounter>(context, SessionIdentity{"U01", "DEMO"}))));

  size_t listed = 0, raw = 0;
  auto listPage = [&] { listed = client.List({}).rows.size(); };
  sqlite3* db = nullptr;
  sqlite3_open_v2(config.file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  auto selectRows = [&] {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(
        db,
        "SELECT J.JOB_ID, J.PROGRAM, J.USER_ID, J.CREATED, J.DUE, J.LAST_RUN, J.FINISHED, "
        "J.STATUS, J.HELD, J.GEN_MODE, J.PERIODIC, J.RUNS, A.MB002, A.MB003, A.MB009, J.SCHEDULE "
        "FROM JOBS J "
        "LEFT JOIN ADMMB A ON A.COMPANY = J.COMPANY AND A.MB001 = J.PROGRAM WHERE J.COMPANY = ? "
        "AND J.USER_ID = ? ORDER BY J.JOB_ID DESC LIMIT 100",
        -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, "DEMO", -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, "U01", -1, SQLITE_STATIC);
    std::vector<std::vector<std::string>> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int c = 0; c < 16; ++c) {
        const auto* text = sqlite3_column_text(stmt, c);
        row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    raw = rows.size();
  };
  // The best of many rounds, the two taking turns, so that a busy spell slows both alike.
  constexpr int kRounds = 50;
  double list = 1e100, select = 1e100;
  for (int r = 0; r < kRounds; ++r) {
    list = std::min(list, ThreadSeconds(listPage));
    select = std::min(select, ThreadSeconds(selectRows));
  }
  sqlite3_close(db);
  const double ratio = list / select;
  std::printf(
      "job queue first page (%zu rows, raw %zu) of 100,000 jobs: %.3f ms, raw select "
      "%.3f ms, ratio %.2f (goal <= 1.5)\n",
      listed, raw, list * 1e3, select * 1e3, ratio);
  bench::PrintResult("P8", "job queue: first page of 100,000 jobs (100 rows)",
                     bench::Fixed(list * 1e3, 2) + " ms",
                     "raw select " + bench::Fixed(select * 1e3, 2) + " ms", ratio, "<= 1.5x",
                     ratio <= 1.5 && listed == 100 && raw == 100);
  return 0;
}
