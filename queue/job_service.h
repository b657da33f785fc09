// What the job queue window asks of the application server: the user's jobs in pages, one job
// in detail, the actions on a job and the user's message inbox. The server decides what the
// session's user may see and do; a refused action comes back with the server's reason, which
// the window shows as it is.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/variant/variant.h"

namespace pxq::queue {

enum class JobStatus { Queued, Running, Done, Failed, Stopped };

// One row of the list.
struct JobRow {
  std::string id;           // the job text, "YYYYMMDD" + five digits; newer jobs sort higher
  std::string user;         // who submitted it
  std::string program;      // "PXQR07"
  std::string programName;  // the program's name, as the store keeps it
  std::string submitted;    // "YYYYMMDDHHMMSS"
  int mode = 0;             // 0 the queue, 1 at once, 2 at a time
  bool periodic = false;
  Variant schedule;  // a periodic job's schedule (package element 3); empty otherwise
  JobStatus status = JobStatus::Queued;
  std::string nextRun;       // "YYYYMMDDHHMMSS"; empty when none is due
  int runs = 0;              // runs done
  std::string lastFinished;  // "YYYYMMDDHHMMSS"; empty before the first run ends
};

// What the list shows: every filter left empty lets every job through.
struct JobFilter {
  std::vector<JobStatus> statuses;
  std::string program;   // exact program code
  std::string fromDate;  // "YYYYMMDD": submitted on or after this day
  std::string toDate;    // "YYYYMMDD": submitted on or before this day
  std::string search;    // part of the job text
  bool operator==(const JobFilter&) const = default;
};

struct JobPage {
  std::vector<JobRow> rows;  // newest first
  std::string next;          // the cursor of the next (older) page; empty after the last
};

struct JobRun {
  int run = 0;
  std::string started, finished;  // "YYYYMMDDHHMMSS"
  bool ok = true;
  std::vector<std::string> messages;
  std::vector<std::string> outputs;  // file paths
};

struct JobNotice {
  int run = 0;
  std::string recipient, name, channel, address, status, stamp;
};

struct JobDetails {
  JobRow row;
  Variant package;  // the stored condition package, narrow texts
  std::vector<JobRun> runs;
  std::vector<JobNotice> notices;
};

enum class JobAction { Cancel, Stop, Resume, RunNow, Delete };

// An action's answer: done, or the server's reason for refusing it.
struct ActionResult {
  bool ok = false;
  std::string reason;
};

// A message-channel notification in the user's inbox.
struct InboxMessage {
  std::string job;
  int run = 0;
  std::string text, stamp;
  bool read = false;
};

class JobService {
 public:
  virtual ~JobService() = default;
  // At most `limit` rows from the cursor `after` (JobPage::next of the page before; empty for
  // the newest).
  virtual JobPage List(const JobFilter& filter, const std::string& after, int limit) = 0;
  // The rows of these jobs as they stand now (jobs gone are left out).
  virtual std::vector<JobRow> Rows(const std::vector<std::string>& ids) = 0;
  virtual std::optional<JobDetails> Details(const std::string& id) = 0;
  virtual ActionResult Act(JobAction action, const std::string& id) = 0;
  // The inbox; an empty list where the server keeps none.
  virtual std::vector<InboxMessage> Inbox() { return {}; }
  // Marks the messages of a job's run read.
  virtual void MarkRead(const std::string& /*job*/, int /*run*/) {}
};

}  // namespace pxq::queue
