// Report submission: the four ways a finished condition package leaves a report dialog, as a
// service that needs no form.
//
//   Background   the report server (Request) queues or schedules the job;
//   Query        the program's server-side library produces the report at once (the job is
//                registered first when the program keeps a log);
//   Prepare      design and web report, one sequence: the job is registered (Request1),
//                prepared by the library as a job of the kind given, its status updated, and
//                opened (in the job queue manager, or on the web report site) while the running
//                window shows.
//
// Every call on the report server or the host goes through the one guard rule
// (lib/dialog/guard.h): a failure gives the neutral answer and is recorded where the user is to
// hear of it. The dialog's side (its package, messages, boxes, the library run) is reached
// through TSubmissionSide, which the report dialog implements and tests replace.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/variant/variant.h"
#include "platform/vcl/application.h"

namespace pxq::report {

class TSubmissionSide {
 public:
  virtual ~TSubmissionSide() = default;

  // Builds the condition package; false when it cannot be built (the dialog has said why).
  virtual bool BuildPackage() = 0;
  // The built package as the report server takes it.
  virtual Variant ServerPackage() = 0;
  // The computer's network name.
  virtual std::string Workstation() = 0;
  // Runs the program's server-side library for the job as a job of `jobKind`; a prepared job
  // (design, web report) is no direct query. False when the library did not run; it may raise.
  virtual bool RunLibrary(const std::string& jobText, const std::string& jobKind,
                          bool prepared) = 0;
  // A text of the report server (as the database's texts are) ready for display.
  virtual std::string FromDatabase(const Variant& text) = 0;
  // The job was registered: it becomes the dialog's result.
  virtual void Registered(const std::string& jobText) = 0;

  // Messages: raised as the dialog raises them, recorded, and shown in a box (unattended runs
  // record it); the localised text `name` of the report dialog (`defaultText`, UTF-8, when it
  // has none); the texts recorded since the run began, one a message and as one text.
  virtual void RaiseMessage(const std::string& message) = 0;
  virtual void RecordError(std::string_view text) = 0;
  virtual void Tell(const std::string& text, vcl::TMsgDlgType type) = 0;
  virtual std::string Text(std::string_view name, std::string_view defaultText) = 0;
  virtual std::vector<std::string> RecordedTexts() = 0;
  virtual std::string MessageTexts() = 0;
  virtual bool Interactive() = 0;
  // The moment now (day count with time).
  virtual double Now() = 0;

  // The running window while a prepared job is opened.
  virtual void ShowRunningWindow() = 0;
  virtual void CloseRunningWindow() = 0;
};

class TReportSubmission {
 public:
  // `server` gives the report server object at each call (the dialog connects after it made
  // the service).
  TReportSubmission(TSubmissionSide& side, std::function<Variant()> server);

  // Background processing; true when the server registered the job ("I;000004;<job>", or
  // "I;-000004;<job>" unattended), else "E;000013;<server's error>".
  bool Background();
  // Direct query as a job of `jobKind`: the library's messages are told afterwards.
  void Query(bool registerFirst, const std::string& jobKind);
  // Design or web report as a job of `jobKind`; `open` opens the prepared job.
  void Prepare(const std::string& jobKind,
               const std::function<void(const std::string& jobText)>& open);
  // Opens a prepared job in the job queue manager ("QueueManagerC.Class1"); false (and the user
  // told) when it cannot be started or does not open the report.
  bool OpenInQueueManager(const std::string& jobText, const std::string& userCode, int productId);

  // Request1 with the workstation name: the job text, or "ERROR".
  std::string RegisterJob();
  // The report server's last error for display; empty when it cannot be read.
  std::string ServerErrorText();
  // UpdateStatus1 with the job, the recorded messages and now; a failure is ignored (the status
  // is a record for the job list only).
  void UpdateJobStatus(const std::string& jobText);
  // The messages recorded since the run began, as the information box shows them: one a line,
  // without the list's separators or the line breaks that end a library's text.
  std::string RunMessages();
  // Tells the "sFailedReason" box: the reason text, a carriage return and the messages.
  void ShowFailedReason(std::string_view defaultText);

 private:
  // Runs the library; a raised error is recorded and told, and gives false.
  bool RunLibrary(const std::string& jobText, const std::string& jobKind, bool prepared);

  TSubmissionSide& side_;
  std::function<Variant()> server_;
};

// The report number of a job: its first eight characters followed by "0001".
std::string ReportNumberOf(std::string_view jobText);

}  // namespace pxq::report
