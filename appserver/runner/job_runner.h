// The job runner: runs the registered jobs that are due, through the program's server-side
// report library, one at a time, in order: jobs "at once" first, then by due time and job text.
//
// A job is claimed in a short transaction (status R, CLAIMED_BY the runner, a claim token of its
// own, rows others are claiming skipped), run outside any transaction, and finished in one
// transaction that writes its messages, output files and new status together, so a runner
// killed at any point leaves a job either waiting or claimed, never half-finished. While the
// report runs, the runner renews the claim's lease every few seconds. A claim whose lease was not
// renewed in time, or whose runner is a process of this computer that no longer exists, is taken
// back by any runner, with a message saying so; the finishing transaction checks the claim's
// token, so the run whose claim was taken back cannot record over the next one. A job whose
// claims were taken back `maxInterruptedRuns` times (its runs kill their runner) fails instead
// of being run again.
//
// Every step of a run is guarded: a job that cannot be read, a package or schedule that is
// malformed, a library that raises, a schedule that gives no next run: the job fails with the
// reason and the runner goes on with the next one.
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

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "appserver/service/stamp.h"
#include "appserver/store/job_table.h"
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
  int leaseSeconds = 60;        // a claim not renewed for this long is taken back
  int heartbeatSeconds = 5;     // renewal of a running job's claim (at most a third of the lease)
  int maxInterruptedRuns = 3;   // claims taken back before the job fails
  int minPeriodSeconds = 3600;  // the shortest period of a periodic job
  std::filesystem::path reportsRoot;  // where the library writes report files (outputs)
  // Where the runner reports what it could not store; standard error when empty.
  std::function<void(const std::string&)> log;
};

class JobRunner {
 public:
  JobRunner(Store& store, ReportFunction report, RunnerOptions options = {});
  // A runner with a connection of its own, opened when first needed and opened again when the
  // store fails (a database server that restarted).
  JobRunner(StoreFactory openStore, ReportFunction report, RunnerOptions options = {});
  ~JobRunner();

  // Runs every job due now, each once, until none is due or Stop was asked; answers how many
  // ran.
  int RunDue();
  // Claims and runs the next due job; false when none is due.
  bool RunNext();
  // Takes back the claims whose runner is gone; answers how many.
  int RecoverAbandoned();

  // Asks RunDue to claim no further job (from any thread); the running job goes on.
  void Stop() { stopping_ = true; }
  // The claim of the job running now (from any thread).
  std::optional<JobClaim> Running() const;
  const RunnerOptions& Options() const { return options_; }

 private:
  Store& TheStore();
  int HeartbeatSeconds() const;
  // Runs a claimed job; false when it was not due after all and went back to the queue.
  bool Run(const JobClaim& claim);
  // Calls the report while a second thread renews the claim.
  ReportOutcome Report(const JobClaim& claim, const std::string& program, const Variant& args);
  void Finish(const JobClaim& claim, const JobRunRecord& record, bool ok,
              const std::vector<std::string>& messages, const std::vector<std::string>& outputs);
  void Log(const std::string& line) const;

  Store* store_ = nullptr;
  StoreFactory openStore_;
  std::unique_ptr<Store> own_;
  ReportFunction report_;
  RunnerOptions options_;
  std::atomic<bool> stopping_ = false;
  mutable std::mutex mutex_;
  std::optional<JobClaim> running_;
};

}  // namespace pxq::appserver
