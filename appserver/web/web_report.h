// The company's web report site: serves "/Server/ReportView.aspx" over HTTP, or HTTPS when a
// certificate is configured. The page reads the query keys UserID, CompanyID, DbName, Culture,
// ReportID, ExtName, MainTable, IsPageBreak and SendKey, finds the report document that the
// job's web run left in the company's report folder (<reports root>/<CompanyID>/<MainTable>.json)
// and shows it in the asked culture ("en", "zh-CHS", "zh-CHT").
//
// Only signed-in users see reports. Without a session the page leads to the sign-in page
// ("/Server/Login", the user's code, company and password, checked by the site's Authenticator)
// and back to the report. A report is shown to its job's user, and to users holding their
// company's report-administrator right; any other request for a report is refused with 403,
// the same answer whether the job exists or not. A malformed query answers 400, and a report of
// one's own job that is not there (yet) 404, each with a page giving the plain reason.
//
// Every client is bounded: the request's body and header size, read and write timeouts, the
// number of requests on one connection and a fixed pool of worker threads; connections beyond
// the pool and its short queue wait in the listener's backlog.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "appserver/service/identity.h"
#include "appserver/store/store.h"
#include "appserver/web/site_pages.h"

namespace pxq::appserver {

struct WebReportOptions {
  std::string host = "127.0.0.1";
  int port = 0;  // 0: any free port
  std::filesystem::path reportsRoot;
  StoreFactory openStore;          // the installation's store: whose job a report is
  Authenticator authenticate;      // checks the sign-in page's user, company and password
  std::string culture = "zh-CHS";  // language of the site's own pages
  std::function<void(const std::string&)> log;  // refused sign-ins and failures, with detail
  // TLS: both files (PEM) given, the site speaks HTTPS only.
  std::filesystem::path certificateFile, privateKeyFile;
  // Limits.
  size_t maxBodyBytes = 64 * 1024;
  size_t maxHeaderBytes = 16 * 1024;  // all header lines together
  int threads = 16;                   // requests served at once
  int queuedClients = 16;             // accepted connections waiting for a thread
  int readTimeoutSeconds = 5;
  int writeTimeoutSeconds = 5;
  int keepAliveRequests = 20;
  int keepAliveSeconds = 2;
  size_t maxSessions = 1000;
  int sessionMinutes = 480;
};

class WebReportSite {
 public:
  explicit WebReportSite(WebReportOptions options);
  ~WebReportSite();  // stops the site
  WebReportSite(const WebReportSite&) = delete;
  WebReportSite& operator=(const WebReportSite&) = delete;

  // Binds and starts serving on a thread of its own; false (see Error) when it cannot: the
  // address cannot be bound, the certificate cannot be loaded, or the address is not a loopback
  // address and no certificate is configured.
  bool Start();
  void Stop();
  int Port() const;
  // "http://host:port" (https with a certificate), the address stored as the company's web
  // report site.
  std::string BaseUrl() const;
  const std::string& Error() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// True for 127.0.0.0/8, ::1 and "localhost".
bool IsLoopbackAddress(const std::string& host);

// The report page for a signed-in user `who`; `query` holds the raw query keys and values.
WebAnswer ReportViewPage(const std::filesystem::path& reportsRoot, Store& store,
                         const SessionIdentity& who,
                         const std::multimap<std::string, std::string>& query);

}  // namespace pxq::appserver
