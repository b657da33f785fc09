/*
 * Tests the report dialog base through TfrmRptTest, a derived dialog with one own condition,
 * created by Fixture::Dialog. Before that, the Fixture scripts the host, the report server and the
 * code validator, writes the server configuration, and copies a test server library into the S_PKG
 * folder. The tests read back what the dialog produced: the condition package passed to the
 * server's Request call, the message ids and texts, the boxes of the headless backend, and the run
 * log that the test library writes. Each Fixture owns a temporary folder, so no test sees
 * another's files.
 */
#include "lib/report/base_rpt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "lib/config/corvane_ini.h"
#include "lib/dialog/test_support.h"
#include "lib/report/later_edition.h"
#include "lib/report/running_win.h"
#include "lib/report/server_controller.h"
#include "lib/report/server_library.h"
#include "lib/report/web_page.h"
#include "lib/util/alert_log_hooks.h"
#include "lib/util/dates.h"
#include "platform/automation/classes.h"
#include "platform/os/codepage.h"
#include "runtime/NTDownLoad/test_support.h"
#include "testing/testing.h"

namespace pxq::report {
namespace {

namespace fs = std::filesystem;
using dialog::testing::Environment;
using dialog::testing::HostParams;
using pxq::testing::ReadFile;
using pxq::testing::TempDir;
using pxq::testing::WriteFile;

// Converts a UTF-8 literal to the system code page. The package and the controls hold texts in
// that form, so expected values are built with A.
std::string A(std::string_view utf8) { return os::Ansi(utf8); }
bool Has(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// A report dialog of program PXQR07 with one own condition.
class TfrmRptTest : public TfrmBaseRpt {
  PXQ_CLASS(TfrmRptTest)
 public:
  // The name matches the root object of the description below. The tests then expect the program
  // PXQR07 in the package, in the run log and in the library name PXQR07S.so.
  explicit TfrmRptTest(vcl::TComponent* owner) : TfrmBaseRpt(owner) { SetName("frmPxqr07"); }
  using TfrmBaseRpt::ConditionPackage;
  using TfrmBaseRpt::EnvCount;
  using TfrmBaseRpt::Interactive;
  using TfrmBaseRpt::JobKind;
  using TfrmBaseRpt::OptionCount;
  using TfrmBaseRpt::StateControls;
  // Set in DoCreate from the component that the description creates. It stays null if the
  // description has no ed01.
  vcl::TEdit* ed01 = nullptr;

 protected:
  // One own option plus the base's four (sign-off, footer, date type, print date) gives the
  // OptionCount of 5 that the first test checks.
  void DescribeProgram() override {
    TfrmBaseRpt::DescribeProgram();
    SetOwnOptionCount(1);
  }
  // The arrays are 1-based (see the low bound 1 in the first test). The base fills slots 2 to 5,
  // and slot 1 is the own condition, written after the base call.
  bool FillOptionTexts(VarArray& texts, int n) override {
    const bool ok = TfrmBaseRpt::FillOptionTexts(texts, n);
    texts[1] = VarArrayOf({A("品号"), "ed01"});
    return ok;
  }
  // Slot 1 carries the current text of ed01, so the package holds whatever the user typed at the
  // moment it is built.
  bool FillOptionInfo(VarArray& info, int n) override {
    const bool ok = TfrmBaseRpt::FillOptionInfo(info, n);
    info[1] = Variant(ed01->Text());
    return ok;
  }
  // ed01 is looked up before the base's creation steps run, so the field is already set if any of
  // them reads it.
  void DoCreate() override {
    ed01 = dynamic_cast<vcl::TEdit*>(FindComponent("ed01"));
    TfrmBaseRpt::DoCreate();
  }
};

// Derives from TfrmBaseRpt, so its description only adds ed01 on the first option page and
// inherits everything else.
PXQ_REGISTER_CLASS(TfrmRptTest, TfrmBaseRpt)
void TfrmRptTest::DefineClass(vcl::TClassBuilder<TfrmRptTest>& c) {
  c.Description(R"(
inherited frmPxqr07: TfrmRptTest
  inherited pgOption: TPageControl
    inherited tsOption1: TTabSheet
      object ed01: TEdit
        Left = 8
        Top = 8
      end
    end
  end
end
)");
}

// A fixed day plus 29109 seconds (8 h 5 min 9 s) as a fraction of a day, about 0.337. The web test
// sees it back as the time part 080509 of SendKey.
const double kNow = util::TextToDate("20240601") + (8 * 3600 + 5 * 60 + 9) / 86400.0;

// The dialog's world: the scripted host and server, the program register (direct query allowed
// unless `blockQuery`, log wanted unless `noLog`), the footer and sign-off registers, and a
// test server-side library in the installation's S_PKG folder.
struct Fixture {
  // The first code page is the interface's and the second the database's; the Big5 tests pass 950
  // for one of them.
  explicit Fixture(bool blockQuery = false, bool noLog = false, std::string_view uiCodePage = "936",
                   std::string_view dbCodePage = "936")
      : env(uiCodePage, "127.0.0.1", dbCodePage) {
    // The dialog's log program folder is pointed into the temporary folder, and the destructor
    // clears it again so later tests start without it.
    util::SetLogProgramFolder(dir / "program");
    env.server->Returns("GetPower", VarArrayOf({Variant(), "u,Y,N,YYYYYYYY,e,f", "a2", "a3", "LIM",
                                                VarArrayOf({0})}));
    // Request serves the background job and Request1 serves the query, design and web paths. Their
    // job numbers show up in the messages, the run log and the web address.
    env.server->Returns("Request", Variant(u"2024050100012"));
    env.server->Returns("Request1", Variant(u"2024050100013"));
    // The reason the dialog puts into the E;000013 message whenever the server refuses or fails a
    // job.
    env.server->Returns("ErrorDescript", Variant(u"no queue"));
    env.server->Returns("UpdateStatus1", Variant());
    // Each known lookup writes its row into a[4] and answers true. Any other table or key answers
    // false, which the dialog treats as an unknown code (the "ZZ" case). Only the code N02 has a
    // CMSMS row.
    env.host.validator->On("CheckValue", [this, blockQuery, noLog](Args& a) {
      const std::string table = a[0].ToAnsi(), key = a[1].ToAnsi();
      if (table == "ADMMB")
        a[4] = VarArrayOf({u"PP", u"", u"", blockQuery ? u"Y" : u"N", noLog ? u"N" : u"Y"});
      else if (table == "CMSMT" && noteRow.IsArray())
        a[4] = noteRow;
      else if (table == "CMSMS" && a[3].Array()[1].ToAnsi() == "N02")
        a[4] = VarArrayOf({u"N02", u"line 1", u"line 2", u"line 3"});
      else if (table == "CMSMA" && !site.empty())
        a[4] = VarArrayOf({Variant(os::Utf8ToWide(site)), u"web"});
      else
        return Variant(false);
      (void)key;
      return Variant(true);
    });
    // The server configuration: the work libraries are in <server>/S_PKG.
    const config::TCorvaneIniC client;
    // Only ServerPath is redirected, to the temporary server folder; ClientPath keeps the value
    // that the client configuration already reads.
    pxq::testing::WriteRegistryKey(std::getenv("PXQ_REGISTRY_ROOT"), "Software\\NTQ\\Corvane",
                                   "ClientPath=" + client.ClientPath + "\nServerPath=" +
                                       (dir / "server").string() + "/\nProfileType=0\n");
    WriteFile(dir / "server" / "CorvaneS.ini", "[CodePage]\nUICodePage=936\n");
    fs::create_directories(dir / "server" / "S_PKG");
    // Copied under the name the dialog looks for, so the direct query finds a real library to
    // load.
    fs::copy_file(PXQ_TEST_SVR_LIBRARY, library());
  }
  ~Fixture() { util::SetLogProgramFolder(std::nullopt); }

  fs::path library() const { return dir / "server" / "S_PKG" / "PXQR07S.so"; }
  // The test library appends one line per run to the file named by PXQ_TEST_SVR_LOG. An empty
  // result means the library never ran.
  std::string RunLog() const { return fs::exists(runLog) ? ReadFile(runLog) : std::string(); }

  // Clock, workstation name, URL probe and shell opener are replaced by stubs. The probe records
  // each address and answers probeOk, and the shell opener records each address. InitFromHost has
  // to succeed, otherwise its messages are printed. The print date is fixed so that the package
  // carries a known date text.
  std::unique_ptr<TfrmRptTest> Dialog() {
    std::unique_ptr<TfrmRptTest> form(options::CreateDialog<TfrmRptTest>(LaterReportEdition()));
    form->Clock = [] { return kNow; };
    form->WorkstationName = [] { return std::string("WS01"); };
    form->ProbeUrl = [this](const std::string& url) {
      probed.push_back(url);
      return probeOk;
    };
    form->ShellOpenUrl = [this](const std::string& url) {
      shellOpened.push_back(url);
      return true;
    };
    form->SetModulePath("/opt/corvane/C_PKG/PXQR07C.DLL");
    form->SetHostApp(env.host.App());
    EXPECT_TRUE(form->InitFromHost(HostParams())) << form->MessageIds() << form->MessageTexts();
    form->edPrintDate->SetText("2024/06/01");
    return form;
  }
  // The boxes the headless backend showed, in order. The tests count them to prove that a failure
  // shows exactly one or two messages.
  const std::vector<vcl::THeadlessBackend::ShownBox>& Boxes() { return env.app->Boxes(); }

  TempDir dir;
  Environment env;
  // Left empty means no CMSMT row, so both the footer and the sign-off blocks stay editable.
  Variant noteRow;
  std::string site;
  bool probeOk = true;
  std::vector<std::string> probed, shellOpened;
  // Declared after dir and before logEnv, because members are initialized in declaration order and
  // each uses the one before it.
  fs::path runLog = dir / "runs.txt";
  pxq::testing::ScopedEnv logEnv{"PXQ_TEST_SVR_LOG", runLog.string()};
};

// Checking chkHTML next to the default chkView makes the output flags 1 + 2 = 3. SetExtName trims,
// upper-cases and keeps at most 10 characters: " ab " becomes "AB", and "abcdefghijkl" becomes
// "ABCDEFGHIJ". Each group entry holds its caption, the every-page flag, the ID and three lines.
// The first date format is sent as 1, and the print date as digits without separators.
TEST(TfrmBaseRpt, PackageEntriesOfTheReportBase) {
  Fixture f;
  auto form = f.Dialog();
  EXPECT_EQ(form->EnvCount, 14);
  EXPECT_EQ(form->OptionCount, 5);
  EXPECT_EQ(form->JobKind, "R");
  form->ed01->SetText(A("螺丝"));
  form->edSignInID->SetText("S01");
  form->chkNoteEPPrint->SetChecked(true);
  form->chkHTML->Click();
  for (const auto& [given, stored] : {std::pair{" ab ", "AB"}, {"abcdefghijkl", "ABCDEFGHIJ"}}) {
    form->SetExtName(given);
    EXPECT_EQ(form->ExtName(), stored);
  }
  ASSERT_TRUE(form->BuildConditionPackage()) << form->MessageIds();
  const VarArray& p = form->ConditionPackage.Array();
  EXPECT_EQ(p[0].Array()[13].ToInt(), 3);
  EXPECT_EQ(p[0].Array()[14].ToAnsi(), "ABCDEFGHIJ");
  EXPECT_EQ(p[1],
            Variant(VarArray::Of(
                {VarArrayOf({A("品号"), "ed01"}), VarArrayOf({A("签核"), "grpSignIn"}),
                 VarArrayOf({A("页脚"), "grpNote"}), VarArrayOf({A("日期类型"), "cboDateType"}),
                 VarArrayOf({A("制表日期"), "edPrintDate"})},
                1)));
  EXPECT_EQ(p[2].Array()[2], VarArrayOf({A("每页打印签核"), false, "S01", "", "", ""}));
  EXPECT_EQ(p[2].Array()[3], VarArrayOf({A("每页打印页脚"), true, "", "", "", ""}));
  EXPECT_EQ(p[2].Array()[4], VarArrayOf({1, A("公历 YYYYMMDD")}));
  EXPECT_EQ(p[2].Array()[5].ToAnsi(), "20240601");

  // The list is a run of control.property entries, each ended by ";". chkView is left out of it.
  form->ListStateControls();
  EXPECT_TRUE(Has(form->StateControls, "ed01.text;"));
  EXPECT_TRUE(Has(form->StateControls, "edNoteID.text;chkNoteEPPrint.checked;edNote1.text;"));
  EXPECT_TRUE(Has(form->StateControls, "chkSignInEPPrint.checked;"));
  EXPECT_FALSE(Has(form->StateControls, "chkView"));
}

// A freed component leaves no dangling field: the fields follow their components, and the hooks
// skip the buttons that are gone.
TEST(TfrmBaseRpt, FieldsOfFreedComponentsBecomeNull) {
  Fixture f;
  auto form = f.Dialog();
  delete form->btnNote.Get();
  delete form->btnQuery.Get();
  delete form->btnWebDesign.Get();
  EXPECT_EQ(form->btnNote.Get(), nullptr);
  EXPECT_EQ(form->btnQuery.Get(), nullptr);
  EXPECT_EQ(form->btnWebDesign.Get(), nullptr);
  EXPECT_NE(form->btnDesign.Get(), nullptr);
  // Neither the layout nor either periodic switch may touch the freed buttons. After switching
  // twice, btnDesign is enabled only when the server is local.
  form->LayoutSystemPage();
  form->btnPeriod->Click();
  form->btnPeriod->Click();
  EXPECT_EQ(form->btnDesign->Enabled(), form->LocalServer());
}

TEST(TfrmBaseRpt, DateTypesFollowTheCompanySettings) {
  struct Case {
    const char* sys001;
    const char* sys026;
    int items, chosen;
  } cases[] = {{"4", "1", 5, 3}, {"x", "1", 5, 0}, {"2", "2", 3, 1}, {"5", "2", 3, 0}};
  for (const Case& c : cases) {
    Fixture f;
    // Bounds 0..1 in both dimensions: the first index is name or value, and the second index is
    // the setting.
    VarArray settings(0, 1, 0, 1);
    settings.At(0, 0) = Variant(u"Sys001");
    settings.At(1, 0) = Variant(os::Utf8ToWide(c.sys001));
    settings.At(0, 1) = Variant(u"SYS026");
    settings.At(1, 1) = Variant(os::Utf8ToWide(c.sys026));
    f.env.host.counter->Returns("GetSysInfo", Variant(settings));
    auto form = f.Dialog();
    EXPECT_EQ(form->cboDateType->Items()->Count(), c.items) << c.sys001 << "/" << c.sys026;
    EXPECT_EQ(form->cboDateType->ItemIndex(), c.chosen) << c.sys001 << "/" << c.sys026;
  }
}

TEST(TfrmBaseRpt, ClearingTheLastOutputChoiceKeepsTheFlags) {
  Fixture f;
  auto form = f.Dialog();
  // Unchecking the only checked output is refused: message I;000005, the box stays checked and the
  // flags stay 1.
  form->chkView->Click();  // the only one checked
  EXPECT_TRUE(Has(form->MessageIds(), "I;000005"));
  EXPECT_EQ(form->OutputFlags(), 1);
  EXPECT_TRUE(form->chkView->Checked());
  form->chkHTML->Click();
  form->chkView->Click();
  EXPECT_EQ(form->OutputFlags(), 2);
}

TEST(TfrmBaseRpt, FooterAndSignOffDefaultsAndCodeChecks) {
  {
    Fixture f;  // no row: both blocks editable
    auto form = f.Dialog();
    EXPECT_FALSE(form->edNoteID->ReadOnly());
    EXPECT_TRUE(form->btnSignIn->Enabled());
  }
  Fixture f;
  // The row holds the footer (ID, two flags, three lines) and then the sign-off in the same shape.
  // With N,Y the footer is locked; with Y,N the sign-off stays editable.
  f.noteRow = VarArrayOf(
      {u"N01", u"N", u"Y", u"f1", u"f2", u"f3", u"S01", u"Y", u"N", u"s1", u"s2", u"s3"});
  auto form = f.Dialog();
  EXPECT_EQ(form->edNote2->Text(), "f2");
  EXPECT_EQ(form->edSignIn3->Text(), "s3");
  EXPECT_TRUE(form->edNote1->ReadOnly());
  EXPECT_FALSE(form->btnNote->Enabled());
  EXPECT_FALSE(form->edSignInID->ReadOnly());

  // The form is shown and its page activated because OnExit only fires when focus really moves
  // between visible controls.
  form->Show();
  form->pgOption->SetActivePage(form->tsOption2);
  form->edSignInID->SetFocus();
  form->edSignInID->SetText("N02");
  form->edSignIn1->SetFocus();
  EXPECT_EQ(form->edSignInID->Text(), "N02");
  EXPECT_EQ(form->edSignIn1->Text(), "line 1");

  form->edSignInID->SetFocus();
  // An unknown code warns W;000004 naming R100236, clears the ID and its lines, and puts focus
  // back on the ID edit.
  form->edSignInID->SetText("ZZ");
  form->edSignIn2->SetFocus();
  EXPECT_TRUE(Has(form->MessageIds(), "W;000004"));
  EXPECT_TRUE(Has(form->MessageTexts(), "R100236"));
  EXPECT_EQ(form->edSignInID->Text(), "");
  EXPECT_EQ(form->edSignIn1->Text(), "");
  EXPECT_EQ(form->ActiveControl(), form->edSignInID);

  // F2 picks a footer text through the lookup window.
  f.env.host.lookup->Returns("F2GetData", VarArrayOf({u"N09", u"name", u"l1", u"l2", u"l3"}));
  // The lookup answers code, name and three lines. The ID edit takes the code and the three edits
  // take the lines.
  form->DispatchHook(dialog::kHookHandleF2Key, dialog::kKeyF2, form->edSignInID);
  EXPECT_EQ(form->edSignInID->Text(), "N09");
  EXPECT_EQ(form->edSignIn3->Text(), "l3");
  EXPECT_EQ(f.env.host.lookup->LastArgs("F2GetData")[0].Array()[2], VarArrayOf({"2"}));
}

TEST(TfrmBaseRpt, DirectQueryFlagOfTheRegisterSurvivesThePeriodicSwitch) {
  Fixture f(/*blockQuery=*/true);
  auto form = f.Dialog();
  form->Show();
  EXPECT_FALSE(form->btnQuery->Enabled());
  EXPECT_TRUE(form->btnDesign->Enabled());
  // The periodic mode disables btnWebDesign. Switching back restores it but keeps btnQuery off,
  // because the register blocks direct queries.
  form->btnPeriod->Click();
  EXPECT_FALSE(form->btnWebDesign->Enabled());
  form->btnPeriod->Click();
  EXPECT_FALSE(form->btnQuery->Enabled());
  EXPECT_TRUE(form->btnDesign->Enabled());
  EXPECT_TRUE(form->btnWebDesign->Enabled());
}

TEST(TfrmBaseRpt, BackgroundProcessingSendsWideTexts) {
  Fixture f;
  auto form = f.Dialog();
  form->Show();
  form->ed01->SetText(A("螺丝"));
  // The package goes to Request with every text as a wide string. The job number from Request
  // appears in I;000004, and the dialog closes with ResultCode 1.
  form->btnOk->Click();
  const Variant package = f.env.server->LastArgs("Request")[0];
  const Variant& item = package.Array()[2].Array()[1];
  ASSERT_TRUE(item.IsWide());
  EXPECT_EQ(item.Wide(), u"螺丝");
  EXPECT_EQ(package.Array()[1].Array()[1].Array()[0].Wide(), u"品号");
  EXPECT_TRUE(Has(form->MessageIds(), "I;000004;2024050100012"));
  EXPECT_EQ(form->ResultCode, 1);
  EXPECT_FALSE(form->Visible());

  // A refused job keeps the dialog open with the server's reason.
  auto second = f.Dialog();
  second->Show();
  // Scripted after the second dialog exists. Any answer other than a job number is taken as a
  // refusal, and the reason comes from ErrorDescript.
  f.env.server->Returns("Request", Variant(u"error"));
  second->btnOk->Click();
  EXPECT_TRUE(Has(second->MessageIds(), "E;000013;no queue"));
  EXPECT_EQ(second->ResultCode, 0);
  EXPECT_TRUE(second->Visible());
}

// Over a Big5 database the option texts and values went to Big5 (ConvertToDatabase) and are sent
// as wide texts decoded from it; the environment stays a system text.
TEST(TfrmBaseRpt, PackageOfABig5DatabaseIsSentFromBig5) {
  Fixture f(false, false, "936", "950");
  auto form = f.Dialog();
  form->ed01->SetText(A("螺丝"));
  form->btnOk->Click();
  const Variant sent = f.env.server->LastArgs("Request")[0];
  // The simplified characters typed by the user come back as their traditional form, because they
  // passed through Big5.
  EXPECT_EQ(sent.Array()[2].Array()[1].Wide(), u"螺絲");
  EXPECT_EQ(sent.Array()[1].Array()[1].Array()[0].Wide(), u"品號");
  EXPECT_EQ(sent.Array()[0].Array()[1].Wide(), u"PXQR07");
}

TEST(TfrmBaseRpt, DirectQueryRunsTheServerLibrary) {
  {
    Fixture f(false, /*noLog=*/true);
    auto form = f.Dialog();
    form->SetExtName("a");
    form->btnQuery->Click();
    EXPECT_EQ(f.env.server->CallCount("Request1"), 0);
    // With logging off no job is requested, so the first field is empty and the sequence field is
    // only 0001. The ext name "a" is stored upper-cased.
    EXPECT_EQ(f.RunLog(), "|A|C01|796|DS1|[5]|1|R|0001|5|1|936\n");
    ASSERT_FALSE(f.Boxes().empty());
    // The library's message as it gave it, without the message list's separator.
    EXPECT_EQ(f.Boxes().back().Request.Text, "done ");
    EXPECT_TRUE(form->btnQuery->Enabled());
  }
  Fixture f;
  auto form = f.Dialog();
  form->btnQuery->Click();
  EXPECT_EQ(f.env.server->LastArgs("Request1")[1].Wide(), u"WS01");
  // With logging on, the job number leads the record and the sequence field grows from 0001 to
  // 202405010001.
  EXPECT_EQ(f.RunLog(), "2024050100013||C01|796|DS1|[5]|1|R|202405010001|5|1|936\n");
  // A run that raises: its reason is shown.
  form->SetExtName("fail");
  form->btnQuery->Click();
  EXPECT_TRUE(Has(f.Boxes().back().Request.Text, "refused"));
  EXPECT_TRUE(form->btnQuery->Enabled());
  // Without the library the user is told so, instead of nothing happening.
  fs::remove(f.library());
  form->btnQuery->Click();
  EXPECT_TRUE(Has(f.Boxes().back().Request.Text, "PXQR07S.so"));
}

TEST(TfrmBaseRpt, OutOfDateLibraryIsReplacedBeforeTheRun) {
  Fixture f;
  // The installed library is older than the host's description; the update source has the
  // newer one (the test library) as an archive.
  const std::string current = ReadFile(f.library());
  WriteFile(f.library(), "old");
  // Backdated by 400 days, so the host's Modify time is newer and the dialog fetches the archive
  // from the AutoUpdate source.
  fs::last_write_time(f.library(), fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
  WriteFile(f.dir / "source" / "pkg" / "pxqr07s.so.zip",
            ntdownload::testing::ZipBytes({{"pxqr07s.so", current}}));
  pxq::testing::WriteRegistryKey(std::getenv("PXQ_REGISTRY_ROOT"), "Software\\HRVT\\Balcroft",
                                 "GoAhead=1\n");
  const config::TCorvaneIniC client;
  std::string profile = ReadFile(fs::path(client.IniFileName));
  WriteFile(fs::path(client.IniFileName),
            profile + "[AutoUpdate]\nSource=file://" + (f.dir / "source").string() + "\n");
  f.env.host.app->Returns(
      "GetFileList", Variant(u"<Path>D:\\Pkg\\PXQR07S.so</Path><Modify>2099-05-01 10:00</Modify>"));
  auto form = f.Dialog();
  form->btnQuery->Click();
  // The file list is asked for under the lower-case library name, which is also the name inside
  // the archive.
  EXPECT_EQ(f.env.host.app->LastArgs("GetFileList")[0], VarArrayOf({"pxqr07s.so"}));
  EXPECT_EQ(ReadFile(f.library()), current);
  EXPECT_TRUE(Has(f.RunLog(), "|202405010001|")) << form->MessageTexts();
}

TEST(TfrmBaseRpt, DesignOpensTheJobInTheQueueManager) {
  Fixture f;
  auto manager = ScriptedObject::Create("QueueManager");
  manager->Returns("OpenReport", Variant(2));
  RegisterAutoClass("QueueManagerC.Class1", [manager] { return AutoRef(manager); });
  // Request1 raises, so the design path goes on with the placeholder job "ERROR" and sequence
  // "ERROR0001". The message carries the ErrorDescript text, not the raised one.
  f.env.server->Throws("Request1", "down");
  auto form = f.Dialog();
  form->Show();
  form->btnDesign->Click();
  EXPECT_TRUE(Has(form->MessageIds(), "E;000013;no queue"));
  EXPECT_EQ(manager->LastArgs("OpenReport")[0],
            VarArrayOf({VarArrayOf({"ERROR", "ERROR0001", "796", 5}), "796", true}));
  EXPECT_EQ(f.env.server->LastArgs("UpdateStatus1")[0].ToAnsi(), "ERROR");
  EXPECT_EQ(f.Boxes().back().Request.Text, A("开启报表失败! "));
  EXPECT_EQ(form->RunningWindow(), nullptr);
  EXPECT_TRUE(form->btnDesign->Enabled());
  EXPECT_EQ(f.RunLog(), "");  // no job: nothing for the library

  // Without a queue manager; a registered job is prepared by the library first.
  RegisterAutoClass("QueueManagerC.Class1", nullptr);
  f.env.server->Returns("Request1", Variant(u"2024050100013"));
  form->btnDesign->Click();
  // The same record as a direct query's except the second-to-last field, which is 0 here and 1
  // there.
  EXPECT_EQ(f.RunLog(), "2024050100013||C01|796|DS1|[5]|1|R|202405010001|5|0|936\n");
  EXPECT_EQ(form->ResultCode, 1);
  EXPECT_EQ(f.Boxes().back().Request.Text, A("启动队列管理员失败! "));

  // Mode 3 runs the design path and closes the dialog.
  form->ApplyExternalConditions(Variant());
  EXPECT_TRUE(form->RunWithMode(3));
  // Two earlier design clicks plus the mode-3 run give three Request1 calls.
  EXPECT_EQ(f.env.server->CallCount("Request1"), 3);
  EXPECT_FALSE(form->Visible());
}

TEST(TfrmBaseRpt, WebReportOpensThePageOfTheSite) {
  Fixture f;
  f.site = "http://127.0.0.1:8080";
  // The dialog registers the desktop's browser class when it is created; the test's stand-in
  // replaces it afterwards, so no real browser is started.
  auto form = f.Dialog();
  auto browser = ScriptedObject::Create("Browser");
  browser->Returns("Navigate", Variant());
  RegisterAutoClass(kBrowserClass, [browser] { return AutoRef(browser); });
  form->Show();
  form->SetExtName("A");
  form->btnWebDesign->Click();
  const std::string j = "2024050100013";
  // The address joins the site from CMSMA with the user, company, database, culture, program and
  // ext name. MainTable is the program, the job number, the sequence and the ext name, and SendKey
  // is the fixed clock as digits.
  const std::string url =
      "http://127.0.0.1:8080/Server/ReportView.aspx?UserID=796&CompanyID=C01&DbName=DS1&"
      "Culture=zh-CHS&ReportID=PXQR07&ExtName=A&MainTable=PXQR07" +
      j +
      "202405010001A"
      "&IsPageBreak='N'&SendKey=20240601080509";
  EXPECT_EQ(form->LastWebUrl, url);
  EXPECT_EQ(f.probed, std::vector<std::string>{url});
  EXPECT_EQ(browser->LastArgs("Navigate")[0].ToAnsi(), url);
  EXPECT_EQ(browser->Prop("width").ToInt(), 1024);
  EXPECT_FALSE(browser->Prop("toolbar").ToBool());
  // The library ran with the job kind CR for the web report, and afterwards JobKind is back to R.
  EXPECT_TRUE(Has(f.RunLog(), "|CR|"));
  EXPECT_EQ(form->JobKind, "R");
  EXPECT_TRUE(f.Boxes().empty());

  // The browser object is missing: the shell opens the page.
  RegisterAutoClass(kBrowserClass, nullptr);
  form->btnWebDesign->Click();
  EXPECT_EQ(f.shellOpened, std::vector<std::string>{url});
  // The site does not answer: the reason, and no second message.
  f.probeOk = false;
  form->btnWebDesign->Click();
  ASSERT_EQ(f.Boxes().size(), 1u);
  EXPECT_TRUE(Has(f.Boxes()[0].Request.Text, A("web报表网址配置不正确或无法访问！")));
  // No site in the register: two boxes.
  f.site.clear();
  // Without a CMSMA row there are two boxes: the missing-site text and the general failure.
  form->btnWebDesign->Click();
  ASSERT_EQ(f.Boxes().size(), 3u);
  EXPECT_EQ(f.Boxes()[1].Request.Text,
            "WebReportSiteUrl not Exists, Please Check the table WebReportConfig");
  EXPECT_EQ(f.Boxes()[2].Request.Text, A("开启报表失败! "));
  EXPECT_TRUE(form->btnWebDesign->Enabled());
  // Puts the dialog's own browser class back so that later tests do not see the scripted one.
  RegisterBrowserClass();
}

// The messages of the submission paths in a Big5 interface on a Big5 system, as the dialog
// raises and shows them: the host's catalogue answers in the user's language, the report
// server's reason is the database's (GB2312) text, and the "sFailedReason" text comes from the
// language file; each is converted once.
TEST(TfrmBaseRpt, SubmissionMessagesInABig5Interface) {
  pxq::testing::ScopedCodePage system(950);
  // Turns the expected UTF-8 text into Big5 bytes, the form in which the boxes hold their texts
  // under code page 950.
  auto big5 = [](std::string_view utf8) { return *os::WideToMultiByte(950, os::Utf8ToWide(utf8)); };
  struct Case {
    const char* what;
    std::function<void(Fixture&, TfrmRptTest&)> run;
    std::vector<std::string> boxes;  // UTF-8
  } cases[] = {
      {"background job registered",
       [](Fixture&, TfrmRptTest& form) { form.btnOk->Click(); },
       {"報表作業已提交，作業編號：2024050100012"}},
      {"background job refused",
       [](Fixture& f, TfrmRptTest& form) {
         f.env.server->Returns("Request", Variant(u"ERROR"));
         form.btnOk->Click();
       },
       {"報表作業提交失敗：隊列未啟動"}},
      {"web report of a refused job on a site that does not answer",
       [](Fixture& f, TfrmRptTest& form) {
         f.site = "http://127.0.0.1:8080";
         f.probeOk = false;
         f.env.server->Returns("Request1", Variant(u"ERROR"));
         form.btnWebDesign->Click();
       },
       {"報表作業提交失敗：隊列未啟動",
        "產生或顯示報表失敗! 原因: \r報表作業提交失敗：隊列未啟動; "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f(false, false, "950");
    f.env.installation.InstallLanguageFiles(PXQ_DATA_DIR, "CHT", {"TfrmBaseRpt"});
    // Only I;000004 and E;000013 have formats; any other id comes back as its own text, so a wrong
    // id shows up in the comparison.
    f.env.host.app->On("GetMessage", [](Args& a) {
      const std::string id = a[0].ToAnsi() + ";" + a[1].ToAnsi();
      if (id == "I;000004") return Variant(os::Utf8ToWide("報表作業已提交，作業編號：%s"));
      if (id == "E;000013") return Variant(os::Utf8ToWide("報表作業提交失敗：%s"));
      return Variant(os::Utf8ToWide(id));
    });
    // The reason is given in simplified characters, and the expected boxes show it in traditional
    // characters after conversion.
    f.env.server->Returns("ErrorDescript", Variant(os::Utf8ToWide("队列未启动")));
    auto form = f.Dialog();
    c.run(f, *form);
    std::vector<std::string> shown;
    for (const auto& box : f.Boxes()) shown.push_back(box.Request.Text);
    ASSERT_EQ(shown.size(), c.boxes.size());
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i], big5(c.boxes[i])) << i;
    }
  }
}

// The first folder that holds the file is asked to update it. If none holds it, the S_PKG folder
// is asked when listed, and with a alone, a is asked. A refused update gives no result unless the
// S_PKG folder then succeeds, and an empty list asks nothing.
TEST(ServerLibrary, FoundByTheFolderRule) {
  TempDir dir;
  for (const char* folder : {"a/", "b/", "x_s_pkg/"}) fs::create_directories(dir / folder);
  WriteFile(dir / "b" / "PXQR07S.so", "b");
  const std::string a = (dir / "a").string() + "/", b = (dir / "b").string() + "/",
                    pkg = (dir / "x_s_pkg").string() + "/";
  struct Case {
    std::vector<std::string> folders;
    bool updates;
    std::string found;
    std::vector<std::string> asked;
  } cases[] = {
      {{a, b, pkg}, true, b + "PXQR07S.so", {b + "PXQR07S.so"}},
      // An existing file that cannot be updated: the S_PKG folder fetches it.
      {{a, b, pkg}, false, "", {b + "PXQR07S.so", pkg + "PXQR07S.so"}},
      {{a, pkg}, true, pkg + "PXQR07S.so", {pkg + "PXQR07S.so"}},
      {{a}, true, a + "PXQR07S.so", {a + "PXQR07S.so"}},
      {{}, true, "", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> asked;
    const std::string found = FindServerLibrary(c.folders, "PXQR07", [&](const std::string& file) {
      asked.push_back(file);
      return c.updates;
    });
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(asked, c.asked);
  }
}

TEST(ServerLibrary, RunsAndUnloads) {
  // A 0-based array of kSvrArgCount empty arguments, enough for the library to run.
  VarArray args(0, kSvrArgCount - 1);
  const TServerRun run = RunServerLibrary(PXQ_TEST_SVR_LIBRARY, Variant(args), false);
  EXPECT_TRUE(run.ran);
  EXPECT_EQ(run.messages, u"done ");
  // A path that does not exist is neither loaded nor run, and the call does not raise.
  const TServerRun missing = RunServerLibrary("/nonexistent/PXQR07S.so", Variant(args), false);
  EXPECT_FALSE(missing.ran);
  EXPECT_FALSE(missing.loaded);
}

}  // namespace
}  // namespace pxq::report
