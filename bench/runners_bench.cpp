// Runners sharing one PostgreSQL queue (row P7): jobs finished a second with one, two and three
// `pxappserver run-due` processes, each with its own runner name, on a throwaway cluster, with a
// report that does nothing but log its run. The ratio is three runners against one (goal: at
// least 1, adding runners does not lower the throughput); every job must have run exactly once
// (claims do not collide). PXQ_BENCH_JOBS sets the jobs of a round (default 600).
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "appserver/service/jobs.h"
#include "appserver/service/stamp.h"
#include "appserver/testing/packages.h"
#include "bench/result.h"
#include "testing/testing.h"

namespace {

using namespace pxq;
using namespace pxq::appserver;
namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

std::string Cluster(const fs::path& dir, const char* what) {
  return "bash '" PXQ_PG_SCRIPT "' " + std::string(what) + " '" + dir.string() + "' >/dev/null";
}

pid_t StartRunDue(const std::string& id, const std::string& conninfo) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (!freopen("/dev/null", "w", stderr)) _exit(126);
  const std::string work = fs::path(PXQ_LOAD_LIBRARY).parent_path().string() + "/";
  execl(PXQ_APPSERVER_PROGRAM, "pxappserver", "run-due", "--pg", conninfo.c_str(), "--work",
        work.c_str(), "--runner-id", id.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

}  // namespace

int main() {
  const char* given = std::getenv("PXQ_BENCH_JOBS");
  const int jobs = given ? std::max(10, std::atoi(given)) : 600;
  pxq::testing::TempDir dir;
  const fs::path cluster = dir / "pg";
  if (std::system(Cluster(cluster, "start").c_str()) != 0 || !fs::exists(cluster / "conninfo")) {
    std::fprintf(stderr, "runners_bench: no PostgreSQL cluster; row P7 skipped\n");
    return 0;
  }
  std::string conninfo = pxq::testing::ReadFile(cluster / "conninfo");
  while (!conninfo.empty() && conninfo.back() == '\n') conninfo.pop_back();
  setenv("PXQ_LOAD_DIR", dir.path().c_str(), 1);

  auto store = OpenStore({"postgresql", {}, conninfo});
  appserver::testing::PackageSpec spec;
  spec.program = "PXQLOAD";
  spec.user = "TINY";
  const Variant package = appserver::testing::MakePackage(spec);
  std::map<int, double> perSecond;
  int collisions = 0;
  for (int runners = 1; runners <= 3; ++runners) {
    store->Execute("DELETE FROM JOBS");
    store->Execute("DELETE FROM JOB_MESSAGES");
    fs::remove(dir / "runs");
    for (int i = 0; i < jobs; ++i)
      RegisterJob(*store, package, JobOrigin::Request, "", NowStamp(), 936);
    const auto start = Steady::now();
    std::vector<pid_t> pids;
    for (int r = 0; r < runners; ++r)
      pids.push_back(StartRunDue("bench-" + std::to_string(r), conninfo));
    for (pid_t pid : pids) waitpid(pid, nullptr, 0);
    const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
    const int64_t done =
        Int(store->Query("SELECT COUNT(*) FROM JOBS WHERE STATUS = 'D' AND RUNS = 1").at(0).at(0));
    std::map<std::string, int> ran;
    std::ifstream log(dir / "runs");
    for (std::string line; std::getline(log, line);) ++ran[line];
    for (const auto& [job, count] : ran) collisions += count - 1;
    if (done != jobs || static_cast<int>(ran.size()) != jobs) collisions += jobs;
    perSecond[runners] = static_cast<double>(done) / seconds;
  }
  store.reset();
  [[maybe_unused]] const int rc = std::system(Cluster(cluster, "stop").c_str());

  const double ratio = perSecond[3] / perSecond[1];
  bench::PrintResult("P7", "jobs a second, 3 runner processes against 1 (PostgreSQL)",
                     bench::Fixed(perSecond[3]) + " jobs/s", bench::Fixed(perSecond[1]) + " jobs/s",
                     ratio, ">= 1x, no job run twice", ratio >= 1.0 && collisions == 0,
                     "2 runners " + bench::Fixed(perSecond[2]) + " jobs/s; " +
                         std::to_string(collisions) + " collisions");
  return 0;
}
