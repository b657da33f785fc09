// A runner process killed while a job runs: the job is queued again and run once by the next
// runner. The runners are real "pxappserver run-due" processes running a library that blocks.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "appserver/service/jobs.h"
#include "appserver/service/stamp.h"
#include "appserver/testing/packages.h"
#include "appserver/testing/test_stores.h"
#include "testing/testing.h"

namespace pxq::appserver {
namespace {

namespace fs = std::filesystem;

// Starts "pxappserver COMMAND" on the store with the test library's folder and `more` options;
// answers its pid.
pid_t StartServer(const StoreConfig& config, const std::string& command, const std::string& block,
                  const fs::path& runs, std::vector<std::string> more) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (block.empty())
    unsetenv("PXQ_REPORT_BLOCK");
  else
    setenv("PXQ_REPORT_BLOCK", block.c_str(), 1);
  setenv("PXQ_REPORT_RUNS", runs.c_str(), 1);
  std::vector<std::string> args = {
      "pxappserver",
      command,
      config.engine == "sqlite" ? "--store" : "--pg",
      config.engine == "sqlite" ? config.file.string() : config.conninfo,
      "--work",
      fs::path(PXQ_BLOCKING_LIBRARY).parent_path().string() + "/"};
  args.insert(args.end(), more.begin(), more.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(PXQ_APPSERVER_PROGRAM, argv.data());
  _exit(127);
}

pid_t StartRunDue(const StoreConfig& config, const fs::path& reports, const std::string& block,
                  const fs::path& runs) {
  return StartServer(config, "run-due", block, runs, {"--reports", reports.string()});
}

class KilledRunner : public ::testing::TestWithParam<const char*> {};

TEST_P(KilledRunner, LeavesTheJobQueuedForTheNextRunnerWhichRunsItOnce) {
  pxq::testing::TempDir dir;
  PXQ_FRESH_STORE(config, GetParam(), dir.path());
  auto store = OpenStore(config);
  testing::PackageSpec spec;
  spec.program = "PXQBLK";
  const std::string job =
      RegisterJob(*store, testing::MakePackage(spec), JobOrigin::Request, "", NowStamp(), 936);
  const fs::path marker = dir.path() / "running", runs = dir.path() / "runs";

  const pid_t first = StartRunDue(config, dir.path() / "Reports", marker.string(), runs);
  for (int i = 0; i < 600 && !fs::exists(marker); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(fs::exists(marker)) << "the first runner never started the job";
  EXPECT_EQ(FindJob(*store, job)->status, "R");
  kill(first, SIGKILL);
  int status = 0;
  waitpid(first, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(FindJob(*store, job)->status, "R");  // claimed by a runner that is gone

  const pid_t second = StartRunDue(config, dir.path() / "Reports", "", runs);
  waitpid(second, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const auto info = FindJob(*store, job);
  EXPECT_EQ(info->status, "D");
  EXPECT_EQ(info->runs, 1);
  EXPECT_EQ(pxq::testing::ReadFile(runs), "run\n");
  const auto messages = JobMessages(*store, job);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].text.find("interrupted; the job is queued again"), std::string::npos);
  EXPECT_EQ(messages[1].text, "ran");

  // A third runner finds nothing left to do.
  const pid_t third = StartRunDue(config, dir.path() / "Reports", "", runs);
  waitpid(third, &status, 0);
  EXPECT_EQ(pxq::testing::ReadFile(runs), "run\n");
}

// SIGTERM while a job runs past the grace time: the server gives the claim back with a message
// and exits 0; the next runner runs the job at once, without waiting for a lease.
TEST_P(KilledRunner, AServerStoppedDuringARunGivesTheClaimBackAndExitsZero) {
  pxq::testing::TempDir dir;
  PXQ_FRESH_STORE(config, GetParam(), dir.path());
  auto store = OpenStore(config);
  testing::PackageSpec spec;
  spec.program = "PXQBLK";
  const std::string job =
      RegisterJob(*store, testing::MakePackage(spec), JobOrigin::Request, "", NowStamp(), 936);
  const fs::path marker = dir.path() / "running", runs = dir.path() / "runs";
  const pid_t server = StartServer(
      config, "serve", marker.string(), runs,
      {"--listen", "127.0.0.1:0", "--no-web", "--runner-id", "stopping", "--stop-grace", "1"});
  for (int i = 0; i < 600 && !fs::exists(marker); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(fs::exists(marker)) << "the server never started the job";
  kill(server, SIGTERM);
  int status = 0;
  waitpid(server, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(FindJob(*store, job)->status, "W");
  const auto messages = JobMessages(*store, job);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text,
            "The server stopping stopped before the run ended; the job is queued again");

  const pid_t next = StartRunDue(config, dir.path() / "Reports", "", runs);
  waitpid(next, &status, 0);
  EXPECT_EQ(FindJob(*store, job)->status + std::to_string(FindJob(*store, job)->runs), "D1");
  EXPECT_EQ(pxq::testing::ReadFile(runs), "run\n");
}

INSTANTIATE_TEST_SUITE_P(Engines, KilledRunner, ::testing::ValuesIn(testing::kEngines),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace pxq::appserver
