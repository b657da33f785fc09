/*
 * Checks the job runner against each store engine in testing::kEngines: each test opens a fresh
 * store in a temporary folder, or skips with the reason the engine gave, and drives the runner on
 * a clock pinned to now_ with a report function that records its arguments. The cases cover the
 * order of the queue, periodic runs, claims of killed or stalled runners, runners sharing one
 * queue, notifications, and jobs that cannot be run; a last test checks that LibraryReport refuses
 * a program that is not a name.
 */
#include "appserver/runner/job_runner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>

#include "appserver/service/jobs.h"
#include "appserver/service/notifications.h"
#include "appserver/service/texts.h"
#include "appserver/store/job_table.h"
#include "appserver/testing/packages.h"
#include "appserver/testing/test_stores.h"
#include "lib/report/server_controller.h"
#include "platform/os/codepage.h"
#include "platform/os/dynlib.h"
#include "platform/os/sysinfo.h"
#include "testing/testing.h"

namespace pxq::appserver {
namespace {

class JobRunnerTest : public ::testing::TestWithParam<const char*> {
 protected:
  // Fills skip_ and returns false when FreshStore cannot give this engine's store. The clock
  // lambda reads now_ through this, so a test moves time by assigning now_, even for runners that
  // copied options_ before.
  bool Open() {
    std::string skip;
    auto config = testing::FreshStore(GetParam(), dir_.path(), skip);
    if (!config) {
      skip_ = skip;
      return false;
    }
    config_ = *config;
    store_ = OpenStore(config_);
    options_.clock = [this] { return now_; };
    options_.runnerId = "test:1";
    return true;
  }
  // Registers a job built from spec, stamped with now_.
  std::string Register(const testing::PackageSpec& spec) {
    return RegisterJob(*store_, testing::MakePackage(spec), JobOrigin::Request, "", now_, 936);
  }
  // A report that records its calls and fails for the user "BAD".
  ReportFunction Recorder() {
    // The program of every run must be PXQR07; calls_ keeps the argument arrays in run order,
    // which the tests use to check the queue's order.
    return [this](const std::string& program, const Variant& args) -> ReportOutcome {
      calls_.push_back(args);
      EXPECT_EQ(program, "PXQR07");
      if (Text(args.Array()[report::kArgUser]) == "BAD") return {false, "no such user"};
      return {true, "produced"};
    };
  }
  // Assumes the job exists.
  std::string Status(const std::string& job) { return FindJob(*store_, job)->status; }

  pxq::testing::TempDir dir_;
  std::string skip_, now_ = "20240501080000";
  StoreConfig config_;
  std::unique_ptr<Store> store_;
  RunnerOptions options_;
  std::vector<Variant> calls_;
};

// The do-while(false) wrapper lets the macro stand as one statement with its semicolon; GTEST_SKIP
// returns from the test body.
#define OPEN_OR_SKIP()       \
  do {                       \
    if (!Open()) {           \
      GTEST_SKIP() << skip_; \
    }                        \
  } while (false)

// Four jobs: a queued one, one of the user BAD, one to run at once, and one timed for the next day
// at 07:00. The first RunDue runs three, the failed one included, and the at-once job comes before
// the queued one registered earlier.
TEST_P(JobRunnerTest, RunsQueuedAtOnceAndTimedJobsInOrderAndSurvivesFailures) {
  OPEN_OR_SKIP();
  testing::PackageSpec spec;
  const std::string queued = Register(spec);
  spec.user = "BAD";
  const std::string failing = Register(spec);
  spec.user = "U01";
  spec.mode = 1;
  const std::string atOnce = Register(spec);
  spec.mode = 2;
  spec.time = Variant(u"20240502 070000");
  const std::string timed = Register(spec);

  JobRunner runner(*store_, Recorder(), options_);
  EXPECT_EQ(runner.RunDue(), 3);
  ASSERT_EQ(calls_.size(), 3u);
  EXPECT_EQ(calls_[0].Array()[report::kArgJobText], OutText(atOnce));
  EXPECT_EQ(calls_[1].Array()[report::kArgJobText], OutText(queued));
  const VarArray& args = calls_[1].Array();
  EXPECT_EQ(args.Length(), report::kSvrArgCount);
  // The expected report number is the first 8 characters of the job text followed by 0001.
  EXPECT_EQ(args[report::kArgReportNo], OutText(queued.substr(0, 8) + "0001"));
  EXPECT_EQ(args[report::kArgJobKind], Variant(u"R"));
  EXPECT_EQ(args[report::kArgExtName], Variant("A"));
  EXPECT_EQ(args[report::kArgOptionInfo], testing::MakePackage(spec).Array()[2]);
  EXPECT_EQ(Status(queued), "D");
  EXPECT_EQ(Status(failing), "F");
  EXPECT_EQ(JobMessages(*store_, failing).at(0).text, "no such user");
  // The timed job waits until the clock reaches its time.
  EXPECT_EQ(Status(timed), "W");

  // At its time it runs and is done, and a third pass finds nothing due.
  now_ = "20240502070000";
  EXPECT_EQ(runner.RunDue(), 1);
  EXPECT_EQ(Status(timed), "D");
  EXPECT_EQ(runner.RunDue(), 0);
}

// A periodic job is polled on four days at 07:00; the test expects three runs, each with a date
// range that starts on the run's date and ends a week later, and after the third run the job is
// done with 3 runs.
TEST_P(JobRunnerTest, PeriodicJobMovesItsDatesEachDayUntilItsRangeEnds) {
  OPEN_OR_SKIP();
  testing::PackageSpec spec;
  spec.periodic = true;
  spec.time = Variant(u"20240501 060500");
  spec.pattern = Variant(VarArray::Of({Variant(0), Variant("1")}));
  spec.range = Variant(VarArray::Of({Variant("20240501"), Variant(1), Variant("3")}));
  // Begin: the run date; end: a week after it.
  std::string rule;
  // The rule's fields are joined with the byte 0x03 as separator.
  for (const char* f : {"0", "sp06", "Y", "0", "0", "0", "0", "Y", "0", "0", "0", "7", "D"})
    rule += (rule.empty() ? "" : "\x03") + std::string(f);
  spec.rule = rule;
  const std::string job = Register(spec);
  JobRunner runner(*store_, Recorder(), options_);
  const char* days[] = {"20240501", "20240502", "20240503", "20240504"};
  const char* weekLater[] = {"20240508", "20240509", "20240510"};
  for (int d = 0; d < 4; ++d) {
    now_ = std::string(days[d]) + "070000";
    runner.RunDue();
  }
  ASSERT_EQ(calls_.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    // Element 1 of the option info holds the date range that the rule moved.
    const Variant& range = calls_[i].Array()[report::kArgOptionInfo].Array()[1];
    EXPECT_EQ(Text(range.Array()[1]), days[i]);
    EXPECT_EQ(Text(range.Array()[2]), weekLater[i]);
  }
  const auto info = FindJob(*store_, job);
  EXPECT_EQ(info->runs, 3);
  EXPECT_EQ(info->status, "D");
}

TEST_P(JobRunnerTest, AJobOfAKilledRunnerIsQueuedAgainAndRunOnce) {
  OPEN_OR_SKIP();
  const std::string job = Register({});
  // A runner process that claimed the job and was killed before finishing it.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  store_->Execute(
      "UPDATE JOBS SET STATUS = 'R', CLAIMED_BY = ?, CLAIMED_AT = ? WHERE JOB_ID = ?",
      {Variant(os::ComputerName() + ":" + std::to_string(child)), Variant(now_), Variant(job)});
  // A claim of a live runner stays untouched.
  const std::string busy = Register({});
  store_->Execute("UPDATE JOBS SET STATUS = 'R', CLAIMED_BY = ?, CLAIMED_AT = ? WHERE JOB_ID = ?",
                  {Variant(os::ComputerName() + ":" + std::to_string(getppid())), Variant(now_),
                   Variant(busy)});
  JobRunner runner(*store_, Recorder(), options_);
  // Only the dead runner's job is run, and its first message tells of the interruption; a second
  // pass finds the live claim still held and runs nothing.
  EXPECT_EQ(runner.RunDue(), 1);
  EXPECT_EQ(Status(job), "D");
  EXPECT_EQ(Status(busy), "R");
  EXPECT_NE(JobMessages(*store_, job).at(0).text.find("interrupted"), std::string::npos);
  EXPECT_EQ(runner.RunDue(), 0);
}

// Three threads, each with its own connection and runner id, empty one queue of 40 jobs; the
// report sleeps 2 ms so the runners' claims overlap. Every job must run exactly once and end done
// after one run.
TEST_P(JobRunnerTest, RunnersSharingTheQueueRunEveryJobOnce) {
  OPEN_OR_SKIP();
  constexpr int kJobs = 40;
  std::set<std::string> registered;
  for (int i = 0; i < kJobs; ++i) registered.insert(Register({}));
  std::mutex mutex;
  std::multiset<std::string> ran;
  std::set<std::string> runnersThatRan;
  std::vector<std::thread> runners;
  for (int r = 0; r < 3; ++r) {
    runners.emplace_back([&, r] {
      // Each runner has its own connection, as separate processes would.
      auto store = OpenStore(config_);
      RunnerOptions options = options_;
      options.runnerId = "runner:" + std::to_string(r);
      JobRunner runner(
          *store,
          [&, r](const std::string&, const Variant& args) -> ReportOutcome {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            std::lock_guard lock(mutex);
            ran.insert(Text(args.Array()[report::kArgJobText]));
            runnersThatRan.insert("runner:" + std::to_string(r));
            return {true, ""};
          },
          options);
      runner.RunDue();
    });
  }
  for (std::thread& t : runners) t.join();
  EXPECT_EQ(std::set<std::string>(ran.begin(), ran.end()), registered);
  EXPECT_EQ(ran.size(), registered.size());  // none twice
  for (const std::string& job : registered) {
    const auto info = FindJob(*store_, job);
    EXPECT_EQ(info->status + std::to_string(info->runs), "D1") << job;
  }
}

TEST_P(JobRunnerTest, AFinishedJobRecordsOneNotificationPerRecipientAndChannel) {
  OPEN_OR_SKIP();
  // A user row gives U02 the mail and mobile that the job's list leaves out.
  store_->Execute("INSERT INTO USERS (USER_ID, USER_NAME, MAIL, MOBILE) VALUES (?, ?, ?, ?)",
                  {Variant("U02"), Variant("李四"), Variant("u02@example.com"), Variant("139")});
  testing::PackageSpec spec;
  // U01 on every channel with its own addresses, U02 by SMS with the number of the user
  // register, U03 by e-mail without any address, U01 listed a second time.
  // The list as a dialog sends it: a narrow text of the database code page.
  spec.notifyXml = os::Ansi(
      R"(<?xml version="1.0" encoding="GB2312"?><Root><R1 ID="U01" Name="测试" Mob="138" )"
      R"(Mail="u01@example.com" Type="1" Msg="YYY"/><R2 ID="U02" Name="" Type="1" Msg="NYN"/>)"
      R"(<R4 ID="U03" Name="" Msg="NNY"/><R5 ID="U01" Name="测试" Msg="YNN"/></Root>)");
  const std::string job = Register(spec);
  spec.user = "BAD";
  spec.notifyXml = "3";  // the older build: the job's own user, by pager
  const std::string failed = Register(spec);
  spec.user = "U01";
  // Each comma expression sets the list and then registers, giving three jobs whose lists are "N",
  // empty and a broken text.
  const std::string silent[] = {(spec.notifyXml = "N", Register(spec)),
                                (spec.notifyXml = "", Register(spec)),
                                (spec.notifyXml = "<Root", Register(spec))};
  JobRunner runner(*store_, Recorder(), options_);
  // All five jobs run, the one of BAD failing.
  EXPECT_EQ(runner.RunDue(), 5);

  std::vector<std::string> rows;
  for (const Notification& n : JobNotifications(*store_, job))
    rows.push_back(n.recipient + " " + n.channel + " " + n.address + " " + n.name + " " + n.kind +
                   " " + n.status);
  // U01's two entries give one row per channel, U02 takes the register's number, and U03's mail
  // with no address is kept with an empty address and status X; the expected rows are ordered by
  // recipient and channel.
  EXPECT_EQ(rows, (std::vector<std::string>{"U01 MAIL u01@example.com 测试 1 N",
                                            "U01 MSG U01 测试 1 N", "U01 SMS 138 测试 1 N",
                                            "U02 SMS 139 李四 1 N", "U03 MAIL    X"}));
  const Notification n = JobNotifications(*store_, job).at(0);
  EXPECT_EQ(n.run, 1);
  EXPECT_EQ(n.program + " " + n.company + " " + n.user + " " + n.stamp, "PXQR07 DEMO U01 " + now_);
  EXPECT_EQ(n.subject, "Report PXQR07, job " + job + ": done (run 1)");
  EXPECT_NE(n.text.find("produced"), std::string::npos);

  // The failed job's older form "3" gives one SMS row for the job's own user, whose subject says
  // failed and whose text carries the report's message.
  const auto pager = JobNotifications(*store_, failed);
  ASSERT_EQ(pager.size(), 1u);
  EXPECT_EQ(pager[0].recipient + " " + pager[0].channel, "BAD SMS");
  EXPECT_NE(pager[0].subject.find("failed"), std::string::npos);
  EXPECT_NE(pager[0].text.find("no such user"), std::string::npos);
  // No list, an empty list and a list that cannot be parsed record nothing.
  for (const std::string& s : silent) EXPECT_TRUE(JobNotifications(*store_, s).empty()) << s;
}

// A claim lives while its runner renews it; once it lapses another runner takes it back and
// runs the job, and the first runner's late renewal and record are refused by the claim's token.
TEST_P(JobRunnerTest, ALapsedClaimIsTakenBackAndTheOldClaimCannotRecord) {
  OPEN_OR_SKIP();
  const std::string job = Register({});
  // A claim by another runner, made at 08:00:00 and renewed by hand at 08:00:50.
  const auto stalled = ClaimDueJob(*store_, "elsewhere:7", now_);
  ASSERT_TRUE(stalled);
  EXPECT_EQ(stalled->attempts, 1);
  now_ = "20240501080050";
  EXPECT_TRUE(RenewClaim(*store_, *stalled, now_));
  JobRunner runner(*store_, Recorder(), options_);
  now_ = "20240501080149";  // 59 seconds after the renewal: within the lease
  EXPECT_EQ(runner.RunDue(), 0);
  EXPECT_EQ(Status(job), "R");
  // The lease is 60 seconds: at 08:01:49 the renewal is 59 seconds old and the claim stays; at
  // 08:01:50 it is 60, so the runner takes it back and runs the job.
  now_ = "20240501080150";
  EXPECT_EQ(runner.RunDue(), 1);
  // The stalled claim's token no longer matches, so both its renewal and its record are refused,
  // and the job keeps the record of the new run.
  EXPECT_FALSE(RenewClaim(*store_, *stalled, now_));
  EXPECT_FALSE(FinishClaimedJob(*store_, *stalled, {"F", "", 1, now_, now_}));
  const auto info = FindJob(*store_, job);
  EXPECT_EQ(info->status + std::to_string(info->runs), "D1");
  const auto messages = JobMessages(*store_, job);
  ASSERT_EQ(messages.size(), 2u);
  // The take-back message comes before the new run's message.
  EXPECT_EQ(messages[0].text, "The run by elsewhere:7 was interrupted; the job is queued again");
  EXPECT_EQ(messages[1].text, "produced");
}

// A job whose runs keep killing their runner is stopped instead of being run again.
TEST_P(JobRunnerTest, AJobWhoseRunsKeepKillingTheirRunnerFails) {
  OPEN_OR_SKIP();
  // With maxInterruptedRuns 2, two crashed claims are taken back one by one; the second reaches
  // the limit, so the last pass fails the job and runs only the job behind it.
  options_.maxInterruptedRuns = 2;
  const std::string job = Register({});
  const std::string after = Register({});
  for (int attempt = 1; attempt <= 2; ++attempt) {
    const auto claim = ClaimDueJob(*store_, "crashed:" + std::to_string(attempt), now_);
    ASSERT_TRUE(claim);
    ASSERT_EQ(claim->job, job);
    // Each claim counts one more attempt.
    EXPECT_EQ(claim->attempts, attempt);
    // Index 11 is the last digit of the minutes: now_ becomes 08:02:00, then 08:04:00.
    now_[11] = static_cast<char>('0' + 2 * attempt);  // two minutes on: the lease has lapsed
    EXPECT_EQ(JobRunner(*store_, Recorder(), options_).RecoverAbandoned(), 1);
  }
  EXPECT_EQ(JobRunner(*store_, Recorder(), options_).RunDue(), 1);
  EXPECT_EQ(Status(job), "F");
  EXPECT_EQ(Status(after), "D");
  EXPECT_EQ(JobMessages(*store_, job).back().text,
            "The run by crashed:2 was interrupted; stopped after 2 interrupted runs");
}

// Jobs that cannot be run fail with their reason; the jobs behind them run.
TEST_P(JobRunnerTest, PoisonJobsFailWithTheirReasonAndTheQueueGoesOn) {
  OPEN_OR_SKIP();
  // Four or five poison jobs: a package overwritten with text that cannot be read, reports that
  // throw a std::exception or an int, a periodic plan refused for a period under the 3600-second
  // minimum, and, on SQLite only, a RUNS value that is not a number.
  struct Poison {
    std::string job, reason;
  };
  std::vector<Poison> poisons;
  testing::PackageSpec spec;
  poisons.push_back({Register(spec), "is damaged"});
  store_->Execute("UPDATE JOBS SET PACKAGE = 'zz' WHERE JOB_ID = ?", {Variant(poisons[0].job)});
  spec.user = "THROWS";
  poisons.push_back({Register(spec), "The job cannot be run: library fault"});
  spec.user = "RAISES";
  poisons.push_back({Register(spec), "The job cannot be run: its run raised an unknown error"});
  spec.user = "U01";
  spec.periodic = true;
  spec.pattern = VarArrayOf({3, 0.25});
  spec.range = VarArrayOf({"20240501", 0});
  for (const char* f : {"0", "sp06", "Y", "0", "0", "0", "0", "Y", "0", "0", "0", "7", "D"})
    spec.rule += (spec.rule.empty() ? "" : "\x03") + std::string(f);
  poisons.push_back({Register(spec), "is shorter than the shortest allowed, 3600 seconds"});
  if (std::string(GetParam()) == "sqlite") {
    // SQLite keeps a text where the schema says number.
    spec.periodic = false;
    poisons.push_back({Register(spec), "The job cannot be run"});
    store_->Execute("UPDATE JOBS SET RUNS = 'many' WHERE JOB_ID = ?",
                    {Variant(poisons.back().job)});
  }
  const std::string good = Register({});
  const ReportFunction recorder = Recorder();
  JobRunner runner(
      *store_,
      [&](const std::string& program, const Variant& args) -> ReportOutcome {
        const std::string user = Text(args.Array()[report::kArgUser]);
        if (user == "THROWS") throw std::runtime_error("library fault");
        if (user == "RAISES") throw 42;
        return recorder(program, args);
      },
      options_);
  // Every poison job still counts as a run, since Run records its failure and returns true, and
  // the good job after them runs and is done.
  EXPECT_EQ(runner.RunDue(), static_cast<int>(poisons.size()) + 1);
  for (const Poison& p : poisons) {
    EXPECT_EQ(Status(p.job), "F") << p.reason;
    std::string text;
    for (const JobMessage& m : JobMessages(*store_, p.job)) text += m.text + "\n";
    EXPECT_NE(text.find(p.reason), std::string::npos) << text;
  }
  EXPECT_EQ(Status(good), "D");
  EXPECT_EQ(runner.RunDue(), 0);
}

// Runs every test once per engine, naming each instance after its engine.
INSTANTIATE_TEST_SUITE_P(Engines, JobRunnerTest, ::testing::ValuesIn(testing::kEngines),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace pxq::appserver

namespace pxq::appserver {
namespace {

// A program name is only ever a name: one that reaches another folder is refused before any
// library is looked for.
TEST(LibraryReportTest, LoadsNoLibraryForAProgramThatIsNotAName) {
  // An EVILS library file is placed in a sibling folder that "../C_PKG/EVIL" would reach from
  // S_PKG; the four names (one climbing to the sibling, one in lower case, an empty one and a
  // 21-character one) must all be refused with kBadProgramName before any lookup.
  pxq::testing::TempDir dir;
  std::filesystem::create_directories(dir / "S_PKG");
  std::filesystem::create_directories(dir / "C_PKG");
  pxq::testing::WriteFile(dir / "C_PKG" / os::LibraryFileName("EVILS.DLL"), "not a library");
  const ReportFunction report = LibraryReport({(dir / "S_PKG").string() + "/"});
  for (const char* program : {"../C_PKG/EVIL", "evil", "", "A23456789012345678901"}) {
    const ReportOutcome outcome = report(program, Variant());
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.messages, kBadProgramName) << program;
  }
}

}  // namespace
}  // namespace pxq::appserver
