/*
 * Checks QueueModel against the FakeJobs service with an in-memory seen store and a fixed clock:
 * paging, filters, polling, new marks, actions and refusals, details, opening outputs and the
 * inbox. Jobs are added with a submission date and a number, giving ids such as "2024050100001",
 * so the expected orders follow from string order. Most tests fill a Fixture's jobs first and then
 * Open it, which builds a fresh model and lists the first page.
 */
#include "queue/queue_model.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "queue/testing/fake_jobs.h"

namespace pxq::queue {
namespace {

using testing::FakeJobs;
using testing::Utf8Texts;

// Keeps the stamp in memory, so a test can preset the last look and read back what MarkLooked
// wrote.
class MemorySeen : public SeenStore {
 public:
  std::string stamp;
  std::string LastLooked() const override { return stamp; }
  void SetLastLooked(const std::string& s) override { stamp = s; }
};

struct Fixture {
  FakeJobs jobs;
  MemorySeen seen;
  std::unique_ptr<QueueModel> model;
  // Each call replaces the model, so a second Open reads the stamp the first model stored, as a
  // newly opened window would.
  void Open() {
    model = std::make_unique<QueueModel>(jobs, Utf8Texts(), seen,
                                         [] { return std::string("20240601090000"); });
    model->Reload();
  }
};

TEST(QueueModel, ListsNewestFirstInPagesAsTheListScrolls) {
  Fixture f;
  // Jobs 1 to 200 on one day and 201 to 250 on the next give 250 rows, two and a half pages.
  for (int n = 1; n <= 250; ++n) f.jobs.Add(n <= 200 ? "20240501" : "20240502", n, JobStatus::Done);
  f.Open();
  ASSERT_EQ(f.model->Count(), QueueModel::kPageSize);
  EXPECT_TRUE(f.model->More());
  EXPECT_EQ(f.model->Row(0).id, "2024050200250");
  EXPECT_EQ(f.jobs.listCalls, 1);

  // Index 99 is the last row of the first page.
  EXPECT_FALSE(f.model->EnsureListed(99));  // already listed: no call
  EXPECT_EQ(f.jobs.listCalls, 1);
  // Row 150 needs only the second page, which brings the list to 200 rows.
  EXPECT_TRUE(f.model->EnsureListed(150));
  EXPECT_EQ(f.model->Count(), 200);
  // The third page holds only 50 rows, so the list stops at 250 and More turns false.
  EXPECT_TRUE(f.model->EnsureListed(10000));
  EXPECT_EQ(f.model->Count(), 250);
  EXPECT_FALSE(f.model->More());
  // Nothing is left to fetch, so no rows are added.
  EXPECT_FALSE(f.model->EnsureListed(10000));
  // The ids still fall strictly across the joins between pages.
  for (int i = 1; i < f.model->Count(); ++i)
    ASSERT_LT(f.model->Row(i).id, f.model->Row(i - 1).id) << i;
  EXPECT_EQ(f.model->Row(249).id, "2024050100001");
}

TEST(QueueModel, FiltersBySatusProgramDateAndJobText) {
  Fixture f;
  f.jobs.Add("20240501", 1, JobStatus::Done);
  f.jobs.Add("20240502", 2, JobStatus::Failed);
  f.jobs.Add("20240503", 3, JobStatus::Queued).row.program = "PXQR08";
  f.jobs.Add("20240504", 4, JobStatus::Failed, true);
  f.Open();
  const auto filter = [](std::vector<JobStatus> statuses, std::string program, std::string from,
                         std::string to, std::string search) {
    JobFilter jf;
    jf.statuses = std::move(statuses);
    jf.program = std::move(program);
    jf.fromDate = std::move(from);
    jf.toDate = std::move(to);
    jf.search = std::move(search);
    return jf;
  };
  struct Case {
    const char* name;
    JobFilter filter;
    std::vector<std::string> ids;
  } cases[] = {
      {"none", {}, {"2024050400004", "2024050300003", "2024050200002", "2024050100001"}},
      {"failed", filter({JobStatus::Failed}, "", "", "", ""), {"2024050400004", "2024050200002"}},
      {"two statuses",
       filter({JobStatus::Done, JobStatus::Queued}, "", "", "", ""),
       {"2024050300003", "2024050100001"}},
      {"program", filter({}, "PXQR08", "", "", ""), {"2024050300003"}},
      {"dates", filter({}, "", "20240502", "20240503", ""), {"2024050300003", "2024050200002"}},
      {"search", filter({}, "", "", "", "0300"), {"2024050300003"}},
      {"nothing", filter({}, "", "", "", "x"), {}},
  };
  // SetFilter lists again from the newest job for each case, so rows from an earlier filter never
  // carry over; the "dates" case keeps both bounds, and "search" matches within job 3's id.
  for (const Case& c : cases) {
    f.model->SetFilter(c.filter);
    std::vector<std::string> ids;
    for (int i = 0; i < f.model->Count(); ++i) ids.push_back(f.model->Row(i).id);
    EXPECT_EQ(ids, c.ids) << c.name;
    EXPECT_EQ(f.model->Filter(), c.filter) << c.name;
  }
}

TEST(QueueModel, PollChangesTheRowOfAFinishedJobAndListsNewJobs) {
  Fixture f;
  f.jobs.Add("20240501", 1, JobStatus::Done);
  f.jobs.Add("20240501", 2, JobStatus::Running);
  f.Open();
  EXPECT_TRUE(f.model->NeedsPolling());
  // The running job is unchanged and no newer job exists, so Poll reports no change.
  EXPECT_FALSE(f.model->Poll());  // nothing moved
  EXPECT_EQ(f.model->Cells(0)[colStatus], "运行中");

  JobRow& running = f.jobs.Find("2024050100002")->row;
  running.status = JobStatus::Done;
  running.runs = 1;
  running.lastFinished = "20240601085900";
  // A job submitted on a later day gets an id above every listed one, so Poll puts it on top.
  f.jobs.Add("20240601", 1, JobStatus::Queued);
  const int rowsCalls = f.jobs.rowsCalls;
  EXPECT_TRUE(f.model->Poll());
  // A single Rows call covers the one unfinished row.
  EXPECT_EQ(f.jobs.rowsCalls, rowsCalls + 1);
  ASSERT_EQ(f.model->Count(), 3);
  EXPECT_EQ(f.model->Row(0).id, "2024060100001");
  // The seen store starts empty, so any finish stamp counts as new.
  EXPECT_EQ(f.model->Cells(1)[colStatus], "已完成 (新)");  // finished since the user last looked
  EXPECT_EQ(f.model->Cells(1)[colRuns], "1");
  // The list shows the finish to the minute, in date type 1.
  EXPECT_EQ(f.model->Cells(1)[colLastFinished], "2024/06/01 08:59");

  // Once the last unfinished job is done, Poll still reports the change and nothing is left to
  // poll.
  f.jobs.Find("2024060100001")->row.status = JobStatus::Done;
  EXPECT_TRUE(f.model->Poll());
  EXPECT_FALSE(f.model->NeedsPolling());
}

TEST(QueueModel, MarksJobsFinishedSinceTheUserLastLooked) {
  Fixture f;
  f.seen.stamp = "20240502000000";
  f.jobs.Add("20240501", 1, JobStatus::Done);    // finished 2024-05-01 08:10
  f.jobs.Add("20240503", 2, JobStatus::Failed);  // finished 2024-05-03 08:10
  f.jobs.Add("20240503", 3, JobStatus::Queued);
  f.Open();
  // Rows are newest first: index 0 is the queued job 3, index 1 the failed job 2, index 2 the job
  // finished before the look.
  EXPECT_FALSE(f.model->FinishedSinceLastLooked(0));
  EXPECT_TRUE(f.model->FinishedSinceLastLooked(1));
  EXPECT_FALSE(f.model->FinishedSinceLastLooked(2));
  f.model->MarkLooked();
  EXPECT_EQ(f.seen.stamp, "20240601090000");
  // The marks stay for this look; the next window starts from the new stamp.
  EXPECT_TRUE(f.model->FinishedSinceLastLooked(1));
  // The new model reads "20240601090000", which is later than the failed job's finish.
  f.Open();
  EXPECT_FALSE(f.model->FinishedSinceLastLooked(1));
}

TEST(QueueModel, ActionsApplyToTheJobsStateAndUpdateItsRow) {
  struct Case {
    JobStatus status;
    bool periodic;
    JobAction action;
    bool applies;
    JobStatus after;
  } cases[] = {
      {JobStatus::Queued, false, JobAction::Cancel, true, JobStatus::Stopped},
      {JobStatus::Stopped, true, JobAction::Cancel, true, JobStatus::Stopped},
      {JobStatus::Running, false, JobAction::Cancel, false, JobStatus::Running},
      {JobStatus::Queued, true, JobAction::Stop, true, JobStatus::Stopped},
      {JobStatus::Done, false, JobAction::Stop, false, JobStatus::Done},
      {JobStatus::Stopped, true, JobAction::Resume, true, JobStatus::Queued},
      {JobStatus::Stopped, false, JobAction::Resume, false, JobStatus::Stopped},
      {JobStatus::Failed, false, JobAction::RunNow, true, JobStatus::Queued},
      {JobStatus::Running, false, JobAction::RunNow, false, JobStatus::Running},
      {JobStatus::Stopped, true, JobAction::Delete, false, JobStatus::Stopped},
  };
  // Each case gets its own fixture; the test expects the fake server to accept an action exactly
  // where Applies does, so `ok` equals `applies` and a refused action leaves the status unchanged.
  for (const Case& c : cases) {
    Fixture f;
    f.jobs.Add("20240501", 1, c.status, c.periodic);
    f.Open();
    const std::string trace = std::to_string(static_cast<int>(c.action)) + "/" +
                              std::to_string(static_cast<int>(c.status));
    EXPECT_EQ(QueueModel::Applies(c.action, f.model->Row(0)), c.applies) << trace;
    // Only Delete has a question to ask.
    EXPECT_EQ(f.model->Question(c.action, "2024050100001").empty(), c.action != JobAction::Delete)
        << trace;
    const ActionOutcome out = f.model->Do(c.action, "2024050100001");
    EXPECT_EQ(out.ok, c.applies) << trace;
    EXPECT_EQ(f.model->Row(0).status, c.after) << trace;
    if (!c.applies) {
      // The server's reason reaches the user with the action and the job.
      EXPECT_NE(out.message.find("2024050100001"), std::string::npos) << out.message;
      // The fake server's refusal reason is expected inside the shown message.
      EXPECT_NE(out.message.find("not in this state"), std::string::npos) << out.message;
      EXPECT_NE(out.message.find(f.model->ActionCaption(c.action)), std::string::npos);
    }
  }
}

TEST(QueueModel, DeleteAsksFirstAndRemovesTheRow) {
  Fixture f;
  f.jobs.Add("20240501", 1, JobStatus::Done);
  f.jobs.Add("20240501", 2, JobStatus::Done);
  f.Open();
  EXPECT_EQ(f.model->Question(JobAction::Delete, "2024050100001"),
            "确实要删除作业 2024050100001 及其输出文件吗？");
  // Deleting the older job leaves only the newer one listed.
  EXPECT_TRUE(f.model->Do(JobAction::Delete, "2024050100001").ok);
  ASSERT_EQ(f.model->Count(), 1);
  EXPECT_EQ(f.model->Row(0).id, "2024050100002");
}

TEST(QueueModel, RefusalsAndServerFailuresAreShownAndChangeNothing) {
  // Failing overrides only Act, so the same queue serves both the refusing and the throwing
  // server.
  class Failing : public FakeJobs {
   public:
    ActionResult Act(JobAction, const std::string&) override {
      throw std::runtime_error("connection lost");
    }
  };
  for (const bool throws : {false, true}) {
    Failing failing;
    FakeJobs plain;
    FakeJobs& jobs = throws ? failing : plain;
    // For the throwing fake, Act throws instead, so its outcome carries the exception text.
    jobs.refuseAll = "the job belongs to U02";
    jobs.Add("20240501", 1, JobStatus::Done);
    MemorySeen seen;
    QueueModel model(jobs, Utf8Texts(), seen, [] { return std::string("20240601090000"); });
    model.Reload();
    for (JobAction a : {JobAction::Cancel, JobAction::Stop, JobAction::Resume, JobAction::RunNow,
                        JobAction::Delete}) {
      const ActionOutcome out = model.Do(a, "2024050100001");
      EXPECT_FALSE(out.ok);
      EXPECT_NE(out.message.find(throws ? "connection lost" : "the job belongs to U02"),
                std::string::npos)
          << out.message;
    }
    // Neither path removes or changes the row, Delete included.
    ASSERT_EQ(model.Count(), 1);
    EXPECT_EQ(model.Row(0).status, JobStatus::Done);
  }
}

TEST(QueueModel, DetailsListRunsOutputsAndNotifications) {
  Fixture f;
  JobDetails& d = f.jobs.Add("20240501", 1, JobStatus::Done);
  // The runs are given oldest first, and only run 1 has an output.
  d.runs = {{1, "20240501080000", "20240501080500", true, {"12 rows"}, {"/r/a.html"}},
            {2, "20240502080000", "20240502080100", false, {"no data source"}, {}}};
  d.notices = {{1, "U01", "Wang", "MSG", "U01", "N", "20240501080500"}};
  f.Open();
  const auto v = f.model->Details("2024050100001");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->outputs, std::vector<std::string>{"/r/a.html"});
  const std::vector<WordLine> runs = {{"第 2 次", "2024/05/02 08:00 – 2024/05/02 08:01, 失败"},
                                      {"", "  no data source"},
                                      {"第 1 次", "2024/05/01 08:00 – 2024/05/01 08:05, 成功"},
                                      {"", "  12 rows"},
                                      {"", "  输出: /r/a.html"}};
  // Runs come out newest first, each followed by its indented messages and outputs.
  EXPECT_EQ(v->runs, runs);
  // Notice status "N" is shown as 待发送.
  EXPECT_EQ(v->notices, (std::vector<WordLine>{{"第 1 次", "MSG U01 Wang U01 (待发送)"}}));
  const auto lines = v->Lines(f.model->Words());
  EXPECT_EQ(lines.front(), "[作业]");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "[通知]"), lines.end());
  // An id the service does not know gives no details.
  EXPECT_FALSE(f.model->Details("2099010100001"));
}

TEST(QueueModel, OpensOutputsWithTheDesktopsOpener) {
  Fixture f;
  f.Open();
  std::string opened;
  EXPECT_TRUE(f.model
                  ->OpenOutput("/r/a.html",
                               [&](const std::string& p) {
                                 opened = p;
                                 return true;
                               })
                  .ok);
  EXPECT_EQ(opened, "/r/a.html");
  const auto failed = f.model->OpenOutput("/r/b.pdf", [](const std::string&) { return false; });
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.message, "无法打开 /r/b.pdf");
  // An empty path fails without any opener, even a null one.
  EXPECT_FALSE(f.model->OpenOutput("", nullptr).ok);
}

TEST(QueueModel, InboxCountsUnreadMessages) {
  Fixture f;
  // Two of the three messages are unread.
  f.jobs.inbox = {{"2024050100001", 1, "done", "20240501080500", false},
                  {"2024050100002", 1, "failed", "20240501090500", true},
                  {"2024050100003", 2, "done", "20240501100500", false}};
  f.Open();
  f.model->RefreshInbox();
  EXPECT_EQ(f.model->Unread(), 2);
  // Same job, another run: the message for run 2 stays unread.
  f.model->MarkRead("2024050100003", 1);  // another run: still unread
  EXPECT_EQ(f.model->Unread(), 2);
  f.model->MarkRead("2024050100003", 2);
  EXPECT_EQ(f.model->Unread(), 1);
  // Refreshing reads the server's inbox again, which keeps the read mark.
  f.model->RefreshInbox();
  EXPECT_EQ(f.model->Unread(), 1);
}

}  // namespace
}  // namespace pxq::queue
