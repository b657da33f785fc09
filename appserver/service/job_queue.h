// The job queue manager's operations on the server: the jobs a session may see, newest first in
// pages, a job's details, and the actions on a job (cancel, stop, resume, run now, delete).
//
// Who may see and change what comes from the session's identity only: a user sees and changes
// their own jobs of the session's company; the company's report administrator
// (SessionIdentity::reportAdmin) every job of the company. A job that does not exist is refused
// with the same reason as another user's job, so that a session cannot tell which numbers are
// in use.
//
// States a user sees (JobState), from the stored status letter (jobs.h) and JOBS.HELD:
//   queued   W and not held             running  R, or P (prepared for the client)
//   done     D                          failed   F
//   stopped  W and held (a periodic job stopped by its user; the runner never claims it), or
//            C (cancelled before it ran; final)
//
// Actions and the states that allow them:
//   cancel   a queued or stopped job that is not running         -> C
//   stop     a periodic job that is queued or running            -> held (a running job ends
//                                                                   its run, then stays)
//   resume   a stopped (held) periodic job                       -> not held; a due time that
//                                                                   passed while it was stopped
//                                                                   runs at the runner's next pass
//   run now  a job that is done, failed, cancelled or stopped    -> a new job at once, with the
//                                                                   same package, its date rules
//                                                                   moved to today (periodic jobs
//                                                                   lose their schedule); its
//                                                                   user needs the report right
//   delete   a job that is done, failed or cancelled             -> the job, its runs, messages,
//                                                                   notifications and outputs
//                                                                   rows, and its output files
//                                                                   that lie in the reports root
//
// Over the application server (report_counter.h) these are the methods
//   QueueList(query), QueueSummary(), QueueSeen(), QueueDetails(job), QueueAction(job, action)
// each answering [outcome, reason, payload] (job_queue_client.h decodes them). A store failure
// raises AutomationError as every method of the server does.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "appserver/service/identity.h"
#include "appserver/service/notifications.h"
#include "appserver/store/store.h"

namespace pxq::appserver {

enum class JobState { Queued = 0, Running = 1, Done = 2, Failed = 3, Stopped = 4 };
inline constexpr int kJobStateCount = 5;
// "queued", "running", "done", "failed", "stopped".
const char* JobStateName(JobState state);
std::optional<JobState> JobStateFromName(std::string_view name);
// The state of a stored status letter and held flag.
JobState StateOfJob(std::string_view status, bool held);

inline constexpr int kMaxJobPage = 500;
inline constexpr int kDefaultJobPage = 100;
inline constexpr size_t kMaxJobSearch = 64;

// What a list asks for. Every filter is optional; a bad one is refused (JobQueueOutcome::Invalid).
struct JobQuery {
  std::vector<JobState> states;    // empty: every state
  std::string program;             // a program name (IsProgramName); empty: every program
  std::string from, to;            // submission dates "YYYYMMDD", inclusive; empty: open
  std::string search;              // a part of the job text or the program, at most 64 bytes
  std::string after;               // the page's cursor: JobPage::next of the page before; empty:
                                   // the newest jobs
  std::vector<std::string> ids;    // only these jobs (a refresh of shown rows), at most
                                   // kMaxJobPage; empty: no such limit
  int pageSize = kDefaultJobPage;  // 1..kMaxJobPage
};

// One line of the list.
struct JobRow {
  std::string id, program, user, created, due, lastRun, finished;  // times "YYYYMMDDHHMMSS"
  // The program's name from the company's program register (ADMMB): simplified Chinese,
  // traditional Chinese, English; empty when it is not registered.
  std::string programNames[3];
  std::string status;  // the stored letter: W R P D F C
  JobState state = JobState::Queued;
  int mode = 0;  // 0 queue, 1 at once, 2 at a time
  bool periodic = false;
  Variant schedule;  // element 3 of the package for a periodic job, else empty
  int runs = 0;
  bool unread = false;  // finished after the session user last looked (QueueSeen)
};

struct JobPage {
  std::vector<JobRow> rows;  // newest first (by job text)
  std::string next;          // cursor of the next page; empty when this page is the last
};

// The counts of the jobs the session may see.
struct JobSummary {
  int total = 0;
  int unread = 0;                    // finished since the user last looked
  int byState[kJobStateCount] = {};  // indexed by JobState
  std::string seen;                  // when the user last looked ("" never)
};

// One run of a job. Runs before this server kept run records show only what their messages,
// outputs and the job's last times tell.
struct JobRun {
  int run = 0;
  std::string started, finished;
  std::string outcome;  // "D" done, "F" failed, "" not known
  std::vector<std::string> messages, outputs;
};

struct JobDetails {
  JobRow job;
  std::string company, dataSource, kind, origin, workstation, claimedBy;
  Variant package;           // the stored condition package, as the dialog built it (lib/package)
  std::vector<JobRun> runs;  // by run number
  std::vector<Notification> notifications;
};

enum class JobAction { Cancel = 0, Stop = 1, Resume = 2, RunNow = 3, Delete = 4 };
// "cancel", "stop", "resume", "run-now", "delete".
const char* JobActionName(JobAction action);
std::optional<JobAction> JobActionFromName(std::string_view name);

// How a queue operation ended.
enum class JobQueueOutcome {
  Done = 0,
  Refused = 1,     // not the session's job (or no such job), or no session user
  NotAllowed = 2,  // the job's state does not allow the action (the reason says why)
  Invalid = 3,     // a malformed request (bad filter, page size, action)
};

struct JobActionResult {
  JobQueueOutcome outcome = JobQueueOutcome::Done;
  std::string reason;                   // empty when done
  std::string job;                      // the job acted on; for run now the new job
  int removedFiles = 0, keptFiles = 0;  // delete: output files removed, left (outside the root)
};

// A refusal of a list or details request, carrying its outcome.
class JobQueueError : public std::runtime_error {
 public:
  JobQueueError(JobQueueOutcome outcome, const std::string& reason)
      : std::runtime_error(reason), outcome_(outcome) {}
  JobQueueOutcome Outcome() const { return outcome_; }

 private:
  JobQueueOutcome outcome_;
};

// What the actions need besides the store and the session.
struct JobQueueContext {
  std::string now;                    // "YYYYMMDDHHMMSS"
  int codePage = 936;                 // of the narrow texts in packages
  std::filesystem::path reportsRoot;  // output files are removed only below it
};

// The operations; JobQueueError for refusals, StoreError for store failures.
JobPage ListQueue(Store& store, const SessionIdentity& who, const JobQuery& query);
JobSummary QueueSummary(Store& store, const SessionIdentity& who);
void MarkQueueSeen(Store& store, const SessionIdentity& who, const std::string& now);
JobDetails QueueJobDetails(Store& store, const SessionIdentity& who, const std::string& job);
// Refusals are answered in the result, not raised.
JobActionResult ActOnJob(Store& store, const SessionIdentity& who, const std::string& job,
                         JobAction action, const JobQueueContext& context);

// The Queue* methods of the application server: the answer [outcome, reason, payload] of
// `method` (its name in lower case), nullopt when it is no queue method. Store failures are
// raised (StoreError) for the server to log and answer.
inline constexpr const char* kJobQueueMethods[] = {"QueueList", "QueueSummary", "QueueSeen",
                                                   "QueueDetails", "QueueAction"};
std::optional<Variant> CallJobQueue(std::string_view method, const std::vector<Variant>& args,
                                    Store& store, const SessionIdentity& who,
                                    const JobQueueContext& context);

}  // namespace pxq::appserver
