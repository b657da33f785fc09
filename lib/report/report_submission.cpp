// The four ways a job leaves a report dialog, every server and host call guarded.
#include "lib/report/report_submission.h"

#include <utility>

#include "lib/boundary/host_calls.h"
#include "lib/dialog/guard.h"
#include "lib/report/paths.h"
#include "platform/automation/classes.h"
#include "platform/os/codepage.h"

namespace pxq::report {

using namespace vcl;
namespace host = boundary::host;

// Takes at most eight characters, so "ABCDEFGH12345" gives "ABCDEFGH0001", and a shorter job text
// is used whole before "0001".
std::string ReportNumberOf(std::string_view jobText) {
  return std::string(jobText.substr(0, 8)) + "0001";
}

TReportSubmission::TReportSubmission(TSubmissionSide& side, std::function<Variant()> server)
    : side_(side), server_(std::move(server)) {}

bool TReportSubmission::Background() {
  const std::string job = dialog::Guarded(
      [&] { return host::Request(server_(), side_.ServerPackage()).ToAnsi(); }, std::string());
  // An empty answer, "ERROR" in any case, or a guarded failure (which yields an empty string) all
  // count as no job.
  if (IsErrorJob(job)) {
    side_.RaiseMessage("E;000013;" + ServerErrorText());
    return false;
  }
  side_.RaiseMessage((side_.Interactive() ? "I;000004;" : "I;-000004;") + job);
  side_.Registered(job);
  return true;
}

std::string TReportSubmission::RegisterJob() {
  const std::string job = dialog::Guarded(
      [&] {
        return host::Request1(server_(), side_.ServerPackage(),
                              Variant(os::Utf8ToWide(side_.Workstation())))
            .ToAnsi();
      },
      std::string());
  // An empty answer is turned into "ERROR", so callers test it with IsErrorJob and can pass the
  // text on as it is.
  return IsErrorJob(job) ? "ERROR" : job;
}

std::string TReportSubmission::ServerErrorText() {
  return dialog::Guarded([&] { return side_.FromDatabase(host::ErrorDescript(server_())); },
                         std::string());
}

void TReportSubmission::UpdateJobStatus(const std::string& jobText) {
  dialog::GuardedDo([&] {
    host::UpdateStatus1(server_(), Variant(jobText), Variant(side_.MessageTexts()),
                        Variant::Date(side_.Now()));
  });
}

std::string TReportSubmission::RunMessages() {
  std::string text;
  for (const std::string& message : side_.RecordedTexts()) {
    // Drops the trailing CR/LF of each recorded message and skips messages made only of line
    // breaks; the kept ones are joined by single carriage returns.
    const size_t end = message.find_last_not_of("\r\n");
    if (end == std::string::npos) continue;
    if (!text.empty()) text += "\r";
    text.append(message, 0, end + 1);
  }
  return text;
}

void TReportSubmission::ShowFailedReason(std::string_view defaultText) {
  side_.Tell(side_.Text("sFailedReason", defaultText) + "\r" + side_.MessageTexts(), mtError);
}

bool TReportSubmission::RunLibrary(const std::string& jobText, const std::string& jobKind,
                                   bool prepared) {
  // Only a raised error gives false. It is recorded before ShowFailedReason appends the message
  // texts.
  const bool ran = dialog::GuardedDo([&] { side_.RunLibrary(jobText, jobKind, prepared); },
                                     [this](std::string_view error) { side_.RecordError(error); });
  if (!ran) ShowFailedReason("产生报表失败! 原因: ");
  return ran;
}

void TReportSubmission::Query(bool registerFirst, const std::string& jobKind) {
  if (!side_.BuildPackage()) return;
  // Without registration, the library runs with an empty job text.
  const std::string job = registerFirst ? RegisterJob() : std::string();
  if (!RunLibrary(job, jobKind, false)) return;
  const std::string messages = RunMessages();
  // The box is shown only when the messages hold something besides semicolons and whitespace, but
  // it shows the messages with their semicolons.
  std::string bare = messages;
  std::erase(bare, ';');
  if (!os::Trim(bare).empty()) side_.Tell(messages, mtInformation);
}

void TReportSubmission::Prepare(const std::string& jobKind,
                                const std::function<void(const std::string&)>& open) {
  if (!side_.BuildPackage()) return;
  const std::string job = RegisterJob();
  // A failed registration raises the server's error, then still goes on to the status update, the
  // running window and the opener, with "ERROR" as the job text.
  if (!IsErrorJob(job)) {
    side_.Registered(job);
    if (!RunLibrary(job, jobKind, true)) return;
  } else {
    side_.RaiseMessage("E;000013;" + ServerErrorText());
  }
  UpdateJobStatus(job);
  // The running window stays up only while the opener runs; with no opener it is shown and closed
  // at once.
  side_.ShowRunningWindow();
  if (open) open(job);
  side_.CloseRunningWindow();
}

bool TReportSubmission::OpenInQueueManager(const std::string& jobText, const std::string& userCode,
                                           int productId) {
  // A failed creation yields a blank Variant and is told as the queue manager not starting.
  const Variant manager =
      dialog::Guarded([] { return Variant(CreateOleObject("QueueManagerC.Class1")); }, Variant());
  if (manager.IsBlank()) {
    side_.Tell(side_.Text("sFailedRunJobQ", "启动队列管理员失败! "), mtError);
    return false;
  }
  const bool opened = dialog::Guarded(
      [&] {
        // OpenReport takes one array: the job info (job text, report number, user code, product
        // id), the user code and true. Only a result of 0 counts as opened; a raised error counts
        // as not opened.
        const Variant jobInfo =
            Variant(VarArray::Of({Variant(jobText), Variant(ReportNumberOf(jobText)),
                                  Variant(userCode), Variant(productId)}));
        return Call(manager, "OpenReport",
                    {Variant(VarArray::Of({jobInfo, Variant(userCode), Variant(true)}))})
                   .ToInt() == 0;
      },
      false);
  if (!opened) side_.Tell(side_.Text("sFailedOpenRep", "开启报表失败! "), mtError);
  return opened;
}

}  // namespace pxq::report
