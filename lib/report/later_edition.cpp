// The later edition of a report plug-in: the web report button after TfrmBaseRpt's
// description, the recipient editor, and the web path's handler and outside reach.
#include "lib/report/later_edition.h"

#include "lib/notify/install.h"
#include "lib/report/base_rpt.h"
#include "lib/report/web_page.h"
#include "lib/report/web_path.h"
#include "platform/os/sysinfo.h"

namespace pxq::report {

namespace {

class TLaterReportEdition : public options::TLaterEdition {
 public:
  void DescriptionRead(options::TfrmBaseOpt& dialog,
                       const vcl::TMetaClass& described) const override {
    options::TLaterEdition::DescriptionRead(dialog, described);
    if (&described != &TfrmBaseRpt::StaticClass()) return;
    // Its handler is bound in Install: the class publishes none for it.
    options::ReadEditionControls(dialog, "Panel1", R"(
    object btnWebDesign: TButton
      Left = 98
      Top = 9
      Width = 85
      Height = 25
      Caption = 'web报表'
      Hint = 'web报表'
      TabOrder = 4
    end
)");
  }

  void Install(options::TfrmBaseOpt& dialog) const override {
    notify::InstallRecipientEditor(dialog);
    auto* report = dynamic_cast<TfrmBaseRpt*>(&dialog);
    if (!report) return;
    report->ProbeUrl = report::ProbeUrl;
    report->ShellOpenUrl = os::ShellOpen;
    RegisterBrowserClass();
    if (report->btnWebDesign) {
      report->btnWebDesign->OnClick = vcl::TNotifyEvent(
          [report](vcl::TObject*) { TWebReportPath::btnWebDesignClick(*report); });
    }
  }
};

}  // namespace

const options::TEdition& LaterReportEdition() {
  static const TLaterReportEdition edition;
  return edition;
}

}  // namespace pxq::report
