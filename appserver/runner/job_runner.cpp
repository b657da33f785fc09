/*
 * Runs due jobs one at a time: RunDue takes back abandoned claims, then RunNext claims a job and
 * Run reads its package and, for a periodic job, its run plan, builds the report's argument array
 * and calls Report, which runs the report function while a second thread renews the claim. Finish
 * then writes the outcome in one transaction guarded by the claim's token. The store is either
 * borrowed or a connection of the runner's own, which several paths drop so that TheStore opens it
 * anew. running_ is shared with other threads under mutex_, and stopping_ is read between jobs.
 */
#include "appserver/runner/job_runner.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <thread>

#include "appserver/service/jobs.h"
#include "appserver/service/notifications.h"
#include "appserver/service/texts.h"
#include "appserver/store/job_table.h"
#include "lib/package/run_plan.h"
#include "lib/report/server_controller.h"
#include "platform/os/codepage.h"
#include "platform/os/dynlib.h"
#include "platform/os/registry.h"
#include "platform/os/sysinfo.h"

namespace pxq::appserver {

namespace {

// Casting each byte through unsigned char keeps bytes above 127 a valid argument to std::toupper;
// the string is taken by value and changed in place.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A claimant "<computer>:<pid>" of this computer whose process is gone.
bool ClaimantGone(const std::string& claimant) {
  // The process id follows the last colon, so a computer name that holds a colon still splits
  // right; a claimant of another computer, or one without a colon, is never called gone, since
  // only local processes can be probed.
  const auto colon = claimant.rfind(':');
  if (colon == std::string::npos || claimant.substr(0, colon) != os::ComputerName()) return false;
  // A text that is not a number gives 0 here and so fails the pid > 0 test, counting as alive.
  const pid_t pid = static_cast<pid_t>(std::atol(claimant.c_str() + colon + 1));
  // kill with signal 0 sends nothing and only checks the process: ESRCH means none exists, while
  // EPERM (a process of another user) counts as alive. For example "<this computer>:123" with no
  // process 123 answers true.
  return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
}

// A day count of 0 from either stamp gives 0 seconds, which RecoverAbandoned treats as a lease
// still running. Otherwise the day difference becomes rounded seconds: a renewal at 08:00:50 and a
// clock at 08:01:50 give 60.
int64_t SecondsBetween(const std::string& from, const std::string& to) {
  const double a = DaysFromStamp(from), b = DaysFromStamp(to);
  if (a == 0 || b == 0) return 0;
  return std::llround((b - a) * 86400.0);
}

}  // namespace

// Each call of the returned function checks the name, looks through the work folders in their
// given order and takes the first match, loads the library, fetches a controller from it, runs it
// and returns its messages together with any failure text. The folders are moved into the closure,
// so the caller's list is not kept.
ReportFunction LibraryReport(std::vector<std::string> workFolders) {
  return [folders = std::move(workFolders)](const std::string& program,
                                            const Variant& args) -> ReportOutcome {
    // The name becomes a file name: nothing but a program name may reach the folders.
    if (!IsProgramName(program)) return {false, kBadProgramName};
    // For the program "PXQR07" the name passed to LibraryFileName is "PXQR07S.DLL".
    const std::string file = os::LibraryFileName(Upper(program) + "S.DLL");
    std::filesystem::path path;
    for (const std::string& folder : folders) {
      // The lookup ignores case, and the first folder that has the file wins even when later ones
      // have it too.
      if (auto found = os::FindEntryIgnoringCase(folder, file)) {
        path = *found;
        break;
      }
    }
    if (path.empty()) return {false, "The report library " + file + " is in no work folder"};
    std::string error;
    // Load fills error with the reason when it returns no library.
    auto library = os::DynamicLibrary::Load(path.string(), &error);
    if (!library)
      return {false, "The report library " + path.string() + " cannot be loaded: " + error};
    // The exported symbol is cast to the controller-factory function type; a missing export gives
    // null and fails the call below.
    auto get = reinterpret_cast<report::GetSvrControllerProc>(
        library->Symbol(report::kGetSvrControllerName));
    if (!get) return {false, "The report library " + path.string() + " has no GetSvrController"};
    // The unique_ptr owns the controller from here on, so it is deleted on every return path.
    std::unique_ptr<report::TSvrController> controller(get());
    if (!controller) return {false, "The report library " + path.string() + " gave no controller"};
    ReportOutcome outcome;
    std::string failure;
    // ok becomes true only when Run returns; an exception leaves it false and keeps its text in
    // failure for the messages below.
    try {
      controller->Run(args);
      outcome.ok = true;
    } catch (const std::exception& e) {
      failure = e.what();
    } catch (...) {
      failure = "The report run failed";
    }
    std::u16string text;
    // The controller's messages are read after success and failure alike; an error while reading
    // them is swallowed so that the run's own outcome is still returned.
    try {
      controller->GetMessageText(text);
    } catch (...) {
    }
    outcome.messages = os::WideToUtf8(text);
    // The failure text is added only when the controller's messages do not already hold it, after
    // a line break when there are messages: messages "x" and failure "y" give "x", a line break,
    // "y". A run that succeeded has an empty failure and adds nothing.
    if (!outcome.ok && outcome.messages.find(failure) == std::string::npos)
      outcome.messages += (outcome.messages.empty() ? "" : "\n") + failure;
    // The controller's code lives in the loaded library, so it is destroyed here, before the
    // library object is released when the closure returns.
    controller.reset();
    return outcome;
  };
}

// A runner on a borrowed store: store_ is set at once and openStore_ stays empty, so no path drops
// or reopens this connection. An empty runnerId becomes "<computer>:<pid>", the form ClaimantGone
// parses on other runners.
JobRunner::JobRunner(Store& store, ReportFunction report, RunnerOptions options)
    : store_(&store), report_(std::move(report)), options_(std::move(options)) {
  if (options_.runnerId.empty())
    options_.runnerId = os::ComputerName() + ":" + std::to_string(getpid());
}

// A runner with a factory: store_ stays null until TheStore first needs it.
JobRunner::JobRunner(StoreFactory openStore, ReportFunction report, RunnerOptions options)
    : openStore_(std::move(openStore)), report_(std::move(report)), options_(std::move(options)) {
  if (options_.runnerId.empty())
    options_.runnerId = os::ComputerName() + ":" + std::to_string(getpid());
}

JobRunner::~JobRunner() = default;

// Opens the runner's own connection when store_ is null, which happens on first use and after any
// path that dropped it; with a borrowed store store_ is never null. A factory that throws leaves
// store_ null, so the next call tries again.
Store& JobRunner::TheStore() {
  if (!store_) {
    own_ = openStore_();
    store_ = own_.get();
  }
  return *store_;
}

// The heartbeat is clamped between 1 second and a third of the lease: lease 60 and heartbeat 5
// give 5, lease 60 and heartbeat 30 give 20, lease 2 gives 1.
int JobRunner::HeartbeatSeconds() const {
  return std::max(1, std::min(options_.heartbeatSeconds, options_.leaseSeconds / 3));
}

// Returns a copy taken under mutex_, since RunNext sets and clears running_ on the runner's thread
// while others read it.
std::optional<JobClaim> JobRunner::Running() const {
  std::lock_guard lock(mutex_);
  return running_;
}

// Checks every claimed job but this runner's own: a claim is taken back when it was never renewed,
// when its last renewal is at least leaseSeconds old, or, within the lease, when its claimant is a
// local process that no longer exists. A claim already at maxInterruptedRuns attempts is stopped
// instead of queued again: with the default 3, the third interrupted claim ends the job. Only the
// claims TakeBackClaim reports as taken back are counted.
int JobRunner::RecoverAbandoned() {
  Store& store = TheStore();
  const std::string now = options_.clock();
  int recovered = 0;
  for (ClaimedJob& c : ClaimedJobs(store)) {
    if (c.runner == options_.runnerId) continue;
    const bool expired =
        c.renewedAt.empty() || SecondsBetween(c.renewedAt, now) >= options_.leaseSeconds;
    if (!expired && !ClaimantGone(c.runner)) continue;
    std::string message = "The run by " + c.runner + " was interrupted";
    const bool stop = c.attempts >= options_.maxInterruptedRuns;
    message += stop ? "; stopped after " + std::to_string(options_.maxInterruptedRuns) +
                          " interrupted runs"
                    : "; the job is queued again";
    if (TakeBackClaim(store, c, now, message, stop)) ++recovered;
  }
  return recovered;
}

// Counts every job Run recorded, a failed one included; a job handed back to the queue is not
// counted, since RunNext goes on to the next claim. Stop is seen only between jobs.
int JobRunner::RunDue() {
  int count = 0;
  try {
    // Claims that lapse while a long queue runs are taken back on the way, not after it.
    const auto every = std::chrono::seconds(HeartbeatSeconds());
    auto recovered = std::chrono::steady_clock::now();
    RecoverAbandoned();
    while (!stopping_ && RunNext()) {
      ++count;
      // With a 5-second heartbeat, a queue of 2-second jobs recovers claims after every third job.
      if (std::chrono::steady_clock::now() - recovered >= every) {
        recovered = std::chrono::steady_clock::now();
        RecoverAbandoned();
      }
    }
  } catch (const StoreError&) {
    // A connection of its own that failed is opened anew for the next pass.
    if (openStore_) {
      own_.reset();
      store_ = nullptr;
    }
    // The error is rethrown in both cases; a borrowed store is left as it is.
    throw;
  }
  return count;
}

// Loops because Run may hand a job back, such as a periodic job whose first run is still ahead,
// and the next due one is then claimed; false only when no job is due or Stop was asked.
bool JobRunner::RunNext() {
  while (!stopping_) {
    const auto claim = ClaimDueJob(TheStore(), options_.runnerId, options_.clock());
    if (!claim) return false;
    {
      std::lock_guard lock(mutex_);
      // running_ is published before the run and cleared on every exit, thrown or not, so Running
      // never reports a job that has ended.
      running_ = claim;
    }
    bool ran = false;
    try {
      ran = Run(*claim);
    } catch (...) {
      std::lock_guard lock(mutex_);
      running_.reset();
      throw;
    }
    {
      std::lock_guard lock(mutex_);
      running_.reset();
    }
    if (ran) return true;
  }
  return false;
}

// Renews the claim every HeartbeatSeconds on a second thread for as long as the report runs:
// wait_for returns false on each timeout and true once finished is set. After a renewal is refused
// the thread keeps waiting but renews no more, and the run's record is later refused by the
// claim's token. A report of 12 seconds with a 5-second heartbeat renews twice.
ReportOutcome JobRunner::Report(const JobClaim& claim, const std::string& program,
                                const Variant& args) {
  std::mutex m;
  std::condition_variable done;
  bool finished = false;
  const int every = HeartbeatSeconds();
  // The runner's connection is idle while the report runs: the heartbeat uses it meanwhile.
  std::thread heartbeat([&] {
    std::unique_lock lock(m);
    bool held = true;
    while (!done.wait_for(lock, std::chrono::seconds(every), [&] { return finished; })) {
      if (!held) continue;
      // m is released around the store call so that stopHeartbeat can set finished without waiting
      // behind a slow renewal.
      lock.unlock();
      try {
        held = RenewClaim(TheStore(), claim, options_.clock());
        if (!held)
          Log("Job " + claim.job + ": the claim was taken back during the run; its record will " +
              "not be stored");
      } catch (const std::exception& e) {
        Log("Job " + claim.job + ": the claim could not be renewed: " + e.what());
        // A failed renewal on the runner's own connection drops it and reopens it at once; a
        // reopen that fails is ignored and the next tick tries again.
        if (openStore_) {
          own_.reset();
          store_ = nullptr;
          try {
            TheStore();
          } catch (const std::exception&) {
          }
        }
      }
      lock.lock();
    }
  });
  // Both the normal and the throwing path must join the thread before leaving: it refers to this
  // frame's locals, and a std::thread destroyed while joinable calls std::terminate.
  const auto stopHeartbeat = [&] {
    {
      std::lock_guard lock(m);
      finished = true;
    }
    done.notify_all();
    heartbeat.join();
  };
  try {
    ReportOutcome outcome = report_(program, args);
    stopHeartbeat();
    return outcome;
  } catch (...) {
    stopHeartbeat();
    throw;
  }
}

// Runs one claimed job and finishes it through Finish, recording every failure as status F with
// its reason; it returns true once a run is recorded, whatever its outcome, and false only when
// the job is not found or a periodic job's first run is still ahead. record starts as a failed
// first run so that an early throw still records a status.
bool JobRunner::Run(const JobClaim& claim) {
  const std::string& job = claim.job;
  const std::string started = options_.clock();
  std::vector<std::string> messages, outputs;
  ReportOutcome outcome;
  JobRunRecord record{"F", {}, 1, started, {}};
  try {
    Store& store = TheStore();
    const auto info = FindJob(store, job);
    if (!info) return false;
    // The run number counts on from the job's stored runs: a job with 2 runs records run 3.
    record.run = info->runs + 1;
    // A periodic job: its plan, and the moment of this run by the plan.
    std::optional<package::TRunPlan> plan;
    package::TMoment runAt = 0;
    bool ended = false;
    const auto p = package::TConditionPackage::Read(JobPackage(store, job));
    Variant optionInfo = p.OptionInfo();
    // A periodic job picks its run moment: after the first run it is the stored due time (or now
    // when that cannot be read); before it, the plan decides between ending at once, failing,
    // starting now, waiting, or running at a first moment already past.
    if (info->periodic) {
      const auto submitted = package::MomentOfStamp(info->created);
      const auto now = package::MomentOfStamp(started);
      if (!submitted || !now) throw std::runtime_error("its time stamps cannot be read");
      // The plan starts at the job's creation time; Refused gives the reason a plan cannot be
      // used, such as a period below minPeriodSeconds, and that reason fails the run.
      plan.emplace(package::ScheduleOf(p), *submitted, options_.minPeriodSeconds);
      if (const std::string why = plan->Refused(); !why.empty()) throw std::runtime_error(why);
      if (info->runs > 0) {
        runAt = package::MomentOfStamp(info->due).value_or(*now);
      } else if (plan->EndsBeforeFirstRun()) {
        // Not a fault of the job: its range ends before the pattern's first run.
        record.status = "D";
        messages.push_back("The job cannot be run: its schedule gives no run before its end date");
        ended = true;
      } else if (!plan->First()) {
        throw std::runtime_error("its schedule gives no run");
      } else if (plan->StartsAtOnce()) {
        runAt = *now;
      } else if (*plan->First() > *now) {
        // The claim is handed back with the job's due time moved to the first run, in its own
        // transaction, and false tells RunNext to claim another job; no run is recorded.
        InTransaction(store, [&] { ReleaseClaim(store, claim, package::StampOf(*plan->First())); });
        return false;
      } else {
        runAt = *plan->First();
      }
      if (!ended) {
        // Each run's date conditions are moved to the run's date; anything but an array from
        // MovedOptionInfo means the rules failed, and the saved dates are kept with a message.
        Variant moved =
            package::MovedOptionInfo(optionInfo, p.Schedule(), p.Rules(), package::DateOf(runAt));
        if (moved.IsArray())
          optionInfo = std::move(moved);
        else
          messages.push_back("The date rules could not be applied; the saved dates are used");
      }
    }
    if (!ended) {
      // The report receives a zero-based array of kSvrArgCount elements; the count and
      // direct-query arguments are always 1.
      VarArray args(0, report::kSvrArgCount - 1);
      args[report::kArgJobText] = OutText(job);
      args[report::kArgExtName] = p.Entry(package::enLayoutSuffix);
      args[report::kArgCompany] = p.Entry(package::enCompany);
      args[report::kArgUser] = p.Entry(package::enUser);
      args[report::kArgDataSource] = p.Entry(package::enDataSource);
      args[report::kArgOptionInfo] = optionInfo;
      args[report::kArgCount] = Variant(1);
      args[report::kArgJobKind] = OutText(Upper(package::Narrow(p.Entry(package::enJobKind))));
      args[report::kArgReportNo] = OutText(ReportNumber(job));
      args[report::kArgProductId] = Variant(options_.productId);
      args[report::kArgDirectQuery] = Variant(1);
      args[report::kArgCodePage] = OutText(options_.displayCodePage);
      // The report runs outside any transaction; its messages are kept, and its success sets D or
      // F, which a periodic job overrides below.
      outcome = Report(claim, info->program, Variant(std::move(args)));
      if (!outcome.messages.empty()) messages.push_back(outcome.messages);
      record.status = outcome.ok ? "D" : "F";

      // Files the run wrote: names that carry the job text, changed since the run began; not
      // a report still under its temporary name (".<name>.XXXXXX").
      std::error_code ec;
      if (!options_.reportsRoot.empty() &&
          std::filesystem::is_directory(options_.reportsRoot, ec)) {
        // The window reaches back over the run's length by the options clock plus 2 seconds of
        // slack: a run from 08:00:00 to 08:00:30 accepts files written in the last 32 seconds by
        // the file clock.
        const auto since = std::filesystem::file_time_type::clock::now() -
                           std::chrono::seconds(SecondsBetween(started, options_.clock()) + 2);
        // An error from the walk itself ends the search with the outputs found so far; an entry
        // whose checks fail is left out.
        for (auto it = std::filesystem::recursive_directory_iterator(options_.reportsRoot, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
          const std::string name = it->path().filename().string();
          // name[0] is only read for a regular file, whose name is never empty.
          if (it->is_regular_file(ec) && name.find(job) != std::string::npos && name[0] != '.' &&
              it->last_write_time(ec) >= since)
            outputs.push_back(it->path().string());
        }
      }

      // The next run of a periodic job; a schedule that gives none before its range ends fails.
      if (plan) {
        // Next gets both the run's moment and the clock, so runs missed while this one ran are
        // skipped; an unreadable clock stamp falls back to the run's moment.
        const auto now = package::MomentOfStamp(options_.clock()).value_or(runAt);
        if (const auto next = plan->Next(runAt, now, record.run)) {
          // A periodic job with a next run waits again even after a failed run; with none, it is
          // done when its range ends after this run, and fails otherwise, naming the later of the
          // run's moment and now.
          record.status = "W";
          record.due = package::StampOf(*next);
          if (!outcome.ok) messages.push_back("The run failed; the job stays scheduled");
        } else if (plan->EndsAfter(runAt, now, record.run)) {
          record.status = "D";
        } else {
          record.status = "F";
          messages.push_back("The job cannot be run again: its schedule gives no run after " +
                             package::StampOf(std::max(runAt, now)));
        }
      }
    }
  } catch (const std::exception& e) {
    // Any throw in the steps above, the report's included, ends here: the run fails with the text
    // of the exception, or a fixed text for one that is not a std::exception.
    outcome.ok = false;
    record.status = "F";
    messages.push_back(std::string("The job cannot be run: ") + e.what());
  } catch (...) {
    outcome.ok = false;
    record.status = "F";
    messages.push_back("The job cannot be run: its run raised an unknown error");
  }
  record.finished = options_.clock();
  Finish(claim, record, outcome.ok, messages, outputs);
  return true;
}

// Writes the run's record in one transaction that first checks the claim's token, retrying on a
// reopened connection while the lease lasts; when the store still refuses, it tries to store the
// status with a single message, and logs what happened either way.
void JobRunner::Finish(const JobClaim& claim, const JobRunRecord& record, bool ok,
                       const std::vector<std::string>& messages,
                       const std::vector<std::string>& outputs) {
  const std::string& job = claim.job;
  const int run = record.run;
  // store() calls TheStore on each use so that work retried after a reopen uses the new
  // connection.
  const auto store = [&]() -> Store& { return TheStore(); };
  // A store that fails may be a database server restarting: a runner with a connection of its
  // own tries again on a new one until the claim's lease would lapse.
  const auto retrying = [&](auto&& work) {
    // The deadline is leaseSeconds for a runner's own connection and 0 with a borrowed one, so a
    // borrowed store's first StoreError is rethrown at once. Only StoreError is retried, every 500
    // ms; a reopen that fails is swallowed so that the next attempt throws again and meets the
    // deadline check.
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::seconds(openStore_ ? options_.leaseSeconds : 0);
    for (;;) {
      try {
        return work();
      } catch (const StoreError&) {
        if (!openStore_ || std::chrono::steady_clock::now() >= until) throw;
        own_.reset();
        store_ = nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        try {
          TheStore();
        } catch (const StoreError&) {
        }
      }
    }
  };
  try {
    retrying([&] {
      InTransaction(store(), [&] {
        if (!FinishClaimedJob(store(), claim, record))
          return;  // the claim was taken back meanwhile; the record of the next run stands
        // The messages, outputs, run and notifications are written only after the token check, all
        // in the same transaction, so a run is recorded whole or not at all.
        AddJobMessages(store(), job, run, record.finished, messages);
        AddJobOutputs(store(), job, run, outputs);
        RecordRun(store(), job, run, record.started, record.finished, ok, options_.runnerId);
        RecordNotifications(store(), job, run, ok, messages, outputs, record.finished);
      });
    });
  } catch (const std::exception& e) {
    // Location is read only while a store is open; a dropped connection is named "the store".
    std::string line = "Job " + job + ": the record of run " + std::to_string(run) +
                       " could not be stored in " +
                       (store_ ? store_->Location() : std::string("the store")) + ": " + e.what();
    // The status alone with one message takes far less room than the whole record.
    try {
      const bool stored = InTransaction(store(), [&] {
        if (!FinishClaimedJob(store(), claim, record))
          return false;  // the claim was taken back meanwhile
        AddJobMessages(
            store(), job, run, record.finished,
            {std::string("The run's messages and output files could not be stored: ") + e.what()});
        return true;
      });
      line += stored ? "; its status was stored" : "; another runner has taken the job over";
    } catch (const std::exception&) {
      line += "; the job stays claimed and is queued again once its lease ends";
    }
    Log(line);
  }
}

void JobRunner::Log(const std::string& line) const {
  if (options_.log)
    options_.log(line);
  else
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace pxq::appserver
