// The job runner: runs the registered jobs that are due, through the program's server-side
// report library, one at a time, in order: jobs "at once" first, then by due time and job text.
//
// A job is claimed in a short transaction (status R, CLAIMED_BY the runner, rows others are
// claiming skipped), run outside any transaction, and finished in one transaction that writes
// its messages, output files and new status together, so a runner killed at any point leaves a
// job either waiting or claimed, never half-finished. A claimed job whose runner is gone (a
// process of this computer that no longer exists, or a claim older than the lease) is queued
// again by the next runner, with a message saying so.
//
// A periodic job runs by its run plan (lib/package/run_plan.h), the one the dialog's preview
// shows: a first run that is still ahead is waited for (the job's due time is moved to it), a
// start in the past runs at once; each run's date conditions are moved to its date with
// ApplyDateRules, and the next run is the plan's next after the run and the clock (missed runs
// are skipped), until its range ends.
// A failed run records its messages and does not stop the runner. A run whose record the store
// refuses (disk full, read-only) is recorded with its status and one message saying so when
// that still fits; either way the runner reports it through `log` and goes on with the next job.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "appserver/service/stamp.h"
#include "appserver/store/store.h"

namespace pxq::appserver {

// Runs a program's report with the 12-element argument array; `messages` receives the run's
// messages (UTF-8) whether it succeeded or not.
struct ReportOutcome {
  bool ok = false;
  std::string messages;
};
using ReportFunction =
    std::function<ReportOutcome(const std::string& program, const Variant& args)>;

// Loads "<folder><PROGRAM>S.so" from the first work-library folder that has it, calls its
// GetSvrController and the controller's run and message operations, and unloads it.
ReportFunction LibraryReport(std::vector<std::string> workFolders);

struct RunnerOptions {
  std::string runnerId;                 // "<computer>:<process id>" by default
  std::string displayCodePage = "936";  // argument 11
  int productId = 0;                    // argument 9
  Clock clock = NowStamp;
  int leaseSeconds = 6 * 3600;        // a claim older than this is taken as abandoned
  std::filesystem::path reportsRoot;  // where the library writes report files (outputs)
  // Where the runner reports what it could not store; standard error when empty.
  std::function<void(const std::string&)> log;
};

class JobRunner {
 public:
  JobRunner(Store& store, ReportFunction report, RunnerOptions options = {});

  // Runs every job due now, each once; answers how many ran.
  int RunDue();
  // Claims and runs the next due job; false when none is due.
  bool RunNext();
  // Queues again the jobs whose runner is gone; answers how many.
  int RecoverAbandoned();

 private:
  std::string Claim();
  // Runs a claimed job; false when it was not due after all and went back to the queue.
  bool Run(const std::string& job);
  bool Postpone(const std::string& job, const std::string& due);
  void Log(const std::string& line) const;

  Store& store_;
  ReportFunction report_;
  RunnerOptions options_;
};

}  // namespace pxq::appserver
