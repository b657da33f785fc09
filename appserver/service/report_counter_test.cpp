/*
 * Tests the TdmReportCounter automation object against a freshly seeded store, once for each
 * engine in testing::kEngines. ReportCounterTest::Open seeds the store and builds a ServerContext
 * whose clock answers the fixture's fixed now_. It then opens a session of user U01 in company
 * DEMO. Tests call methods by name through pxq::Call, on that session or on further sessions made
 * by Session. Scheme tests save, list, fetch, rename and delete schemes; the others check rights,
 * job requests and status, and the register queries. When an engine's store cannot be made, the
 * test is skipped with the reason FreshStore gave.
 */
#include "appserver/service/report_counter.h"

#include <gtest/gtest.h>

#include "appserver/service/jobs.h"
#include "appserver/service/texts.h"
#include "appserver/store/seed.h"
#include "appserver/testing/packages.h"
#include "appserver/testing/test_stores.h"
#include "platform/os/codepage.h"
#include "testing/testing.h"

namespace pxq::appserver {
namespace {

// Wraps the values as an array Variant, the shape of the argument lists and of the rows the
// answers are compared with.
Variant A(std::vector<Variant> v) { return Variant(VarArray::Of(std::move(v))); }
// The text of an answer as a std::string, so answers can be compared with narrow literals and
// searched with find.
std::string U8(const Variant& v) { return Text(v); }

// The parameter is the engine name handed to FreshStore, so every test runs once per engine.
class ReportCounterTest : public ::testing::TestWithParam<const char*> {
 protected:
  // A seeded store and one session on it with a fixed clock.
  bool Open() {
    // FreshStore fills this with the reason when it cannot give a store; Open keeps it in skip_
    // for GTEST_SKIP.
    std::string skip;
    auto config = testing::FreshStore(GetParam(), dir_.path(), skip);
    if (!config) {
      skip_ = skip;
      return false;
    }
    auto store = OpenStore(*config);
    DemoOptions demo;
    demo.planLines = 50;
    SeedDemo(*store, demo);
    context_ = std::make_shared<ServerContext>();
    context_->openStore = MakeStoreFactory(*config);
    // The clock reads now_ through `this` whenever it is called. Job numbers and due stamps
    // therefore follow now_: "20240501083000" gives jobs 2024050100001, 2024050100002, and so on.
    context_->clock = [this] { return now_; };
    // The default session used by Call; a test may replace it, as the packet test does for user
    // P1.
    server_ = Session("U01");
    return true;
  }
  // A session of a user of company DEMO.
  Variant Session(const std::string& user) {
    return Variant(AutoRef(
        std::make_shared<TdmReportCounter>(context_, SessionIdentity{user, "DEMO", false})));
  }
  // Always goes to server_, so reassigning server_ redirects every later Call.
  Variant Call(const char* name, Args args = {}) {
    return pxq::Call(server_, name, std::move(args));
  }

  pxq::testing::TempDir dir_;
  std::string skip_;
  std::string now_ = "20240501083000";
  std::shared_ptr<ServerContext> context_;
  Variant server_;
};

// A macro rather than a check inside Open, because GTEST_SKIP returns only from the function it is
// written in and must end the test body itself. The do/while lets it stand as one statement.
#define OPEN_OR_SKIP()       \
  do {                       \
    if (!Open()) {           \
      GTEST_SKIP() << skip_; \
    }                        \
  } while (false)

TEST_P(ReportCounterTest, SchemesBelongToTheirUserAndKeepTheirNames) {
  OPEN_OR_SKIP();
  // A name in the database code page (GBK bytes), as the dialog's conversion gives it.
  const std::string gbkName = *os::WideToMultiByte(936, u"月初方案");
  const Variant u02 = Session("U02");
  // InsertConTable must name the session's user, so each user's rows go through that user's own
  // session.
  auto insert = [&](const Variant& name, const char* user, const char* values, bool replace) {
    return U8(pxq::Call(std::string(user) == "U02" ? u02 : server_, "InsertConTable",
                        {A({name, Variant(user), Variant("20240501"), Variant("PXQR07"),
                            Variant("sp01.style;"), Variant(values), Variant(replace)})}));
  };
  EXPECT_EQ(insert(Variant(gbkName), "U01", "v1\r\n", false), "");
  // The same name for U02 is accepted because schemes are kept apart by user.
  EXPECT_EQ(insert(Variant(gbkName), "U02", "other\r\n", false), "");
  // Without replace, a second save under a taken name is refused and the reason names the scheme.
  EXPECT_EQ(insert(Variant(gbkName), "U01", "v2\r\n", false), "方案名称已经存在: 月初方案");
  EXPECT_EQ(insert(Variant(u"  "), "U01", "v\r\n", false), "方案名不可空白");
  // With replace the wide spelling overwrites the GBK-named row. The fetch below then sees v3, not
  // v1.
  EXPECT_EQ(insert(Variant(u"月初方案"), "U01", "v3\r\n", true), "");  // wide: the same name
  EXPECT_EQ(insert(Variant(u"第二"), "U01", "w\r\n", false), "");

  // LoadTable answers "" and selects U01's schemes of PXQR07 for the packets that follow.
  EXPECT_EQ(U8(Call("LoadTable", {A({Variant("U01"), Variant("PXQR07")})})), "");
  Variant packet = Call("AS_GetRecords", {Variant("pvdConSave")});
  // The list carries no memo texts; a scheme's lists are fetched by its key.
  const Variant listFields = A({A({Variant("NCONDITION"), Variant("string"), Variant(0)}),
                                A({Variant("CREATOR"), Variant("string"), Variant(0)}),
                                A({Variant("PROGRAMME"), Variant("string"), Variant(0)}),
                                A({Variant("CREATE_DATE"), Variant("string"), Variant(0)})});
  // A packet is [fields, rows]; each field is [name, type, 0].
  EXPECT_EQ(packet.Array()[0], listFields);
  const VarArray& rows = packet.Array()[1].Array();
  ASSERT_EQ(rows.Length(), 2);  // 第二 (di) before 月初方案 (yue) by pronunciation
  // Texts come back wide, even for the name saved in the narrow code page.
  EXPECT_EQ(rows[1],
            A({Variant(u"月初方案"), Variant(u"U01"), Variant(u"PXQR07"), Variant(u"20240501")}));

  auto key = [](const char16_t* name) {
    return A({Variant(name), Variant("U01"), Variant("PXQR07")});
  };
  auto blobs = [&](const Variant& k) {
    // Fetching must also go through the session of the key's user, or the call is refused.
    return pxq::Call(Element(k, 1) == Variant("U02") ? u02 : server_, "AS_FetchBlobs",
                     {Variant("pvdConSave"), k});
  };
  const Variant fetched = blobs(key(u"月初方案"));
  EXPECT_EQ(fetched.Array()[0], A({A({Variant("SCONDITION"), Variant("memo"), Variant(0)}),
                                   A({Variant("VCONDITION"), Variant("memo"), Variant(0)})}));
  ASSERT_EQ(fetched.Array()[1].Array().Length(), 1);
  EXPECT_EQ(fetched.Array()[1].Array()[0], A({Variant(u"sp01.style;"), Variant(u"v3\r\n")}));
  // The key in the database's narrow code page finds the same row; another user's key does not
  // reach it, and a missing scheme answers no row.
  EXPECT_EQ(blobs(A({Variant(gbkName), Variant("U02"), Variant("PXQR07")})).Array()[1].Array()[0],
            A({Variant(u"sp01.style;"), Variant(u"other\r\n")}));
  EXPECT_EQ(blobs(key(u"没有")).Array()[1].Array().Length(), 0);
  // Only the provider pvdConSave is served; any other name raises.
  EXPECT_THROW(Call("AS_FetchBlobs", {Variant("pvdOther"), key(u"第二")}), AutomationError);
  auto rename = [&](const char16_t* from, const char16_t* to) {
    return U8(Call("ChangeConName", {key(from), key(to)}));
  };
  // Renaming onto a name the user already has is refused, as an insert is.
  EXPECT_EQ(rename(u"第二", u"月初方案"), "方案名称已经存在: 月初方案");
  EXPECT_EQ(rename(u"没有", u"新名"), "方案不存在: 没有");
  EXPECT_EQ(rename(u"第二", u"第三"), "");
  EXPECT_EQ(U8(Call("DeleteConTable", {key(u"第三")})), "");
  // A second delete of the same scheme finds nothing, and the reason names it.
  EXPECT_EQ(U8(Call("DeleteConTable", {key(u"第三")})), "方案不存在: 第三");
  // U02's own selection holds only U02's scheme; U01's schemes stay out of it.
  pxq::Call(u02, "LoadTable", {A({Variant("U02"), Variant("PXQR07")})});
  packet = pxq::Call(u02, "AS_GetRecords", {Variant("pvdConSave")});
  ASSERT_EQ(packet.Array()[1].Array().Length(), 1);
  EXPECT_EQ(packet.Array()[1].Array()[0].Array()[1], Variant(u"U02"));
}

// The list in packets: the next rows after the last name answered, in the names' text order
// (letters without regard to case, names that differ only in case by their bytes, Chinese by
// pronunciation, 丳 GBK 81 50 before 乤 81 61 whose trail byte is a letter) on either engine;
// schemes changed between two packets neither repeat a row nor hide one that stays.
TEST_P(ReportCounterTest, SchemeListInPacketsFollowsTheTextOrder) {
  OPEN_OR_SKIP();
  // From here on, Call goes to a session of user P1, whose schemes are separate from the seeded
  // ones.
  server_ = Session("P1");
  auto insert = [&](const char16_t* name) {
    return U8(Call("InsertConTable",
                   {A({Variant(name), Variant("P1"), Variant("20240501"), Variant("PXQR07"),
                       Variant("x.text;"), Variant("v\r\n"), Variant(false)})}));
  };
  // The names are saved in scrambled order, so the order checked below comes from the list and not
  // from insertion.
  for (const char16_t* name :
       {u"物料", u"Zeta", u"a", u"计划", u"乤", u"alpha", u"A", u"采购", u"丳", u"é", u"B"})
    ASSERT_EQ(insert(name), "");
  Call("LoadTable", {A({Variant("P1"), Variant("PXQR07")})});
  auto names = [](const Variant& packet) {
    std::vector<std::string> out;
    for (const Variant& row : packet.Array()[1].Array().Elements())
      out.push_back(U8(row.Array()[0]));
    return out;
  };
  auto next = [&](const Variant& count) {
    return names(Call("AS_GetRecords", {Variant("pvdConSave"), count}));
  };
  using Names = std::vector<std::string>;
  const Names all = {"A", "a", "alpha", "B", "Zeta", "丳", "乤", "é", "采购", "计划", "物料"};
  EXPECT_EQ(names(Call("AS_GetRecords", {Variant("pvdConSave")})), all);
  // A count of 0 answers no rows and does not move the point: the next packet still starts at "A".
  EXPECT_EQ(next(Variant(0)), Names{});
  EXPECT_EQ(next(Variant(3)), (Names{"A", "a", "alpha"}));
  // Each packet continues after the last name answered. The point is now 丳.
  EXPECT_EQ(next(Variant(3)), (Names{"B", "Zeta", "丳"}));
  // Between two packets: one saved before the packets' point and one after it, one not yet
  // listed deleted, and the last one listed renamed to a place after the point.
  ASSERT_EQ(insert(u"b"), "");
  ASSERT_EQ(insert(u"方案"), "");
  ASSERT_EQ(U8(Call("DeleteConTable", {A({Variant(u"é"), Variant("P1"), Variant("PXQR07")})})), "");
  ASSERT_EQ(U8(Call("ChangeConName", {A({Variant(u"丳"), Variant("P1"), Variant("PXQR07")}),
                                      A({Variant(u"物料2"), Variant("P1"), Variant("PXQR07")})})),
            "");
  // Trace from the point 丳. "b" sorts before it and stays hidden; 方案 sorts after it and appears. é
  // is gone, and 丳 renamed to 物料2 reappears later in the list.
  EXPECT_EQ(next(Variant(3)), (Names{"乤", "采购", "方案"}));
  // A count below 0 answers all the rest: 计划, 物料, then 物料2.
  EXPECT_EQ(next(Variant(-1)), (Names{"计划", "物料", "物料2"}));
  // Once the list is used up, a packet is empty. This is how a caller sees the end.
  EXPECT_EQ(next(Variant(2)), Names{});
  // A list without a count is the whole list; LoadTable starts the packets again.
  EXPECT_EQ(
      names(Call("AS_GetRecords", {Variant("pvdConSave")})),
      (Names{"A", "a", "alpha", "B", "b", "Zeta", "乤", "采购", "方案", "计划", "物料", "物料2"}));
  Call("LoadTable", {A({Variant("P1"), Variant("PXQR07")})});
  EXPECT_EQ(next(Variant(3)), (Names{"A", "a", "alpha"}));
  // A count that is not a number raises rather than being read as 0.
  EXPECT_THROW(Call("AS_GetRecords", {Variant("pvdConSave"), Variant("three")}), AutomationError);
}

TEST_P(ReportCounterTest, RightsComeFromTheRightsTable) {
  OPEN_OR_SKIP();
  // Each call opens a session of the user it asks about, since GetPower accepts only the session's
  // own user.
  auto power = [&](const char* user) {
    return pxq::Call(Session(user), "GetPower",
                     {A({Variant("DEMO"), Variant(user), Variant("PXQR07"), Variant("")})});
  };
  const Variant full = power("U01");
  EXPECT_EQ(full.Array()[1], Variant(u"PLAN,Y,N,YYYYYYYY,,"));
  EXPECT_EQ(full.Array()[4], Variant(u"F01"));
  EXPECT_EQ(full.Array()[5], A({Variant(2), Variant(u"F01"), Variant(u"F02")}));
  EXPECT_EQ(U8(power("U02").Array()[1]).substr(0, 25), "PURCHASE,N,N,YYYYYYYN,,");
  // U03 has no rights, so GetPower raises instead of answering.
  EXPECT_THROW(power("U03"), AutomationError);
  // A row for the program itself wins over the user's row for every program.
  context_->openStore()->Execute(
      "INSERT INTO RIGHTS (USER_ID, PROGRAM, ITEM1, LETTERS) VALUES ('U01', 'PXQR07', 'ONE', "
      "'YN')");
  EXPECT_EQ(power("U01").Array()[1], Variant(u"ONE,N,N,YN,,"));
}

TEST_P(ReportCounterTest, RequestsRegisterNumberedJobsAndReportFailures) {
  OPEN_OR_SKIP();
  testing::PackageSpec spec;
  const Variant first = Call("Request", {testing::MakePackage(spec)});
  const Variant second = Call("Request", {testing::MakePackage(spec)});
  EXPECT_EQ(first, Variant(u"2024050100001"));
  EXPECT_EQ(second, Variant(u"2024050100002"));
  // Mode 2 with a time prepares a job for a workstation. Its due is the time with the space
  // removed: "20240502 093000" gives "20240502093000".
  spec.mode = 2;
  spec.time = Variant(u"20240502 093000");
  const std::string prepared = U8(Call("Request1", {testing::MakePackage(spec), Variant("WS01")}));
  EXPECT_EQ(prepared, "2024050100003");

  auto store = context_->openStore();
  const auto queued = FindJob(*store, "2024050100001");
  ASSERT_TRUE(queued);
  // A plain Request is queued as W and due at the clock's now_.
  EXPECT_EQ(queued->status, "W");
  EXPECT_EQ(queued->due, now_);
  EXPECT_EQ(queued->user, "U01");
  const auto job = FindJob(*store, prepared);
  EXPECT_EQ(job->status, "P");
  EXPECT_EQ(job->due, "20240502093000");
  EXPECT_EQ(job->workstation, "WS01");
  // The package is stored unchanged, as the caller sent it.
  EXPECT_EQ(JobPackage(*store, prepared), testing::MakePackage(spec));

  // An empty date-time Variant is accepted. Afterwards the job is D, with the message list at
  // index 5 of JobStatus.
  Call("UpdateStatus1", {Variant(prepared), Variant(u"报表已生成;"), Variant()});
  const Variant status = Call("JobStatus", {Variant(prepared)});
  EXPECT_EQ(status.Array()[0], Variant(u"D"));
  EXPECT_EQ(status.Array()[5], A({Variant(u"报表已生成;")}));
  // "ERROR" names no job, so nothing is recorded and no exception is raised.
  Call("UpdateStatus1", {Variant("ERROR"), Variant(u"x"), Variant()});  // ignored

  // Request answers "ERROR" instead of raising; the reason is read afterwards with ErrorDescript.
  EXPECT_EQ(Call("Request", {Variant(u"not a package")}), Variant(u"ERROR"));
  EXPECT_NE(U8(Call("ErrorDescript")).find("not an array"), std::string::npos);
  spec.time = Variant(u"someday");
  EXPECT_EQ(Call("Request", {testing::MakePackage(spec)}), Variant(u"ERROR"));
  EXPECT_NE(U8(Call("ErrorDescript")).find("time"), std::string::npos);
  // A schedule the runner could not follow is refused when the job is registered, by its path.
  testing::PackageSpec periodic;
  periodic.periodic = true;
  periodic.pattern = Variant(VarArray::Of({Variant(7), Variant("1")}));
  periodic.range = Variant(VarArray::Of({Variant("20240501"), Variant(0)}));
  for (const char* f : {"0", "sp06", "Y", "0", "0", "0", "0", "Y", "0", "0", "0", "7", "D"})
    periodic.rule += (periodic.rule.empty() ? "" : "\x03") + std::string(f);
  EXPECT_EQ(Call("Request", {testing::MakePackage(periodic)}), Variant(u"ERROR"));
  // The reason names the failing element by its path in the package. The stream shows the whole
  // reason when the check fails.
  EXPECT_NE(U8(Call("ErrorDescript")).find("package[3][2][0]"), std::string::npos)
      << U8(Call("ErrorDescript"));
}

TEST_P(ReportCounterTest, QueriesAnswerTheRegistersByTableAndKey) {
  OPEN_OR_SKIP();
  // Every query names company DEMO, the session's company.
  auto query = [&](const char* table, const char* key, Variant params) {
    return Call("QueryTable", {Variant(table), Variant(key), Variant("DEMO"), std::move(params)});
  };
  // The row count expected, and for a non-empty answer, the column of the first row compared with
  // `first`.
  struct Case {
    const char* table;
    const char* key;
    Variant params;
    int rows;
    int column;
    std::u16string first;
  };
  const Case cases[] = {
      {"ADMMB", "01", A({Variant("PXQR07")}), 1, 0, u"采购计划表"},
      {"ADMMB", "11", A({Variant("PXQR08")}), 1, 3, u"Y"},
      {"admmb", "01", A({Variant("PXQR07")}), 1, 7, u"Purchase Plan Report"},
      {"CMSMT", "01", A({Variant("PXQR07")}), 1, 6, u"S01"},
      {"CMSMS", "01", A({Variant("1"), Variant("N02")}), 1, 1, u"机密文件"},
      {"CMSMS", "01", A({Variant("2")}), 2, 2, u"制表"},
      {"CMSMA", "02", A({Variant("")}), 1, 0, u"http://127.0.0.1:8080"},
      {"CMSMB", "01", A({}), 3, 0, u"F01"},
      {"CMSMC", "01", A({Variant("F02")}), 3, 0, u"W0201"},
      {"CMSMC", "02", Variant("W0303"), 1, 2, u"F03"},
      {"INVMB", "01", A({Variant("ITEM-00002")}), 1, 0, u"ITEM-00002"},
      {"PURMA", "01", A({Variant("S999")}), 0, 0, u""},
      {"CMSMK", "01", A({Variant("1"), Variant("2")}), 4, 0, u"P01"},
      {"LRPLA", "08", A({Variant("2")}), 10, 3, u"0001"},
      {"LRPLA", "08", A({Variant("1")}), 2, 0, u"MRP2024-01"},
      // A scheme name taken: the whole key, of the user's own scheme, is needed.
      {"GENES", "01", A({Variant(u"月初方案"), Variant("U01"), Variant("PXQR07")}), 1, 0,
       u"月初方案"},
      {"GENES", "01", A({Variant(u"月初方案"), Variant("U01")}), 0, 0, u""},
      {"GENES", "01", A({Variant(u"月初"), Variant("U01"), Variant("PXQR07")}), 0, 0, u""},
  };
  // The scheme is saved before the loop so the GENES cases can find it.
  ASSERT_EQ(U8(Call("InsertConTable", {A({Variant(u"月初方案"), Variant("U01"), Variant("20240501"),
                                          Variant("PXQR07"), Variant("x.text;"), Variant("v\r\n"),
                                          Variant(false)})})),
            "");
  for (const Case& c : cases) {
    const Variant rows = query(c.table, c.key, c.params);
    // ASSERT ends the test at the first wrong count and names the table and key of that case.
    ASSERT_EQ(rows.Array().Length(), c.rows) << c.table << " " << c.key;
    if (c.rows) {
      EXPECT_EQ(rows.Array()[0].Array()[c.column], Variant(c.first)) << c.table;
    }
  }
  // An unknown key of a known table raises, as an unknown table does.
  EXPECT_THROW(query("ADMMB", "99", A({})), AutomationError);
  EXPECT_THROW(query("NOPE", "01", A({})), AutomationError);
  // Another user's schemes and another company's registers are not the session's.
  EXPECT_THROW(query("GENES", "01", A({Variant(u"月初方案"), Variant("U02"), Variant("PXQR07")})),
               AutomationError);
  // An empty user is refused as well; it does not mean every user.
  EXPECT_THROW(query("GENES", "01", A({Variant(u"月初方案"), Variant(""), Variant("PXQR07")})),
               AutomationError);
  EXPECT_THROW(Call("QueryTable", {Variant("CMSMB"), Variant("01"), Variant("OTHER"), A({})}),
               AutomationError);
  const Variant settings = Call("GetSysInfo", {Variant("DEMO")});
  EXPECT_EQ(settings.Array().Length(2), 5);
  // Method names outside the dispatched set raise AutomationError.
  EXPECT_THROW(Call("NoSuchMethod"), AutomationError);
}

// Each instance is named by its engine string.
INSTANTIATE_TEST_SUITE_P(Engines, ReportCounterTest, ::testing::ValuesIn(testing::kEngines),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace pxq::appserver
