// The web report path of the later edition's report dialog: the job is registered and prepared
// by the program's server-side library as a web job ("CR"), and the page of the company's web
// report site that shows it is opened in a browser window.
#pragma once

#include <string>

#include "lib/report/base_rpt.h"

namespace pxq::report {

class TWebReportPath {
 public:
  // The click of btnWebDesign.
  static void btnWebDesignClick(TfrmBaseRpt& dialog);
  // Builds the page's address (dialog.LastWebUrl), probes it and opens it; false when the site
  // is not configured or the page cannot be opened.
  static bool OpenWebReport(TfrmBaseRpt& dialog, const std::string& jobText);
};

}  // namespace pxq::report
