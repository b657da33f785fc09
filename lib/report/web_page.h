// The page of the company's web report site that shows a prepared job, and how it is opened.
#pragma once

#include <string>
#include <string_view>

namespace pxq::report {

// Automation class of the browser window the web report path drives; on this platform its
// Navigate opens the address with the desktop's handler.
inline constexpr char kBrowserClass[] = "InternetExplorer.Application";

struct TWebReportRequest {
  std::string site;  // the site's address, from the "CMSMA" register
  std::string userCode, companyCode, dataSourceCode, programCode, extName;
  std::string codePage;  // the display code page
  std::string jobText;   // J
  std::string sendKey;   // "YYYYMMDDHHMMSS"
};

// "en" for "437", "zh-CHS" for "936", else "zh-CHT".
std::string CultureOfCodePage(std::string_view codePage);
// The moment `now` (day count with time) as "YYYYMMDDHHMMSS".
std::string SendKeyOf(double now);
// The report page's address; the values are put in as they are.
std::string WebReportUrl(const TWebReportRequest& request);

// A synchronous GET of `url` whose answer is not examined; false when no answer came.
bool ProbeUrl(const std::string& url);

// Registers the browser class in this process, once (a class registered later replaces it).
void RegisterBrowserClass();

}  // namespace pxq::report
