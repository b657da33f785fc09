// The four ways a finished condition package leaves a report dialog (background processing,
// direct query, design, web report) and the run of the program's server-side library.
#include <exception>
#include <string>

#include "lib/boundary/host_calls.h"
#include "lib/config/corvane_ini.h"
#include "lib/report/base_rpt.h"
#include "lib/report/package_text.h"
#include "lib/report/paths.h"
#include "lib/report/running_win.h"
#include "lib/report/server_controller.h"
#include "lib/report/server_library.h"
#include "lib/update/update_file.h"
#include "platform/automation/classes.h"
#include "platform/os/codepage.h"
#include "platform/os/text.h"

namespace pxq::report {

using namespace vcl;
namespace host = boundary::host;

// --- Registering ---------------------------------------------------------------------------

bool TfrmBaseRpt::SubmitBackgroundJob() {
  std::string job;
  try {
    job = host::Request(ServerObject,
                        PackageToWide(ConditionPackage, NtConverter->DatabaseCodePage()))
              .ToAnsi();
  } catch (const std::exception&) {
    job.clear();
  }
  if (IsErrorJob(job)) {
    RaiseMessage("E;000013;" + ServerErrorText());
    return false;
  }
  RaiseMessage((Interactive ? "I;000004;" : "I;-000004;") + job);
  ResultCode = 1;
  ResultData = Variant(job);
  return true;
}

std::string TfrmBaseRpt::RegisterJob() {
  try {
    const std::string job =
        host::Request1(ServerObject,
                       PackageToWide(ConditionPackage, NtConverter->DatabaseCodePage()),
                       Variant(os::Utf8ToWide(WorkstationName ? WorkstationName() : "Unknown")))
            .ToAnsi();
    return IsErrorJob(job) ? "ERROR" : job;
  } catch (const std::exception&) {
    return "ERROR";
  }
}

std::string TfrmBaseRpt::ServerErrorText() {
  try {
    // The report server's text, as the database's texts: narrowed in the database's code page
    // and converted to the interface once.
    return NtConverter->ConvertFromDatabase(host::ErrorDescript(ServerObject)).ToAnsi();
  } catch (const std::exception&) {
    return {};
  }
}

void TfrmBaseRpt::UpdateJobStatus(const std::string& job) {
  try {
    host::UpdateStatus1(ServerObject, Variant(job), Variant(MessageTexts()),
                        Variant::Date(Clock()));
  } catch (const std::exception&) {
    // The status is a record for the job list only.
  }
}

// --- Boxes ---------------------------------------------------------------------------------

void TfrmBaseRpt::Tell(const std::string& text, TMsgDlgType type) {
  if (Interactive)
    ShowDialog(text, type, {mbOK});
  else
    RecordError(text);
}

std::string TfrmBaseRpt::RunMessages() {
  std::string text;
  for (const std::string& message : Messages().RecordedTexts()) {
    const size_t end = message.find_last_not_of("\r\n");
    if (end == std::string::npos) continue;
    if (!text.empty()) text += "\r";
    text.append(message, 0, end + 1);
  }
  return text;
}

void TfrmBaseRpt::ShowFailedReason(std::string_view defaultText) {
  Tell(RptText("sFailedReason", defaultText) + "\r" + MessageTexts(), mtError);
}

// --- The library run -----------------------------------------------------------------------

bool TfrmBaseRpt::RunLibrary(const std::string& jobText) {
  // The run's own messages are what the user is shown afterwards.
  RaiseMessage("");
  const Variant info = PackageToNarrow(ConditionPackage).Array()[2];
  return SubmitJob(Variant(jobText), ProgramCode(), Variant(ReportNumber(jobText)), 1, info,
                   DataSourceCode(), JobKind, ServerClassName(), UserCode(), CompanyCode(),
                   ExtName());
}

bool TfrmBaseRpt::SubmitJob(const Variant& jobText, const std::string& programCode,
                            const Variant& reportNumber, int count, const Variant& optionInfo,
                            const std::string& dataSourceCode, const std::string& jobKind,
                            const std::string&, const std::string& userCode,
                            const std::string& companyCode, const std::string& layoutSuffix) {
  Application().ProcessMessages();
  config::TCorvaneIniS ini;
  ini.Load();
  std::vector<std::string> folders;
  ini.GetWorkDLLPath(folders);
  const std::string library =
      FindServerLibrary(folders, programCode, [this](const std::string& file) {
        std::string name = file.substr(file.find_last_of('/') + 1);
        Variant description;
        try {
          description = host::GetFileList(HostApp, Variant(os::LowerAscii(name)));
        } catch (const std::exception&) {
          description = Variant();
        }
        return update::UpdateFile(description.IsText() ? description.ToAnsi() : std::string(), file,
                                  true);
      });
  if (library.empty()) {
    RecordError(RptText("sNoLibrary", "找不到或无法更新报表程序库: ") +
                ServerLibraryFileName(programCode));
    Application().ProcessMessages();
    return false;
  }

  VarArray args(0, kSvrArgCount - 1);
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

  const bool keep = OsVersion && OsVersion() == "4.90.73010104";
  const TServerRun run = RunServerLibrary(library, Variant(std::move(args)), keep);
  if (!run.ran) RecordError(run.error.empty() ? "run failed" : os::Ansi(run.error));
  if (!run.messages.empty()) {
    const std::string messages = os::WideToMultiByte(os::AnsiCodePage(), run.messages)
                                     .value_or(os::Ansi(os::WideToUtf8(run.messages)));
    RecordError(messages);
  }
  Application().ProcessMessages();
  return run.ran;
}

// --- The four paths ------------------------------------------------------------------------

void TfrmBaseRpt::btnQueryClick(TObject*) {
  ButtonBack back(btnQuery);
  if (!BuildConditionPackage()) return;
  const std::string job = WantLog() ? RegisterJob() : std::string();
  try {
    RunLibrary(job);
  } catch (const std::exception& e) {
    RecordError(e.what());
    ShowFailedReason("产生报表失败! 原因: ");
    return;
  }
  const std::string messages = RunMessages();
  std::string bare = messages;
  std::erase(bare, ';');
  if (!os::Trim(bare).empty()) Tell(messages, mtInformation);
}

void TfrmBaseRpt::btnDesignClick(TObject*) {
  ButtonBack back(btnDesign);
  if (!BuildConditionPackage()) return;
  const std::string job = RegisterJob();
  if (!IsErrorJob(job)) {
    ResultCode = 1;
    ResultData = Variant(job);
    try {
      DirectQuery = false;
      RunLibrary(job);
    } catch (const std::exception& e) {
      RecordError(e.what());
      ShowFailedReason("产生报表失败! 原因: ");
      return;
    }
  } else {
    RaiseMessage("E;000013;" + ServerErrorText());
  }
  UpdateJobStatus(job);
  ShowRunningWindow();
  OpenInQueueManager(job);
  CloseRunningWindow();
}

bool TfrmBaseRpt::OpenInQueueManager(const std::string& job) {
  Variant manager;
  try {
    manager = Variant(CreateOleObject("QueueManagerC.Class1"));
  } catch (const std::exception&) {
    Tell(RptText("sFailedRunJobQ", "启动队列管理员失败! "), mtError);
    return false;
  }
  bool opened = false;
  try {
    const Variant jobInfo = Variant(VarArray::Of(
        {Variant(job), Variant(ReportNumber(job)), Variant(UserCode()), Variant(ProductID)}));
    const Variant answer =
        Call(manager, "OpenReport",
             {Variant(VarArray::Of({jobInfo, Variant(UserCode()), Variant(true)}))});
    opened = answer.ToInt() == 0;
  } catch (const std::exception&) {
    opened = false;
  }
  if (!opened) Tell(RptText("sFailedOpenRep", "开启报表失败! "), mtError);
  return opened;
}

}  // namespace pxq::report
