// TfrmBaseRpt: the condition dialog of every report program. On top of the generation options it
// adds to the system page the report's output choices, the date display type, a page footer
// block and a sign-off block (with their lookups and code checks), and it decides how the
// finished condition package leaves the dialog:
//
//   btnOk         background processing: the report server (Request) queues or schedules the job;
//   btnQuery      direct query: the program's server-side library produces the report at once;
//   btnDesign     design: the job is registered (Request1), prepared by the library and opened
//                 for design by the job queue manager "QueueManagerC.Class1";
//   btnWebDesign  web report: the job is registered and prepared, and a page of the company's
//                 web report site is opened in a browser window (the later edition's, added by
//                 later_edition.h; the earlier edition has no such button).
//
// The paths themselves are the submission service (report_submission.h), which the dialog makes
// and reaches through Submission(); the buttons only start them. The library run is SubmitJob
// (server_library.h finds, updates, loads and runs the library). A report's own dialog derives from
// this class: it declares its own options in DescribeProgram (OwnOptionCount), fills indexes 1 to n
// of the option arrays in FillOptionTexts and FillOptionInfo after calling the bodies here (which
// fill n + 1 to n + 4), and chooses its layout suffix with SetExtName.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "lib/options/base_opt.h"
#include "lib/report/report_submission.h"

namespace pxq::report {

class TfrmRunningWinC;

// Environment entries and option counts the report base adds to the condition package.
inline constexpr int kReportEnvCount = 14;
inline constexpr int kReportBaseOptionCount = 4;
// Output flags (environment entry 13): chkView, chkHTML, chkDirectPrint.
inline constexpr int kOutputView = 1;
inline constexpr int kOutputHtml = 2;
inline constexpr int kOutputDirectPrint = 4;

class TfrmBaseRpt : public options::TfrmBaseOpt {
  PXQ_CLASS(TfrmBaseRpt)
 public:
  explicit TfrmBaseRpt(vcl::TComponent* owner);
  ~TfrmBaseRpt() override;

  // --- System page (each field becomes null when its component is freed)
  vcl::TComponentRef<vcl::TLabel> lblDateType;
  vcl::TComponentRef<vcl::TComboBox> cboDateType;
  vcl::TComponentRef<vcl::TGroupBox> grpGenType;
  vcl::TComponentRef<vcl::TCheckBox> chkView;
  vcl::TComponentRef<vcl::TCheckBox> chkHTML;
  vcl::TComponentRef<vcl::TCheckBox> chkDirectPrint;
  vcl::TComponentRef<vcl::TGroupBox> grpNote;
  vcl::TComponentRef<vcl::TLabel> lblNoteID;
  vcl::TComponentRef<vcl::TEdit> edNoteID;
  vcl::TComponentRef<controls::TF2Button> btnNote;
  vcl::TComponentRef<vcl::TLabel> lblNote1;
  vcl::TComponentRef<vcl::TLabel> lblNote2;
  vcl::TComponentRef<vcl::TLabel> lblNote3;
  vcl::TComponentRef<vcl::TEdit> edNote1;
  vcl::TComponentRef<vcl::TEdit> edNote2;
  vcl::TComponentRef<vcl::TEdit> edNote3;
  vcl::TComponentRef<vcl::TCheckBox> chkNoteEPPrint;
  vcl::TComponentRef<vcl::TGroupBox> grpSignIn;
  vcl::TComponentRef<vcl::TLabel> lblSignInID;
  vcl::TComponentRef<vcl::TEdit> edSignInID;
  vcl::TComponentRef<controls::TF2Button> btnSignIn;
  vcl::TComponentRef<vcl::TLabel> lblSignIn1;
  vcl::TComponentRef<vcl::TLabel> lblSignIn2;
  vcl::TComponentRef<vcl::TLabel> lblSignIn3;
  vcl::TComponentRef<vcl::TEdit> edSignIn1;
  vcl::TComponentRef<vcl::TEdit> edSignIn2;
  vcl::TComponentRef<vcl::TEdit> edSignIn3;
  vcl::TComponentRef<vcl::TCheckBox> chkSignInEPPrint;
  // --- Bottom bar
  vcl::TComponentRef<vcl::TButton> btnQuery;
  vcl::TComponentRef<vcl::TButton> btnDesign;
  vcl::TComponentRef<vcl::TButton> btnWebDesign;  // the later edition's

  // The report layout suffix: `text` trimmed, in upper case, cut to 10 characters.
  void SetExtName(std::string_view text);
  const std::string& ExtName() const { return extName_; }
  // Bits 0 to 2: chkView, chkHTML, chkDirectPrint (1 at start).
  int OutputFlags() const { return outputFlags_; }
  // For a report's own DescribeProgram (after calling this one): its own option count n; the
  // package then holds n + 4 options.
  void SetOwnOptionCount(int n);

  // --- Hooks of the generic dialog
  void LayoutSystemPage() override;
  void DescribeProgram() override;
  bool SubmitJob(const Variant& jobText, const std::string& programCode,
                 const Variant& reportNumber, int count, const Variant& optionInfo,
                 const std::string& dataSourceCode, const std::string& jobKind,
                 const std::string& serverClassName, const std::string& userCode,
                 const std::string& companyCode, const std::string& layoutSuffix) override;
  bool InitFromHost(const Variant& params) override;
  bool FillOptionInfo(VarArray& info, int n) override;
  bool FillEnvironment(VarArray& environment, int count) override;
  bool FillOptionTexts(VarArray& texts, int n) override;
  bool RunWithMode(int mode) override;
  void HandleF2Key(vcl::Word key, vcl::TControl* control) override;
  // --- Hook of the generation options
  void ListStateControls() override;

  // --- What the paths reach outside the dialog; tests replace them.
  // The computer's network name (at most 15 characters), "Unknown" when it cannot be read.
  std::function<std::string()> WorkstationName;
  // The web report path (the later edition's). Fetches the web report page once (the answer is
  // not examined); false when it fails.
  std::function<bool(const std::string& url)> ProbeUrl;
  // Opens a URL with the desktop's handler; false when that cannot start.
  std::function<bool(const std::string& url)> ShellOpenUrl;
  // The operating system's version text "major.minor.build".
  std::function<std::string()> OsVersion;

  // The address of the last web report page the web path built.
  std::string LastWebUrl;

  // The running window while the design or web path runs (else null).
  TfrmRunningWinC* RunningWindow() const { return runningWin_; }

  // The report number of a job: its first eight characters followed by "0001".
  static std::string ReportNumber(std::string_view jobText) { return ReportNumberOf(jobText); }

  // The four ways a job leaves the dialog.
  TReportSubmission& Submission() { return *submission_; }

 protected:
  void DoCreate() override;
  void FormShow() override;
  void Notification(vcl::TComponent* c, vcl::TOperation op) override;
  // Background processing: Request with the package; the job text on success.
  bool SubmitBackgroundJob() override;

  // Event handlers bound in the description.
  void btnQueryClick(vcl::TObject* sender);
  void btnDesignClick(vcl::TObject* sender);
  void btnPeriodRptClick(vcl::TObject* sender);
  void OutputClick(vcl::TObject* sender);
  void CodeEnter(vcl::TObject* sender);
  void CodeExit(vcl::TObject* sender);

  // SubmitJob with the package's option info and the dialog's identity, as a job of `jobKind`.
  bool RunLibrary(const std::string& jobText, const std::string& jobKind);
  // Loads the program's footer and sign-off defaults ("CMSMT").
  void LoadNoteDefaults();
  // Disables btnQuery when the program register forbids direct queries ("ADMMB" query "11").
  void ApplyDirectQueryRule();
  // Shows the running window and starts its animation; CloseRunningWindow frees it.
  void ShowRunningWindow();
  void CloseRunningWindow();
  // The localised text `name` of TfrmBaseRpt, `defaultText` (UTF-8) when there is none,
  // converted for display.
  std::string RptText(std::string_view name, std::string_view defaultText) const;
  // Shows a text ready for display (localised texts, MessageTexts: each converted once where it
  // was made) in a box; unattended runs only record it.
  void Tell(const std::string& text, vcl::TMsgDlgType type);

 private:
  friend class TWebReportPath;
  class Side;
  void FindComponents();
  void MakeSubmission();

  int outputFlags_ = kOutputView;
  std::string extName_;
  std::string codeOnEntry_;
  TfrmRunningWinC* runningWin_ = nullptr;
  std::unique_ptr<Side> side_;
  std::unique_ptr<TReportSubmission> submission_;
};

}  // namespace pxq::report
