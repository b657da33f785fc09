// The company's web report site: serves "/Server/ReportView.aspx" over HTTP on loopback. The page
// reads the query keys UserID, CompanyID, DbName, Culture, ReportID, ExtName, MainTable,
// IsPageBreak and SendKey, finds the report document that the job's web run left in the
// company's report folder (<reports root>/<CompanyID>/<MainTable>.json) and shows it in the
// asked culture ("en", "zh-CHS", "zh-CHT"). A malformed query answers 400 and an unknown report
// or job 404, each with a page giving the plain reason.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace pxq::appserver {

struct WebReportOptions {
  std::string host = "127.0.0.1";
  int port = 0;  // 0: any free port
  std::filesystem::path reportsRoot;
};

class WebReportSite {
 public:
  explicit WebReportSite(WebReportOptions options);
  ~WebReportSite();  // stops the site
  WebReportSite(const WebReportSite&) = delete;
  WebReportSite& operator=(const WebReportSite&) = delete;

  // Binds and starts serving on a thread of its own; false (see Error) when it cannot bind.
  bool Start();
  void Stop();
  int Port() const;
  // "http://host:port", the address stored as the company's web report site.
  std::string BaseUrl() const;
  const std::string& Error() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// One answer of the page, as the site sends it: the HTTP status and the HTML body. `query` holds
// the raw query keys and values.
struct WebAnswer {
  int status = 200;
  std::string html;
};
WebAnswer ReportViewPage(const std::filesystem::path& reportsRoot,
                         const std::multimap<std::string, std::string>& query);

}  // namespace pxq::appserver
