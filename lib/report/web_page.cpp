/*
 * Builds the address of the web report viewer and supports opening it. It maps a code page to a
 * culture name, turns a day-number clock value into a date-and-time key, and checks that an
 * address answers through libcurl. It also registers an automation class whose Navigate passes the
 * address to the desktop's opener. WebReportUrl relies on CultureOfCodePage and takes its SendKey
 * from the request, which SendKeyOf can produce.
 */
#include "lib/report/web_page.h"

#include <curl/curl.h>

#include <cmath>
#include <cstdio>
#include <mutex>

#include "lib/util/dates.h"
#include "platform/automation/classes.h"
#include "platform/os/sysinfo.h"

namespace pxq::report {

std::string CultureOfCodePage(std::string_view codePage) {
  // Only "437" and "936" are matched; any other text, such as "950" or "", gives zh-CHT.
  if (codePage == "437") return "en";
  if (codePage == "936") return "zh-CHS";
  return "zh-CHT";
}

std::string SendKeyOf(double now) {
  // now counts days with the time as a fraction. Example: 45000.5 gives day 45000 and 43200
  // seconds, so the key is DateToText(45000) followed by "120000".
  const double day = std::floor(now);
  long seconds = std::lround((now - day) * 86400.0);
  // Rounding a time just before midnight can reach 86400; clamping keeps it at "235959" rather
  // than letting it roll to the next day.
  if (seconds >= 86400) seconds = 86399;
  char time[64];
  std::snprintf(time, sizeof time, "%02ld%02ld%02ld", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return util::DateToText(day) + time;
}

std::string WebReportUrl(const TWebReportRequest& r) {
  // The report number is the first eight characters of the job plus "0001"; substr keeps a shorter
  // job text whole.
  const std::string reportNo = r.jobText.substr(0, 8) + "0001";
  const std::string mainTable = r.programCode + r.jobText + reportNo + r.extName;
  return r.site + "/Server/ReportView.aspx" + "?" + "UserID=" + r.userCode + "&" +
         "CompanyID=" + r.companyCode + "&" + "DbName=" + r.dataSourceCode + "&" +
         "Culture=" + CultureOfCodePage(r.codePage) + "&" + "ReportID=" + r.programCode + "&" +
         "ExtName=" + r.extName + "&" + "MainTable=" + mainTable + "&" + "IsPageBreak='N'" + "&" +
         "SendKey=" + r.sendKey;
}

namespace {

// Drops the response body; returning size * count tells libcurl that every byte was taken.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

// The browser window: its placement and bars are kept as properties; Navigate hands the address
// to the desktop's handler, which opens it in the user's browser.
class TBrowserObject : public AutoObject {
 public:
  Variant Invoke(std::string_view name, Args& args) override {
    if (SameName(name, "Navigate")) {
      if (args.empty()) throw AutomationError("Navigate: no address");
      if (!os::ShellOpen(args[0].ToAnsi()))
        throw AutomationError("Navigate: the desktop cannot open " + args[0].ToAnsi());
      return Variant();
    }
    if (SameName(name, "Quit")) return Variant();
    throw AutomationError("Unknown method " + std::string(name));
  }
  Variant GetProperty(std::string_view name) override {
    for (const auto& [key, value] : props_)
      if (SameName(key, name)) return value;
    throw AutomationError("Unknown property " + std::string(name));
  }
  void SetProperty(std::string_view name, const Variant& value) override {
    for (auto& [key, stored] : props_)
      if (SameName(key, name)) {
        stored = value;
        return;
      }
    throw AutomationError("Unknown property " + std::string(name));
  }
  std::string ClassName() const override { return kBrowserClass; }

 private:
  // The property set is fixed at these eight names, matched through SameName. SetProperty only
  // overwrites them, and any other name throws.
  std::pair<std::string, Variant> props_[8] = {
      {"Visible", Variant(false)},   {"left", Variant(0)},      {"top", Variant(0)},
      {"height", Variant(0)},        {"width", Variant(0)},     {"menubar", Variant(true)},
      {"addressbar", Variant(true)}, {"toolbar", Variant(true)}};
};

}  // namespace

bool ProbeUrl(const std::string& url) {
  CURL* curl = curl_easy_init();
  if (!curl) return false;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  // NOSIGNAL keeps libcurl from using signals for its timeouts. The connection is given 15 seconds
  // and the whole transfer 60.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  // Only a completed transfer counts. Without CURLOPT_FAILONERROR, an HTTP error status still
  // gives CURLE_OK.
  return code == CURLE_OK;
}

void RegisterBrowserClass() {
  // call_once registers the class a single time, however often or from however many threads this
  // is called.
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterAutoClass(kBrowserClass,
                      []() -> AutoRef { return std::make_shared<TBrowserObject>(); });
  });
}

}  // namespace pxq::report
