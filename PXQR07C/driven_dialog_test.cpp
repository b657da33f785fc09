// The purchase-plan dialog in a loaded library (PXQR07D.so, driven_dialog.cpp), driven through
// the controller and the form's input by a test host, with the application server in-process on
// a seeded store: what reaches the package of the registered job, and a scheme stored in the
// server's scheme table and opened again.
#include <gtest/gtest.h>

#include "PXQR07C/test_host.h"
#include "appserver/server/in_process.h"
#include "appserver/service/jobs.h"
#include "appserver/store/seed.h"
#include "lib/dialog/test_support.h"
#include "platform/os/codepage.h"

namespace pxq::boundary::testing {
namespace {

namespace fs = std::filesystem;
using Steps = std::vector<std::vector<std::string>>;

// Converts a UTF-8 literal to wide text, so that option captions such as the Chinese ones compare
// with the wide text the dialog put into the package.
std::u16string W(const char* utf8) { return os::Utf8ToWide(utf8); }

// A value as text: texts in the ANSI code page, arrays as "[a|b]".
std::string Flat(const Variant& v) {
  // A non-array gives its ANSI text. An array recurses into each element, and "|" goes only before
  // elements after the first, so arrays bounded from 1 flatten the same way. For example [1, [a,
  // b]] gives "[1|[a|b]]".
  if (!v.IsArray()) return v.ToAnsi();
  std::string s = "[";
  const VarArray& a = v.Array();
  for (int i = a.Low(); i <= a.High(); ++i) s += (i > a.Low() ? "|" : "") + Flat(a[i]);
  return s + "]";
}

// Each test gets a fresh host and fake services, but the installation and store come from
// SetUpTestSuite. Jobs and schemes written by one session therefore stay visible to later sessions
// and tests.
class DrivenDialog : public ::testing::Test {
 protected:
  // One installation and store for every test: the application server in the library keeps
  // the store it opened first.
  static void SetUpTestSuite() {
    // The temp directory and environment override are heap objects that live for the whole suite.
    // TearDownTestSuite deletes the override before the directory, so PXQ_REGISTRY_ROOT is
    // restored while its target still exists.
    dir = new pxq::testing::TempDir();
    registry =
        new pxq::testing::ScopedEnv("PXQ_REGISTRY_ROOT", (dir->path() / "registry").string());
    const fs::path root = dir->path();
    // The registry key points both the client and the server path at the temp directory. The two
    // ini files below are therefore the ones read.
    pxq::testing::WriteRegistryKey(
        root / "registry", "Software\\NTQ\\Corvane",
        "ClientPath=" + root.string() + "\nServerPath=" + root.string() + "\nProfileType=0\n");
    pxq::testing::WriteFile(root / "CorvaneC.ini",
                            "[CodePage]\nUICodePage=936\nDBCodePage=936\n"
                            "[Server Information]\nComputerName=127.0.0.1\nServerPort=211\n");
    // The server settings select a SQLite main database named erp.db in the same directory. It is
    // the file that `store` names below.
    pxq::testing::WriteFile(root / "CorvaneS.ini",
                            "[CodePage]\nUICodePage=936\nDBCodePage=936\n[DBE Setting]\n"
                            "MainDBType=SQLITE\nMainDBName=erp.db\n[AppServer]\n"
                            "InProcessRunner=0\n");
    // The store is seeded once with company C01 and ten plan lines. Session reopens this same
    // StoreConfig to read back the registered jobs.
    store.file = root / "erp.db";
    appserver::DemoOptions demo;
    demo.company = "C01";
    demo.planLines = 10;
    appserver::SeedDemo(*appserver::OpenStore(store), demo);
  }
  static void TearDownTestSuite() {
    delete registry;
    delete dir;
  }

  // A failed load stops the test here, before any callback is installed on the missing host.
  void SetUp() override {
    ASSERT_TRUE(host.Loaded()) << host.LoadError();
    // The host's services; its validator knows the factories F01 and F02.
    host.hostApp->On("GetMessage",
                     [](Args& a) { return Variant(a[0].ToWide() + u";" + a[1].ToWide()); });
    host.hostApp->Returns("Com_Counter", dialog::testing::FakeHost::Of(services.counter));
    host.hostApp->Returns("Com_Validator", dialog::testing::FakeHost::Of(services.validator));
    host.hostApp->Returns("Com_F2Window", dialog::testing::FakeHost::Of(services.lookup));
    host.hostApp->Prop("VersionType") = Variant(9);
    host.hostApp->Prop("ProductID") = Variant(3);
    // Built from the `steps` member at the moment the dialog asks, so Session must assign the
    // steps before the dialog is shown. Each step becomes an array of wide texts.
    host.hostApp->On("Steps", [this](Args&) {
      std::vector<Variant> all;
      for (const auto& step : steps) {
        std::vector<Variant> texts;
        for (const std::string& t : step) texts.emplace_back(os::Utf8ToWide(t));
        all.push_back(VarArrayOf(std::move(texts)));
      }
      return VarArrayOf(std::move(all));
    });
    // Writes its answer row into a[4]. ADMMB always succeeds. CMSMB succeeds only for keys F01 and
    // F02, taking the first element when a[3] is an array. Every other table fails.
    services.validator->On("CheckValue", [](Args& a) {
      const std::string table = a[0].ToAnsi();
      if (table == "ADMMB") {
        a[4] = VarArrayOf({u"PXQR07", u"x", u"x", u"x", u"Y", u"x", u"x", u"Purchase Plan"});
        return Variant(true);
      }
      const std::string key = (a[3].IsArray() ? a[3].Array()[0] : a[3]).ToAnsi();
      if (table == "CMSMB" && (key == "F01" || key == "F02")) {
        a[4] = VarArrayOf({Variant(key), u"Factory"});
        return Variant(true);
      }
      return Variant(false);
    });
    // Records table, query, parameters and the multiple-selection flag from the first four values,
    // then answers `answer`. Each test sets that before the session that opens the lookup.
    services.lookup->On("F2GetData", [this](Args& a) {
      const VarArray& r = a.at(0).Array();  // the lookup's 19 values
      lookups.push_back({r[0].ToAnsi(), r[1].ToAnsi(), r[2], r[3].ToBool()});
      return answer;
    });
  }

  // One dialog of `user`: initialised, shown once to play `steps`, then closed. Answers the
  // package of the job it registered (empty when none).
  Variant Session(const char* user, Steps session) {
    // Order matters: the steps and the server identity are set before Initialize, and SetVisible
    // runs the whole session inside the dialog's activation before it returns.
    steps = std::move(session);
    appserver::SetInProcessIdentity({user, "C01", false});  // as the host of the user does
    auto c = host.NewController();
    EXPECT_EQ(c->Initialize(VarArrayOf({Variant(os::Utf8ToWide(user)), u"C01", u"C01", 0, u"x"})),
              0);
    c->SetVisible(kWordTrue);
    // A session ending in a btnOk click has already closed the dialog; otherwise it is closed
    // here, which does not give result 1.
    if (!c->IsEmpty()) c->CloseDialog();
    resultCode = c->ResultCode;
    // Only a submitted dialog (result 1) reads the store; any other outcome answers an empty
    // Variant.
    if (resultCode != 1) return Variant();
    auto s = appserver::OpenStore(store);
    // Takes the first job that ListJobs gives for this user, limited to one.
    const auto jobs = appserver::ListJobs(*s, user, 1);
    return jobs.empty() ? Variant() : appserver::JobPackage(*s, jobs.front().id);
  }

  // Option info entry `i` of a package.
  static Variant Info(const Variant& package, int i) { return package.Array()[2].Array()[i]; }
  // The value of the last "trace" step of `target`: [text, enabled, checked, list rows].
  VarArray Traced(const std::string& target) const {
    // A target that was never traced, or traced with a non-array value, gives an empty array.
    const Variant v = host.Traced(target);
    return v.IsArray() ? v.Array() : VarArray();
  }

  struct Lookup {
    std::string table, query;
    Variant parameters;
    bool multiple;
  };

  static pxq::testing::TempDir* dir;
  static pxq::testing::ScopedEnv* registry;
  static appserver::StoreConfig store;
  dialog::testing::FakeHost services;
  TestHost host{PXQ_DRIVEN_PLUGIN_FILE};
  Steps steps;
  // Kept between the sessions of one test, so a later lookup answers the same rows unless the test
  // assigns a new value.
  Variant answer;
  // Appended by every lookup of every session in the test, so `back()` is the most recent lookup.
  std::vector<Lookup> lookups;
  int resultCode = 0;
};

pxq::testing::TempDir* DrivenDialog::dir = nullptr;
pxq::testing::ScopedEnv* DrivenDialog::registry = nullptr;
appserver::StoreConfig DrivenDialog::store;

TEST_F(DrivenDialog, NewDialogPackageForUsersWithAndWithoutAmounts) {
  struct Case {
    const char* user;
    bool amounts;
  };
  // U02 lacks the amounts right: its chk11 is disabled and unchecked, and option 11 becomes "N".
  for (const Case& c : {Case{"U01", true}, Case{"U02", false}}) {
    SCOPED_TRACE(c.user);
    // The begin date 2024/05/31 is later than the final date 2024/05/01.
    const Variant package = Session(c.user, {{"set", "sp06.edBegin", "2024/05/31"},
                                             {"set", "sp06.edFinal", "2024/05/01"},
                                             {"set", "edPrintDate", "2024/06/01"},
                                             {"trace", "chk11"},
                                             {"click", "btnOk"}});
    ASSERT_EQ(resultCode, 1) << host.log.size();
    EXPECT_EQ(Traced("chk11")[1].ToBool(), c.amounts);  // disabled without the right
    EXPECT_EQ(Traced("chk11")[2].ToBool(), c.amounts);

    const VarArray texts = package.Array()[1].Array();
    // High 17 means entries 0 to 17. Entries 1, 13 and 17 name the controls sp01, chk13 and
    // edPrintDate.
    ASSERT_EQ(texts.High(), 17);
    EXPECT_EQ(texts[1].Array()[1].ToAnsi(), "sp01");
    EXPECT_EQ(texts[13].Array()[1].ToAnsi(), "chk13");
    EXPECT_EQ(texts[17].Array()[1].ToAnsi(), "edPrintDate");
    EXPECT_EQ(Info(package, 17).ToAnsi(), "20240601");

    // The reversed range reaches the package in ascending order, 20240501 then 20240531.
    EXPECT_EQ(Flat(Info(package, 6)), "[\x04|20240501|20240531]");
    EXPECT_EQ(Info(package, 9).Array()[0].ToInt(), 1);
    EXPECT_EQ(Info(package, 9).Array()[1].ToWide(), W("已锁定"));
    EXPECT_EQ(Info(package, 10).Array()[0].ToInt(), 1);
    EXPECT_EQ(Info(package, 10).Array()[1].ToWide(), W("按品号"));
    EXPECT_EQ(Info(package, 11).ToAnsi(), c.amounts ? "Y" : "N");
    EXPECT_EQ(Info(package, 12).ToAnsi(), "N");
    EXPECT_EQ(Info(package, 13).ToAnsi(), "N");
  }
}

TEST_F(DrivenDialog, PlanBatchLookupPadsCodesAndTheListLosesTheSeparator) {
  // One row: code LRP2401 and, in its fourth value, 01.
  answer = VarArrayOf({u"LRP2401", u"Plan", u"x", u"01"});
  Session("U01", {{"focus", "sp01.edFinal"}, {"key", "F2"}, {"trace", "sp01.edFinal"}});
  // The code is padded to 20 characters and followed by "-", and the suffix is padded to 4:
  // "LRP2401" plus 13 spaces, then "-01  ".
  EXPECT_EQ(Traced("sp01.edFinal")[0].ToAnsi(), "LRP2401             -01  ");
  ASSERT_EQ(lookups.size(), 1u);
  EXPECT_EQ(lookups[0].table, "LRPLA");
  // A single-value lookup, as the flag checked below shows.
  EXPECT_EQ(lookups[0].query, "08");
  EXPECT_EQ(Flat(lookups[0].parameters), "[2]");
  EXPECT_FALSE(lookups[0].multiple);

  // With the user's choice ticked, the list lookup accepts several rows, and "0003" keeps its four
  // characters.
  answer = VarArrayOf({VarArrayOf({u"LRP2401", u"", u"", u"01"}),
                       VarArrayOf({u"LRP2402", u"", u"", u"02"}),
                       VarArrayOf({u"LRP2403", u"", u"", u"0003"})});
  const Variant package = Session("U01", {{"click", "sp01.chkUserChoice"},
                                          {"focus", "sp01.ListBox"},
                                          {"key", "F2"},
                                          {"click", "btnOk"}});
  ASSERT_EQ(resultCode, 1);
  EXPECT_TRUE(lookups.back().multiple);
  // List entries keep the padded code but drop the "-" that the edit showed.
  EXPECT_EQ(Flat(Info(package, 1)),
            "[\x05|[LRP2401             01]|[LRP2402             02]|[LRP2403             0003]]");
}

TEST_F(DrivenDialog, AnotherFactoryEmptiesTheWarehouses) {
  // The warehouse lookup answers two rows for whichever factory asked.
  answer = VarArrayOf({VarArrayOf({u"W0101", u"Main"}), VarArrayOf({u"W0102", u"Spare"})});
  const Variant package = Session("U01", {{"focus", "ed02"},
                                          {"type", "F01"},
                                          {"key", "Tab"},
                                          {"click", "sp03.chkUserChoice"},
                                          {"focus", "sp03.ListBox"},
                                          {"key", "F2"},
                                          {"focus", "ed02"},
                                          {"key", "Tab"},
                                          {"trace", "sp03.ListBox"},
                                          {"focus", "ed02"},
                                          {"set", "ed02", "F02"},
                                          {"key", "Tab"},
                                          {"click", "btnOk"}});
  ASSERT_EQ(resultCode, 1);
  EXPECT_EQ(lookups.back().table, "CMSMC");
  // The warehouse lookup was asked with the factory typed into ed02.
  EXPECT_EQ(Flat(lookups.back().parameters), "[F01]");  // warehouses of the chosen factory
  // Leaving ed02 with the same factory keeps the two listed warehouses.
  EXPECT_EQ(Traced("sp03.ListBox")[3].ToInt(), 2);      // the same factory kept them
  EXPECT_EQ(Info(package, 2).ToAnsi(), "F02");
  // Changing the factory to F02 empties the list, so option 3 holds a single element.
  EXPECT_EQ(Flat(Info(package, 3)), "[\x05]");
}

// The first session sets every condition, saves them as a scheme and submits. The second opens the
// scheme by name and submits. Options 1 to 13 of both packages must flatten alike.
TEST_F(DrivenDialog, SchemeOfEveryConditionRoundTripsThroughTheSchemeTable) {
  const Steps conditions = {
      {"set", "sp01.edBegin", "LRP2024-01          -0001"},
      {"set", "sp01.edFinal", "LRP2024-03          -0001"},
      {"set", "ed02", "F01"},
      {"set", "sp03.edBegin", "W0101"},
      {"set", "sp04.edFinal", "ITEM-00009"},
      {"click", "sp05.chkUserChoice"},
      {"focus", "sp05.ListBox"},
      {"key", "F2"},
      {"set", "sp06.edBegin", "2024/05/01"},
      {"set", "sp07.edFinal", "2024/05/31"},
      {"set", "sp08.edBegin", "P01"},
      {"select", "cbo09", "2"},
      {"select", "rgp10", "1"},
      {"click", "chk11"},
      {"click", "chk12"},
      {"click", "chk13"},
  };
  // Answers the sp05 list lookup, giving two suppliers.
  answer = VarArrayOf({VarArrayOf({u"S001", u"Supplier"}), VarArrayOf({u"S002", u"Supplier"})});
  Steps save = conditions;
  save.push_back({"save", "全部条件"});
  save.push_back({"click", "btnOk"});
  const Variant saved = Session("U01", save);
  ASSERT_EQ(resultCode, 1);
  // The "save" step traced the result of SaveScheme, which is true here.
  EXPECT_TRUE(host.Traced("save").ToBool());

  const Variant opened = Session("U01", {{"open", "全部条件"}, {"click", "btnOk"}});
  ASSERT_EQ(resultCode, 1);
  // Three elements: the two suppliers plus one more that comes first.
  EXPECT_EQ(Info(saved, 5).Array().Length(), 3);  // the two suppliers of the list
  // chk11 starts checked for U01, so the click clears it.
  EXPECT_EQ(Info(saved, 11).ToAnsi(), "N");       // unchecked by the click
  for (int i = 1; i <= 13; ++i)
    EXPECT_EQ(Flat(Info(opened, i)), Flat(Info(saved, i))) << "option " << i;
}

}  // namespace
}  // namespace pxq::boundary::testing
