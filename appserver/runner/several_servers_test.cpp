// Three application servers, as three machines would run them, on one PostgreSQL cluster of
// their own: 1,000 jobs of mixed kinds, one server killed while it runs a long report, the
// database restarted during the load. Checked from the store: every good job ran exactly once
// per due run, the killed server's job finished on another server within lease and interval,
// the jobs that cannot run failed with their reasons, every recorded report file is whole, and
// the servers still running stop cleanly on SIGTERM. A client signed in on the killed server
// gets a clear error for the call that finds it gone and is served by another server on the next
// call; after the database restart its calls are answered again.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <thread>

#include "appserver/net/client.h"
#include "appserver/service/jobs.h"
#include "appserver/service/report_counter.h"
#include "appserver/service/stamp.h"
#include "appserver/store/seed.h"
#include "appserver/testing/packages.h"
#include "lib/util/dates.h"
#include "testing/testing.h"

namespace pxq::appserver {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kLeaseSeconds = 5, kIntervalSeconds = 1;

int Shell(const std::string& command) { return std::system(command.c_str()); }

std::string Cluster(const fs::path& dir, const char* what) {
  return "bash '" PXQ_PG_SCRIPT "' " + std::string(what) + " '" + dir.string() + "' >/dev/null";
}

struct Server {
  std::string id;
  pid_t pid = 0;
  int port = 0;  // what it printed on its standard output once listening
};

Server StartServer(const std::string& id, const std::string& conninfo, const fs::path& dir) {
  const pid_t pid = fork();
  if (pid != 0) return {id, pid};
  const std::string log = (dir / (id + ".log")).string();
  const std::string port = (dir / (id + ".port")).string();
  if (!freopen(log.c_str(), "w", stderr) || !freopen(port.c_str(), "w", stdout)) _exit(126);
  const std::string work = fs::path(PXQ_LOAD_LIBRARY).parent_path().string() + "/";
  const std::string reports = (dir / "Reports").string();
  const std::string lease = std::to_string(kLeaseSeconds);
  const std::string interval = std::to_string(kIntervalSeconds);
  execl(PXQ_APPSERVER_PROGRAM, "pxappserver", "serve", "--pg", conninfo.c_str(), "--listen",
        "127.0.0.1:0", "--no-web", "--work", work.c_str(), "--reports", reports.c_str(),
        "--runner-id", id.c_str(), "--lease", lease.c_str(), "--interval", interval.c_str(),
        "--stop-grace", "5", static_cast<char*>(nullptr));
  _exit(127);
}

// Waits until `done` holds, checking every 100 ms; false after `seconds`.
template <class Done>
bool WaitFor(int seconds, Done&& done) {
  const auto until = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return done();
}

// A signed-in call of a client: the newest job, which needs the session's user.
Variant Newest(const AutoRef& client) { return Call(Variant(client), "RecentJobs", {Variant(1)}); }

// The text of the AutomationError the call raises; empty when it is answered.
template <class F>
std::string ErrorOf(F&& call) {
  try {
    call();
  } catch (const AutomationError& e) {
    return e.what();
  }
  return {};
}

TEST(SeveralServers, ShareTheQueueSurviveAKilledServerAndADatabaseRestart) {
  pxq::testing::TempDir dir;
  const fs::path cluster = dir / "pg";
  ASSERT_EQ(Shell(Cluster(cluster, "start")), 0);
  struct Stop {
    fs::path cluster;
    ~Stop() { Shell(Cluster(cluster, "stop")); }
  } stopCluster{cluster};
  if (fs::exists(cluster / "skipped")) GTEST_SKIP() << pxq::testing::ReadFile(cluster / "skipped");
  std::string conninfo = pxq::testing::ReadFile(cluster / "conninfo");
  while (!conninfo.empty() && conninfo.back() == '\n') conninfo.pop_back();
  fs::create_directories(dir / "Reports");
  setenv("PXQ_LOAD_DIR", dir.path().c_str(), 1);
  setenv("PXQ_LOAD_REPORTS", (dir / "Reports").c_str(), 1);

  // 1,000 jobs: the long report first (at once), jobs that cannot run, periodic jobs, and jobs
  // queued, at once and at a time.
  auto store = OpenStore({"postgresql", {}, conninfo});
  DemoOptions demo;  // the users a client signs in as
  demo.planLines = demo.items = 10;
  SeedDemo(*store, demo);
  const std::string now = NowStamp();
  const auto add = [&](testing::PackageSpec spec) {
    spec.program = spec.program == "PXQR07" ? "PXQLOAD" : spec.program;
    return RegisterJob(*store, testing::MakePackage(spec), JobOrigin::Request, "", now, 936);
  };
  testing::PackageSpec slowSpec;
  slowSpec.user = "SLOW";
  slowSpec.mode = 1;
  const std::string slow = add(slowSpec);
  std::string rule;  // moves the delivery dates to the run's date
  for (const char* f : {"0", "sp06", "Y", "0", "0", "0", "0", "Y", "0", "0", "0", "7", "D"})
    rule += (rule.empty() ? "" : "\x03") + std::string(f);
  std::map<std::string, std::string> poisons;  // job, reason
  {
    const std::string damaged = add({});
    store->Execute("UPDATE JOBS SET PACKAGE = 'zz' WHERE JOB_ID = ?", {Variant(damaged)});
    poisons[damaged] = "is damaged";
    testing::PackageSpec spec;
    spec.user = "THROWS";
    poisons[add(spec)] = "the load report refuses this job";
    spec.user = "U01";
    spec.program = "PXQNONE";
    poisons[add(spec)] = "is in no work folder";
    spec.program = "PXQLOAD";
    spec.periodic = true;
    spec.pattern = VarArrayOf({3, 0.25});
    spec.range = VarArrayOf({now.substr(0, 8), 0});
    spec.rule = rule;
    poisons[add(spec)] = "is shorter than the shortest allowed";
  }
  std::vector<std::string> periodic, once;
  const std::string yesterday = util::DateToText(util::TextToDate(now.substr(0, 8)) - 1);
  for (int i = 0; i < 20; ++i) {
    testing::PackageSpec spec;
    spec.periodic = true;
    // Every two hours from today, or every two days from yesterday: both run at once, and
    // their next run lies hours ahead whatever the time of day.
    spec.pattern = i % 2 ? VarArrayOf({3, 2.0}) : VarArrayOf({0, "2"});
    spec.range = VarArrayOf({i % 2 ? now.substr(0, 8) : yesterday, 0});
    spec.rule = rule;
    periodic.push_back(add(spec));
  }
  while (static_cast<int>(once.size() + periodic.size() + poisons.size()) < 999) {
    testing::PackageSpec spec;
    spec.mode = static_cast<int>(once.size() % 3);
    once.push_back(add(spec));
  }
  ASSERT_EQ(Int(store->Query("SELECT COUNT(*) FROM JOBS").at(0).at(0)), 1000);
  store.reset();

  std::vector<Server> servers;
  for (const char* id : {"server-a", "server-b", "server-c"})
    servers.push_back(StartServer(id, conninfo, dir.path()));
  const auto logs = [&] {
    std::string text;
    for (const Server& s : servers)
      text += "--- " + s.id + "\n" + pxq::testing::ReadFile(dir / (s.id + ".log"));
    return text;
  };
  SCOPED_TRACE("server logs follow on failure");
  for (Server& s : servers) {
    ASSERT_TRUE(WaitFor(30, [&] {
      const std::string text = pxq::testing::ReadFile(dir / (s.id + ".port"));
      return !text.empty() && text.back() == '\n';
    })) << logs();
    s.port = std::stoi(pxq::testing::ReadFile(dir / (s.id + ".port")));
  }
  const auto address = [](const Server& s) { return ServerAddress{"127.0.0.1", s.port}; };
  const auto query = [&](const std::string& sql, const Params& params = {}) {
    return OpenStore({"postgresql", {}, conninfo})->Query(sql, params);
  };

  // The server running the long report is killed.
  ASSERT_TRUE(WaitFor(60, [&] { return fs::exists(dir / ("slow-" + slow)); })) << logs();
  const std::string claimant =
      Text(query("SELECT CLAIMED_BY FROM JOBS WHERE JOB_ID = ?", {Variant(slow)}).at(0).at(0));
  auto victim = std::find_if(servers.begin(), servers.end(),
                             [&](const Server& s) { return s.id == claimant; });
  ASSERT_NE(victim, servers.end()) << claimant;

  // A client signed in on that server, the others after it in its list.
  std::vector<ServerAddress> list{address(*victim)};
  for (const Server& s : servers)
    if (s.id != victim->id) list.push_back(address(s));
  std::vector<std::string> told;
  SetFailoverObserver([&](const std::string& line) { told.push_back(line); });
  struct Forget {
    ~Forget() { SetFailoverObserver(nullptr); }
  } forget;
  const std::string secret = "demo-U01";
  const AutoRef client = ConnectAppServer(list, kReportCounterClass, {{"U01", "DEMO", secret}});
  ASSERT_EQ(ConnectedServer(client), list[0].Text());
  ASSERT_EQ(ErrorOf([&] { Newest(client); }), "");
  // An error the client shows names the server or the lost connection and nothing inside.
  const auto clear = [&](const std::string& text) {
    EXPECT_TRUE(text.find("Application server ") != std::string::npos ||
                text.find("connection lost") != std::string::npos)
        << text;
    for (const std::string& inner :
         {std::string("SELECT"), std::string("JOBS"), secret, conninfo, dir.path().string()})
      EXPECT_EQ(text.find(inner), std::string::npos) << inner << " in: " << text;
  };

  kill(victim->pid, SIGKILL);
  waitpid(victim->pid, nullptr, 0);
  const auto killed = Clock::now();
  const std::string victimId = victim->id;
  servers.erase(victim);

  // The call that finds the server gone fails, naming it; the next one is served by another.
  const std::string lost = ErrorOf([&] { Newest(client); });
  EXPECT_EQ(lost.rfind("Application server " + list[0].Text(), 0), 0u) << lost;
  clear(lost);
  EXPECT_EQ(ErrorOf([&] { Newest(client); }), "");
  const std::string reached = ConnectedServer(client);
  EXPECT_TRUE(reached == list[1].Text() || reached == list[2].Text()) << reached;
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(
      told[0].rfind(
          "Application server " + reached + " took over: Application server " + list[0].Text(), 0),
      0u)
      << told[0];

  // Another server takes the job back once the lease lapses and runs it.
  const auto status = [&](const std::string& job) {
    return Text(query("SELECT STATUS FROM JOBS WHERE JOB_ID = ?", {Variant(job)}).at(0).at(0));
  };
  ASSERT_TRUE(WaitFor(60, [&] { return status(slow) == "D"; })) << logs();
  const double took = std::chrono::duration<double>(Clock::now() - killed).count();
  // Lease and interval, and a margin for the run itself on a busy machine.
  EXPECT_LE(took, kLeaseSeconds + kIntervalSeconds + 5.0) << "seconds from the kill to the end";

  // The database restarts while jobs are still waiting.
  const int waiting = static_cast<int>(
      Int(query("SELECT COUNT(*) FROM JOBS WHERE STATUS IN ('W', 'R') AND PERIODIC = 'N'")
              .at(0)
              .at(0)));
  EXPECT_GT(waiting, 0) << "the load ended before the database restarted";
  ASSERT_EQ(Shell(Cluster(cluster, "restart")), 0);

  // The connected client: a call answered, or refused clearly and the next one answered.
  {
    const std::string first = ErrorOf([&] { Newest(client); });
    EXPECT_TRUE(first.empty() || first == kStoreFailure) << first;
    EXPECT_EQ(ErrorOf([&] { Newest(client); }), "");
  }

  ASSERT_TRUE(WaitFor(90, [&] {
    try {
      return Int(query("SELECT COUNT(*) FROM JOBS WHERE STATUS = 'R' OR (STATUS = 'W' AND "
                       "PERIODIC = 'N') OR (PERIODIC = 'Y' AND RUNS = 0 AND STATUS = 'W')")
                     .at(0)
                     .at(0)) == 0;
    } catch (const StoreError&) {
      return false;  // the database is still starting
    }
  })) << logs();

  // Every good job ran once: by the library's own log and by the store.
  std::map<std::string, int> ran;
  {
    std::ifstream runs(dir / "runs");
    for (std::string line; std::getline(runs, line);) ++ran[line];
  }
  auto check = OpenStore({"postgresql", {}, conninfo});
  once.push_back(slow);
  for (const std::string& job : once) {
    const auto info = FindJob(*check, job);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->status + std::to_string(info->runs), "D1") << job;
    EXPECT_EQ(ran[job], 1) << job;
  }
  for (const std::string& job : periodic) {
    const auto info = FindJob(*check, job);
    EXPECT_EQ(info->status + std::to_string(info->runs), "W1") << job;
    EXPECT_GT(info->due, now) << job;
    EXPECT_EQ(ran[job], 1) << job;
  }
  for (const auto& [job, reason] : poisons) {
    EXPECT_EQ(FindJob(*check, job)->status, "F") << job;
    std::string text;
    for (const JobMessage& m : JobMessages(*check, job)) text += m.text + "\n";
    EXPECT_NE(text.find(reason), std::string::npos) << text;
    EXPECT_EQ(ran[job], 0) << job;
  }
  std::string slowText;
  for (const JobMessage& m : JobMessages(*check, slow)) slowText += m.text + "\n";
  EXPECT_EQ(slowText,
            "The run by " + victimId + " was interrupted; the job is queued again\nran\n");

  // Every recorded report file is whole.
  const Rows outputs = check->Query("SELECT JOB_ID, PATH FROM JOB_OUTPUTS");
  EXPECT_EQ(outputs.size(), once.size() + periodic.size());
  for (const Row& r : outputs) {
    std::error_code ec;
    EXPECT_EQ(fs::file_size(Text(r[1]), ec), 64u * 1024 + 4) << Text(r[1]);
  }

  // The servers still running stop cleanly.
  for (const Server& s : servers) kill(s.pid, SIGTERM);
  for (const Server& s : servers) {
    int exit = 0;
    waitpid(s.pid, &exit, 0);
    EXPECT_TRUE(WIFEXITED(exit) && WEXITSTATUS(exit) == 0) << s.id;
  }
  if (HasFailure()) ADD_FAILURE() << logs();
}

}  // namespace
}  // namespace pxq::appserver
