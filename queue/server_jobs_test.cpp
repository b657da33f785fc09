// The window's service over a real application server object in this process (SQLite store):
// what the server answers reaches the model's rows, details, actions, inbox and last look.
#include "queue/server_jobs.h"

#include <gtest/gtest.h>

#include "appserver/service/inbox.h"
#include "appserver/service/jobs.h"
#include "appserver/service/report_counter.h"
#include "appserver/store/seed.h"
#include "appserver/testing/packages.h"
#include "appserver/testing/test_stores.h"
#include "queue/job_words.h"
#include "queue/testing/fake_jobs.h"
#include "testing/testing.h"

namespace pxq::queue {
namespace {

TEST(ServerJobs, TheSessionsQueueThroughTheApplicationServer) {
  pxq::testing::TempDir dir;
  std::string skip;
  const auto config = appserver::testing::FreshStore("sqlite", dir.path(), skip);
  ASSERT_TRUE(config) << skip;
  auto store = appserver::OpenStore(*config);
  appserver::SeedDemo(*store, {});
  std::string now = "20240501080000";
  const auto submit = [&](const std::string& user) {
    appserver::testing::PackageSpec spec;
    spec.user = user;
    return appserver::RegisterJob(*store, appserver::testing::MakePackage(spec),
                                  appserver::JobOrigin::Request, "", now, 936);
  };
  const std::string first = submit("U01"), foreign = submit("U02"), second = submit("U01");
  auto context = std::make_shared<appserver::ServerContext>();
  context->openStore = appserver::MakeStoreFactory(*config);
  context->clock = [&] { return now; };
  context->reportsRoot = dir / "Reports";
  ServerJobs jobs(Variant(AutoRef(std::make_shared<appserver::TdmReportCounter>(
                      context, appserver::SessionIdentity{"U01", "DEMO", false}))),
                  "ENG");

  // Pages from the server's cursor; only the session user's jobs.
  JobPage page = jobs.List({}, "", 1);
  ASSERT_EQ(page.rows.size(), 1u);
  EXPECT_EQ(page.rows[0].id, second);
  EXPECT_EQ(page.rows[0].status, JobStatus::Queued);
  EXPECT_EQ(page.rows[0].program, "PXQR07");
  page = jobs.List({}, page.next, 1);
  ASSERT_EQ(page.rows.size(), 1u);
  EXPECT_EQ(page.rows[0].id, first);
  EXPECT_TRUE(page.next.empty());  // the last page
  EXPECT_EQ(jobs.Rows({first, foreign}).size(), 1u);

  // Details carry the package the window puts into words.
  const auto details = jobs.Details(first);
  ASSERT_TRUE(details);
  EXPECT_EQ(JobWords(testing::Utf8Texts()).Conditions(details->package).size(), 3u);
  EXPECT_FALSE(jobs.Details(foreign));

  // Actions: done, or refused with the server's reason.
  EXPECT_TRUE(jobs.Act(JobAction::Cancel, first).ok);
  EXPECT_EQ(jobs.Rows({first})[0].status, JobStatus::Stopped);
  const ActionResult refused = jobs.Act(JobAction::Cancel, foreign);
  EXPECT_FALSE(refused.ok);
  EXPECT_FALSE(refused.reason.empty());

  // The inbox and the last look are the session user's, kept by the server.
  appserver::DeliverToInbox(*store, "U01", "DEMO", first, 1, "PXQR07", "done", "12 rows",
                            "20240501081000");
  std::vector<InboxMessage> inbox = jobs.Inbox();
  ASSERT_EQ(inbox.size(), 1u);
  EXPECT_EQ(inbox[0].job, first);
  EXPECT_EQ(inbox[0].text, "done");
  EXPECT_FALSE(inbox[0].read);
  jobs.MarkRead(first, 1);
  EXPECT_TRUE(jobs.Inbox()[0].read);
  EXPECT_EQ(jobs.LastLooked(), "");
  now = "20240501090000";
  jobs.SetLastLooked("ignored: the server's clock counts");
  EXPECT_EQ(jobs.LastLooked(), "20240501090000");
}

}  // namespace
}  // namespace pxq::queue
