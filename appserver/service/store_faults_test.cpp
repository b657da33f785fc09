// The store refusing writes (full, or opened read-only) while a scheme is saved and a job is
// registered: the caller gets the store's reason instead of success, the server stays usable,
// and nothing already stored is lost or changed.
#include <gtest/gtest.h>

#include "appserver/service/jobs.h"
#include "appserver/service/report_counter.h"
#include "appserver/store/seed.h"
#include "appserver/testing/packages.h"
#include "platform/os/codepage.h"
#include "testing/testing.h"

namespace pxq::appserver {
namespace {

Variant A(std::vector<Variant> v) { return Variant(VarArray::Of(std::move(v))); }
std::string U8(const Variant& v) { return os::WideToUtf8(v.ToWide()); }

class StoreFaults : public ::testing::Test {
 protected:
  StoreFaults() {
    config_.file = dir_ / "store.db";
    auto store = OpenStore(config_);
    DemoOptions demo;
    demo.planLines = 20;
    demo.schemes = 3;
    SeedDemo(*store, demo);
  }

  // A session whose connections run `pragma` first (the fault), or a sound one.
  Variant Session(const std::string& pragma = "") {
    auto context = std::make_shared<ServerContext>();
    context->openStore = [config = config_, pragma] {
      auto store = OpenStore(config);
      if (!pragma.empty()) store->ExecuteScript(pragma);
      return store;
    };
    context->log = [this](const std::string& line) { logged_ += line + "\n"; };
    return Variant(
        AutoRef(std::make_shared<TdmReportCounter>(context, SessionIdentity{"U01", "DEMO"})));
  }

  // The user's schemes as "name=values" lines.
  std::string Schemes(const Variant& session) {
    EXPECT_EQ(U8(Call(session, "LoadTable", {A({Variant("U01"), Variant("PXQR07")})})), "");
    std::string all;
    const Variant packet = Call(session, "AS_GetRecords", {Variant("pvdConSave")});
    for (const Variant& row : packet.Array()[1].Array().Elements()) {
      const Variant key = A({row.Array()[0], row.Array()[1], row.Array()[2]});
      const Variant blobs = Call(session, "AS_FetchBlobs", {Variant("pvdConSave"), key});
      all += U8(row.Array()[0]) + "=" + U8(blobs.Array()[1].Array()[0].Array()[1]) + "\n";
    }
    return all;
  }

  static std::string Save(const Variant& session, const char* name, bool replace) {
    // A value larger than a page, so that saving needs room in the file.
    const std::string values(9000, 'v');
    return U8(Call(session, "InsertConTable",
                   {A({Variant(name), Variant("U01"), Variant("20240501"), Variant("PXQR07"),
                       Variant("sp01.style;"), Variant(values), Variant(replace)})}));
  }

  pxq::testing::TempDir dir_;
  StoreConfig config_;
  std::string logged_;
};

TEST_F(StoreFaults, ARefusedWriteIsReportedAndLosesNothing) {
  const std::string before = Schemes(Session());
  ASSERT_NE(before, "");
  const Variant package = testing::MakePackage({});
  struct Case {
    const char* fault;
    const char* pragma;
    bool jobRefused;  // a small job row may still fit in the file's free space
  } cases[] = {
      // No page may be added: the disk is full.
      {"full", "PRAGMA max_page_count = 1;", false},
      {"read-only", "PRAGMA query_only = ON;", true},
  };
  size_t registered = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    const Variant faulty = Session(c.pragma);
    const std::string saved = Save(faulty, "new scheme", false);
    EXPECT_NE(saved, "") << "a scheme that was not stored reported as saved";
    // The answer is a short reason; the store's message, its path and the SQL go to the log.
    EXPECT_EQ(saved, kStoreFailure);
    EXPECT_NE(logged_.find(config_.file.string()), std::string::npos);
    EXPECT_NE(logged_.find("INSERT"), std::string::npos);
    const std::string replaced = Save(faulty, U8(Variant(u"方案00001")).c_str(), true);
    EXPECT_NE(replaced, "");
    // A job is either stored and its number answered, or refused with a reason.
    const bool refused = U8(Call(faulty, "Request", {package})) == "ERROR";
    if (refused) {
      EXPECT_EQ(U8(Call(faulty, "ErrorDescript")), kStoreFailure);
    } else {
      ++registered;
    }
    EXPECT_TRUE(refused || !c.jobRefused);
    // The faulty session still answers reads.
    EXPECT_EQ(Schemes(faulty), before);

    // Nothing stored changed, and a sound session stores again.
    const Variant sound = Session();
    EXPECT_EQ(Schemes(sound), before);
    auto store = OpenStore(config_);
    EXPECT_EQ(ListJobs(*store, "U01").size(), registered);
    EXPECT_EQ(U8(store->Query("PRAGMA integrity_check").at(0).at(0)), "ok");
  }
  const Variant sound = Session();
  EXPECT_EQ(Save(sound, "new scheme", false), "");
  EXPECT_NE(U8(Call(sound, "Request", {package})), "ERROR");
}

}  // namespace
}  // namespace pxq::appserver
