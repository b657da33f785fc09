// The pxhost program end to end: a fresh installation, a plug-in run unattended with its JSON
// outcome, and the exit status and message of every way a run can fail.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "PXQR07S/queue_manager/queue_manager.h"
#include "appserver/service/jobs.h"
#include "appserver/testing/test_stores.h"
#include "appserver/web/web_report.h"
#include "testing/testing.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out;  // standard output and standard error
};

// `environment` is put before the command, e.g. "PATH=/dir:$PATH".
Outcome Pxhost(const std::string& arguments, const std::string& environment = "") {
  Outcome o;
  FILE* pipe = ::popen(
      (environment + " " + std::string(PXHOST_FILE) + " " + arguments + " 2>&1").c_str(), "r");
  if (!pipe) return o;
  std::array<char, 4096> buffer{};
  size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    o.out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

// A demo installation made by `pxhost init` on either engine, once a test program (PostgreSQL:
// a fresh database of the tests' cluster, `init --pg`). `error` says why it could not be made;
// `skip` that PostgreSQL is not available here.
struct Demo {
  pxq::testing::TempDir dir;
  std::string install, error, skip;
  pxq::appserver::StoreConfig store;
};
Demo& DemoOn(const std::string& engine) {
  static std::map<std::string, std::unique_ptr<Demo>> demos;
  std::unique_ptr<Demo>& demo = demos[engine];
  if (demo) return *demo;
  demo = std::make_unique<Demo>();
  demo->install = (demo->dir.path() / "demo").string();
  const auto config = pxq::appserver::testing::FreshStore(engine, demo->dir.path(), demo->skip);
  if (!config) return *demo;
  std::string pg;
  if (engine == "postgresql") {
    demo->store = *config;
    pg = " --pg '" + config->conninfo + "'";
  } else {
    demo->store = {"sqlite", fs::path(demo->install) / "Data" / "erp.db", ""};
  }
  const Outcome init = Pxhost("init " + demo->install + pg);
  if (init.status != 0) demo->error = init.out;
  return *demo;
}

// The tests of one installation; PxhostStoreTest runs them on either engine.
class PxhostTest : public ::testing::Test {
 protected:
  void SetUp() override { Prepare("sqlite"); }
  void Prepare(const std::string& engine) {
    demo_ = &DemoOn(engine);
    if (!demo_->skip.empty()) GTEST_SKIP() << demo_->skip;
    ASSERT_TRUE(demo_->error.empty()) << demo_->error;
  }
  const fs::path& Dir() const { return demo_->dir.path(); }
  std::string Install() const { return demo_->install; }
  std::string Conditions(const std::string& json) const {
    static int n = 0;
    const fs::path file = Dir() / ("conditions" + std::to_string(++n) + ".json");
    std::ofstream(file) << json;
    return file.string();
  }
  std::string Run(const std::string& plugin, const std::string& conditions) const {
    return "run " + plugin + " --install " + Install() + " --conditions " + conditions + " --json";
  }
  Demo* demo_ = nullptr;
};

class PxhostStoreTest : public PxhostTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override { Prepare(GetParam()); }
};

TEST_P(PxhostStoreTest, RunsAPluginUnattendedAndPrintsTheOutcomeAsJson) {
  const Outcome o = Pxhost(Run(PXQ_TEST_PLUGIN_FILE, Conditions(R"({"mode": 2})")));
  // The test dialog takes no component values: nothing is submitted, so the status is 1.
  EXPECT_EQ(o.status, 1) << o.out;
  const auto json = nlohmann::json::parse(o.out);
  EXPECT_EQ(json["resultCode"], 0);
  EXPECT_EQ(json["applied"], 0);
  EXPECT_TRUE(json["job"].is_null());
  EXPECT_TRUE(json["package"].is_null());
  EXPECT_TRUE(json["messages"].is_array());
}

// The purchase-plan plug-in of the fresh installation, with its application server, job runner
// and server-side report library: a background job and a direct query.
constexpr char kPlanValues[] =
    R"("values": [["ed02.text", "F01"], ["cbo09.itemindex", "2"], ["chk11.checked", "True"]])";

TEST_P(PxhostStoreTest, BackgroundJobIsRegisteredAndRunByTheRunner) {
  const Outcome o = Pxhost(
      Run("PXQR07", Conditions(std::string(R"({"mode": 2, )") + kPlanValues + "}")) + " --wait 90");
  ASSERT_EQ(o.status, 0) << o.out;
  const auto json = nlohmann::json::parse(o.out);
  EXPECT_EQ(json["resultCode"], 1);
  ASSERT_TRUE(json["job"].is_string());
  EXPECT_EQ(json["resultData"], json["job"]);
  EXPECT_EQ(json["package"][0][0], "PXQR07");   // environment: program code
  EXPECT_EQ(json["package"][1][1][1], "ed02");  // option texts: the factory's control
  EXPECT_EQ(json["package"][2][1], "F01");      // option info: the factory
  // Recorded silently, as the dialog raised it and as a user would read it.
  ASSERT_EQ(json["messages"].size(), 1u) << o.out;
  const std::string job = json["job"];
  EXPECT_EQ(json["messages"][0]["id"], "I;-000004;" + job);
  const std::string text = json["messages"][0]["text"];
  EXPECT_NE(text.find(job), std::string::npos) << text;
  EXPECT_EQ(text.find("%s"), std::string::npos) << text;
  EXPECT_EQ(json["jobStatus"]["status"], "D");
  ASSERT_FALSE(json["jobStatus"]["outputs"].empty());
  for (const auto& file : json["jobStatus"]["outputs"]) {
    EXPECT_TRUE(fs::exists(file.get<std::string>())) << file;
  }
}

TEST_P(PxhostStoreTest, DirectQueryProducesItsReportFiles) {
  const Outcome o = Pxhost(
      Run("PXQR07", Conditions(std::string(R"({"mode": 4, )") + kPlanValues + "}")) + " --wait 30");
  ASSERT_EQ(o.status, 0) << o.out;
  const auto json = nlohmann::json::parse(o.out);
  ASSERT_TRUE(json["job"].is_string()) << o.out;  // the program wants a log of direct queries
  std::set<std::string> kinds;
  for (const auto& file : json["jobStatus"]["outputs"]) {
    const fs::path path = file.get<std::string>();
    EXPECT_TRUE(fs::exists(path)) << path;
    EXPECT_GT(fs::file_size(path), 0u) << path;
    kinds.insert(path.extension().string());
  }
  // "生成报表" (on in the demo) gives the PDF, the workbook and the CSV; the page for web viewing
  // only comes with "可供网页浏览" (off).
  EXPECT_EQ(kinds, (std::set<std::string>{".csv", ".pdf", ".xlsx"})) << o.out;
}

// The design path: the runner prepares the job's report, the job queue manager opens its PDF
// with the desktop's handler (here a stand-in that records what it was given), and the
// company's web report site shows the same job's report at the address the dialog builds.
TEST_P(PxhostStoreTest, DesignedReportIsOpenedAndAnsweredByTheWebReportSite) {
  const fs::path bin = Dir() / "bin";
  const fs::path opened = Dir() / "opened.txt";
  fs::create_directories(bin);
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\necho \"$1\" >> '" << opened.string() << "'\n";
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const Outcome o = Pxhost(
      Run("PXQR07", Conditions(std::string(R"({"mode": 3, )") + kPlanValues + "}")) + " --wait 30",
      "PATH='" + bin.string() + "':\"$PATH\"");
  ASSERT_EQ(o.status, 0) << o.out;
  const auto json = nlohmann::json::parse(o.out);
  EXPECT_EQ(json["resultCode"], 1);
  fs::path document;
  for (const auto& file : json["jobStatus"]["outputs"])
    if (fs::path(file.get<std::string>()).extension() == ".json")
      document = file.get<std::string>();
  ASSERT_FALSE(document.empty()) << o.out;
  std::string line;
  std::getline(std::ifstream(opened), line);
  // The run's PDF: named for the job's report and the run.
  EXPECT_EQ(fs::path(line).parent_path(), document.parent_path()) << line;
  EXPECT_EQ(fs::path(line).stem().string().rfind(document.stem().string() + "_", 0), 0u) << line;
  EXPECT_EQ(fs::path(line).extension(), ".pdf") << line;

  pxq::appserver::WebReportOptions options;
  options.reportsRoot = fs::path(Install()) / "Reports";
  options.openStore = pxq::appserver::MakeStoreFactory(demo_->store);
  options.authenticate = [](const pxq::appserver::Credentials& c) {
    return pxq::appserver::SessionIdentity{c.user, c.company, false};
  };
  pxq::appserver::WebReportSite site(options);
  ASSERT_TRUE(site.Start()) << site.Error();
  httplib::Client client("127.0.0.1", site.Port());
  const std::string company = document.parent_path().filename().string();
  auto signIn =
      client.Post("/Server/Login", httplib::Params{{"UserID", "U01"}, {"CompanyID", company}});
  ASSERT_TRUE(signIn);
  const std::string cookie = signIn->get_header_value("Set-Cookie");
  client.set_default_headers({{"Cookie", cookie.substr(0, cookie.find(';'))}});
  auto url = [&](const std::string& mainTable) {
    return "/Server/ReportView.aspx?UserID=U01&CompanyID=" + company +
           "&DbName=SDTest60&Culture=zh-CHS&ReportID=PXQR07&ExtName=A&MainTable=" + mainTable +
           "&IsPageBreak='N'&SendKey=20240601080509";
  };
  auto page = client.Get(url(document.stem().string()));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200) << page->body;
  EXPECT_NE(page->body.find("ITEM-"), std::string::npos);
  auto unknown = client.Get(url("PXQR072099010199999209901010001A"));
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 403) << unknown->body;
}

// The notification table after a background job that tells its user when it is done: the
// runner recorded the message to the user, and pxhost shows it.
TEST_P(PxhostStoreTest, NotificationsOfAFinishedJobAreShown) {
  const Outcome o = Pxhost(Run("PXQR07", Conditions(R"({"mode": 2, "values": [)"
                                                    R"(["ed02.text", "F01"], )"
                                                    R"(["chk11.checked", "True"], )"
                                                    R"(["chkNotify.checked", "True"]]})")) +
                           " --wait 90");
  ASSERT_EQ(o.status, 0) << o.out;
  const std::string job = nlohmann::json::parse(o.out)["job"];

  const Outcome json = Pxhost("notifications --install " + Install() + " --json");
  ASSERT_EQ(json.status, 0) << json.out;
  std::vector<nlohmann::json> rows;
  for (const auto& row : nlohmann::json::parse(json.out))
    if (row["job"] == job) rows.push_back(row);
  ASSERT_EQ(rows.size(), 1u) << json.out;
  EXPECT_EQ(rows[0]["recipient"], "U01");
  EXPECT_EQ(rows[0]["channel"], "MSG");
  EXPECT_EQ(rows[0]["address"], "U01");
  // Waiting, or already in the user's inbox when the sender's pass came before the exit.
  EXPECT_TRUE(rows[0]["status"] == "N" || rows[0]["status"] == "Y") << rows[0];
  EXPECT_EQ(rows[0]["reason"], "");
  EXPECT_EQ(rows[0]["subject"], "Report PXQR07, job " + job + ": done (run 1)");
  EXPECT_EQ(rows[0]["time"].get<std::string>().size(), 19u) << rows[0]["time"];

  const Outcome text = Pxhost("notifications --install " + Install());
  ASSERT_EQ(text.status, 0) << text.out;
  EXPECT_EQ(text.out.rfind("TIME", 0), 0u) << text.out;
  const std::string line = rows[0]["time"].get<std::string>() + "  U01";
  EXPECT_NE(text.out.find(line), std::string::npos) << text.out;
  EXPECT_NE(text.out.find(rows[0]["subject"].get<std::string>()), std::string::npos) << text.out;
}

// A periodic purchase-plan job through the job queue commands: listed, stopped (the runner leaves
// it although it is due), resumed (the runner runs it), run again now (a new job the runner
// runs), and the report files of that run in the installation's report folder. The runner is
// `pxappserver run-due` on the installation's store; the host's own runner is switched off
// meanwhile, so that no run happens between two commands.
TEST_P(PxhostStoreTest, PeriodicJobIsStoppedResumedAndRunAgainThroughTheQueue) {
  const fs::path settings = fs::path(Install()) / "CorvaneS.ini";
  std::string kept;
  std::getline(std::ifstream(settings), kept, '\0');
  struct Restore {
    fs::path file;
    std::string text;
    ~Restore() { std::ofstream(file) << text; }
  } restore{settings, kept};
  std::string changed = kept;
  const auto at = changed.find("InProcessRunner=1");
  ASSERT_NE(at, std::string::npos) << kept;
  changed.replace(at, 17, "InProcessRunner=0");
  std::ofstream(settings) << changed;

  // The dialog's package of a background job, made periodic as the periodic page makes it: daily
  // at 06:05 from 2024-05-01 without end and no date rule. Its first time has long gone by, so
  // it is due whenever the test runs.
  const Outcome submitted =
      Pxhost(Run("PXQR07", Conditions(std::string(R"({"mode": 2, )") + kPlanValues + "}")));
  ASSERT_EQ(submitted.status, 0) << submitted.out;
  std::string periodic;
  {
    using pxq::VarArray;
    using pxq::Variant;
    auto store = pxq::appserver::OpenStore(demo_->store);
    Variant package =
        pxq::appserver::JobPackage(*store, nlohmann::json::parse(submitted.out)["job"]);
    VarArray& parts = package.Array();
    ASSERT_EQ(parts.High() - parts.Low(), 2) << "a package of three parts";
    VarArray& env = parts[parts.Low()].Array();
    env[env.Low() + 8] = Variant("r");
    env[env.Low() + 9] = Variant(2);
    env[env.Low() + 10] = Variant(u"20240501 060500");
    std::vector<Variant> all;
    for (int i = parts.Low(); i <= parts.High(); ++i) all.push_back(parts[i]);
    all.push_back(Variant(VarArray::Of(
        {Variant("Y"), Variant("06:05"), Variant(VarArray::Of({Variant(0), Variant("1")})),
         Variant(VarArray::Of({Variant("20240501"), Variant(0)}))})));
    all.push_back(Variant(VarArray::Of({Variant(0)})));
    periodic =
        pxq::appserver::RegisterJob(*store, Variant(VarArray::Of(std::move(all))),
                                    pxq::appserver::JobOrigin::Request, "", "20240501080000", 936);
  }
  const std::string install = " --install " + Install();
  auto job = [&](const std::string& id, const std::string& action = "") {
    const Outcome o = Pxhost("job " + id + action + install + " --json");
    EXPECT_EQ(o.status, 0) << o.out;
    return nlohmann::json::parse(o.out);
  };
  const std::string store = demo_->store.engine == "sqlite"
                                ? "--store '" + demo_->store.file.string() + "'"
                                : "--pg '" + demo_->store.conninfo + "'";
  auto runDue = [&] {
    const std::string command = "PXQ_REGISTRY_ROOT='" + Install() + "/registry' " +
                                std::string(PXAPPSERVER_FILE) + " run-due " + store + " --work '" +
                                Install() + "/S_PKG' --reports '" + Install() + "/Reports' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  };

  const Outcome list = Pxhost("jobs --json" + install);
  ASSERT_EQ(list.status, 0) << list.out;
  bool listed = false;
  for (const auto& row : nlohmann::json::parse(list.out))
    if (row["job"] == periodic)
      listed = row["periodic"] == true && row["mode"] == "periodic" && row["state"] == "queued";
  EXPECT_TRUE(listed) << list.out;

  EXPECT_EQ(job(periodic, " --stop")["outcome"], "done");
  runDue();
  auto details = job(periodic);
  EXPECT_EQ(details["state"], "stopped");
  EXPECT_EQ(details["runs"].size(), 0u) << details;

  EXPECT_EQ(job(periodic, " --resume")["outcome"], "done");
  runDue();
  details = job(periodic);
  ASSERT_EQ(details["runs"].size(), 1u) << details;
  EXPECT_EQ(details["runs"][0]["outcome"], "done") << details;
  EXPECT_EQ(details["state"], "queued") << details;  // waiting for its next day

  // Stopped again, it is run once more at once: a new job with the same conditions.
  EXPECT_EQ(job(periodic, " --stop")["outcome"], "done");
  const auto again = job(periodic, " --run-now");
  ASSERT_TRUE(again["newJob"].is_string()) << again;
  const std::string copy = again["newJob"];
  EXPECT_NE(copy, periodic);
  runDue();
  details = job(copy);
  EXPECT_EQ(details["periodic"], false);
  ASSERT_EQ(details["runs"].size(), 1u) << details;
  EXPECT_EQ(details["runs"][0]["outcome"], "done") << details;
  ASSERT_FALSE(details["runs"][0]["outputs"].empty()) << details;
  for (const auto& file : details["runs"][0]["outputs"]) {
    const fs::path path = file.get<std::string>();
    EXPECT_TRUE(fs::exists(path)) << path;
    EXPECT_EQ(path.string().rfind(Install() + "/Reports/", 0), 0u) << path;
  }
  EXPECT_EQ(job(periodic)["runs"].size(), 1u);  // the copy ran, not the periodic job

  // The job queue manager's OpenReport opens one of the files of that run.
  std::string opened;
  pxq::queue_manager::TQueueManager manager(fs::path(Install()) / "Reports",
                                            [&](const std::string& file) {
                                              opened = file;
                                              return true;
                                            });
  pxq::Args open{pxq::Variant(
      pxq::VarArray::Of({pxq::Variant(pxq::VarArray::Of({pxq::Variant(copy), pxq::Variant("")})),
                         pxq::Variant("U01"), pxq::Variant(0)}))};
  EXPECT_EQ(manager.Invoke("OpenReport", open).ToInt(), pxq::queue_manager::kOpened);
  bool known = false;
  for (const auto& file : details["runs"][0]["outputs"]) known = known || file == opened;
  EXPECT_TRUE(known) << opened << "\n" << details;
}

// A stored text with terminal control sequences (a title change, a screen clear, a C1 CSI)
// reaches the terminal escaped, in the table and in JSON, and JSON still reads back the text.
TEST_P(PxhostStoreTest, StoredTextsAreShownWithTheirControlCharactersEscaped) {
  const std::string subject =
      "done\x1b]0;owned\x07\x1b[2J\xc2\x9b"
      "31m";
  {
    auto store = pxq::appserver::OpenStore(demo_->store);
    store->Execute(
        "INSERT INTO NOTIFICATIONS (JOB_ID, RUN_NO, RECIPIENT, CHANNEL, COMPANY, USER_ID, SUBJECT, "
        "STAMP) VALUES ('ESC1', 1, 'U01', 'MSG', 'SDTest60', 'U01', ?, '20240501100002')",
        {pxq::Variant(subject)});
  }
  for (const std::string& json : {std::string(), std::string(" --json")}) {
    const Outcome o = Pxhost("notifications --install " + Install() + json);
    ASSERT_EQ(o.status, 0) << o.out;
    EXPECT_EQ(o.out.find('\x1b'), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find('\x07'), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("\xc2\x9b"), std::string::npos) << o.out;
    if (json.empty()) {
      EXPECT_NE(o.out.find("done\\x1B]0;owned\\x07\\x1B[2J\\u009B31m"), std::string::npos) << o.out;
    } else {
      bool found = false;
      for (const auto& row : nlohmann::json::parse(o.out))
        if (row["job"] == "ESC1") found = row["subject"] == subject;
      EXPECT_TRUE(found) << o.out;
    }
  }
}

TEST_F(PxhostTest, EveryFailureHasItsExitStatusAndAClearMessage) {
  const std::string good = Conditions(R"({"mode": 2})");
  const std::string fault = PXQ_FAULT_PLUGIN_DIR;
  struct Case {
    std::string arguments;
    int status;
    std::string text;
  };
  const Case cases[] = {
      {Run("/nonexistent/PXQR07C.so", good), 3, "does not exist"},
      {Run("PXQR99", good), 3, "PXQR99 does not exist"},
      {Run(PXQ_NOEXPORT_PLUGIN_FILE, good), 4, "exports no GetController"},
      {Run(fault + "/pxhost_fault1.so", good), 5, "GetController failed"},
      {Run(fault + "/pxhost_fault2.so", good), 6, "Initialize failed"},
      {Run(fault + "/pxhost_fault3.so", good), 7, "closed itself during initialisation"},
      {Run(PXQ_TEST_PLUGIN_FILE, Conditions(R"({"mode": "two"})")), 2, "\"mode\""},
      {Run(PXQ_TEST_PLUGIN_FILE, Conditions("{\"mode\": 2,")), 2, "not valid JSON"},
      {Run(PXQ_TEST_PLUGIN_FILE, "/nonexistent.json"), 2, "cannot read the conditions file"},
      {"run PXQR07 --install /nonexistent/demo --conditions " + good, 8, "no installation"},
      {"notifications --install /nonexistent/demo", 8, "no installation"},
      {"run PXQR07 --install " + Install(), 2, "--conditions"},
      {"show --bogus", 2, "unknown option --bogus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome o = Pxhost(c.arguments);
    EXPECT_EQ(o.status, c.status) << o.out;
    EXPECT_NE(o.out.find(c.text), std::string::npos) << o.out;
    EXPECT_EQ(o.out.rfind("pxhost: ", 0), 0u) << o.out;
  }
}

// An installation whose client profile names an application server over TCP (nothing listens
// on port 1): the password of an unattended run comes from a file only its owner can read or from
// PXQ_PASSWORD, never from the command line, and no output repeats it.
TEST_F(PxhostTest, UnattendedRunsTakeThePasswordFromAPrivateFileOrTheVariable) {
  const fs::path install = Dir() / "tcp";
  ASSERT_EQ(Pxhost("init " + install.string()).status, 0);
  std::string profile = pxq::testing::ReadFile(install / "CorvaneC.ini");
  for (const auto& [from, to] :
       {std::pair<std::string, std::string>{"ComputerName=127.0.0.1", "ComputerName=localhost"},
        {"ServerPort=7211", "ServerPort=1"}}) {
    ASSERT_NE(profile.find(from), std::string::npos) << profile;
    profile.replace(profile.find(from), from.size(), to);
  }
  pxq::testing::WriteFile(install / "CorvaneC.ini", profile);
  const auto file = [&](const std::string& name, fs::perms mode) {
    const fs::path path = Dir() / name;
    pxq::testing::WriteFile(path, "demo-U01\n");
    fs::permissions(path, mode);
    return path.string();
  };
  const std::string mine = file("mine.txt", fs::perms::owner_read | fs::perms::owner_write);
  const std::string shared = file("shared.txt", fs::perms::owner_read | fs::perms::owner_write |
                                                    fs::perms::group_read | fs::perms::others_read);
  const std::string run = "run PXQR07 --install " + install.string() + " --conditions " +
                          Conditions(R"({"mode": 2})") + " --json";
  struct Case {
    std::string arguments, environment;
    int status;
    std::string text;
  } cases[] = {
      {run + " --password demo-U01", "", 2, "--password is refused"},
      {run + " --password=demo-U01", "", 2, "--password is refused"},
      {run, "env -u PXQ_PASSWORD", 9, "--password-file FILE or set PXQ_PASSWORD"},
      {run + " --password-file " + shared, "", 9, "(mode 0644)"},
      {run + " --password-file " + mine, "", 9,
       "cannot log in to the application server localhost:1 as U01"},
      {run, "PXQ_PASSWORD=demo-U01", 9,
       "cannot log in to the application server localhost:1 as U01"},
      {"notifications --install " + install.string(), "env -u PXQ_PASSWORD", 9, "needs a password"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome o = Pxhost(c.arguments, c.environment);
    EXPECT_EQ(o.status, c.status) << o.out;
    EXPECT_EQ(o.out.rfind("pxhost: ", 0), 0u) << o.out;
    EXPECT_NE(o.out.find(c.text), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("demo-U01"), std::string::npos) << o.out;
  }
  // The installation's own server in this process asks no password, and says so.
  const Outcome local = Pxhost("run " + std::string(PXQ_TEST_PLUGIN_FILE) + " --install " +
                               Install() + " --conditions " + Conditions(R"({"mode": 2})"));
  EXPECT_NE(local.out.find("runs in this process as user U01 of SDTest60: no password"),
            std::string::npos)
      << local.out;
}

// Asked for a window where no display can be opened, pxhost says so in one line and ends with
// status 1, instead of aborting inside Qt.
TEST_F(PxhostTest, WithoutADisplayTheWindowIsRefusedInOneLine) {
  for (const char* environment : {"env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY=:987",
                                  "env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:987",
                                  "env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u DISPLAY"}) {
    SCOPED_TRACE(environment);
    const Outcome o = Pxhost("PXQR07 --install " + Install(), environment);
    EXPECT_EQ(o.status, 1) << o.out;
    EXPECT_EQ(o.out.rfind("pxhost: ", 0), 0u) << o.out;
    EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 1) << o.out;
    EXPECT_NE(o.out.find("no window can be shown"), std::string::npos) << o.out;
  }
}

bool Accepts(int port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(s);
  return connected;
}

// pxappserver serving an installation on a loopback port until the object goes.
class Served {
 public:
  Served(const fs::path& install, int port) : port_(port) {
    const std::string registry = (install / "registry").string();
    const std::string listen = "127.0.0.1:" + std::to_string(port);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setenv("PXQ_REGISTRY_ROOT", registry.c_str(), 1);
      ::execl(PXAPPSERVER_FILE, "pxappserver", "serve", "--listen", listen.c_str(), "--no-runner",
              "--no-web", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int i = 0; i < 200 && !Accepts(port); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ~Served() { Stop(); }
  bool Listening() const { return pid_ > 0 && Accepts(port_); }
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  int port_;
  pid_t pid_ = -1;
};

// The client profile of an installation naming `servers` ("ComputerName=..."), and `port` as
// their port unless 0.
void UseServers(const fs::path& install, const std::string& servers, int port = 0) {
  std::string profile = pxq::testing::ReadFile(install / "CorvaneC.ini");
  for (const auto& [from, to] :
       {std::pair<std::string, std::string>{"ComputerName=127.0.0.1", "ComputerName=" + servers},
        {"ServerPort=7211", "ServerPort=" + std::to_string(port ? port : 7211)}}) {
    ASSERT_NE(profile.find(from), std::string::npos) << profile;
    profile.replace(profile.find(from), from.size(), to);
  }
  pxq::testing::WriteFile(install / "CorvaneC.ini", profile);
}

// The installation served by pxappserver over TCP: an unattended run logs in with the password
// of PXQ_PASSWORD or of a password file, and a wrong one is refused with the server's reason.
TEST_F(PxhostTest, UnattendedRunsLogInToAServerOverTcp) {
  const fs::path install = Dir() / "served";
  ASSERT_EQ(Pxhost("init " + install.string()).status, 0);
  const int port = pxq::testing::FreeLoopbackPort();
  UseServers(install, "localhost", port);
  const Served server(install, port);
  ASSERT_TRUE(server.Listening());

  const fs::path passwordFile = Dir() / "served-password.txt";
  pxq::testing::WriteFile(passwordFile, "demo-U01\n");
  fs::permissions(passwordFile, fs::perms::owner_read | fs::perms::owner_write);
  const std::string run = "run PXQR07 --install " + install.string() + " --conditions " +
                          Conditions(std::string(R"({"mode": 2, )") + kPlanValues + "}") +
                          " --json";
  const Outcome wrong = Pxhost(run, "PXQ_PASSWORD=demo-U02");
  EXPECT_EQ(wrong.status, 9) << wrong.out;
  EXPECT_NE(wrong.out.find("用户名或密码不正确"), std::string::npos) << wrong.out;
  EXPECT_EQ(wrong.out.find("demo-U02"), std::string::npos) << wrong.out;
  const std::pair<std::string, std::string> good[] = {
      {run, "PXQ_PASSWORD=demo-U01"},
      {run + " --password-file " + passwordFile.string(), "env -u PXQ_PASSWORD"}};
  for (const auto& [arguments, environment] : good) {
    SCOPED_TRACE(environment);
    const Outcome o = Pxhost(arguments, environment);
    ASSERT_EQ(o.status, 0) << o.out;
    const auto json = nlohmann::json::parse(o.out);
    EXPECT_EQ(json["resultCode"], 1) << o.out;
    EXPECT_TRUE(json["job"].is_string()) << o.out;
  }
}

// A client profile listing two servers: with the first stopped, the run goes to the second and
// says so in one line; with both stopped it ends with an error naming each.
TEST_F(PxhostTest, UnattendedRunsFailOverToTheNextServer) {
  const fs::path install = Dir() / "failover";
  ASSERT_EQ(Pxhost("init " + install.string()).status, 0);
  const int first = pxq::testing::FreeLoopbackPort();
  Served one(install, first);
  const int second = pxq::testing::FreeLoopbackPort();
  Served two(install, second);
  ASSERT_TRUE(one.Listening() && two.Listening());
  const std::string a = "localhost:" + std::to_string(first);
  const std::string b = "localhost:" + std::to_string(second);
  UseServers(install, a + ";" + b);
  const std::string run = "run PXQR07 --install " + install.string() + " --conditions " +
                          Conditions(std::string(R"({"mode": 2, )") + kPlanValues + "}");
  const std::string tookOver =
      "pxhost: Application server " + b + " took over: Application server " + a + " not connected";

  const Outcome both = Pxhost(run, "PXQ_PASSWORD=demo-U01");
  ASSERT_EQ(both.status, 0) << both.out;
  EXPECT_EQ(both.out.find("took over"), std::string::npos) << both.out;

  one.Stop();
  const Outcome next = Pxhost(run, "PXQ_PASSWORD=demo-U01");
  ASSERT_EQ(next.status, 0) << next.out;
  EXPECT_NE(next.out.find("job: "), std::string::npos) << next.out;
  // Said once, though the host and the dialog connect several times.
  const size_t said = next.out.find(tookOver);
  ASSERT_NE(said, std::string::npos) << next.out;
  EXPECT_EQ(next.out.find(tookOver, said + 1), std::string::npos) << next.out;

  two.Stop();
  const Outcome none = Pxhost(run, "PXQ_PASSWORD=demo-U01");
  EXPECT_EQ(none.status, 9) << none.out;
  EXPECT_NE(none.out.find("No application server can be reached: Application server " + a +
                          " not connected"),
            std::string::npos)
      << none.out;
  EXPECT_NE(none.out.find("; Application server " + b + " not connected"), std::string::npos)
      << none.out;
}

// The translator library missing beside the plug-in of a Big5 interface: the dialog cannot be
// made, and the run ends with the library's name in one clear line; the host still runs other
// plug-ins of the same installation.
TEST_F(PxhostTest, AMissingTranslatorLibraryIsNamedAndTheHostGoesOn) {
  const fs::path install = Dir() / "big5";
  ASSERT_EQ(Pxhost("init " + install.string()).status, 0);
  std::string profile = pxq::testing::ReadFile(install / "CorvaneC.ini");
  for (const auto& [from, to] :
       {std::pair<std::string, std::string>{"LangType=CHS", "LangType=CHT"},
        {"UICodePage=936", "UICodePage=950"}}) {
    ASSERT_NE(profile.find(from), std::string::npos) << profile;
    profile.replace(profile.find(from), from.size(), to);
  }
  pxq::testing::WriteFile(install / "CorvaneC.ini", profile);
  fs::remove(install / "C_PKG" / "Ntlanguage.so");
  const std::string good = Conditions(R"({"mode": 2})");
  const auto run = [&](const std::string& plugin) {
    return Pxhost("run " + plugin + " --install " + install.string() + " --conditions " + good +
                  " --json");
  };
  const Outcome missing = run("PXQR07");
  EXPECT_EQ(missing.status, 6) << missing.out;
  EXPECT_EQ(missing.out.rfind("pxhost: ", 0), 0u) << missing.out;
  EXPECT_NE(missing.out.find("Load Library Ntlanguage.dll Error!"), std::string::npos)
      << missing.out;
  // The test dialog opens and takes the conditions (it submits nothing: status 1).
  const Outcome other = run(PXQ_TEST_PLUGIN_FILE);
  EXPECT_EQ(other.status, 1) << other.out;
  EXPECT_EQ(nlohmann::json::parse(other.out)["applied"], 0) << other.out;
}

INSTANTIATE_TEST_SUITE_P(Engines, PxhostStoreTest,
                         ::testing::ValuesIn(pxq::appserver::testing::kEngines),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
