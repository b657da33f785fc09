// The report dialog against the real objects of an installation: the application server's class
// "ReportCounterS.dmReportCounter" in this process on a freshly seeded store, and the purchase-plan
// report's server-side library PXQR07S.so in a work-library folder of the server configuration.
// The host and its services stay scripted.
#include <gtest/gtest.h>

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "appserver/server/in_process.h"
#include "appserver/service/jobs.h"
#include "appserver/store/seed.h"
#include "lib/boundary/host_calls.h"
#include "lib/dialog/test_support.h"
#include "lib/report/base_rpt.h"
#include "lib/report/later_edition.h"
#include "platform/automation/classes.h"
#include "platform/os/codepage.h"
#include "testing/testing.h"

namespace pxq::report {
namespace {

namespace fs = std::filesystem;
using pxq::testing::ReadFile;
using pxq::testing::WriteFile;

// The purchase-plan report's 13 own conditions, all open except the factory (ed02).
class TfrmPlanRpt : public TfrmBaseRpt {
  PXQ_CLASS(TfrmPlanRpt)
 public:
  explicit TfrmPlanRpt(vcl::TComponent* owner) : TfrmBaseRpt(owner) { SetName("frmPxqr07"); }
  vcl::TEdit* ed02 = nullptr;

 protected:
  void DescribeProgram() override {
    TfrmBaseRpt::DescribeProgram();
    SetOwnOptionCount(13);
  }
  bool FillOptionTexts(VarArray& texts, int n) override {
    const bool ok = TfrmBaseRpt::FillOptionTexts(texts, n);
    for (int i = 1; i <= n; ++i) texts[i] = VarArrayOf({os::Ansi("条件"), "ed02"});
    return ok;
  }
  bool FillOptionInfo(VarArray& info, int n) override {
    SetExtName("A");
    const bool ok = TfrmBaseRpt::FillOptionInfo(info, n);
    const Variant open = VarArrayOf({"\x04", "", ""});
    for (int i : {1, 3, 4, 5, 6, 7, 8}) info[i] = open;
    info[2] = Variant(ed02->Text());
    info[9] = VarArrayOf({3, "all"});
    info[10] = VarArrayOf({1, "item"});
    for (int i : {11, 12, 13}) info[i] = Variant("N");
    return ok;
  }
  void DoCreate() override {
    ed02 = dynamic_cast<vcl::TEdit*>(FindComponent("ed02"));
    TfrmBaseRpt::DoCreate();
  }
};

PXQ_REGISTER_CLASS(TfrmPlanRpt, TfrmBaseRpt)
void TfrmPlanRpt::DefineClass(vcl::TClassBuilder<TfrmPlanRpt>& c) {
  c.Description(R"(
inherited frmPxqr07: TfrmPlanRpt
  inherited pgOption: TPageControl
    inherited tsOption1: TTabSheet
      object ed02: TEdit
        Left = 8
        Top = 8
      end
    end
  end
end
)");
}

// One installation for the whole suite: the in-process application server keeps the store it
// opened first. Its server configuration lists two work-library folders; the library lies in
// the second, S_PKG. The in-process server serves the web report site on a port of its own.
class LiveReport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new pxq::testing::TempDir();
    const fs::path root = dir->path();
    webPort = pxq::testing::FreeLoopbackPort();
    registry = new pxq::testing::ScopedEnv("PXQ_REGISTRY_ROOT", (root / "registry").string());
    pxq::testing::WriteRegistryKey(
        root / "registry", "Software\\NTQ\\Corvane",
        "ClientPath=" + root.string() + "/\nServerPath=" + root.string() + "/\nProfileType=0\n");
    WriteFile(root / "CorvaneC.ini",
              "[CodePage]\nUICodePage=936\nDBCodePage=936\n"
              "[Server Information]\nComputerName=127.0.0.1\nServerPort=211\n");
    WriteFile(root / "CorvaneS.ini",
              "[CodePage]\nUICodePage=936\nDBCodePage=936\n[DBE Setting]\nMainDBType=SQLITE\n"
              "MainDBName=Data/erp.db\n[AppServer]\nInProcessRunner=0\nWebPort=" +
                  std::to_string(webPort) + "\n[WorkDLLPath]\nLib=Lib/\nPkg=S_PKG/\n");
    fs::create_directories(root / "Lib");
    fs::create_directories(root / "S_PKG");
    fs::copy_file(PXQR07S_LIBRARY, root / "S_PKG" / "PXQR07S.so");
    fs::create_directories(root / "Data");
    store.file = root / "Data" / "erp.db";
    appserver::DemoOptions demo;
    demo.company = "C01";
    demo.planLines = 40;
    appserver::SeedDemo(*appserver::OpenStore(store), demo);
  }
  static void TearDownTestSuite() {
    delete registry;
    delete dir;
  }

  void SetUp() override {
    appserver::RegisterInProcessServer();
    appserver::SetInProcessIdentity({"U01", "C01", false});  // as the host of U01 does
    host.validator->On("CheckValue", [](Args& a) {
      if (a[0].ToAnsi() != "ADMMB") return Variant(false);
      a[4] = VarArrayOf({u"PXQR07", u"", u"", u"N", u"Y"});  // direct query allowed, log wanted
      return Variant(true);
    });
  }
  void TearDown() override { RegisterAutoClass(boundary::host::kAppServerClass, nullptr); }

  std::unique_ptr<TfrmPlanRpt> Dialog() {
    std::unique_ptr<TfrmPlanRpt> form(options::CreateDialog<TfrmPlanRpt>(LaterReportEdition()));
    form->WorkstationName = [] { return std::string("WS01"); };
    form->SetModulePath("/opt/corvane/C_PKG/PXQR07C.DLL");
    form->SetHostApp(host.App());
    EXPECT_TRUE(form->InitFromHost(VarArrayOf({"U01", "C01", "C01", 0, ""})))
        << form->MessageIds() << form->MessageTexts();
    EXPECT_TRUE(form->LocalServer());
    form->edPrintDate->SetText("2024/06/01");
    form->ed02->SetText("F01");
    form->Show();
    return form;
  }
  static appserver::JobInfo Job(const std::string& id) {
    auto found = appserver::FindJob(*appserver::OpenStore(store), id);
    EXPECT_TRUE(found) << id;
    return found.value_or(appserver::JobInfo{});
  }
  // The report files of a job: <installation>/Reports/C01/PXQR07<job><report number>A<ext>.
  static fs::path ReportFile(const std::string& job, const std::string& ext) {
    return dir->path() / "Reports" / "C01" /
           ("PXQR07" + job + appserver::ReportNumber(job) + "A" + ext);
  }
  // A file of the job's run: the report file's name, "_" and the run's stamp, then <ext>; empty
  // when there is none.
  static fs::path RunFile(const std::string& job, const std::string& ext) {
    const std::string stem = ReportFile(job, "_").filename().string();
    std::error_code ec;
    for (const auto& f : fs::directory_iterator(dir->path() / "Reports" / "C01", ec)) {
      const std::string name = f.path().filename().string();
      if (name.rfind(stem, 0) == 0 && name.size() > ext.size() &&
          name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
        return f.path();
    }
    return {};
  }
  const std::vector<vcl::THeadlessBackend::ShownBox>& Boxes() { return app->Boxes(); }

  static pxq::testing::TempDir* dir;
  static pxq::testing::ScopedEnv* registry;
  static appserver::StoreConfig store;
  static int webPort;
  vcl::testing::HeadlessApp app;
  dialog::testing::FakeHost host;
};

pxq::testing::TempDir* LiveReport::dir = nullptr;
pxq::testing::ScopedEnv* LiveReport::registry = nullptr;
appserver::StoreConfig LiveReport::store;
int LiveReport::webPort = 0;

TEST_F(LiveReport, BackgroundJobIsQueuedByTheServer) {
  auto form = Dialog();
  form->chkHTML->Click();
  form->btnOk->Click();
  ASSERT_EQ(form->ResultCode, 1) << form->MessageIds() << form->MessageTexts();
  const std::string job = form->ResultData.ToAnsi();
  EXPECT_EQ(job.size(), 13u);
  EXPECT_NE(form->MessageIds().find("I;000004;" + job), std::string::npos);
  const appserver::JobInfo info = Job(job);
  EXPECT_EQ(info.status, "W");
  EXPECT_EQ(info.user, "U01");
  EXPECT_EQ(info.program, "PXQR07");
  // The stored package is the dialog's: output flags, the factory, the Chinese option texts.
  const Variant package = appserver::JobPackage(*appserver::OpenStore(store), job);
  EXPECT_EQ(appserver::JobOutputFlags(*appserver::OpenStore(store), job), 3);
  EXPECT_EQ(package.Array()[2].Array()[2].ToAnsi(), "F01");
  EXPECT_EQ(os::AnsiToUtf8(package.Array()[1].Array()[1].Array()[0].ToAnsi()), "条件");
}

TEST_F(LiveReport, DirectQueryRunsTheInstalledLibrary) {
  auto form = Dialog();
  form->chkHTML->Click();
  form->btnQuery->Click();
  const auto jobs = appserver::ListJobs(*appserver::OpenStore(store), "U01", 1);
  ASSERT_EQ(jobs.size(), 1u);
  const std::string job = jobs.front().id;
  EXPECT_EQ(jobs.front().workstation, "WS01");
  EXPECT_EQ(jobs.front().status, "P");
  // "生成报表" and "可供网页浏览": the PDF, the workbook, the CSV and the page, named for the run.
  for (const char* ext : {".pdf", ".xlsx", ".csv", ".html"})
    EXPECT_FALSE(RunFile(job, ext).empty()) << ext << " " << form->MessageTexts();
  // Every plan line of factory F01, the one condition the dialog set, and no other.
  const std::string csv = ReadFile(RunFile(job, ".csv"));
  const auto f01 = appserver::OpenStore(store)->Query(
      "SELECT COUNT(*) FROM LRPLB WHERE COMPANY = ? AND LB005 = ?",
      {Variant("C01"), Variant("F01")});
  const long lines = std::count(csv.begin(), csv.end(), '\n') - 1;
  EXPECT_GT(lines, 0);
  EXPECT_EQ(lines, appserver::Int(f01.at(0).at(0)));
  // The library's messages are shown, one a line without the list's separators; they name the
  // report file.
  ASSERT_FALSE(Boxes().empty());
  const std::string& shown = Boxes().back().Request.Text;
  EXPECT_NE(shown.find(RunFile(job, ".pdf").filename().string()), std::string::npos) << shown;
  EXPECT_EQ(shown.find(';'), std::string::npos) << shown;
  EXPECT_NE(shown.back(), '\n') << shown;
  EXPECT_TRUE(form->btnQuery->Enabled());
}

TEST_F(LiveReport, DesignPreparesTheJobAndReportsItsStatus) {
  auto manager = ScriptedObject::Create("QueueManager");
  manager->Returns("OpenReport", Variant(0));
  RegisterAutoClass("QueueManagerC.Class1", [manager] { return AutoRef(manager); });
  auto form = Dialog();
  form->btnDesign->Click();
  RegisterAutoClass("QueueManagerC.Class1", nullptr);
  ASSERT_EQ(form->ResultCode, 1) << form->MessageIds() << form->MessageTexts();
  const std::string job = form->ResultData.ToAnsi();
  // UpdateStatus1 handed the library's messages to the server: the prepared job is done.
  EXPECT_EQ(Job(job).status, "D");
  const auto messages = appserver::JobMessages(*appserver::OpenStore(store), job);
  ASSERT_FALSE(messages.empty());
  // The run's report, named in its messages.
  ASSERT_FALSE(RunFile(job, ".pdf").empty());
  EXPECT_NE(messages.back().text.find(RunFile(job, ".pdf").filename().string()), std::string::npos)
      << messages.back().text;
  EXPECT_TRUE(fs::exists(ReportFile(job, ".json")));
  EXPECT_EQ(manager->LastArgs("OpenReport")[0],
            VarArrayOf({VarArrayOf({Variant(job), Variant(appserver::ReportNumber(job)), "U01", 5}),
                        "U01", true}));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(form->btnDesign->Enabled());
}

// The web path against the site the in-process server serves: the dialog's probe reaches it, the
// page goes to the desktop's opener (a stand-in xdg-open on PATH that records the address), and
// the address shows the job's report once its user has signed in.
TEST_F(LiveReport, WebReportIsServedByTheInProcessServerAndOpened) {
  const std::string site = "http://127.0.0.1:" + std::to_string(webPort);
  host.validator->On("CheckValue", [site](Args& a) {
    if (a[0].ToAnsi() == "ADMMB") {
      a[4] = VarArrayOf({u"PXQR07", u"", u"", u"N", u"Y"});
      return Variant(true);
    }
    if (a[0].ToAnsi() != "CMSMA") return Variant(false);
    a[4] = VarArrayOf({Variant(site)});
    return Variant(true);
  });
  const fs::path bin = dir->path() / "bin", opened = dir->path() / "opened.txt";
  fs::create_directories(bin);
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\necho \"$1\" >> '" << opened.string() << "'\n";
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  pxq::testing::ScopedEnv path("PATH", bin.string() + ":" + std::getenv("PATH"));

  auto form = Dialog();
  form->btnWebDesign->Click();
  ASSERT_EQ(form->ResultCode, 1) << form->MessageIds() << form->MessageTexts();
  EXPECT_TRUE(Boxes().empty()) << (Boxes().empty() ? "" : Boxes().front().Request.Text);
  const std::string job = form->ResultData.ToAnsi();
  ASSERT_EQ(form->LastWebUrl.rfind(site + "/Server/ReportView.aspx?UserID=U01&", 0), 0u)
      << form->LastWebUrl;
  EXPECT_EQ(ReadFile(opened), form->LastWebUrl + "\n");
  EXPECT_TRUE(fs::exists(ReportFile(job, ".json")));

  httplib::Client client("127.0.0.1", webPort);
  const std::string page = form->LastWebUrl.substr(site.size());
  auto anonymous = client.Get(page);
  ASSERT_TRUE(anonymous);
  EXPECT_EQ(anonymous->status, 303);
  auto signIn = client.Post(
      "/Server/Login",
      httplib::Params{{"UserID", "U01"}, {"CompanyID", "C01"}, {"Password", "demo-U01"}});
  ASSERT_TRUE(signIn);
  ASSERT_EQ(signIn->status, 303) << signIn->body;
  const std::string cookie = signIn->get_header_value("Set-Cookie");
  auto report = client.Get(page, httplib::Headers{{"Cookie", cookie.substr(0, cookie.find(';'))}});
  ASSERT_TRUE(report);
  EXPECT_EQ(report->status, 200);
  EXPECT_NE(report->body.find("ITEM-"), std::string::npos);
}

}  // namespace
}  // namespace pxq::report
