#include "appserver/runner/job_runner.h"

#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>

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

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A claimant "<computer>:<pid>" of this computer whose process is gone.
bool ClaimantGone(const std::string& claimant) {
  const auto colon = claimant.rfind(':');
  if (colon == std::string::npos || claimant.substr(0, colon) != os::ComputerName()) return false;
  const pid_t pid = static_cast<pid_t>(std::atol(claimant.c_str() + colon + 1));
  return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
}

int64_t SecondsBetween(const std::string& from, const std::string& to) {
  const double a = DaysFromStamp(from), b = DaysFromStamp(to);
  if (a == 0 || b == 0) return 0;
  return std::llround((b - a) * 86400.0);
}

}  // namespace

ReportFunction LibraryReport(std::vector<std::string> workFolders) {
  return [folders = std::move(workFolders)](const std::string& program,
                                            const Variant& args) -> ReportOutcome {
    // The name becomes a file name: nothing but a program name may reach the folders.
    if (!IsProgramName(program)) return {false, kBadProgramName};
    const std::string file = os::LibraryFileName(Upper(program) + "S.DLL");
    std::filesystem::path path;
    for (const std::string& folder : folders) {
      if (auto found = os::FindEntryIgnoringCase(folder, file)) {
        path = *found;
        break;
      }
    }
    if (path.empty()) return {false, "The report library " + file + " is in no work folder"};
    std::string error;
    auto library = os::DynamicLibrary::Load(path.string(), &error);
    if (!library)
      return {false, "The report library " + path.string() + " cannot be loaded: " + error};
    auto get = reinterpret_cast<report::GetSvrControllerProc>(
        library->Symbol(report::kGetSvrControllerName));
    if (!get) return {false, "The report library " + path.string() + " has no GetSvrController"};
    std::unique_ptr<report::TSvrController> controller(get());
    if (!controller) return {false, "The report library " + path.string() + " gave no controller"};
    ReportOutcome outcome;
    std::string failure;
    try {
      controller->Run(args);
      outcome.ok = true;
    } catch (const std::exception& e) {
      failure = e.what();
    } catch (...) {
      failure = "The report run failed";
    }
    std::u16string text;
    try {
      controller->GetMessageText(text);
    } catch (...) {
    }
    outcome.messages = os::WideToUtf8(text);
    if (!outcome.ok && outcome.messages.find(failure) == std::string::npos)
      outcome.messages += (outcome.messages.empty() ? "" : "\n") + failure;
    controller.reset();
    return outcome;
  };
}

JobRunner::JobRunner(Store& store, ReportFunction report, RunnerOptions options)
    : store_(store), report_(std::move(report)), options_(std::move(options)) {
  if (options_.runnerId.empty())
    options_.runnerId = os::ComputerName() + ":" + std::to_string(getpid());
}

int JobRunner::RecoverAbandoned() {
  const std::string now = options_.clock();
  int recovered = 0;
  for (const ClaimedJob& c : ClaimedJobs(store_)) {
    if (c.runner == options_.runnerId) continue;
    if (!ClaimantGone(c.runner) && SecondsBetween(c.claimedAt, now) < options_.leaseSeconds)
      continue;
    if (TakeBackClaim(store_, c.job, c.runner, now,
                      "The run by " + c.runner + " was interrupted; the job is queued again"))
      ++recovered;
  }
  return recovered;
}

int JobRunner::RunDue() {
  RecoverAbandoned();
  int count = 0;
  while (RunNext()) ++count;
  return count;
}

bool JobRunner::RunNext() {
  for (;;) {
    const std::string job = Claim();
    if (job.empty()) return false;
    if (Run(job)) return true;
  }
}

std::string JobRunner::Claim() {
  const auto claim = ClaimDueJob(store_, options_.runnerId, options_.clock());
  return claim ? claim->job : std::string();
}

bool JobRunner::Run(const std::string& job) {
  const std::string started = options_.clock();
  const auto info = FindJob(store_, job);
  if (!info) return false;
  std::vector<std::string> messages;
  ReportOutcome outcome;
  // A periodic job: its plan, and the moment of this run by the plan.
  std::optional<package::TRunPlan> plan;
  package::TMoment runAt = 0;
  bool ended = false;
  try {
    const auto p = package::TConditionPackage::Read(JobPackage(store_, job));
    Variant optionInfo = p.OptionInfo();
    if (info->periodic) {
      const auto submitted = package::MomentOfStamp(info->created);
      const auto now = package::MomentOfStamp(started);
      if (!submitted || !now) throw std::runtime_error("its time stamps cannot be read");
      plan.emplace(package::ScheduleOf(p), *submitted);
      if (info->runs > 0) {
        runAt = package::MomentOfStamp(info->due).value_or(*now);
      } else if (!plan->First()) {
        ended = true;
      } else if (plan->StartsAtOnce()) {
        runAt = *now;
      } else if (*plan->First() > *now) {
        return Postpone(job, package::StampOf(*plan->First()));
      } else {
        runAt = *plan->First();
      }
      if (!ended) {
        Variant moved =
            package::MovedOptionInfo(optionInfo, p.Schedule(), p.Rules(), package::DateOf(runAt));
        if (moved.IsArray())
          optionInfo = std::move(moved);
        else
          messages.push_back("The date rules could not be applied; the saved dates are used");
      }
    }
    if (ended) throw std::runtime_error("its schedule gives no run before its end date");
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
    outcome = report_(info->program, Variant(std::move(args)));
  } catch (const std::exception& e) {
    outcome = {false, std::string("The job cannot be run: ") + e.what()};
  }
  if (!outcome.messages.empty()) messages.push_back(outcome.messages);

  // Files the run wrote: names that carry the job text, changed since the run began.
  std::vector<std::string> outputs;
  std::error_code ec;
  if (!options_.reportsRoot.empty() && std::filesystem::is_directory(options_.reportsRoot, ec)) {
    const auto since = std::filesystem::file_time_type::clock::now() -
                       std::chrono::seconds(SecondsBetween(started, options_.clock()) + 2);
    for (auto it = std::filesystem::recursive_directory_iterator(options_.reportsRoot, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_regular_file(ec) &&
          it->path().filename().string().find(job) != std::string::npos &&
          it->last_write_time(ec) >= since)
        outputs.push_back(it->path().string());
    }
  }

  // The next run of a periodic job.
  std::string status = outcome.ok ? "D" : "F";
  std::string due = info->due;
  const int run = info->runs + 1;
  if (plan) {
    status = "D";
    const auto now = package::MomentOfStamp(options_.clock()).value_or(runAt);
    const auto next = ended ? std::nullopt : plan->Next(runAt, now, run);
    if (next) {
      status = "W";
      due = package::StampOf(*next);
    }
    if (!outcome.ok && next) messages.push_back("The run failed; the job stays scheduled");
  }

  const std::string finished = options_.clock();
  const JobClaim claim{job, options_.runnerId};
  const JobRunRecord record{status, due, run, started, finished};
  try {
    InTransaction(store_, [&] {
      if (!FinishClaimedJob(store_, claim, record))
        return;  // another runner took the job over meanwhile; its record stands
      AddJobMessages(store_, job, run, finished, messages);
      AddJobOutputs(store_, job, run, outputs);
      RecordNotifications(store_, job, run, outcome.ok, messages, outputs, finished);
    });
    return true;
  } catch (const std::exception& e) {
    std::string line = "Job " + job + ": the record of run " + std::to_string(run) +
                       " could not be stored in " + store_.Location() + ": " + e.what();
    // The status alone with one message takes far less room than the whole record.
    try {
      const bool stored = InTransaction(store_, [&] {
        if (!FinishClaimedJob(store_, claim, record))
          return false;  // another runner took the job over meanwhile
        AddJobMessages(
            store_, job, run, finished,
            {std::string("The run's messages and output files could not be stored: ") + e.what()});
        return true;
      });
      line += stored ? "; its status was stored" : "; another runner has taken the job over";
    } catch (const std::exception&) {
      line += "; the job stays claimed and is queued again once this runner is gone";
    }
    Log(line);
  }
  return true;
}

bool JobRunner::Postpone(const std::string& job, const std::string& due) {
  InTransaction(store_, [&] { ReleaseClaim(store_, {job, options_.runnerId}, due); });
  return false;
}

void JobRunner::Log(const std::string& line) const {
  if (options_.log)
    options_.log(line);
  else
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace pxq::appserver
