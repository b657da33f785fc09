/*
 * Serves the report site through cpp-httplib. Impl owns the server, the session table and the
 * listener thread. Configure, run from the constructor, sets the limits, the BoundedPool task
 * queue, a pre-routing size check and the four routes. Start binds and launches listening, and
 * Stop ends it. A report request first checks for a session, which comes from the cookie and the
 * SessionTable, and redirects to sign-in when there is none. It then goes through ReportViewPage,
 * which checks every query key, matches the job in the store against the signed-in identity, and
 * renders the report's JSON document as HTML.
 */
#include "appserver/web/web_report.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <signal.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <sstream>
#include <thread>

#include "PXQR07S/report_document.h"
#include "PXQR07S/report_render.h"
#include "PXQR07S/svr_controller.h"
#include "appserver/service/jobs.h"
#include "appserver/web/sessions.h"

namespace pxq::appserver {
namespace {

constexpr char kCookie[] = "PXQSESSION";
constexpr char kReportPath[] = "/Server/ReportView.aspx";
constexpr char kLoginPath[] = "/Server/Login";
constexpr char kLogoutPath[] = "/Server/Logout";
// This limit also applies to the password. A longer field is never passed to the authenticator and
// gets the same 401 page as a wrong password.
constexpr size_t kMaxField = 256;  // a sign-in field longer than this is refused

// The answer to a report request that is not the user's to see: the same whether the job
// exists or not.
WebAnswer NotYours() { return RefusalPage(403, "this report cannot be shown to you"); }

// A name is accepted only if it is non-empty and SafeFileName leaves it unchanged. This keeps
// CompanyID and MainTable from reaching outside the reports root when they are joined into a path.
bool SafeName(const std::string& s) { return !s.empty() && pxqr07s::SafeFileName(s) == s; }

// The job text inside a report's table name: ReportID + J + ReportNumber(J) + ExtName, J being
// the day "YYYYMMDD" and five digits; empty when the name is not of that form.
std::string JobOfMainTable(const std::string& mainTable, const std::string& reportId,
                           const std::string& extName) {
  // The job text is 13 characters and the ReportNumber text 12, so the table name's length must be
  // exactly the sum. For a 3-character ReportID and a 2-character ExtName, MainTable must be 30
  // characters long.
  constexpr size_t kJob = 13;
  if (mainTable.size() != reportId.size() + kJob + 12 + extName.size() ||
      mainTable.compare(0, reportId.size(), reportId) != 0 ||
      mainTable.compare(mainTable.size() - extName.size(), std::string::npos, extName) != 0)
    return {};
  const std::string job = mainTable.substr(reportId.size(), kJob);
  if (job.find_first_not_of("0123456789") != std::string::npos) return {};
  // The 12 characters after the job must equal ReportNumber of that job, so a job text cannot be
  // paired with another job's number.
  if (mainTable.compare(reportId.size() + kJob, 12, ReportNumber(job)) != 0) return {};
  return job;
}

// A worker pool of fixed size whose queue of accepted connections is bounded: when it is full,
// the accepting thread waits, and further clients wait in the listener's backlog.
class BoundedPool final : public httplib::TaskQueue {
 public:
  // Counts of zero are raised to one thread and one queued connection. The workers start at once
  // and run until shutdown.
  BoundedPool(size_t threads, size_t queued, const std::atomic<bool>& stopping)
      : queued_(std::max<size_t>(1, queued)), stopping_(stopping) {
    for (size_t i = 0; i < std::max<size_t>(1, threads); ++i)
      threads_.emplace_back([this] { Work(); });
  }
  // Waits in 50 ms steps so that a stop can be noticed even when no worker frees a slot. Once the
  // pool is stopping or shut down, the task is queued past the bound instead of blocking Stop.
  void enqueue(std::function<void()> fn) override {
    std::unique_lock lock(mutex_);
    while (jobs_.size() >= queued_ && !shutdown_ && !stopping_)
      room_.wait_for(lock, std::chrono::milliseconds(50));
    jobs_.push_back(std::move(fn));
    work_.notify_one();
  }
  // Workers finish every task already queued before they exit, and only then does join return.
  void shutdown() override {
    {
      std::lock_guard lock(mutex_);
      shutdown_ = true;
    }
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

 private:
  void Work() {
    // A client that goes away while TLS writes to it must cost an error, not the process:
    // SIGPIPE, raised in the writing thread, stays blocked here.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // The signal mask belongs to each thread, so every worker blocks SIGPIPE for itself.
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    for (;;) {
      std::function<void()> fn;
      {
        std::unique_lock lock(mutex_);
        work_.wait(lock, [this] { return shutdown_ || !jobs_.empty(); });
        // This point is reached empty only when shutdown is set, because the wait returns
        // otherwise only when jobs are queued.
        if (jobs_.empty()) return;
        fn = std::move(jobs_.front());
        jobs_.pop_front();
      }
      // Tells one waiting enqueue that a slot is free before the task runs outside the lock.
      room_.notify_one();
      fn();
    }
  }
  const size_t queued_;
  const std::atomic<bool>& stopping_;
  std::mutex mutex_;
  std::condition_variable work_, room_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  bool shutdown_ = false;
};

// Splits the Cookie header on ';', trims leading spaces from each part, and answers the value of
// the first part named exactly `name`. For "a=1; PXQSESSION=abc" it answers "abc". It answers
// empty when the cookie is missing, and Find treats an empty token as no session.
std::string CookieValue(const httplib::Request& req, const std::string& name) {
  const std::string header = req.get_header_value("Cookie");
  size_t pos = 0;
  while (pos < header.size()) {
    size_t end = header.find(';', pos);
    if (end == std::string::npos) end = header.size();
    std::string part = header.substr(pos, end - pos);
    const size_t first = part.find_first_not_of(' ');
    if (first != std::string::npos) part.erase(0, first);
    if (part.size() > name.size() && part.compare(0, name.size(), name) == 0 &&
        part[name.size()] == '=')
      return part.substr(name.size() + 1);
    pos = end + 1;
  }
  return {};
}

// Where a sign-in may lead: a report page of this site, nothing else.
bool SafeReturn(const std::string& url) {
  // Only report-page addresses with a query are allowed. CR and LF would split the Location
  // header. Backslashes are refused as well.
  const std::string prefix = std::string(kReportPath) + "?";
  return url.compare(0, prefix.size(), prefix) == 0 &&
         url.find_first_of("\r\n\\") == std::string::npos;
}

// A missing key gives an empty string.
std::string Param(const httplib::Request& req, const char* key) {
  return req.has_param(key) ? req.get_param_value(key) : std::string();
}

}  // namespace

bool IsLoopbackAddress(const std::string& host) {
  if (host == "localhost") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}

WebAnswer ReportViewPage(const std::filesystem::path& root, Store& store,
                         const SessionIdentity& who,
                         const std::multimap<std::string, std::string>& query) {
  // Each of these keys must appear exactly once. Keys not in this list are ignored. DbName and
  // UserID must be present but are not used afterwards.
  static const char* kKeys[] = {"UserID",  "CompanyID", "DbName",      "Culture", "ReportID",
                                "ExtName", "MainTable", "IsPageBreak", "SendKey"};
  std::map<std::string, std::string> q;
  for (const char* key : kKeys) {
    auto range = query.equal_range(key);
    if (range.first == range.second)
      return RefusalPage(400, std::string("missing query key ") + key);
    if (std::next(range.first) != range.second)
      return RefusalPage(400, std::string("query key given twice: ") + key);
    q[key] = range.first->second;
  }
  const std::string& culture = q["Culture"];
  if (culture != "en" && culture != "zh-CHS" && culture != "zh-CHT")
    return RefusalPage(400, "unknown culture " + culture);
  // The page break flag comes quoted ('N'); the quotes are optional.
  std::string pageBreak = q["IsPageBreak"];
  // "'N'" becomes "N", and an unquoted "N" is kept as it is. Any other value, such as "n" or
  // "'YN'", is refused.
  if (pageBreak.size() == 3 && pageBreak.front() == '\'' && pageBreak.back() == '\'')
    pageBreak = pageBreak.substr(1, 1);
  if (pageBreak != "Y" && pageBreak != "N")
    return RefusalPage(400, "IsPageBreak is not 'Y' or 'N'");
  const std::string& sendKey = q["SendKey"];
  // Only the format is checked: 14 decimal digits.
  if (sendKey.size() != 14 || sendKey.find_first_not_of("0123456789") != std::string::npos)
    return RefusalPage(400, "SendKey is not a time stamp YYYYMMDDHHMMSS");
  if (!SafeName(q["CompanyID"]) || !SafeName(q["MainTable"]) || !SafeName(q["ReportID"]) ||
      !SafeName(q["ExtName"]))
    return RefusalPage(400,
                       "CompanyID, ReportID, ExtName or MainTable holds characters other than "
                       "letters, digits, - and _");
  const std::string job = JobOfMainTable(q["MainTable"], q["ReportID"], q["ExtName"]);
  if (job.empty()) return RefusalPage(400, "MainTable does not belong to ReportID and ExtName");

  // Whose report it is comes from the store's job, never from the query's UserID.
  const std::optional<JobInfo> info = FindJob(store, job);
  // The job is refused if it is missing, if its company or program differs from the query, or if
  // it belongs to another company or another user when the caller is not a report administrator.
  // Every one of these cases gives the same 403 answer.
  if (!info || info->company != q["CompanyID"] || info->program != q["ReportID"] ||
      who.company != info->company || (who.user != info->user && !who.reportAdmin))
    return NotYours();

  // Every part of this path has passed SafeName, so the file always lies in the company's own
  // folder under the root.
  std::filesystem::path file = root / q["CompanyID"] / (q["MainTable"] + ".json");
  std::ifstream in(file, std::ios::binary);
  if (!in) return RefusalPage(404, "the report " + q["MainTable"] + " is not there (yet)");
  std::stringstream text;
  text << in.rdbuf();
  pxqr07s::ReportDocument doc;
  std::string error;
  // A document whose company differs from the folder's company is treated as unreadable.
  if (!pxqr07s::FromJson(text.str(), doc, error) || doc.company != q["CompanyID"])
    return RefusalPage(404, "the report " + q["MainTable"] + " cannot be read");
  // "N" leaves the document's own pageBreak setting as it is. Only "Y" forces a page break.
  if (pageBreak == "Y") doc.pageBreak = true;
  WebAnswer answer;
  pxqr07s::RenderHtml(doc, culture, pxqr07s::HtmlKind::Web, answer.html);
  return answer;
}

// All state for one running site. The route lambdas hold a pointer to it, so it must outlive the
// server.
struct WebReportSite::Impl {
  WebReportOptions options;
  std::unique_ptr<httplib::Server> server;
  std::unique_ptr<SessionTable> sessions;
  std::atomic<bool> stopping{false};
  std::thread thread;
  int port = 0;
  std::string error;

  void Log(const std::string& line) const {
    if (options.log) options.log(line);
  }
  bool Tls() const { return !options.certificateFile.empty(); }
  std::optional<SessionIdentity> Session(const httplib::Request& req) const {
    return sessions->Find(CookieValue(req, kCookie));
  }
  void Send(httplib::Response& res, const WebAnswer& a) const {
    res.status = a.status;
    res.set_content(a.html, "text/html; charset=utf-8");
  }
  // Max-Age is in seconds and follows the session lifetime. Path=/Server limits the cookie to the
  // site's pages. Secure is added only with TLS, so the cookie still works over loopback HTTP.
  void SetCookie(httplib::Response& res, const std::string& token, long maxAge) const {
    res.set_header("Set-Cookie", std::string(kCookie) + "=" + token +
                                     "; Path=/Server; Max-Age=" + std::to_string(maxAge) +
                                     "; HttpOnly; SameSite=Strict" + (Tls() ? "; Secure" : ""));
  }

  void ReportView(const httplib::Request& req, httplib::Response& res) const;
  void LoginGet(const httplib::Request& req, httplib::Response& res) const;
  void LoginPost(const httplib::Request& req, httplib::Response& res) const;
  void Logout(const httplib::Request& req, httplib::Response& res) const;
  void Configure();
};

void WebReportSite::Impl::ReportView(const httplib::Request& req, httplib::Response& res) const {
  const std::optional<SessionIdentity> who = Session(req);
  if (!who) {
    // Without a session, the user is sent to sign-in with the query's UserID and CompanyID
    // pre-filled. The full request target, path plus query, becomes ReturnUrl, which SafeReturn
    // accepts for this path.
    res.set_redirect(
        std::string(kLoginPath) +
            "?UserID=" + httplib::detail::encode_query_param(Param(req, "UserID")) +
            "&CompanyID=" + httplib::detail::encode_query_param(Param(req, "CompanyID")) +
            "&ReturnUrl=" + httplib::detail::encode_query_param(req.target),
        303);
    return;
  }
  std::multimap<std::string, std::string> query(req.params.begin(), req.params.end());
  WebAnswer a;
  try {
    if (!options.openStore) throw std::runtime_error("the site has no store");
    // A new store is opened for each request. Failing to open it, or a throw from a lookup, gives
    // a logged 503, not a 403 or 404.
    a = ReportViewPage(options.reportsRoot, *options.openStore(), *who, query);
  } catch (const std::exception& e) {
    Log("Web report " + req.path + " of " + who->user + ": " + e.what());
    a = RefusalPage(503, "the report cannot be shown now");
  }
  // The sign-out form is added only to a shown report. It goes before the last "</body>", and a
  // page without that tag is sent without the form.
  if (a.status == 200) {
    const size_t body = a.html.rfind("</body>");
    if (body != std::string::npos) a.html.insert(body, LogoutForm(options.culture));
  }
  Send(res, a);
}

void WebReportSite::Impl::LoginGet(const httplib::Request& req, httplib::Response& res) const {
  const std::string returnUrl = Param(req, "ReturnUrl");
  // A user who is already signed in is sent straight back when ReturnUrl is safe, and otherwise
  // sees who is signed in.
  if (const std::optional<SessionIdentity> who = Session(req)) {
    if (SafeReturn(returnUrl))
      res.set_redirect(returnUrl, 303);
    else
      Send(res, {200, SignedInPage(options.culture, *who)});
    return;
  }
  LoginForm form{Param(req, "UserID"), Param(req, "CompanyID"), returnUrl, false};
  // Over-long values are dropped instead of being echoed into the form.
  if (form.user.size() > kMaxField) form.user.clear();
  if (form.company.size() > kMaxField) form.company.clear();
  if (!SafeReturn(form.returnUrl)) form.returnUrl.clear();
  Send(res, {200, LoginPage(options.culture, form)});
}

void WebReportSite::Impl::LoginPost(const httplib::Request& req, httplib::Response& res) const {
  Credentials c{Param(req, "UserID"), Param(req, "CompanyID"), Param(req, "Password")};
  LoginForm form{c.user, c.company, Param(req, "ReturnUrl"), true};
  if (!SafeReturn(form.returnUrl)) form.returnUrl.clear();
  std::optional<SessionIdentity> who;
  // Without an authenticator, every sign-in is refused with 401.
  if (c.user.size() <= kMaxField && c.company.size() <= kMaxField && c.secret.size() <= kMaxField &&
      options.authenticate) {
    try {
      who = options.authenticate(c);
    } catch (const AccessDenied&) {
      // The user code is cut to 40 characters, so the log line stays short whatever was posted.
      Log("Web report sign-in refused for " + c.user.substr(0, 40));
    } catch (const std::exception& e) {
      // A failure in the check itself, not a wrong password, gives a 503 and no sign-in page.
      Log(std::string("Web report sign-in cannot be checked: ") + e.what());
      Send(res, RefusalPage(503, "the sign-in cannot be checked now"));
      return;
    }
  }
  if (!who) {
    if (form.user.size() > kMaxField) form.user.clear();
    if (form.company.size() > kMaxField) form.company.clear();
    Send(res, {401, LoginPage(options.culture, form)});
    return;
  }
  // The token sent before sign-in stops naming any session, so only the new token is valid
  // afterwards.
  if (const std::string old = CookieValue(req, kCookie); !old.empty()) sessions->Close(old);
  SetCookie(res, sessions->Open(*who), sessions->Lifetime().count());
  // With no safe ReturnUrl, the user is sent to the login page, which then shows the signed-in
  // page.
  res.set_redirect(form.returnUrl.empty() ? kLoginPath : form.returnUrl, 303);
}

void WebReportSite::Impl::Logout(const httplib::Request& req, httplib::Response& res) const {
  sessions->Close(CookieValue(req, kCookie));
  // An empty value with Max-Age 0 makes the browser drop the cookie, even after the session has
  // already ended on the server.
  SetCookie(res, "", 0);
  res.set_redirect(kLoginPath, 303);
}

void WebReportSite::Impl::Configure() {
  const WebReportOptions& o = options;
  // The session lifetime is at least one minute, and SessionTable raises a capacity of zero to
  // one.
  sessions = std::make_unique<SessionTable>(o.maxSessions,
                                            std::chrono::minutes(std::max(1, o.sessionMinutes)));
  if (Tls()) {
    auto tls =
        std::make_unique<httplib::SSLServer>(o.certificateFile.c_str(), o.privateKeyFile.c_str());
    if (!tls->is_valid()) {
      error = "the web report site's certificate or private key cannot be loaded";
      return;
    }
    // Clients below TLS 1.2 are refused during the handshake.
    SSL_CTX_set_min_proto_version(tls->ssl_context(), TLS1_2_VERSION);
    server = std::move(tls);
  } else {
    server = std::make_unique<httplib::Server>();
  }
  httplib::Server& s = *server;
  s.set_payload_max_length(o.maxBodyBytes);
  s.set_read_timeout(o.readTimeoutSeconds, 0);
  s.set_write_timeout(o.writeTimeoutSeconds, 0);
  s.set_keep_alive_max_count(static_cast<size_t>(std::max(1, o.keepAliveRequests)));
  s.set_keep_alive_timeout(std::max(1, o.keepAliveSeconds));
  // The library calls this factory when it starts listening. The pool shares `stopping`, so Stop
  // can release a blocked enqueue.
  s.new_task_queue = [this] {
    return new BoundedPool(static_cast<size_t>(options.threads),
                           static_cast<size_t>(options.queuedClients), stopping);
  };
  // A body announced larger than the limit is refused before any of it is read, and so are
  // headers larger than the limit together (each line is bounded by the library).
  s.set_pre_routing_handler([max = o.maxBodyBytes, maxHeaders = o.maxHeaderBytes](
                                const httplib::Request& req, httplib::Response& res) {
    size_t headers = 0;
    // Each header adds its name, its value and four more bytes to the total.
    for (const auto& [key, value] : req.headers) headers += key.size() + value.size() + 4;
    const std::string length = req.get_header_value("Content-Length");
    WebAnswer a;
    // A Content-Length that is empty or not all digits is passed on to the library. A length of 19
    // or more digits is refused without being parsed, so stoull cannot overflow. With the 64 KiB
    // default, "70000" gets a 413 and "1000" is passed on.
    if (headers > maxHeaders)
      a = RefusalPage(431, "the request's headers are too large");
    else if (length.empty() || length.find_first_not_of("0123456789") != std::string::npos ||
             (length.size() < 19 && std::stoull(length) <= max))
      return httplib::Server::HandlerResponse::Unhandled;
    else
      a = RefusalPage(413, "the request is too large");
    res.status = a.status;
    // Closing the connection means the body that was announced but not read is never taken as the
    // next request.
    res.set_header("Connection", "close");
    res.set_content(a.html, "text/html; charset=utf-8");
    return httplib::Server::HandlerResponse::Handled;
  });
  s.Get(kReportPath,
        [this](const httplib::Request& req, httplib::Response& res) { ReportView(req, res); });
  s.Get(kLoginPath,
        [this](const httplib::Request& req, httplib::Response& res) { LoginGet(req, res); });
  s.Post(kLoginPath,
         [this](const httplib::Request& req, httplib::Response& res) { LoginPost(req, res); });
  s.Post(kLogoutPath,
         [this](const httplib::Request& req, httplib::Response& res) { Logout(req, res); });
  s.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
    // A body that a handler already set is left alone. Otherwise only a body is supplied and the
    // library's status is kept.
    if (!res.body.empty()) return;
    WebAnswer a = RefusalPage(400, "the request cannot be served");
    if (res.status == 404) a = RefusalPage(404, "no page " + req.path);
    if (res.status == 413) a = RefusalPage(413, "the request is too large");
    res.set_content(a.html, "text/html; charset=utf-8");
  });
}

WebReportSite::WebReportSite(WebReportOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  // If Configure fails, server stays null and error is set, which makes Start return false.
  impl_->Configure();
}

WebReportSite::~WebReportSite() { Stop(); }

bool WebReportSite::Start() {
  // A second Start while the site is running changes nothing and reports success.
  if (impl_->thread.joinable()) return true;
  Impl& i = *impl_;
  if (!i.server) return false;
  // Plain HTTP is allowed only on a loopback address, so session cookies and passwords never
  // travel unencrypted beyond the machine.
  if (!i.Tls() && !IsLoopbackAddress(i.options.host)) {
    i.error = "the web report site is to listen on " + i.options.host +
              ", which is not a loopback address, and no certificate is configured: set "
              "WebCertificate and WebPrivateKey, or listen on 127.0.0.1";
    return false;
  }
  // Port 0 takes the port the library picks. Otherwise the configured port is used when it binds,
  // and -1 when it does not.
  i.port = i.options.port == 0
               ? i.server->bind_to_any_port(i.options.host)
               : (i.server->bind_to_port(i.options.host, i.options.port) ? i.options.port : -1);
  if (i.port <= 0) {
    i.error = "cannot listen on " + i.options.host + ":" + std::to_string(i.options.port);
    return false;
  }
  // This is reset so that a site started again after Stop can make enqueue wait again.
  i.stopping = false;
  i.thread = std::thread([&i] { i.server->listen_after_bind(); });
  // Waits up to about 5000 one-millisecond steps for the listener, and returns true even if it has
  // not started by then.
  for (int waited = 0; !i.server->is_running() && waited < 5000; ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void WebReportSite::Stop() {
  if (!impl_->thread.joinable()) return;
  // This flag is set before stop so that an enqueue waiting for room stops waiting and the
  // listener thread can finish.
  impl_->stopping = true;
  impl_->server->stop();
  impl_->thread.join();
}

int WebReportSite::Port() const { return impl_->port; }

// The port is the one actually bound, so this is meaningful only after a successful Start.
std::string WebReportSite::BaseUrl() const {
  return std::string(impl_->Tls() ? "https://" : "http://") + impl_->options.host + ":" +
         std::to_string(impl_->port);
}

const std::string& WebReportSite::Error() const { return impl_->error; }

}  // namespace pxq::appserver
