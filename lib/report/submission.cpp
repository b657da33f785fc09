// The report dialog's side of submission (report_submission.h): what the service reaches on
// the form, the buttons of the paths, and the run of the program's server-side library.
#include <string>

#include "lib/boundary/host_calls.h"
#include "lib/config/corvane_ini.h"
#include "lib/dialog/guard.h"
#include "lib/package/package.h"
#include "lib/report/base_rpt.h"
#include "lib/report/package_text.h"
#include "lib/report/paths.h"
#include "lib/report/running_win.h"
#include "lib/report/server_controller.h"
#include "lib/report/server_library.h"
#include "lib/update/update_file.h"
#include "platform/os/codepage.h"
#include "platform/os/text.h"

namespace pxq::report {

using namespace vcl;
namespace host = boundary::host;

// Adapts the form to TSubmissionSide: each override forwards to a form member. The form owns this
// object through side_, so the reference it keeps lives as long as the form.
class TfrmBaseRpt::Side : public TSubmissionSide {
 public:
  explicit Side(TfrmBaseRpt& form) : f_(form) {}

  bool BuildPackage() override { return f_.BuildConditionPackage(); }
  Variant ServerPackage() override {
    // The server receives the condition package as wide text, converted from the database's code
    // page.
    return PackageToWide(f_.ConditionPackage, f_.NtConverter->DatabaseCodePage());
  }
  std::string Workstation() override {
    // WorkstationName is a callable that may be unset; the name then falls back to "Unknown".
    return f_.WorkstationName ? f_.WorkstationName() : "Unknown";
  }
  bool RunLibrary(const std::string& jobText, const std::string& jobKind, bool prepared) override {
    // A prepared run, such as a design or web report, clears DirectQuery before the call, so
    // argument kArgDirectQuery is sent as 0. A direct query keeps the form's current flag.
    if (prepared) f_.DirectQuery = false;
    return f_.RunLibrary(jobText, jobKind);
  }
  std::string FromDatabase(const Variant& text) override {
    // As the database's texts: narrowed in the database's code page and converted to the
    // interface once.
    return f_.NtConverter->ConvertFromDatabase(text).ToAnsi();
  }
  // ResultCode 1 with the job text as ResultData is how the form returns a registered job.
  void Registered(const std::string& jobText) override {
    f_.ResultCode = 1;
    f_.ResultData = Variant(jobText);
  }
  void RaiseMessage(const std::string& message) override { f_.RaiseMessage(message); }
  void RecordError(std::string_view text) override { f_.RecordError(text); }
  void Tell(const std::string& text, TMsgDlgType type) override { f_.Tell(text, type); }
  std::string Text(std::string_view name, std::string_view defaultText) override {
    return f_.RptText(name, defaultText);
  }
  std::vector<std::string> RecordedTexts() override { return f_.Messages().RecordedTexts(); }
  std::string MessageTexts() override { return f_.MessageTexts(); }
  bool Interactive() override { return f_.Interactive; }
  double Now() override { return f_.Clock(); }
  void ShowRunningWindow() override { f_.ShowRunningWindow(); }
  void CloseRunningWindow() override { f_.CloseRunningWindow(); }

 private:
  TfrmBaseRpt& f_;
};

TfrmBaseRpt::~TfrmBaseRpt() = default;

void TfrmBaseRpt::MakeSubmission() {
  // side_ must exist before submission_, which keeps a reference to it. The lambda reads
  // ServerObject at each call, not once here.
  side_ = std::make_unique<Side>(*this);
  submission_ = std::make_unique<TReportSubmission>(*side_, [this] { return ServerObject; });
}

bool TfrmBaseRpt::SubmitBackgroundJob() { return submission_->Background(); }

// Non-interactive runs have no one to answer a box, so the text goes to the error record instead.
void TfrmBaseRpt::Tell(const std::string& text, TMsgDlgType type) {
  if (Interactive)
    ShowDialog(text, type, {mbOK});
  else
    RecordError(text);
}

// --- The library run -----------------------------------------------------------------------

bool TfrmBaseRpt::RunLibrary(const std::string& jobText, const std::string& jobKind) {
  // The run's own messages are what the user is shown afterwards.
  RaiseMessage("");
  // Only the option-info element of the narrowed package is handed to the library, as
  // kArgOptionInfo.
  const Variant info = PackageToNarrow(ConditionPackage).Array()[package::ptOptionInfo];
  return SubmitJob(Variant(jobText), ProgramCode(), Variant(ReportNumber(jobText)), 1, info,
                   DataSourceCode(), jobKind, ServerClassName(), UserCode(), CompanyCode(),
                   ExtName());
}

// The unnamed parameter, the server class name, is not used by this implementation.
bool TfrmBaseRpt::SubmitJob(const Variant& jobText, const std::string& programCode,
                            const Variant& reportNumber, int count, const Variant& optionInfo,
                            const std::string& dataSourceCode, const std::string& jobKind,
                            const std::string&, const std::string& userCode,
                            const std::string& companyCode, const std::string& layoutSuffix) {
  // Lets pending window events run before the configuration read and the blocking library search.
  Application().ProcessMessages();
  config::TCorvaneIniS ini;
  ini.Load();
  std::vector<std::string> folders;
  ini.GetWorkDLLPath(folders);
  const std::string library =
      FindServerLibrary(folders, programCode, [this](const std::string& file) {
        // Example: "/opt/x/PXQR07S.so" gives "PXQR07S.so". With no '/', npos + 1 is 0 and the
        // whole text is kept. The name is lower-cased before it goes to the host.
        std::string name = file.substr(file.find_last_of('/') + 1);
        // If the host call fails, Guarded gives an empty Variant, so UpdateFile receives an empty
        // description.
        const Variant description = dialog::Guarded(
            [&] { return host::GetFileList(HostApp, Variant(os::LowerAscii(name))); }, Variant());
        return update::UpdateFile(description.IsText() ? description.ToAnsi() : std::string(), file,
                                  true);
      });
  if (library.empty()) {
    RecordError(RptText("sNoLibrary", "找不到或无法更新报表程序库: ") +
                ServerLibraryFileName(programCode));
    Application().ProcessMessages();
    return false;
  }

  // Bounds 0 to kArgOutputFlags make 13 elements, so the optional output flags are always sent
  // along with the 12 required arguments.
  VarArray args(0, kArgOutputFlags);
  args[kArgJobText] = jobText;
  args[kArgExtName] = Variant(layoutSuffix);
  args[kArgCompany] = Variant(companyCode);
  args[kArgUser] = Variant(userCode);
  args[kArgDataSource] = Variant(dataSourceCode);
  args[kArgOptionInfo] = optionInfo;
  args[kArgCount] = Variant(count);
  args[kArgJobKind] = Variant(os::UpperAscii(jobKind));
  args[kArgReportNo] = reportNumber;
  args[kArgProductId] = Variant(ProductID);
  args[kArgDirectQuery] = Variant(DirectQuery ? 1 : 0);
  args[kArgCodePage] = Variant(UICodePage());
  args[kArgOutputFlags] = Variant(OutputFlags());

  // The library stays loaded only when the OsVersion callable is set and returns exactly this
  // text.
  const bool keep = OsVersion && OsVersion() == "4.90.73010104";
  const TServerRun run = RunServerLibrary(library, Variant(std::move(args)), keep);
  // A failure with no error text still leaves a record, "run failed".
  if (!run.ran) RecordError(run.error.empty() ? "run failed" : os::Ansi(run.error));
  if (!run.messages.empty()) {
    // The messages are narrowed to the ANSI code page. When that conversion gives no value, they
    // go through UTF-8 and os::Ansi instead.
    const std::string messages = os::WideToMultiByte(os::AnsiCodePage(), run.messages)
                                     .value_or(os::Ansi(os::WideToUtf8(run.messages)));
    RecordError(messages);
  }
  Application().ProcessMessages();
  return run.ran;
}

// --- The paths' buttons ---------------------------------------------------------------------

void TfrmBaseRpt::btnQueryClick(TObject*) {
  ButtonBack back(btnQuery);
  // WantLog decides whether the query registers a job before it runs.
  submission_->Query(WantLog(), JobKind);
}

void TfrmBaseRpt::btnDesignClick(TObject*) {
  ButtonBack back(btnDesign);
  // Once a design or web job is prepared, the callback opens it in the queue manager with the user
  // code and product id.
  submission_->Prepare(JobKind, [this](const std::string& job) {
    submission_->OpenInQueueManager(job, UserCode(), ProductID);
  });
}

}  // namespace pxq::report
