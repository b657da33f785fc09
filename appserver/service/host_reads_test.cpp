// The host's reads through the application server: each session sees its own user's jobs and
// notifications (its company's for the report administrator), and a client's SELECT is answered
// only in the one narrow form, on the tables a client may read.
#include "appserver/service/host_reads.h"

#include <gtest/gtest.h>

#include "appserver/service/report_counter.h"
#include "appserver/service/simple_select.h"
#include "appserver/store/seed.h"
#include "appserver/testing/packages.h"
#include "appserver/testing/test_stores.h"
#include "testing/testing.h"

namespace pxq::appserver {
namespace {

// Each test runs once for each engine name in testing::kEngines. Open builds a fresh store that is
// seeded for the two companies DEMO and OTHER.
class HostReadsTest : public ::testing::TestWithParam<const char*> {
 protected:
  bool Open() {
    // When FreshStore answers no config, skip_ holds the reason and the macro below skips the test
    // with it.
    auto config = testing::FreshStore(GetParam(), dir_.path(), skip_);
    if (!config) return false;
    auto store = OpenStore(*config);
    DemoOptions demo;
    demo.planLines = 5;
    demo.items = 3;
    SeedDemo(*store, demo);
    // The second seed reuses the same options for company OTHER, so the cross-company checks have
    // data to refuse.
    demo.company = "OTHER";
    SeedDemo(*store, demo);
    context_ = std::make_shared<ServerContext>();
    context_->openStore = MakeStoreFactory(*config);
    // The fixed clock makes every stamp the server writes the same on each run.
    context_->clock = [] { return std::string("20240501083000"); };
    return true;
  }
  // Only user U04 gets the report-administrator right; an empty user gives a session with no
  // identity.
  Variant Session(const std::string& user, const std::string& company = "DEMO") {
    return Variant(AutoRef(std::make_shared<TdmReportCounter>(
        context_, SessionIdentity{user, company, user == "U04"})));
  }
  // Submits a generated package through Request and answers the job id text; the first test
  // asserts it is not "ERROR".
  std::string Register(const std::string& user, const std::string& company = "DEMO") {
    testing::PackageSpec spec;
    spec.user = user;
    spec.company = spec.dataSource = company;
    return Text(Call(Session(user, company), "Request", {testing::MakePackage(spec)}));
  }
  static std::vector<std::string> Column(const Variant& rows, int column) {
    std::vector<std::string> out;
    for (int i = 0; i < rows.Array().Length(); ++i)
      out.push_back(Text(rows.Array()[i].Array()[column]));
    return out;
  }
  // Answers an empty string when the call succeeds, otherwise the text of the AutomationError that
  // Call raises, so tests can compare refusal texts exactly.
  static std::string Raised(const Variant& s, const char* method, Args args) {
    try {
      Call(s, method, std::move(args));
      return "";
    } catch (const AutomationError& e) {
      return e.what();
    }
  }

  pxq::testing::TempDir dir_;
  std::string skip_;
  std::shared_ptr<ServerContext> context_;
};

#define HOST_READS_OPEN_OR_SKIP() \
  if (!Open()) GTEST_SKIP() << skip_

TEST_P(HostReadsTest, JobsAndPackagesAreTheSessionsOwn) {
  HOST_READS_OPEN_OR_SKIP();
  // U01 gets two DEMO jobs, U02 one DEMO job, and U01 one job in OTHER.
  const std::string first = Register("U01"), second = Register("U01"), other = Register("U02");
  const std::string foreign = Register("U01", "OTHER");
  ASSERT_NE(first, "ERROR");
  // Newest first: the second job registered comes before the first.
  EXPECT_EQ(Column(Call(Session("U01"), "RecentJobs", {Variant(10)}), 0),
            (std::vector<std::string>{second, first}));
  EXPECT_EQ(Column(Call(Session("U01"), "RecentJobs", {Variant(1)}), 0),
            std::vector<std::string>{second});
  // With no argument the default count applies, and the session sees only the job of its own
  // company.
  EXPECT_EQ(Column(Call(Session("U01", "OTHER"), "RecentJobs", {}), 0),
            std::vector<std::string>{foreign});

  // The package as it was stored: its environment starts with the program.
  const Variant package = Call(Session("U01"), "JobPackage", {Variant(first)});
  const VarArray& environment = package.Array()[package.Array().Low()].Array();
  EXPECT_EQ(Text(environment[environment.Low()]), "PXQR07");
  // U02's job is refused to U01, and the message names the session user.
  const std::string refused = Raised(Session("U01"), "JobPackage", {Variant(other)});
  EXPECT_NE(refused.find("不属于会话用户 U01"), std::string::npos) << refused;
  // A job number that is not in use is refused the same way.
  EXPECT_EQ(Raised(Session("U01"), "JobPackage", {Variant("2099010100001")}),
            "作业 2099010100001 不属于会话用户 U01");
  // The report administrator reads every package of the company, none of another.
  EXPECT_EQ(Raised(Session("U04"), "JobPackage", {Variant(other)}), "");
  // Even the administrator is refused a job of another company.
  EXPECT_NE(Raised(Session("U04"), "JobPackage", {Variant(foreign)}), "");
  // HostRead checks for a user before it dispatches, so all four methods give the same refusal.
  for (const char* method : {"RecentJobs", "JobPackage", "Notifications", "SimpleSelect"})
    EXPECT_EQ(Raised(Session(""), method, {Variant(first)}), kNoIdentity) << method;
}

TEST_P(HostReadsTest, NotificationsAreThoseOfTheSessionsJobsOrAddressedToIt) {
  HOST_READS_OPEN_OR_SKIP();
  auto store = context_->openStore();
  // J3 belongs to OTHER and has the earliest stamp; J2 has one row addressed to U01 and one
  // addressed to U03.
  InsertRows(*store, "NOTIFICATIONS",
             {"JOB_ID", "RUN_NO", "RECIPIENT", "CHANNEL", "COMPANY", "USER_ID", "SUBJECT", "STAMP"},
             {{Variant("J1"), Variant(1), Variant("U01"), Variant("MSG"), Variant("DEMO"),
               Variant("U01"), Variant("own"), Variant("20240501100001")},
              {Variant("J2"), Variant(1), Variant("U01"), Variant("MSG"), Variant("DEMO"),
               Variant("U02"), Variant("to me"), Variant("20240501100002")},
              {Variant("J2"), Variant(1), Variant("U03"), Variant("MAIL"), Variant("DEMO"),
               Variant("U02"), Variant("to another"), Variant("20240501100002")},
              {Variant("J3"), Variant(1), Variant("U01"), Variant("MSG"), Variant("OTHER"),
               Variant("U01"), Variant("other company"), Variant("20240501100000")}});
  const auto subjects = [&](const std::string& user) {
    std::vector<std::string> out;
    for (const Notification& n : NotificationsFromAnswer(Call(Session(user), "Notifications", {})))
      out.push_back(n.job + ":" + n.subject);
    return out;
  };
  // U01 sees its own J1 and the J2 row addressed to it, but not J3 of the other company or J2's
  // row for U03.
  EXPECT_EQ(subjects("U01"), (std::vector<std::string>{"J1:own", "J2:to me"}));
  // As the user of J2, U02 sees both of its rows, though neither is addressed to U02.
  EXPECT_EQ(subjects("U02"), (std::vector<std::string>{"J2:to me", "J2:to another"}));
  // The administrator sees every DEMO row, ordered J1 before J2 by stamp.
  EXPECT_EQ(subjects("U04"), (std::vector<std::string>{"J1:own", "J2:to me", "J2:to another"}));
  const auto rows = NotificationsFromAnswer(Call(Session("U01"), "Notifications", {}));
  // Checks that run, channel and stamp survive the round trip through NotificationsFromAnswer.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].run, 1);
  EXPECT_EQ(rows[0].channel, "MSG");
  EXPECT_EQ(rows[0].stamp, "20240501100001");
}

TEST_P(HostReadsTest, OnlyTheNarrowSelectIsAnsweredAndOnlyOnReadableTables) {
  HOST_READS_OPEN_OR_SKIP();
  const Variant s = Session("U01");
  auto store = context_->openStore();
  // Stores a value containing a single quote, so that the quoting checks below can find it.
  store->Execute("UPDATE NTQINTMA SET MA003 = ? WHERE MA001 = 'Portal WS'",
                 {Variant(std::string("http://portal/it's"))});
  const auto rows = [&](const std::string& sql) {
    return Column(Call(s, "SimpleSelect", {Variant(sql)}), 0);
  };
  // A trailing space is accepted.
  EXPECT_EQ(rows("SELECT MA003 FROM NTQINTMA WHERE MA001='StartupPortal' "),
            std::vector<std::string>{"N"});
  // Lower-case keywords and table names and a trailing semicolon are accepted.
  EXPECT_EQ(rows("select ma003 from ntqintma where MA001 = 'Portal WS';"),
            std::vector<std::string>{"http://portal/it's"});
  // A doubled quote inside a text matches one quote in the stored value.
  EXPECT_EQ(rows("SELECT MA003 FROM NTQINTMA WHERE MA003 = 'http://portal/it''s'"),
            std::vector<std::string>{"http://portal/it's"});
  // The whole injection attempt is read as one text, which matches no row.
  EXPECT_EQ(rows("SELECT MA001 FROM NTQINTMA WHERE MA001 = 'x'' OR ''1''=''1'"),
            std::vector<std::string>{});
  // Without WHERE every row is answered, two here, with both columns.
  EXPECT_EQ(
      Call(s, "SimpleSelect", {Variant("SELECT MA001, MA003 FROM NTQINTMA")}).Array().Length(), 2);

  const std::pair<std::string, std::string> refused[] = {
      {"SELECT PASSWORD_HASH FROM USERS", "the table USERS cannot be read by a client"},
      {"SELECT MA003 FROM NTQINTMA; DROP TABLE USERS", "the statement goes on after its end"},
      {"SELECT MA003 FROM NTQINTMA WHERE MA001='x' OR 1=1", "the statement goes on after its end"},
      {"SELECT MA003 FROM NTQINTMA UNION SELECT PASSWORD_HASH FROM USERS",
       "the statement goes on after its end"},
      {"SELECT MA003 FROM NTQINTMA -- x", "the statement goes on after its end"},
      {"SELECT * FROM NTQINTMA", "a column name is expected"},
      {"SELECT MA009 FROM NTQINTMA", "the table has no column MA009"},
      {"SELECT MA003 FROM NTQINTMA WHERE MA009 = 'x'", "the table has no column MA009"},
      {"SELECT MA003 FROM NTQINTMA WHERE MA001 = 'open", "a text is not closed"},
      {"SELECT MA003 FROM NTQINTMA WHERE MA001 = 1", "a text in single quotes is expected"},
      {"DELETE FROM NTQINTMA", "SELECT is expected"},
      {"", "SELECT is expected"},
      {"SELECT MA003 FROM NTQINTMA WHERE MA001 = '" + std::string(5000, 'x') + "'",
       "the statement is longer than 4096 bytes"},
  };
  // Each refusal must raise exactly its reason text.
  for (const auto& [sql, reason] : refused) {
    SCOPED_TRACE(sql.substr(0, 80));
    EXPECT_EQ(Raised(s, "SimpleSelect", {Variant(sql)}), reason);
  }
  // USERS still has rows after the refused DROP statement.
  EXPECT_EQ(Int(store->Query("SELECT COUNT(*) FROM USERS")[0][0]) > 0, true);
}

// Each instantiated test name ends in the engine name.
INSTANTIATE_TEST_SUITE_P(Engines, HostReadsTest, ::testing::ValuesIn(testing::kEngines),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace pxq::appserver
