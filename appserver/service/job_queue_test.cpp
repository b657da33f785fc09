/*
 * Tests the job queue's server methods through JobQueueClient against each store engine, and the
 * page wire form on its own. Each parameterized test opens a fresh demo-seeded store and registers
 * jobs. It sets the time seen by the server and the runner by assigning now_, and runs due jobs
 * with a report function that records its arguments and always succeeds. Clients are sessions
 * built for a given user, administrator flag and company. The tests check what each identity may
 * list, read and act on, and how actions change a job's state and whether it runs.
 */
#include "appserver/service/job_queue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "appserver/net/client.h"
#include "appserver/net/server.h"
#include "appserver/runner/job_runner.h"
#include "appserver/service/job_queue_client.h"
#include "appserver/service/jobs.h"
#include "appserver/service/report_counter.h"
#include "appserver/service/texts.h"
#include "appserver/store/job_table.h"
#include "appserver/store/seed.h"
#include "appserver/testing/packages.h"
#include "appserver/testing/test_stores.h"
#include "lib/report/server_controller.h"
#include "platform/automation/automation.h"
#include "testing/testing.h"

namespace pxq::appserver {
namespace {

namespace fs = std::filesystem;

// A periodic package: daily at 06:05 from 2024-05-01 without end, its first option's range
// moved to the run date and a week after it.
testing::PackageSpec Periodic() {
  // The rule's fields are joined by a control-character separator into one text, in the order
  // listed.
  testing::PackageSpec spec;
  spec.periodic = true;
  spec.time = Variant(u"20240501 060500");
  spec.pattern = Variant(VarArray::Of({Variant(0), Variant("1")}));
  spec.range = Variant(VarArray::Of({Variant("20240501"), Variant(0)}));
  std::string rule;
  for (const char* f : {"0", "sp06", "Y", "0", "0", "0", "0", "Y", "0", "0", "0", "7", "D"})
    rule += (rule.empty() ? "" : "\x03") + std::string(f);
  spec.rule = rule;
  return spec;
}

class JobQueueTest : public ::testing::TestWithParam<const char*> {
 protected:
  // FreshStore gives no configuration when the engine cannot be used here; its reason is kept in
  // skip_ for OPEN_OR_SKIP. Both clocks capture `this` and read now_ at each call, so a test moves
  // time simply by assigning now_.
  bool Open() {
    std::string skip;
    auto config = testing::FreshStore(GetParam(), dir_.path(), skip);
    if (!config) {
      skip_ = skip;
      return false;
    }
    config_ = *config;
    store_ = OpenStore(config_);
    DemoOptions demo;
    demo.planLines = 10;
    SeedDemo(*store_, demo);
    auto context = std::make_shared<ServerContext>();
    context->openStore = MakeStoreFactory(config_);
    context->clock = [this] { return now_; };
    context->reportsRoot = dir_ / "Reports";
    context_ = context;
    runnerOptions_.clock = [this] { return now_; };
    runnerOptions_.runnerId = "test:1";
    return true;
  }
  // Jobs are registered straight into the store at the current now_, by U01 unless another user is
  // given.
  std::string Register(testing::PackageSpec spec, const std::string& user = "U01") {
    spec.user = user;
    return RegisterJob(*store_, testing::MakePackage(spec), JobOrigin::Request, "", now_, 936);
  }
  // The queue as a session of `user` sees it, through the application server's methods.
  JobQueueClient Client(const std::string& user, bool admin = false,
                        const std::string& company = "DEMO") {
    // Each client wraps its own server object for that identity, as a session would have; nothing
    // is shared between clients but the context.
    return JobQueueClient(Variant(AutoRef(
        std::make_shared<TdmReportCounter>(context_, SessionIdentity{user, company, admin}))));
  }
  int RunDue() {
    // The report function appends each call's arguments to ranWith_ and reports success with a
    // "produced" message. RunDue returns how many jobs ran, which the tests compare.
    return JobRunner(
               *store_,
               [this](const std::string&, const Variant& args) -> ReportOutcome {
                 ranWith_.push_back(args);
                 return {true, "produced"};
               },
               runnerOptions_)
        .RunDue();
  }
  // Ids in the page's own order, so comparisons also check the ordering.
  static std::vector<std::string> Ids(const JobPage& page) {
    std::vector<std::string> ids;
    for (const JobRow& r : page.rows) ids.push_back(r.id);
    return ids;
  }

  pxq::testing::TempDir dir_;
  std::string skip_, now_ = "20240501080000";
  StoreConfig config_;
  std::unique_ptr<Store> store_;
  std::shared_ptr<const ServerContext> context_;
  RunnerOptions runnerOptions_;
  std::vector<Variant> ranWith_;
};

// The do/while makes the macro a single statement, so it is safe after an unbraced if.
#define OPEN_OR_SKIP()       \
  do {                       \
    if (!Open()) {           \
      GTEST_SKIP() << skip_; \
    }                        \
  } while (false)

// Five plain jobs, one of PXQR08, one of U02 and one registered a day later all run, eight in all;
// a last one is registered after the run and stays queued. U01 therefore owns eight jobs, seven of
// them done.
TEST_P(JobQueueTest, ListsTheSessionsJobsNewestFirstInPagesWithFilters) {
  OPEN_OR_SKIP();
  std::vector<std::string> mine;
  for (int i = 0; i < 5; ++i) mine.push_back(Register({}));
  testing::PackageSpec other;
  other.program = "PXQR08";
  mine.push_back(Register(other));
  const std::string foreign = Register({}, "U02");
  now_ = "20240503080000";
  const std::string later = Register({});
  mine.push_back(later);
  ASSERT_EQ(RunDue(), 8);  // every job done
  const std::string waiting = Register({});
  mine.push_back(waiting);

  // Pages of three cover the user's jobs once each, newest first; the foreign one is not there.
  const JobQueueClient u01 = Client("U01");
  std::vector<std::string> all;
  JobQuery query;
  query.pageSize = 3;
  // Eight jobs in pages of three take three pages (3, 3, 2); the bound of five catches a cursor
  // that never ends.
  for (int pages = 0;; ++pages) {
    ASSERT_LT(pages, 5);
    const JobPage page = u01.List(query);
    for (const std::string& id : Ids(page)) all.push_back(id);
    if (page.next.empty()) break;
    query.after = page.next;
  }
  EXPECT_EQ(all, std::vector<std::string>(mine.rbegin(), mine.rend()));

  // The report administrator sees the company's jobs, the other user's too.
  JobQuery first;
  // The administrator sees U01's eight jobs plus U02's one.
  EXPECT_EQ(Client("U04", true).List(first).rows.size(), mine.size() + 1);
  EXPECT_EQ(Client("U02").List(first).rows.size(), 1u);

  const JobRow top = u01.List(first).rows.at(0);
  EXPECT_EQ(top.id, waiting);
  EXPECT_EQ(top.state, JobState::Queued);
  EXPECT_EQ(top.programNames[0], "采购计划表");
  EXPECT_EQ(top.programNames[2], "Purchase Plan Report");

  struct Case {
    const char* name;
    JobQuery query;
    std::vector<std::string> expected;
  };
  // Only the last job is still queued. Both the later job and the last one were registered on the
  // later day. The search text is the later job's id from its fifth character on. The foreign id
  // and the unknown one are dropped from the named list.
  JobQuery queued, program, dated, search, named;
  queued.states = {JobState::Queued, JobState::Failed};
  program.program = "PXQR08";
  dated.from = dated.to = "20240503";
  search.search = later.substr(4);  // a part of the later job's text
  named.ids = {mine[0], foreign, "nonsense"};
  const Case cases[] = {{"state", queued, {waiting}},
                        {"program", program, {mine[5]}},
                        {"date", dated, {waiting, later}},
                        {"search", search, {later}},
                        {"ids", named, {mine[0]}}};
  for (const Case& c : cases) EXPECT_EQ(Ids(u01.List(c.query)), c.expected) << c.name;

  // Bad requests are refused with a reason.
  JobQuery big, badProgram, badDate, longSearch;
  // Each bad query breaks one rule: a page over the limit, a program name with quotes, a date with
  // dashes, and a search one character too long.
  big.pageSize = kMaxJobPage + 1;
  badProgram.program = "px'; --";
  badDate.from = "2024-05-01";
  longSearch.search = std::string(kMaxJobSearch + 1, '1');
  for (const JobQuery& bad : {big, badProgram, badDate, longSearch}) {
    try {
      u01.List(bad);
      ADD_FAILURE() << "accepted";
    } catch (const JobQueueError& e) {
      EXPECT_EQ(e.Outcome(), JobQueueOutcome::Invalid) << e.what();
    }
  }

  // Unread: finished since the user last looked.
  JobSummary summary = u01.Summary();
  // Seven of eight are unread: the queued job has not finished.
  EXPECT_EQ(summary.total, static_cast<int>(mine.size()));
  EXPECT_EQ(summary.unread, static_cast<int>(mine.size()) - 1);
  EXPECT_EQ(summary.byState[static_cast<int>(JobState::Done)], static_cast<int>(mine.size()) - 1);
  u01.MarkSeen();
  summary = u01.Summary();
  EXPECT_EQ(summary.unread, 0);
  EXPECT_EQ(summary.seen, now_);
  // Row 1 is the later job, finished before MarkSeen, so it is no longer unread.
  EXPECT_FALSE(u01.List(first).rows.at(1).unread);
}

TEST_P(JobQueueTest, ActionsFollowTheJobsStateAndAStoppedJobIsNotRun) {
  OPEN_OR_SKIP();
  const JobQueueClient u01 = Client("U01");
  const auto act = [&](const std::string& job, JobAction action) {
    return u01.Act(job, action).outcome;
  };
  // Set before registering, so the periodic job is registered ahead of its first due time.
  now_ = "20240501070000";
  const std::string periodic = Register(Periodic());
  const std::string queued = Register({});

  // A queued job: not stoppable (not periodic), cancellable once, then deletable.
  EXPECT_EQ(act(queued, JobAction::Stop), JobQueueOutcome::NotAllowed);
  EXPECT_EQ(act(queued, JobAction::Delete), JobQueueOutcome::NotAllowed);
  EXPECT_EQ(act(queued, JobAction::Cancel), JobQueueOutcome::Done);
  EXPECT_EQ(act(queued, JobAction::Cancel), JobQueueOutcome::NotAllowed);
  EXPECT_EQ(u01.Details(queued).job.state, JobState::Stopped);

  // The periodic job: stopped, the runner leaves it although it is due; resumed, it runs.
  EXPECT_EQ(act(periodic, JobAction::Resume), JobQueueOutcome::NotAllowed);
  EXPECT_EQ(act(periodic, JobAction::Stop), JobQueueOutcome::Done);
  EXPECT_EQ(u01.Details(periodic).job.state, JobState::Stopped);
  now_ = "20240502070000";
  EXPECT_EQ(RunDue(), 0);
  // A different runner cannot claim the stopped job either, so the hold is kept in the store, not
  // only by this runner.
  EXPECT_FALSE(ClaimDueJob(*store_, "other:2", now_));
  EXPECT_EQ(act(periodic, JobAction::Resume), JobQueueOutcome::Done);
  EXPECT_EQ(RunDue(), 1);
  JobDetails d = u01.Details(periodic);
  // A periodic job returns to Queued after its run, waiting for the next due time.
  EXPECT_EQ(d.job.state, JobState::Queued);
  ASSERT_EQ(d.runs.size(), 1u);
  EXPECT_EQ(d.runs[0].outcome, "D");
  EXPECT_EQ(d.runs[0].started, "20240502070000");
  EXPECT_EQ(d.runs[0].messages, std::vector<std::string>{"produced"});

  // Stopped while it runs: the run ends and the job then waits, held.
  const auto claim = ClaimDueJob(*store_, "test:1", "20240503070000");
  ASSERT_TRUE(claim);
  EXPECT_EQ(act(periodic, JobAction::Stop), JobQueueOutcome::Done);
  ASSERT_TRUE(FinishClaimedJob(*store_, *claim,
                               {"W", "20240504060500", 2, "20240503070000", "20240503070001"}));
  EXPECT_EQ(u01.Details(periodic).job.state, JobState::Stopped);
  now_ = "20240505070000";
  EXPECT_EQ(RunDue(), 0);

  // Run now: a new job at once with the dates moved to today and no schedule.
  ranWith_.clear();
  // RunNow makes a new job rather than running the periodic one, so the held job stays stopped.
  const JobActionResult again = u01.Act(periodic, JobAction::RunNow);
  ASSERT_EQ(again.outcome, JobQueueOutcome::Done) << again.reason;
  EXPECT_NE(again.job, periodic);
  const JobDetails copy = u01.Details(again.job);
  EXPECT_FALSE(copy.job.periodic);
  EXPECT_EQ(copy.job.mode, 1);
  EXPECT_EQ(RunDue(), 1);
  ASSERT_EQ(ranWith_.size(), 1u);
  // The first option's range, moved as the Periodic spec asks: its start becomes the run day and
  // its end seven days later.
  const Variant& range = ranWith_[0].Array()[report::kArgOptionInfo].Array()[1];
  EXPECT_EQ(Text(range.Array()[1]), "20240505");
  EXPECT_EQ(Text(range.Array()[2]), "20240512");
  EXPECT_EQ(act(periodic, JobAction::Delete), JobQueueOutcome::NotAllowed);  // stopped, not ended
}

TEST_P(JobQueueTest, DeleteRemovesTheJobWithItsRecordsAndOnlyItsFilesInTheReportsRoot) {
  OPEN_OR_SKIP();
  const std::string job = Register({});
  // One output lies inside the reports root under the company's folder and one outside it, so
  // Delete must remove only the inside file.
  const fs::path inside = dir_ / "Reports" / "DEMO" / ("PXQR07" + job + ".html");
  const fs::path outside = dir_ / ("elsewhere" + job + ".csv");
  fs::create_directories(inside.parent_path());
  for (const fs::path& p : {inside, outside}) std::ofstream(p) << "report";
  const auto claim = ClaimDueJob(*store_, "test:1", now_);
  ASSERT_TRUE(claim);
  // The job is finished as done, so Delete is allowed.
  ASSERT_TRUE(FinishClaimedJob(*store_, *claim, {"D", now_, 1, now_, now_}));
  AddJobOutputs(*store_, job, 1, {inside.string(), outside.string()});
  AddJobMessages(*store_, job, 1, now_, {"done"});

  // Another user's delete is refused before anything is removed.
  EXPECT_EQ(Client("U02").Act(job, JobAction::Delete).outcome, JobQueueOutcome::Refused);
  const JobActionResult result = Client("U01").Act(job, JobAction::Delete);
  ASSERT_EQ(result.outcome, JobQueueOutcome::Done) << result.reason;
  EXPECT_EQ(result.removedFiles, 1);
  EXPECT_EQ(result.keptFiles, 1);
  EXPECT_FALSE(fs::exists(inside));
  EXPECT_TRUE(fs::exists(outside));
  EXPECT_FALSE(FindJob(*store_, job));
  // The run, message and output records of the job are gone too.
  for (const char* table : {"JOB_MESSAGES", "JOB_OUTPUTS", "JOB_RUNS"})
    EXPECT_EQ(Int(store_->Query(std::string("SELECT COUNT(*) FROM ") + table)[0][0]), 0) << table;
}

// Another user's job is refused exactly as a job that does not exist; the company's report
// administrator manages every job of the company, and of no other.
TEST_P(JobQueueTest, RefusesForeignAndUnknownJobsAlikeAndAdmitsTheReportAdministrator) {
  OPEN_OR_SKIP();
  const std::string job = Register({});
  // Same date part as the registered job, with a suffix no job here has.
  const std::string unknown = now_.substr(0, 8) + "99999";
  const auto refusal = [](const JobQueueClient& client, const std::string& id) {
    try {
      client.Details(id);
    } catch (const JobQueueError& e) {
      EXPECT_EQ(e.Outcome(), JobQueueOutcome::Refused);
      return std::string(e.what());
    }
    return std::string("answered");
  };
  const JobQueueClient u02 = Client("U02");
  std::string foreignReason = refusal(u02, job);
  std::string unknownReason = refusal(u02, unknown);
  EXPECT_NE(foreignReason, "answered");
  // With each id replaced by "#" the two reasons must match, so the reason does not reveal whether
  // a job exists.
  EXPECT_EQ(foreignReason.replace(foreignReason.find(job), job.size(), "#"),
            unknownReason.replace(unknownReason.find(unknown), unknown.size(), "#"));
  for (JobAction a : {JobAction::Cancel, JobAction::Stop, JobAction::Resume, JobAction::RunNow,
                      JobAction::Delete}) {
    const JobActionResult r = u02.Act(job, a);
    EXPECT_EQ(r.outcome, JobQueueOutcome::Refused) << JobActionName(a);
    EXPECT_FALSE(r.reason.empty());
  }
  // An administrator of another company, and a session with no user, are refused as well.
  EXPECT_EQ(refusal(Client("U04", true, "OTHER"), job).find("answered"), std::string::npos);
  EXPECT_EQ(refusal(Client(""), job).find("answered"), std::string::npos);
  EXPECT_THROW(Client("").List({}), JobQueueError);
  // The job is untouched by all the refused actions: still waiting.
  EXPECT_EQ(FindJob(*store_, job)->status, "W");

  const JobQueueClient admin = Client("U04", true);
  EXPECT_EQ(admin.Details(job).job.user, "U01");
  EXPECT_EQ(admin.Act(job, JobAction::Cancel).outcome, JobQueueOutcome::Done);
  EXPECT_EQ(FindJob(*store_, job)->status, "C");
  // An unknown action is a bad request.
  const Variant raw = Call(Variant(AutoRef(std::make_shared<TdmReportCounter>(
                               context_, SessionIdentity{"U01", "DEMO", false}))),
                           "QueueAction", {Variant(job), Variant("explode")});
  EXPECT_EQ(Element(raw, 0).ToInt(), static_cast<int>(JobQueueOutcome::Invalid));
}

// The same operations over TCP: the identity is the session's (U04 is the report administrator
// by its login), never an argument.
TEST_P(JobQueueTest, WorksOverTcpWithTheSessionsIdentity) {
  OPEN_OR_SKIP();
  const std::string job = Register({});
  // A copy of the shared context with a login check added: secret "good" passes, and only U04 logs
  // in as administrator.
  auto context = std::make_shared<ServerContext>(*context_);
  context->authenticate = [](const Credentials& c) {
    if (c.secret != "good") throw AccessDenied("Wrong user or password");
    return SessionIdentity{c.user, c.company, c.user == "U04"};
  };
  // Port 0 lets the system pick a free port, which Port() reports.
  AppServer server(context, ServerOptions{"127.0.0.1", 0});
  server.Start();
  const auto connect = [&](const std::string& user) {
    return JobQueueClient(Variant(
        ConnectAppServer("127.0.0.1", server.Port(), kReportCounterClass, {user, "DEMO", "good"})));
  };
  const JobQueueClient u02 = connect("U02"), admin = connect("U04");
  EXPECT_TRUE(u02.List({}).rows.empty());
  EXPECT_EQ(u02.Act(job, JobAction::Cancel).outcome, JobQueueOutcome::Refused);
  const JobPage page = admin.List({});
  ASSERT_EQ(page.rows.size(), 1u);
  EXPECT_EQ(page.rows[0].id, job);
  // The package survives the connection unchanged, compared with the one in the store.
  EXPECT_EQ(admin.Details(job).package, JobPackage(*store_, job));
  EXPECT_EQ(admin.Act(job, JobAction::Cancel).outcome, JobQueueOutcome::Done);
  EXPECT_EQ(admin.Summary().byState[static_cast<int>(JobState::Stopped)], 1);
  server.Stop();
}

// Every test runs once for each engine in kEngines; engines unavailable here are skipped by Open.
INSTANTIATE_TEST_SUITE_P(Engines, JobQueueTest, ::testing::ValuesIn(testing::kEngines));

// A page's rows travel as one text: every field comes back, whatever its bytes and length, and a
// damaged text is refused rather than read past its end.
TEST(JobPageWireTest, RowsComeBackWholeAndADamagedPageIsRefused) {
  JobPage page;
  JobRow plain;
  plain.id = "2024050100001";
  plain.program = "PXQR07";
  plain.finished = "20240501090001";
  plain.status = "D";
  plain.state = JobState::Done;
  plain.unread = true;
  plain.programNames[0] = "采购计划";
  // The odd row differs in its id (an embedded NUL), a long name, every number and the schedule.
  // Its 70000 runs need three bytes, as two bytes hold at most 16383.
  JobRow odd = plain;
  odd.id = std::string("A\0B", 3);
  odd.programNames[2] = std::string(300, 'x');  // a length of two bytes
  odd.state = JobState::Stopped;
  odd.mode = 2;
  odd.periodic = true;
  odd.runs = 70000;
  odd.unread = false;
  odd.schedule = Variant(VarArray::Of({Variant(0), Variant("1")}));
  page.rows = {plain, odd};
  page.next = "2024050100001";
  const JobPage back = JobPageFromVariant(JobPageToVariant(page));
  ASSERT_EQ(back.rows.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const JobRow &a = page.rows[i], &b = back.rows[i];
    EXPECT_EQ(b.id, a.id);
    EXPECT_EQ(b.program, a.program);
    EXPECT_EQ(b.finished, a.finished);
    EXPECT_EQ(b.status, a.status);
    EXPECT_EQ(b.state, a.state);
    EXPECT_EQ(b.mode, a.mode);
    EXPECT_EQ(b.periodic, a.periodic);
    EXPECT_EQ(b.runs, a.runs);
    EXPECT_EQ(b.unread, a.unread);
    for (int n = 0; n < 3; ++n) EXPECT_EQ(b.programNames[n], a.programNames[n]);
    EXPECT_EQ(b.schedule, a.schedule);
  }
  EXPECT_EQ(back.next, page.next);
  // An empty page packs one byte, a zero count, with no schedules, and reads back as no rows.
  EXPECT_TRUE(JobPageFromVariant(JobPageToVariant(JobPage{})).rows.empty());

  const Variant good = JobPageToVariant(page);
  const std::string text = good.Array()[0].Narrow();
  // Builds a page around a given text with `schedules` empty schedules and an empty cursor.
  const auto withText = [&](std::string t, size_t schedules = 2) {
    return Variant(
        VarArray::Of({Variant(std::move(t)), Variant(VarArray::Of(std::vector<Variant>(schedules))),
                      Variant("")}));
  };
  const struct {
    const char* name;
    Variant page;
  } damaged[] = {
      {"cut short", withText(text.substr(0, text.size() - 1))},
      {"bytes after the rows", withText(text + "x")},
      {"more rows than bytes", withText("\x7f" + text.substr(1))},
      {"a schedule missing", withText(text, 1)},
      {"a length past the end", withText(std::string("\x01\x7f") + "abc")},
      {"a number of six bytes", withText(std::string("\x80\x80\x80\x80\x80\x01"))},
      {"a number over 32 bits", withText(std::string("\xff\xff\xff\xff\x1f"))},
      {"rows not a text", Variant(VarArray::Of({Variant(1), Variant(), Variant()}))},
      {"not an array", Variant("rows")},
  };
  for (const auto& c : damaged) EXPECT_THROW(JobPageFromVariant(c.page), AutomationError) << c.name;
}

}  // namespace
}  // namespace pxq::appserver
