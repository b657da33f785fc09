// The web report site on a real store of either engine, with a stand-in authenticator: sign-in,
// who sees which report, malformed queries, the limits every client meets, and HTTPS.
#include "appserver/web/web_report.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <thread>

#include "PXQR07S/report_document.h"
#include "appserver/service/jobs.h"
#include "appserver/store/seed.h"
#include "appserver/testing/packages.h"
#include "appserver/testing/test_stores.h"
#include "appserver/web/sessions.h"
#include "lib/reportout/testing/read_back.h"
#include "testing/testing.h"

namespace pxq::appserver {
namespace {

using Clock = std::chrono::steady_clock;

// The stand-in for the store's password check: ADM holds the report-administrator right of
// DEMO; OTHER is the administrator of another company.
Authenticator StandInAuthenticator() {
  // The lambda joins user, company and secret into one key, so every part must match one row. Any
  // miss throws AccessDenied. A hit answers that row's identity, whose third field marks the
  // report administrator (true for ADM and OTHER).
  return [](const Credentials& c) {
    static const std::map<std::string, SessionIdentity> kUsers = {
        {"U01/DEMO/pw1", {"U01", "DEMO", false}},
        {"U02/DEMO/pw2", {"U02", "DEMO", false}},
        {"ADM/DEMO/pwa", {"ADM", "DEMO", true}},
        {"OTHER/ACME/pwo", {"OTHER", "ACME", true}}};
    // Example: U01 with company ACME and secret pw1 gives "U01/ACME/pw1". That key is not in the
    // table, so it is refused even though pw1 is U01's password in DEMO.
    auto it = kUsers.find(c.user + "/" + c.company + "/" + c.secret);
    if (it == kUsers.end()) throw AccessDenied("wrong user, company or password");
    return it->second;
  };
}

// Builds the report query the tests send. Only UserID, Culture and MainTable vary; the rest stays
// fixed, so the malformed-query test can replace one part at a time. MainTable is the only part
// that names the job.
std::string ReportUrl(const std::string& mainTable, const std::string& user = "U01",
                      const std::string& culture = "zh-CHS") {
  return "/Server/ReportView.aspx?UserID=" + user +
         "&CompanyID=DEMO&DbName=DEMO&Culture=" + culture +
         "&ReportID=PXQR07&ExtName=A&MainTable=" + mainTable +
         "&IsPageBreak='N'&SendKey=20240615103000";
}

// Joins the PXQR07 prefix, the job, its ReportNumber and the extension letter A. The fixture
// writes each report as this name plus ".json" under Reports/DEMO.
std::string MainTableOf(const std::string& job) { return "PXQR07" + job + ReportNumber(job) + "A"; }

// Signs in and answers the session cookie ("PXQSESSION=..."), empty when refused.
std::string SignIn(httplib::Client& client, const std::string& user, const std::string& password,
                   const std::string& company = "DEMO") {
  auto res = client.Post(
      "/Server/Login",
      httplib::Params{{"UserID", user}, {"CompanyID", company}, {"Password", password}});
  // A sign-in is taken as accepted only on a 303. No answer or any other status gives an empty
  // string, which callers check to see a refusal.
  if (!res || res->status != 303) return {};
  const std::string cookie = res->get_header_value("Set-Cookie");
  // Keeps only the name=value part before the first ';', which is the form a Cookie header sends
  // back. Attributes such as HttpOnly are dropped.
  return cookie.substr(0, cookie.find(';'));
}

// The cookie is set by hand on each request, so every call carries exactly the session the test
// chose.
httplib::Result GetAs(httplib::Client& client, const std::string& cookie, const std::string& url) {
  return client.Get(url, httplib::Headers{{"Cookie", cookie}});
}

// A raw client socket on the site's port.
int Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // When the connection fails, the socket is closed and -1 is answered; callers assert a
  // descriptor of zero or more.
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  // A 3-second receive timeout keeps ReadAnswer from waiting forever on a site that neither
  // answers nor closes.
  timeval tv{3, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  return fd;
}

// What the site sends until it closes, goes quiet, or (`head`) has sent its answer's head.
std::string ReadAnswer(int fd, bool head = false) {
  std::string all;
  char buf[4096];
  // Reads until recv answers 0 (closed) or -1 (timeout). With head set, it stops once the blank
  // line that ends the headers has arrived, so a connection the site keeps open does not cost the
  // full timeout.
  for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;) {
    all.append(buf, static_cast<size_t>(n));
    if (head && all.find("\r\n\r\n") != std::string::npos) break;
  }
  return all;
}

std::string ManyHeaders() {
  // Builds 200 lines of 108 to 110 bytes each, about 21 KiB in all. Each line is short, so only
  // their number or total size can be refused.
  std::string h;
  for (int i = 0; i < 200; ++i)
    h += "X-H" + std::to_string(i) + ": " + std::string(100, 'b') + "\r\n";
  return h;
}

// Runs once per engine name in testing::kEngines. Each test gets a fresh store in its own
// temporary directory, seeded with demo data. It also gets four jobs: U01's and U02's with written
// reports, a pending one, and a broken one.
class WebSite : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    std::string skip;
    auto config = testing::FreshStore(GetParam(), dir_.path() / "store", skip);
    // FreshStore answers nothing and fills skip when the engine cannot be used here; the test is
    // then skipped with that reason.
    if (!config) GTEST_SKIP() << skip;
    config_ = *config;
    auto store = OpenStore(config_);
    DemoOptions demo;
    demo.planLines = 5;
    demo.items = 5;
    SeedDemo(*store, demo);
    // Each user's report has one line whose item is "ITEM-<user>" with angle brackets. So finding
    // "ITEM-&lt;U01&gt;" on a page proves both that the right document was shown and that it was
    // HTML-escaped.
    for (const char* user : {"U01", "U02"}) {
      testing::PackageSpec spec;
      spec.user = user;
      jobs_[user] = RegisterJob(*store, testing::MakePackage(spec), JobOrigin::Request1, "WS1",
                                "20240615103000", 936);
      pxqr07s::ReportDocument doc;
      doc.company = "DEMO";
      doc.user = user;
      doc.printDate = "20240615";
      pxqr07s::PlanLine l;
      l.batch = "LRP2024-01";
      l.item = std::string("ITEM-<") + user + ">";
      l.deliveryDate = "20240305";
      doc.lines.push_back(l);
      pxq::testing::WriteFile(reports() / "DEMO" / (MainTableOf(jobs_[user]) + ".json"),
                              pxqr07s::ToJson(doc));
    }
    // A job of U01 whose report is not written (yet), and one whose document is broken.
    testing::PackageSpec spec;
    jobs_["pending"] = RegisterJob(*store, testing::MakePackage(spec), JobOrigin::Request1, "WS1",
                                   "20240615103000", 936);
    jobs_["broken"] = RegisterJob(*store, testing::MakePackage(spec), JobOrigin::Request1, "WS1",
                                  "20240615103000", 936);
    // The broken job gets a file that is not JSON. The pending job gets no file at all, which
    // gives the two different 404 reasons checked later.
    pxq::testing::WriteFile(reports() / "DEMO" / (MainTableOf(jobs_["broken"]) + ".json"),
                            "{not json");
  }
  std::filesystem::path reports() const { return dir_.path() / "Reports"; }
  WebReportOptions Options() const {
    WebReportOptions o;
    o.reportsRoot = reports();
    o.openStore = MakeStoreFactory(config_);
    o.authenticate = StandInAuthenticator();
    return o;
  }
  std::unique_ptr<WebReportSite> StartSite(WebReportOptions o) {
    auto site = std::make_unique<WebReportSite>(std::move(o));
    // A failed Start is recorded as a test failure with the site's Error text, but the site is
    // still returned to the caller.
    EXPECT_TRUE(site->Start()) << site->Error();
    return site;
  }

  pxq::testing::TempDir dir_;
  StoreConfig config_;
  // Maps "U01", "U02", "pending" and "broken" to the job keys RegisterJob answered.
  std::map<std::string, std::string> jobs_;
};

INSTANTIATE_TEST_SUITE_P(Engines, WebSite, ::testing::ValuesIn(testing::kEngines));

// Without a cookie the report page answers 303 to the sign-in page and shows none of the report.
// The sign-in address carries the query's UserID and CompanyID, and the full report address as
// ReturnUrl.
TEST_P(WebSite, WithoutASessionTheReportLeadsToSignInAndBack) {
  auto site = StartSite(Options());
  httplib::Client client("127.0.0.1", site->Port());
  const std::string report = ReportUrl(MainTableOf(jobs_["U01"]));

  auto first = client.Get(report);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 303);
  const std::string login = first->get_header_value("Location");
  // (cpp-httplib's client hands Location over decoded.)
  EXPECT_EQ(
      login.rfind("/Server/Login?UserID=U01&CompanyID=DEMO&ReturnUrl=/Server/ReportView.aspx?", 0),
      0u)
      << login;
  EXPECT_EQ(first->body.find("ITEM-"), std::string::npos);

  // The sign-in page prefills the user. It keeps the return address HTML-escaped (&amp;) in a form
  // field, so the POST below can send it back.
  auto page = client.Get("/Server/Login?UserID=U01&CompanyID=DEMO&ReturnUrl=" +
                         httplib::detail::encode_query_param(report));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("web报表登录"), std::string::npos) << page->body;
  EXPECT_NE(page->body.find("value=\"U01\""), std::string::npos) << page->body;
  EXPECT_NE(page->body.find("type=\"password\""), std::string::npos);
  EXPECT_NE(page->body.find("value=\"/Server/ReportView.aspx?UserID=U01&amp;"), std::string::npos);

  // A wrong password, an unknown user and a password of another company are refused alike.
  for (auto [user, password, company] :
       {std::tuple{"U01", "pw2", "DEMO"}, std::tuple{"NOBODY", "pw1", "DEMO"},
        std::tuple{"U01", "pw1", "ACME"}}) {
    // A wrong password, an unknown user and the wrong company each get 401 with the same text and
    // no cookie, so the answer does not tell which part was wrong.
    auto refused = client.Post(
        "/Server/Login",
        httplib::Params{{"UserID", user}, {"CompanyID", company}, {"Password", password}});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401) << user;
    EXPECT_FALSE(refused->has_header("Set-Cookie")) << user;
    EXPECT_NE(refused->body.find("用户、公司或密码不正确"), std::string::npos) << user;
  }

  auto signIn = client.Post(
      "/Server/Login",
      httplib::Params{
          {"UserID", "U01"}, {"CompanyID", "DEMO"}, {"Password", "pw1"}, {"ReturnUrl", report}});
  ASSERT_TRUE(signIn);
  EXPECT_EQ(signIn->status, 303);
  EXPECT_EQ(signIn->get_header_value("Location"), report);
  // The session cookie must be HttpOnly, SameSite=Strict, limited by Max-Age and scoped to
  // /Server. Over plain HTTP it must not be marked Secure; the TLS test checks the opposite.
  const std::string setCookie = signIn->get_header_value("Set-Cookie");
  for (const char* attribute : {"HttpOnly", "SameSite=Strict", "Max-Age=", "Path=/Server"})
    EXPECT_NE(setCookie.find(attribute), std::string::npos) << setCookie;
  EXPECT_EQ(setCookie.find("Secure"), std::string::npos) << "plain HTTP: " << setCookie;
  const std::string cookie = setCookie.substr(0, setCookie.find(';'));
  // The value after "PXQSESSION=" must be exactly 64 characters.
  ASSERT_EQ(cookie.size(), std::string("PXQSESSION=").size() + 64) << cookie;

  auto shown = GetAs(client, cookie, report);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->status, 200);
  EXPECT_NE(shown->body.find("ITEM-&lt;U01&gt;"), std::string::npos);
  EXPECT_NE(shown->body.find("/Server/Logout"), std::string::npos);

  // Only a report page is a place to return to: another site is not.
  auto offsite = client.Post("/Server/Login", httplib::Params{{"UserID", "U01"},
                                                              {"CompanyID", "DEMO"},
                                                              {"Password", "pw1"},
                                                              {"ReturnUrl", "https://evil/"}});
  ASSERT_TRUE(offsite);
  EXPECT_EQ(offsite->get_header_value("Location"), "/Server/Login");

  // Sign-out answers 303 and a Set-Cookie with Max-Age=0. Sending the old cookie again then leads
  // back to sign-in, so the session also ended on the site, not only in the browser.
  auto out = client.Post("/Server/Logout", httplib::Headers{{"Cookie", cookie}}, "", "text/plain");
  ASSERT_TRUE(out);
  EXPECT_EQ(out->status, 303);
  EXPECT_NE(out->get_header_value("Set-Cookie").find("Max-Age=0"), std::string::npos);
  auto after = GetAs(client, cookie, report);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->status, 303) << "the session ended with the sign-out";
}

// The report page as a user prints it: Debian's chromium, headless, prints the served page to
// PDF, read back with pdftotext. Chinese text in order, the table's head on every printed page,
// the footer block on every page, the sign-off block once.
TEST_P(WebSite, APrintedReportPageRepeatsItsHeadAndKeepsItsBlocks) {
  // The test is skipped, not failed, when chromium or the PDF reading tools are missing.
  if (::access("/usr/bin/chromium", X_OK) != 0) GTEST_SKIP() << "chromium is not installed";
  const std::string missing = reportout::testing::MissingReaders();
  if (!missing.empty()) GTEST_SKIP() << missing;
  pxqr07s::ReportDocument doc;
  doc.company = "DEMO";
  doc.user = "U01";
  doc.printDate = "20240615";
  doc.note = {true, "", {"页脚: 本表仅供内部使用", "", ""}};
  doc.signIn = {false, "", {"核准: 厂长", "", ""}};
  // 120 plan lines make the table run over at least two printed pages (asserted below). This lets
  // repeated heads and footers be counted per page.
  for (int i = 1; i <= 120; ++i) {
    pxqr07s::PlanLine l;
    l.batch = "LRP2024-01";
    l.suffix = "0001";
    l.lineNo = std::to_string(i);
    l.item = "ITEM-" + std::to_string(10000 + i);
    l.itemName = "电容" + std::to_string(i);
    l.deliveryDate = "20240305";
    l.quantity = i;
    doc.lines.push_back(l);
  }
  // Overwrites the one-line U01 report written by SetUp, so the job and its owner stay the same.
  pxq::testing::WriteFile(reports() / "DEMO" / (MainTableOf(jobs_["U01"]) + ".json"),
                          pxqr07s::ToJson(doc));
  auto site = StartSite(Options());
  httplib::Client client("127.0.0.1", site->Port());
  const std::string cookie = SignIn(client, "U01", "pw1");
  auto page = GetAs(client, cookie, ReportUrl(MainTableOf(jobs_["U01"])));
  ASSERT_TRUE(page);
  ASSERT_EQ(page->status, 200);
  // The browser prints the page as served (the session is the test's, so it gets the copy).
  pxq::testing::WriteFile(dir_ / "page.html", page->body);
  const auto pdf = dir_ / "page.pdf";
  // HOME and --user-data-dir point into the temporary directory, so the browser keeps its profile
  // there. The 120-second timeout bounds a browser that hangs.
  const std::string command =
      "HOME=" + dir_.path().string() +
      " timeout 120 /usr/bin/chromium --headless --no-sandbox --disable-gpu "
      "--no-pdf-header-footer --user-data-dir=" +
      (dir_ / "chromium").string() + " --print-to-pdf=" + pdf.string() + " file://" +
      (dir_ / "page.html").string() + " >/dev/null 2>&1";
  ASSERT_TRUE(reportout::testing::CommandOutput(command)) << command;
  const auto text = reportout::testing::PdfText(pdf);
  ASSERT_TRUE(text);
  const int pages = reportout::testing::PdfPages(pdf);
  ASSERT_GE(pages, 2) << *text;
  auto count = [&](const std::string& what) {
    size_t n = 0;
    // Counts occurrences that do not overlap, moving past each match.
    for (size_t p = 0; (p = text->find(what, p)) != std::string::npos; p += what.size()) ++n;
    return n;
  };
  // The title, the first column head and the footer note must each appear exactly once per printed
  // page.
  EXPECT_EQ(count("采购计划表"), static_cast<size_t>(pages));
  EXPECT_EQ(count("计划批号"), static_cast<size_t>(pages));
  EXPECT_EQ(count("本表仅供内部使用"), static_cast<size_t>(pages));
  // (The browser's PDF drops the blank after the colon.)
  EXPECT_EQ(count("厂长"), 1u);
  size_t at = 0;
  // Each item, followed by its name, must be found at or after the previous one, so all 120 lines
  // print in order. The sign-off text must then come after the last of them.
  for (int i = 1; i <= 120; ++i) {
    const size_t p =
        text->find("ITEM-" + std::to_string(10000 + i) + " 电容" + std::to_string(i), at);
    ASSERT_NE(p, std::string::npos) << i;
    at = p;
  }
  EXPECT_GT(text->find("厂长"), at);
}

TEST_P(WebSite, AReportIsShownOnlyToItsUserAndTheCompanysReportAdministrator) {
  auto site = StartSite(Options());
  httplib::Client client("127.0.0.1", site->Port());
  std::map<std::string, std::string> cookies;
  for (auto [user, password, company] :
       {std::tuple{"U01", "pw1", "DEMO"}, std::tuple{"U02", "pw2", "DEMO"},
        std::tuple{"ADM", "pwa", "DEMO"}, std::tuple{"OTHER", "pwo", "ACME"}}) {
    // All four sign in first. OTHER signs in under ACME, so its administrator right belongs to
    // another company than the reports.
    cookies[user] = SignIn(client, user, password, company);
    ASSERT_FALSE(cookies[user].empty()) << user;
  }
  const std::string u01 = MainTableOf(jobs_["U01"]), u02 = MainTableOf(jobs_["U02"]);
  const std::string unknown = MainTableOf("2024061599999");
  struct Case {
    const char* who;
    std::string url;
    int status;
    const char* shows;
  } cases[] = {
      {"U01", ReportUrl(u01), 200, "ITEM-&lt;U01&gt;"},
      {"U02", ReportUrl(u02, "U02"), 200, "ITEM-&lt;U02&gt;"},
      // Another user's job, whatever the query's UserID says, and a job that does not exist,
      // get the same refusal.
      {"U02", ReportUrl(u01), 403, "cannot be shown to you"},
      {"U02", ReportUrl(u01, "NOBODY"), 403, "cannot be shown to you"},
      {"U01", ReportUrl(u02, "NOBODY"), 403, "cannot be shown to you"},
      {"U01", ReportUrl(unknown), 403, "cannot be shown to you"},
      {"ADM", ReportUrl(u01, "ADM"), 200, "ITEM-&lt;U01&gt;"},
      {"ADM", ReportUrl(u02, "NOBODY"), 200, "ITEM-&lt;U02&gt;"},
      {"OTHER", ReportUrl(u01), 403, "cannot be shown to you"},
      // The user's own job without its report yet, and one whose document is broken.
      {"U01", ReportUrl(MainTableOf(jobs_["pending"])), 404, "is not there"},
      {"U01", ReportUrl(MainTableOf(jobs_["broken"])), 404, "cannot be read"},
  };
  // Every 403 body must equal the first one seen. So a refusal reads the same whether the job
  // exists or belongs to someone else.
  std::string refusal;
  for (const Case& c : cases) {
    auto res = GetAs(client, cookies[c.who], c.url);
    ASSERT_TRUE(res) << c.who << " " << c.url;
    EXPECT_EQ(res->status, c.status) << c.who << " " << c.url;
    EXPECT_NE(res->body.find(c.shows), std::string::npos) << c.who << " " << c.url;
    if (c.status == 403) {
      EXPECT_EQ(res->body.find("ITEM-"), std::string::npos);
      if (refusal.empty()) refusal = res->body;
      EXPECT_EQ(res->body, refusal) << "a refusal says nothing about the job";
    }
  }
}

// The site as pxappserver serves it, with the store's own passwords ("demo-<user>") and U04,
// the demo company's report administrator.
TEST_P(WebSite, ServedByPxappserverWithTheStoresPasswords) {
  const int port = pxq::testing::FreeLoopbackPort();
  // The pxappserver options name the store by engine: a file path for sqlite, a connection string
  // otherwise.
  const std::string store = config_.engine == "sqlite" ? "--store" : "--pg";
  const std::string where = config_.engine == "sqlite" ? config_.file.string() : config_.conninfo;
  const std::string web = std::to_string(port), reportsArg = reports().string();
  const std::string home = (dir_.path() / "config").string();
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  // In the child, a failed execl ends it with code 127. The parent's polling then never gets an
  // answer, and the assertions below fail.
  if (pid == 0) {
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);  // no installation: the options say everything
    execl(PXQ_APPSERVER_PROGRAM, "pxappserver", "serve", store.c_str(), where.c_str(), "--listen",
          "127.0.0.1:0", "--reports", reportsArg.c_str(), "--no-runner", "--web", web.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // The destructor sends SIGTERM and reaps the child on every way out of the test, including a
  // failed ASSERT.
  struct Stop {
    pid_t pid;
    ~Stop() {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  } stop{pid};
  httplib::Client client("127.0.0.1", port);
  // Polls up to 200 times, 50 ms apart (about 10 seconds), until the server answers its sign-in
  // page.
  for (int i = 0; i < 200 && !client.Get("/Server/Login"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

  const std::string u01 = ReportUrl(MainTableOf(jobs_["U01"]));
  auto anonymous = client.Get(u01);
  ASSERT_TRUE(anonymous);
  EXPECT_EQ(anonymous->status, 303);
  // U01 with U02's password and an unknown user are both refused under the store's "demo-<user>"
  // scheme.
  EXPECT_TRUE(SignIn(client, "U01", "demo-U02").empty());
  EXPECT_TRUE(SignIn(client, "NOBODY", "demo-NOBODY").empty());
  const std::string own = SignIn(client, "U01", "demo-U01"),
                    other = SignIn(client, "U02", "demo-U02"),
                    admin = SignIn(client, "U04", "demo-U04");
  ASSERT_FALSE(own.empty() || other.empty() || admin.empty());
  struct Case {
    std::string cookie, url;
    int status;
  } cases[] = {{own, u01, 200},
               {other, u01, 403},
               {other, ReportUrl(MainTableOf(jobs_["U01"]), "NOBODY"), 403},
               {admin, u01, 200},
               {admin, ReportUrl(MainTableOf(jobs_["U02"]), "U02"), 200}};
  for (const Case& c : cases) {
    auto res = GetAs(client, c.cookie, c.url);
    ASSERT_TRUE(res) << c.url;
    EXPECT_EQ(res->status, c.status) << c.url;
    // A page must show report items exactly when its status is 200, and never on a refusal.
    EXPECT_EQ(res->body.find("ITEM-") != std::string::npos, c.status == 200) << c.url;
  }
}

TEST_P(WebSite, MalformedQueriesGetAPlainReason) {
  auto site = StartSite(Options());
  httplib::Client client("127.0.0.1", site->Port());
  const std::string cookie = SignIn(client, "U01", "pw1");
  // Replaces the first occurrence of from. Every case below builds on good, which holds each
  // searched part once.
  auto replace = [](std::string url, const std::string& from, const std::string& to) {
    return url.replace(url.find(from), from.size(), to);
  };
  // The good query uses the en culture, so the cases can replace "Culture=en".
  const std::string good = ReportUrl(MainTableOf(jobs_["U01"]), "U01", "en");
  struct Case {
    std::string url;
    int status;
    const char* reason;
  } cases[] = {
      {replace(good, "&SendKey=20240615103000", ""), 400, "missing query key SendKey"},
      {good + "&UserID=U02", 400, "query key given twice: UserID"},
      {replace(good, "Culture=en", "Culture=fr"), 400, "unknown culture fr"},
      {replace(good, "IsPageBreak='N'", "IsPageBreak=maybe"), 400, "IsPageBreak"},
      {replace(good, "SendKey=20240615103000", "SendKey=now"), 400, "SendKey"},
      {replace(good, "MainTable=PXQR07", "MainTable=..%2F..%2Fetc%2Fpasswd"), 400,
       "MainTable holds"},
      {replace(good, "ExtName=A", "ExtName=B"), 400, "MainTable does not belong"},
      {"/Server/Other.aspx", 404, "no page /Server/Other.aspx"},
  };
  for (const Case& c : cases) {
    auto res = GetAs(client, cookie, c.url);
    ASSERT_TRUE(res) << c.url;
    EXPECT_EQ(res->status, c.status) << c.url;
    EXPECT_NE(res->body.find(c.reason), std::string::npos) << c.url << "\n" << res->body;
  }
  struct Culture {
    const char* culture;
    const char* title;
  } cultures[] = {
      {"zh-CHS", "采购计划表"}, {"zh-CHT", "採購計劃表"}, {"en", "Purchase Plan Report"}};
  // Each known culture must show the title in its own language.
  for (const Culture& c : cultures) {
    auto res = GetAs(client, cookie, ReportUrl(MainTableOf(jobs_["U01"]), "U01", c.culture));
    ASSERT_TRUE(res) << c.culture;
    EXPECT_NE(res->body.find(c.title), std::string::npos) << c.culture;
  }
}

TEST(WebSiteLimits, OversizedRequestsAreRefusedAndSlowClientsDoNotStarveOthers) {
  pxq::testing::TempDir dir;
  WebReportOptions o;
  o.reportsRoot = dir.path();
  o.authenticate = StandInAuthenticator();
  // The 3-second read timeout here is the time the site gives a client to send its request.
  o.readTimeoutSeconds = 3;
  WebReportSite site(o);
  ASSERT_TRUE(site.Start()) << site.Error();

  // A 512 MiB body is refused from its announced length, before any of it is sent.
  {
    const int fd = Connect(site.Port());
    ASSERT_GE(fd, 0);
    const std::string head =
        "POST /Server/Login HTTP/1.1\r\nHost: x\r\nContent-Type: "
        "application/x-www-form-urlencoded\r\nContent-Length: 536870912\r\n\r\n";
    // Only the head announcing 536870912 bytes (512 MiB) is sent. A 413 within 2 seconds shows the
    // site judged the announced length and did not wait for the body.
    ASSERT_EQ(send(fd, head.data(), head.size(), MSG_NOSIGNAL), static_cast<ssize_t>(head.size()));
    const auto start = Clock::now();
    const std::string answer = ReadAnswer(fd, true);
    close(fd);
    EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer;
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
  }
  // A chunked body, which announces no length, is cut off at the limit.
  {
    const int fd = Connect(site.Port());
    ASSERT_GE(fd, 0);
    std::string request =
        "POST /Server/Login HTTP/1.1\r\nHost: x\r\nContent-Type: "
        "application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Each chunk is 0x400 = 1024 bytes, so 80 KiB arrive with no length announced beforehand; the
    // answer must be a 4xx status.
    for (int i = 0; i < 80; ++i) request += "400\r\n" + std::string(1024, 'x') + "\r\n";
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    const std::string answer = ReadAnswer(fd, true);
    close(fd);
    EXPECT_EQ(answer.rfind("HTTP/1.1 4", 0), 0u) << answer.substr(0, 200);
  }
  // A header line or a request line over 8 KiB, and many header lines together, get no page.
  for (const std::string& request :
       {"GET /Server/Login HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(64 * 1024, 'a') +
            "\r\n\r\n",
        "GET /Server/Login?x=" + std::string(64 * 1024, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n",
        "GET /Server/Login HTTP/1.1\r\nHost: x\r\n" + ManyHeaders() + "\r\n"}) {
    // Each request goes over its own connection: a 64 KiB header line, a 64 KiB request target,
    // and ManyHeaders' lines. Each must get a 4xx status line.
    const int fd = Connect(site.Port());
    ASSERT_GE(fd, 0);
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    const std::string answer = ReadAnswer(fd, true);
    close(fd);
    EXPECT_EQ(answer.rfind("HTTP/1.1 4", 0), 0u) << answer.substr(0, 200);
  }

  // Eight clients that send their request a byte at a time hold connections; a normal client
  // still gets its page within a second.
  std::vector<int> slow;
  for (int i = 0; i < 8; ++i) {
    const int fd = Connect(site.Port());
    ASSERT_GE(fd, 0);
    // Each slow client sends "G", waits 200 ms and sends "E", and never finishes the request, so
    // its connection stays open.
    send(fd, "G", 1, MSG_NOSIGNAL);
    slow.push_back(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  for (int fd : slow) send(fd, "E", 1, MSG_NOSIGNAL);
  const auto start = Clock::now();
  httplib::Client client("127.0.0.1", site.Port());
  // One-second connect and read timeouts make a starved site fail the ASSERT quickly instead of
  // stalling the test.
  client.set_connection_timeout(1, 0);
  client.set_read_timeout(1, 0);
  auto page = client.Get("/Server/Login");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
  for (int fd : slow) close(fd);
}

TEST(WebSiteTls, ServesHttpsWithACertificateAndRefusesANetworkAddressWithoutOne) {
  pxq::testing::TempDir dir;
  const std::filesystem::path cert = dir.path() / "site.pem", key = dir.path() / "site.key";
  const std::string make =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost "
      "-addext subjectAltName=IP:127.0.0.1 "
      "-keyout '" +
      key.string() + "' -out '" + cert.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0);

  WebReportOptions o;
  o.reportsRoot = dir.path();
  o.authenticate = StandInAuthenticator();
  o.certificateFile = cert;
  o.privateKeyFile = key;
  WebReportSite site(o);
  ASSERT_TRUE(site.Start()) << site.Error();
  EXPECT_EQ(site.BaseUrl().rfind("https://127.0.0.1:", 0), 0u) << site.BaseUrl();

  // The client trusts only the generated certificate and checks it, so the page arrives only over
  // a verified TLS connection.
  httplib::SSLClient tls("127.0.0.1", site.Port());
  tls.set_ca_cert_path(cert.c_str());
  tls.enable_server_certificate_verification(true);
  auto page = tls.Get("/Server/Login");
  ASSERT_TRUE(page) << httplib::to_string(page.error());
  EXPECT_EQ(page->status, 200);
  auto signIn =
      tls.Post("/Server/Login",
               httplib::Params{{"UserID", "U01"}, {"CompanyID", "DEMO"}, {"Password", "pw1"}});
  ASSERT_TRUE(signIn);
  EXPECT_NE(signIn->get_header_value("Set-Cookie").find("; Secure"), std::string::npos);
  // Plain HTTP gets no page from the HTTPS site.
  httplib::Client plain("127.0.0.1", site.Port());
  plain.set_read_timeout(2, 0);
  auto clear = plain.Get("/Server/Login");
  // Plain HTTP must get no answer within 2 seconds, or an answer other than 200.
  EXPECT_TRUE(!clear || clear->status != 200);

  // A missing key, and a network address without a certificate, refuse to start.
  WebReportOptions noKey = o;
  noKey.privateKeyFile = dir.path() / "missing.key";
  WebReportSite broken(noKey);
  EXPECT_FALSE(broken.Start());
  EXPECT_NE(broken.Error().find("certificate or private key"), std::string::npos);
  WebReportOptions open;
  open.host = "0.0.0.0";
  WebReportSite exposed(open);
  EXPECT_FALSE(exposed.Start());
  EXPECT_NE(exposed.Error().find("not a loopback address"), std::string::npos) << exposed.Error();
  // Any 127.x.y.z address, ::1 and localhost count as loopback; wildcard addresses, other hosts
  // and an empty host do not.
  for (auto [host, loopback] :
       {std::pair{"127.0.0.1", true}, std::pair{"127.1.2.3", true}, std::pair{"::1", true},
        std::pair{"localhost", true}, std::pair{"0.0.0.0", false}, std::pair{"192.0.2.1", false},
        std::pair{"::", false}, std::pair{"", false}})
    EXPECT_EQ(IsLoopbackAddress(host), loopback) << host;
}

TEST(SessionTable, SessionsEndWithTheirLifetimeAndTheFullTableDropsTheOldest) {
  Clock::time_point now{};
  // The table holds 2 sessions that live 60 seconds each. The clock is a lambda reading now, so
  // the test moves time without waiting.
  SessionTable table(2, std::chrono::seconds(60), [&now] { return now; });
  const std::string a = table.Open({"U01", "DEMO", false});
  now += std::chrono::seconds(10);
  const std::string b = table.Open({"U02", "DEMO", false});
  EXPECT_NE(a, b);
  now += std::chrono::seconds(10);
  EXPECT_EQ(table.Find(a)->user, "U01");
  // A key with one extra character, and an empty key, match no session.
  EXPECT_FALSE(table.Find(a + "0"));
  EXPECT_FALSE(table.Find(""));
  // At 20 s the table holds a (opened at 0 s) and b (opened at 10 s). Opening c drops a, the
  // oldest.
  const std::string c = table.Open({"ADM", "DEMO", true});  // the table is full: a goes
  EXPECT_FALSE(table.Find(a));
  EXPECT_TRUE(table.Find(b) && table.Find(c)->reportAdmin);
  // At 75 s, b is 65 s old, past its 60 s, while c is 55 s old.
  now += std::chrono::seconds(55);  // b's minute is over, c's is not
  EXPECT_FALSE(table.Find(b));
  EXPECT_TRUE(table.Find(c));
  table.Close(c);
  EXPECT_FALSE(table.Find(c));
  // Size answers 0, so b's expired entry is not counted either.
  EXPECT_EQ(table.Size(), 0u);
}

}  // namespace
}  // namespace pxq::appserver
