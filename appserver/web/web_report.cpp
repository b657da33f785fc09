#include "appserver/web/web_report.h"

#include <httplib.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "PXQR07S/report_document.h"
#include "PXQR07S/report_render.h"
#include "PXQR07S/svr_controller.h"
#include "lib/util/strings.h"

namespace pxq::appserver {
namespace {

WebAnswer Refuse(int status, const std::string& reason) {
  std::string title = status == 404 ? "404 Not Found" : "400 Bad Request";
  return {status, "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
                      "</title></head><body><h1>" + title + "</h1><p>" +
                      util::MarkupEscaped(reason) + "</p></body></html>\n"};
}

bool SafeName(const std::string& s) { return !s.empty() && pxqr07s::SafeFileName(s) == s; }

}  // namespace

WebAnswer ReportViewPage(const std::filesystem::path& root,
                         const std::multimap<std::string, std::string>& query) {
  static const char* kKeys[] = {"UserID",  "CompanyID", "DbName",      "Culture", "ReportID",
                                "ExtName", "MainTable", "IsPageBreak", "SendKey"};
  std::map<std::string, std::string> q;
  for (const char* key : kKeys) {
    auto range = query.equal_range(key);
    if (range.first == range.second) return Refuse(400, std::string("missing query key ") + key);
    if (std::next(range.first) != range.second)
      return Refuse(400, std::string("query key given twice: ") + key);
    q[key] = range.first->second;
  }
  const std::string& culture = q["Culture"];
  if (culture != "en" && culture != "zh-CHS" && culture != "zh-CHT")
    return Refuse(400, "unknown culture " + culture);
  // The page break flag comes quoted ('N'); the quotes are optional.
  std::string pageBreak = q["IsPageBreak"];
  if (pageBreak.size() == 3 && pageBreak.front() == '\'' && pageBreak.back() == '\'')
    pageBreak = pageBreak.substr(1, 1);
  if (pageBreak != "Y" && pageBreak != "N") return Refuse(400, "IsPageBreak is not 'Y' or 'N'");
  const std::string& sendKey = q["SendKey"];
  if (sendKey.size() != 14 || sendKey.find_first_not_of("0123456789") != std::string::npos)
    return Refuse(400, "SendKey is not a time stamp YYYYMMDDHHMMSS");
  if (!SafeName(q["CompanyID"]) || !SafeName(q["MainTable"]))
    return Refuse(400,
                  "CompanyID or MainTable holds characters other than letters, digits, - and _");
  if (q["ReportID"] != "PXQR07") return Refuse(404, "unknown report " + q["ReportID"]);
  if (q["MainTable"].rfind(q["ReportID"], 0) != 0 || q["MainTable"].size() < q["ExtName"].size() ||
      q["MainTable"].compare(q["MainTable"].size() - q["ExtName"].size(), std::string::npos,
                             q["ExtName"]) != 0)
    return Refuse(400, "MainTable does not belong to ReportID and ExtName");

  std::filesystem::path file = root / q["CompanyID"] / (q["MainTable"] + ".json");
  std::ifstream in(file, std::ios::binary);
  if (!in) return Refuse(404, "no report " + q["MainTable"] + " for company " + q["CompanyID"]);
  std::stringstream text;
  text << in.rdbuf();
  pxqr07s::ReportDocument doc;
  std::string error;
  if (!pxqr07s::FromJson(text.str(), doc, error) || doc.company != q["CompanyID"])
    return Refuse(404, "the report " + q["MainTable"] + " cannot be read");
  if (pageBreak == "Y") doc.pageBreak = true;
  WebAnswer answer;
  pxqr07s::RenderHtml(doc, culture, pxqr07s::HtmlKind::Web, answer.html);
  return answer;
}

struct WebReportSite::Impl {
  WebReportOptions options;
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::string error;
};

WebReportSite::WebReportSite(WebReportOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  auto root = impl_->options.reportsRoot;
  impl_->server.Get(
      "/Server/ReportView.aspx", [root](const httplib::Request& req, httplib::Response& res) {
        WebAnswer a;
        try {
          std::multimap<std::string, std::string> query(req.params.begin(), req.params.end());
          a = ReportViewPage(root, query);
        } catch (const std::exception& e) {
          a = Refuse(404, std::string("the report cannot be shown: ") + e.what());
        }
        res.status = a.status;
        res.set_content(a.html, "text/html; charset=utf-8");
      });
  impl_->server.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
    if (!res.body.empty()) return;
    WebAnswer a = Refuse(404, "no page " + req.path);
    if (res.status != 404) a = Refuse(400, "the request cannot be served");
    res.set_content(a.html, "text/html; charset=utf-8");
  });
}

WebReportSite::~WebReportSite() { Stop(); }

bool WebReportSite::Start() {
  if (impl_->thread.joinable()) return true;
  Impl& i = *impl_;
  i.port = i.options.port == 0
               ? i.server.bind_to_any_port(i.options.host)
               : (i.server.bind_to_port(i.options.host, i.options.port) ? i.options.port : -1);
  if (i.port <= 0) {
    i.error = "cannot listen on " + i.options.host + ":" + std::to_string(i.options.port);
    return false;
  }
  i.thread = std::thread([&i] { i.server.listen_after_bind(); });
  while (!i.server.is_running() && i.thread.joinable())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void WebReportSite::Stop() {
  if (!impl_->thread.joinable()) return;
  impl_->server.stop();
  impl_->thread.join();
}

int WebReportSite::Port() const { return impl_->port; }

std::string WebReportSite::BaseUrl() const {
  return "http://" + impl_->options.host + ":" + std::to_string(impl_->port);
}

const std::string& WebReportSite::Error() const { return impl_->error; }

}  // namespace pxq::appserver
