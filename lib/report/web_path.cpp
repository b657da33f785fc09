// The web report path of the later edition's report dialog.
#include "lib/report/web_path.h"

#include <exception>

#include "lib/dialog/guard.h"
#include "lib/report/paths.h"
#include "lib/report/web_page.h"
#include "platform/automation/classes.h"

namespace pxq::report {

using namespace vcl;

void TWebReportPath::btnWebDesignClick(TfrmBaseRpt& d) {
  ButtonBack back(d.btnWebDesign);
  d.Submission().Prepare("CR", [&d](const std::string& job) {
    if (!OpenWebReport(d, job)) d.Tell(d.RptText("sFailedOpenRep", "开启报表失败! "), mtError);
  });
}

bool TWebReportPath::OpenWebReport(TfrmBaseRpt& d, const std::string& job) {
  return dialog::Guarded(
      [&] {
        // The register's row; a failed query tells the user (the site's texts are not a field
        // being checked, so no field message is raised).
        Variant site;
        if (!d.CheckCode("CMSMA", "02", Variant(VarArray::Of({Variant(std::string())})), false,
                         site)) {
          d.Tell("WebReportSiteUrl not Exists, Please Check the table WebReportConfig", mtError);
          return false;
        }
        TWebReportRequest request;
        if (site.IsArray() && !site.Array().Elements().empty())
          request.site = site.Array()[site.Array().Low()].ToAnsi();
        request.userCode = d.UserCode();
        request.companyCode = d.CompanyCode();
        request.dataSourceCode = d.DataSourceCode();
        request.programCode = d.ProgramCode();
        request.extName = d.ExtName();
        request.codePage = d.UICodePage();
        request.jobText = job;
        request.sendKey = SendKeyOf(d.Clock());
        d.LastWebUrl = WebReportUrl(request);
        if (!d.ProbeUrl || !d.ProbeUrl(d.LastWebUrl)) {
          d.Submission().ShowFailedReason("web报表网址配置不正确或无法访问！");
          return true;
        }
        // The browser window; where it cannot be driven, the desktop's handler opens the page.
        const bool navigated = dialog::GuardedDo([&] {
          const Variant browser = Variant(CreateOleObject(kBrowserClass));
          SetProp(browser, "Visible", Variant(true));
          SetProp(browser, "left", Variant(0));
          SetProp(browser, "top", Variant(0));
          SetProp(browser, "height", Variant(720));
          SetProp(browser, "width", Variant(1024));
          SetProp(browser, "menubar", Variant(false));
          SetProp(browser, "addressbar", Variant(false));
          SetProp(browser, "toolbar", Variant(false));
          Call(browser, "Navigate", {Variant(d.LastWebUrl)});
        });
        if (!navigated && d.ShellOpenUrl) d.ShellOpenUrl(d.LastWebUrl);
        return true;
      },
      false);
}

}  // namespace pxq::report
