// What a session may do: everything it touches is its own user's or its own company's, whatever
// the arguments name; refusals and store failures answer a reason without SQL, paths or
// passwords.
#include <gtest/gtest.h>

#include "appserver/service/jobs.h"
#include "appserver/service/report_counter.h"
#include "appserver/service/texts.h"
#include "appserver/store/seed.h"
#include "appserver/testing/packages.h"
#include "appserver/testing/test_stores.h"
#include "appserver/wire/codec.h"
#include "testing/testing.h"

namespace pxq::appserver {
namespace {

// Short aliases: A builds an array argument, and U8 reads any answer as UTF-8 text.
const auto A = VarArrayOf;
std::string U8(const Variant& v) { return Text(v); }

// Each test runs once per engine on a store with two seeded companies, DEMO and OTHER, and calls
// TdmReportCounter through its automation interface.
class AuthorisationTest : public ::testing::TestWithParam<const char*> {
 protected:
  // Seeding the same demo a second time under company OTHER gives rows a DEMO session must never
  // reach; the clock returns a fixed stamp, and log lines collect in logged_ for the checks on
  // store failures.
  bool Open() {
    auto config = testing::FreshStore(GetParam(), dir_.path(), skip_);
    if (!config) return false;
    config_ = *config;
    auto store = OpenStore(config_);
    DemoOptions demo;
    demo.planLines = 20;
    demo.items = 5;
    SeedDemo(*store, demo);
    demo.company = "OTHER";
    SeedDemo(*store, demo);
    context_ = std::make_shared<ServerContext>();
    context_->openStore = MakeStoreFactory(config_);
    context_->clock = [] { return std::string("20240501083000"); };
    context_->log = [this](const std::string& line) { logged_ += line + "\n"; };
    return true;
  }
  // U04 is the only user made report administrator in these sessions.
  Variant Session(const std::string& user, const std::string& company = "DEMO") {
    return Variant(AutoRef(std::make_shared<TdmReportCounter>(
        context_, SessionIdentity{user, company, user == "U04"})));
  }
  // A scheme is named by its name, its user and the program PXQR07.
  static Variant SchemeKey(const char* name, const char* user) {
    return A({Variant(name), Variant(user), Variant("PXQR07")});
  }
  // Saves a scheme through InsertConTable; the answer is "" on success or else the refusal text.
  static std::string Save(const Variant& s, const std::string& name, const char* user,
                          const char* values, bool replace) {
    return U8(Call(s, "InsertConTable",
                   {A({Variant(name), Variant(user), Variant("20240501"), Variant("PXQR07"),
                       Variant("x.text;"), Variant(values), Variant(replace)})}));
  }
  // AS_FetchBlobs answers a pair whose element 1 holds the rows; element 1 of a row is the stored
  // values, and "(none)" stands for no row.
  static std::string Values(const Variant& s, const char* name, const char* user) {
    const Variant rows =
        Call(s, "AS_FetchBlobs", {Variant("pvdConSave"), SchemeKey(name, user)}).Array()[1];
    return rows.Array().Length() ? U8(rows.Array()[0].Array()[1]) : "(none)";
  }
  // The refusal an automation error carries, "" when the call was answered.
  static std::string Raised(const Variant& s, const char* method, Args args) {
    try {
      Call(s, method, std::move(args));
      return "";
    } catch (const AutomationError& e) {
      return e.what();
    }
  }

  pxq::testing::TempDir dir_;
  std::string skip_, logged_;
  StoreConfig config_;
  std::shared_ptr<ServerContext> context_;
};

// Skips with the reason FreshStore gave when the engine is unavailable.
#define OPEN_OR_SKIP() \
  if (!Open()) GTEST_SKIP() << skip_

TEST_P(AuthorisationTest, ASessionWithoutAUserIsRefusedEverything) {
  OPEN_OR_SKIP();
  // With refuseAnonymous set, a session whose user is empty must be refused every method below.
  context_->refuseAnonymous = true;
  const Variant anonymous = Session("");
  const Variant package = testing::MakePackage({});
  const std::pair<const char*, Args> calls[] = {
      {"LoadTable", {A({Variant("U01"), Variant("PXQR07")})}},
      {"AS_GetRecords", {Variant("pvdConSave")}},
      {"AS_FetchBlobs", {Variant("pvdConSave"), SchemeKey("A", "U01")}},
      {"InsertConTable",
       {A({Variant("A"), Variant("U01"), Variant(""), Variant("PXQR07"), Variant(""), Variant(""),
           Variant(true)})}},
      {"DeleteConTable", {SchemeKey("A", "U01")}},
      {"ChangeConName", {SchemeKey("A", "U01"), SchemeKey("B", "U01")}},
      {"GetPower", {A({Variant("DEMO"), Variant("U01"), Variant("PXQR07"), Variant("")})}},
      {"Request", {package}},
      {"Request1", {package, Variant("WS")}},
      {"UpdateStatus1", {Variant("2024050100001"), Variant("x"), Variant()}},
      {"QueryTable", {Variant("CMSMB"), Variant("01"), Variant("DEMO"), A({})}},
      {"GetSysInfo", {Variant("DEMO")}},
      {"JobStatus", {Variant("2024050100001")}},
  };
  // Every call must fail with kNoIdentity, the same reason ErrorDescript gives afterwards.
  for (const auto& [method, args] : calls)
    EXPECT_EQ(Raised(anonymous, method, args), kNoIdentity) << method;
  EXPECT_EQ(U8(Call(anonymous, "ErrorDescript")), kNoIdentity);
  auto store = context_->openStore();
  // Nothing was written: no job was registered and no scheme was saved.
  EXPECT_TRUE(ListJobs(*store, "").empty());
  EXPECT_EQ(Int(store->Query("SELECT COUNT(*) FROM CONSAVE")[0][0]), 0);
}

TEST_P(AuthorisationTest, SchemesAreTheSessionUsersOwn) {
  OPEN_OR_SKIP();
  const Variant u01 = Session("U01"), u02 = Session("U02");
  ASSERT_EQ(Save(u02, "B", "U02", "secret\r\n", false), "");
  // The refusal names both the session user and the user the arguments asked for.
  const std::string refused = "会话用户 U01 不能操作用户 U02 的数据";
  EXPECT_EQ(U8(Call(u01, "LoadTable", {A({Variant("U02"), Variant("PXQR07")})})), refused);
  // A refused selection selects nothing, not the user selected before.
  EXPECT_EQ(Call(u01, "AS_GetRecords", {Variant("pvdConSave")}).Array()[1].Array().Length(), 0);
  EXPECT_EQ(Raised(u01, "AS_FetchBlobs", {Variant("pvdConSave"), SchemeKey("B", "U02")}), refused);
  // Even with replace set, U01 cannot overwrite U02's scheme; after all four attempts, U02's
  // values are checked unchanged.
  EXPECT_EQ(Save(u01, "B", "U02", "overwritten\r\n", true), refused);
  EXPECT_EQ(U8(Call(u01, "DeleteConTable", {SchemeKey("B", "U02")})), refused);
  EXPECT_EQ(U8(Call(u01, "ChangeConName", {SchemeKey("B", "U02"), SchemeKey("C", "U02")})),
            refused);
  EXPECT_EQ(Values(u02, "B", "U02"), "secret\r\n");
  // The user's own work as before.
  EXPECT_EQ(Save(u01, "B", "U01", "mine\r\n", false), "");
  EXPECT_EQ(Values(u01, "B", "U01"), "mine\r\n");
}

TEST_P(AuthorisationTest, RightsRegistersAndSettingsAreTheSessionCompanysOnly) {
  OPEN_OR_SKIP();
  const Variant u01 = Session("U01");
  auto power = [&](const char* dataSource, const char* user) {
    return Raised(u01, "GetPower",
                  {A({Variant(dataSource), Variant(user), Variant("PXQR07"), Variant("")})});
  };
  EXPECT_EQ(power("DEMO", "U01"), "");
  // GetPower checks the data source against the session company and the user against the session
  // user.
  EXPECT_EQ(power("DEMO", "U02"), "会话用户 U01 不能操作用户 U02 的数据");
  const std::string otherCompany = "会话公司 DEMO 不能读取公司 OTHER 的数据";
  EXPECT_EQ(power("OTHER", "U01"), otherCompany);
  EXPECT_EQ(Raised(u01, "QueryTable", {Variant("CMSMB"), Variant("01"), Variant("OTHER"), A({})}),
            otherCompany);
  EXPECT_EQ(Raised(u01, "GetSysInfo", {Variant("OTHER")}), otherCompany);
  // The last refusal is also kept for ErrorDescript.
  EXPECT_EQ(U8(Call(u01, "ErrorDescript")), otherCompany);
  // The session's own company is answered; the seeded DEMO data gives 3 rows here.
  EXPECT_EQ(Call(u01, "QueryTable", {Variant("CMSMB"), Variant("01"), Variant("DEMO"), A({})})
                .Array()
                .Length(),
            3);
}

TEST_P(AuthorisationTest, JobsAreRegisteredForTheSessionUserWithAReportRight) {
  OPEN_OR_SKIP();
  const Variant u01 = Session("U01");
  struct Case {
    const char* session;
    testing::PackageSpec spec;
    // An empty reason means the package must be registered.
    const char* reason;  // "" registered
  };
  auto spec = [](const char* user, const char* company, const char* program = "PXQR07") {
    testing::PackageSpec s;
    s.user = user;
    s.company = s.dataSource = company;
    s.program = program;
    return s;
  };
  testing::PackageSpec otherSource = spec("U01", "DEMO");
  otherSource.dataSource = "OTHER";
  const Case cases[] = {
      {"U01", spec("U01", "DEMO"), ""},
      {"U01", spec("U02", "DEMO"), "会话用户 U01 不能操作用户 U02 的数据"},
      {"U01", spec("U01", "OTHER"), "会话公司 DEMO 不能读取公司 OTHER 的数据"},
      {"U01", otherSource, "会话公司 DEMO 不能读取公司 OTHER 的数据"},
      {"U03", spec("U03", "DEMO"), "用户 U03 没有程序 PXQR07 的权限"},
      {"U01", spec("U01", "DEMO", "../C_PKG/EVIL"), kBadProgramName},
      {"U01", spec("U01", "DEMO", "pxqr07"), kBadProgramName},
      {"U01", spec("U01", "DEMO", "PXQR07_EXTRA_LONG_NAME"), kBadProgramName},
  };
  size_t registered = 0;
  for (const Case& c : cases) {
    const Variant session = Session(c.session);
    // Both registration methods are tried for each case, so each accepted case adds two jobs to
    // registered.
    for (const char* method : {"Request", "Request1"}) {
      const std::string answer =
          U8(Call(session, method, {testing::MakePackage(c.spec), Variant("WS")}));
      if (*c.reason) {
        EXPECT_EQ(answer, "ERROR") << method << " " << c.reason;
        EXPECT_EQ(U8(Call(session, "ErrorDescript")), c.reason);
      } else {
        EXPECT_NE(answer, "ERROR") << U8(Call(session, "ErrorDescript"));
        ++registered;
      }
    }
  }
  auto store = context_->openStore();
  // Only accepted packages made jobs: ListJobs with an empty argument returns exactly registered
  // entries.
  EXPECT_EQ(ListJobs(*store, "").size(), registered);
}

TEST_P(AuthorisationTest, StatusIsRecordedOnlyForTheSessionsOwnRunningJobs) {
  OPEN_OR_SKIP();
  const Variant u01 = Session("U01"), u02 = Session("U02");
  // Request1 answers the new job number, or "ERROR".
  const std::string job = U8(Call(u01, "Request1", {testing::MakePackage({}), Variant("WS01")}));
  ASSERT_NE(job, "ERROR");
  // Element 5 of the JobStatus answer lists the status messages recorded so far.
  auto messages = [&] {
    return Call(u01, "JobStatus", {Variant(job)}).Array()[5].Array().Length();
  };
  // U02 tries to record status on U01's job; the attempt is refused, and no message is added.
  Call(u02, "UpdateStatus1", {Variant(job), Variant(u"forged"), Variant()});
  EXPECT_EQ(U8(Call(u02, "ErrorDescript")), "作业 " + job + " 不属于会话用户 U02");
  EXPECT_EQ(messages(), 0);
  Call(u01, "UpdateStatus1", {Variant(job), Variant(u"报表已生成;"), Variant()});
  // The first status from the owner moves the job to "D" and adds one message.
  EXPECT_EQ(Call(u01, "JobStatus", {Variant(job)}).Array()[0], Variant(u"D"));
  EXPECT_EQ(messages(), 1);
  // Once the job has left its running state, further status is refused and the count stays at 1.
  Call(u01, "UpdateStatus1", {Variant(job), Variant(u"again"), Variant()});
  EXPECT_EQ(U8(Call(u01, "ErrorDescript")), "作业 " + job + " 已经结束，不能再记录状态");
  EXPECT_EQ(messages(), 1);
}

TEST_P(AuthorisationTest, JobStatusIsForTheJobsUserAndTheCompanysReportAdministrator) {
  OPEN_OR_SKIP();
  const std::string job = U8(Call(Session("U01"), "Request", {testing::MakePackage({})}));
  ASSERT_NE(job, "ERROR");
  auto status = [&](const char* user, const char* company) {
    return Raised(Session(user, company), "JobStatus", {Variant(job)});
  };
  // Allowed: the job's own user, and U04 as DEMO's report administrator. Refused: any other user,
  // and any session in OTHER, even U04 with reportAdmin set, because the job is DEMO's.
  EXPECT_EQ(status("U01", "DEMO"), "");
  EXPECT_EQ(status("U04", "DEMO"), "");  // the report administrator
  EXPECT_EQ(status("U02", "DEMO"), "作业 " + job + " 不属于会话用户 U02");
  EXPECT_EQ(status("U04", "OTHER"), "作业 " + job + " 不属于会话用户 U04");
  EXPECT_EQ(status("U01", "OTHER"), "作业 " + job + " 不属于会话用户 U01");
  // A job number not in use is refused alike, so it cannot be told from another user's.
  EXPECT_EQ(Raised(Session("U02", "DEMO"), "JobStatus", {Variant("2099010100001")}),
            "作业 2099010100001 不属于会话用户 U02");
}

TEST_P(AuthorisationTest, TextsWithANulAreRefusedAndTouchNothing) {
  OPEN_OR_SKIP();
  const Variant u01 = Session("U01");
  ASSERT_EQ(Save(u01, "A", "U01", "kept\r\n", false), "");
  // A name with an embedded NUL, 5 bytes long.
  const std::string nul("A\0zzz", 5);
  EXPECT_EQ(U8(Call(u01, "DeleteConTable", {A({Variant(nul), Variant("U01"), Variant("PXQR07")})})),
            kNulRefused);
  // kNulRefused is answered, and the scheme saved as A keeps its values.
  EXPECT_EQ(Save(u01, nul, "U01", "x", true), kNulRefused);
  EXPECT_EQ(Values(u01, "A", "U01"), "kept\r\n");
  // The store refuses such a text whatever calls it.
  auto store = context_->openStore();
  // A narrow text and a UTF-16 text holding a NUL both make the store throw StoreError.
  EXPECT_THROW(store->Execute("DELETE FROM CONSAVE WHERE NCONDITION = ?", {Variant(nul)}),
               StoreError);
  EXPECT_THROW(store->Execute("DELETE FROM CONSAVE WHERE NCONDITION = ?",
                              {Variant(std::u16string(u"A\0zzz", 5))}),
               StoreError);
  EXPECT_EQ(Values(u01, "A", "U01"), "kept\r\n");
}

TEST_P(AuthorisationTest, StoreFailuresAnswerAReasonWithoutTheirDetail) {
  OPEN_OR_SKIP();
  // Every connection of this session is read-only: each write fails in the store.
  auto context = std::make_shared<ServerContext>(*context_);
  const bool postgres = std::string(GetParam()) == "postgresql";
  context->openStore = [config = config_, postgres] {
    auto store = OpenStore(config);
    // Each engine's own setting makes the connection read-only, so reads work and every write
    // fails inside the store.
    store->ExecuteScript(postgres ? "SET default_transaction_read_only = on"
                                  : "PRAGMA query_only = ON");
    return store;
  };
  const Variant s(
      AutoRef(std::make_shared<TdmReportCounter>(context, SessionIdentity{"U01", "DEMO"})));
  // A failing write answers kStoreFailure, never the store's own message.
  EXPECT_EQ(Save(s, "A", "U01", "v", false), kStoreFailure);
  EXPECT_EQ(U8(Call(s, "Request", {testing::MakePackage({})})), "ERROR");
  EXPECT_EQ(U8(Call(s, "ErrorDescript")), kStoreFailure);
  EXPECT_NE(logged_.find("Store failure in a session of U01: "), std::string::npos);
  // A store that cannot be opened: its message names the file and the connection's password.
  context->openStore = []() -> std::unique_ptr<Store> {
    throw StoreError("Cannot open the store /srv/erp/Data/erp.db: password=hunter2");
  };
  const Variant broken(
      AutoRef(std::make_shared<TdmReportCounter>(context, SessionIdentity{"U01", "DEMO"})));
  EXPECT_EQ(Raised(broken, "GetSysInfo", {Variant("DEMO")}), kStoreFailure);
  EXPECT_EQ(Raised(broken, "JobStatus", {Variant("1")}), kStoreFailure);
  // LoadTable answers "" when the store cannot be opened, while the other calls raise
  // kStoreFailure.
  EXPECT_EQ(U8(Call(broken, "LoadTable", {A({Variant("U01"), Variant("PXQR07")})})), "");
  EXPECT_EQ(Raised(broken, "AS_GetRecords", {Variant("pvdConSave")}), kStoreFailure);
  // The detail, password included, reaches the log.
  EXPECT_NE(logged_.find("hunter2"), std::string::npos);
}

TEST_P(AuthorisationTest, SettingsOfACompanyWithoutThemCrossTheWire) {
  OPEN_OR_SKIP();
  // Company NEW exists only through a COMPANY_RIGHTS row, so it has no settings.
  context_->openStore()->Execute(
      "INSERT INTO COMPANY_RIGHTS (COMPANY, USER_ID) VALUES ('NEW', 'U01')");
  const Variant settings = Call(Session("U01", "NEW"), "GetSysInfo", {Variant("NEW")});
  // Encoding and decoding the answer must give it back unchanged, even for a company without
  // settings.
  const Variant back = wire::DecodeVariant(wire::EncodeVariant(settings));
  EXPECT_EQ(back, settings);
  // Cell [0,0] holds an empty UTF-16 text where a setting's name would be.
  EXPECT_EQ(back.Array().At(0, 0), Variant(u""));  // no setting's name
}

// The generator names each instance after its engine.
INSTANTIATE_TEST_SUITE_P(Engines, AuthorisationTest, ::testing::ValuesIn(testing::kEngines),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace pxq::appserver
