#include "appserver/service/inbox.h"

#include <gtest/gtest.h>

#include "appserver/service/report_counter.h"
#include "appserver/service/texts.h"
#include "appserver/testing/test_stores.h"
#include "testing/testing.h"

namespace pxq::appserver {
namespace {

class InboxTest : public ::testing::TestWithParam<const char*> {
 protected:
  Variant Session(const std::string& user, const std::string& company) {
    return Variant(AutoRef(
        std::make_shared<TdmReportCounter>(context_, SessionIdentity{user, company, false})));
  }
  pxq::testing::TempDir dir_;
  std::shared_ptr<ServerContext> context_ = std::make_shared<ServerContext>();
};

// Delivery is idempotent; the list and the marks are the session's user's and company's only,
// whatever the arguments name.
TEST_P(InboxTest, ASessionReadsAndMarksItsOwnMessagesOnly) {
  PXQ_FRESH_STORE(config, GetParam(), dir_.path());
  auto store = OpenStore(config);
  context_->openStore = MakeStoreFactory(config);
  context_->clock = [] { return std::string("20240501090000"); };
  EXPECT_TRUE(DeliverToInbox(*store, "U01", "DEMO", "J1", 1, "PXQR07", "报表完成", "第一行\n第二行",
                             "20240501080000"));
  EXPECT_FALSE(
      DeliverToInbox(*store, "U01", "DEMO", "J1", 1, "PXQR07", "again", "again", "20240501080001"));
  DeliverToInbox(*store, "U01", "DEMO", "J1", 2, "PXQR07", "second run", "", "20240501081000");
  DeliverToInbox(*store, "U01", "DEMO", "J2", 1, "PXQR07", "other job", "", "20240501082000");
  DeliverToInbox(*store, "U01", "OTHER", "J3", 1, "PXQR07", "other company", "", "20240501083000");
  DeliverToInbox(*store, "U02", "DEMO", "J4", 1, "PXQR07", "other user", "", "20240501084000");

  const Variant u01 = Session("U01", "DEMO");
  Variant list = Call(u01, "InboxList");
  EXPECT_EQ(Element(list, 0).ToInt(), 3);
  const Variant rows = Element(list, 1);
  ASSERT_EQ(rows.Array().Length(), 3);
  EXPECT_EQ(Text(Element(Element(rows, 0), 0)), "J2");  // newest first
  const Variant oldest = Element(rows, 2);
  EXPECT_EQ(Text(Element(oldest, 0)), "J1");
  EXPECT_EQ(Element(oldest, 1).ToInt(), 1);
  EXPECT_EQ(Text(Element(oldest, 3)), "报表完成");
  EXPECT_EQ(Text(Element(oldest, 4)), "第一行\n第二行");
  EXPECT_EQ(Text(Element(oldest, 6)), "N");

  // One run, then the rest of the job; another user's job number marks nothing.
  EXPECT_EQ(Call(u01, "InboxMarkRead", {Variant("J1"), Variant(1)}).ToInt(), 1);
  EXPECT_EQ(Call(u01, "InboxMarkRead", {Variant("J4")}).ToInt(), 0);
  EXPECT_EQ(Call(u01, "InboxMarkRead", {Variant("J1")}).ToInt(), 1);
  list = Call(u01, "InboxList", {Variant(true)});
  EXPECT_EQ(Element(list, 0).ToInt(), 1);
  ASSERT_EQ(Element(list, 1).Array().Length(), 1);
  EXPECT_EQ(Call(u01, "InboxMarkRead", {Variant("")}).ToInt(), 1);
  EXPECT_EQ(Element(Call(u01, "InboxList"), 0).ToInt(), 0);

  // The other user's message is still unread; the other company's is U01's there only.
  EXPECT_EQ(Element(Call(Session("U02", "DEMO"), "InboxList"), 0).ToInt(), 1);
  EXPECT_EQ(Element(Call(Session("U01", "OTHER"), "InboxList"), 0).ToInt(), 1);
  // A session without a user is refused.
  EXPECT_THROW(Call(Session("", ""), "InboxList"), AutomationError);
}

INSTANTIATE_TEST_SUITE_P(Engines, InboxTest, ::testing::ValuesIn(testing::kEngines));

}  // namespace
}  // namespace pxq::appserver
