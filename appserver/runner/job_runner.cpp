#include "appserver/runner/job_runner.h"

#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "appserver/service/jobs.h"
#include "appserver/service/notifications.h"
#include "appserver/service/texts.h"
#include "lib/report/server_controller.h"
#include "lib/util/date_rules.h"
#include "lib/util/dates.h"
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

int Number(const Variant& v) {
  if (v.IsText()) return std::stoi(Text(v));
  return static_cast<int>(v.ToInt());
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

std::string NextCycleDate(const std::string& date, const Variant& pattern) {
  try {
    const int kind = Number(Element(pattern, 0));
    const Variant p = Element(pattern, 1);
    if (kind == 0) {
      const int n = Number(p);
      return n >= 1 ? util::ShiftDateText(Variant(date), "D", n) : std::string();
    }
    if (kind == 1) {
      const int n = Number(Element(p, 0));
      if (n < 1) return {};
      const std::string from = util::ShiftDateText(Variant(date), "D", 7 * (n - 1) + 1);
      return util::NextRunDate(
          from,
          Variant(VarArray::Of({Variant(1), Variant(VarArray::Of({Variant(1), Element(p, 1)}))})));
    }
    if (kind == 2) {
      const int n = Number(Element(p, 1));
      if (n < 1) return {};
      const std::string month = util::ShiftDateText(Variant(date.substr(0, 6) + "01"), "M", n);
      if (month.empty()) return {};
      VarArray once = p.Array();
      once[once.Low() + 1] = Variant(1);
      return util::NextRunDate(month,
                               Variant(VarArray::Of({Variant(2), Variant(std::move(once))})));
    }
  } catch (const std::exception&) {
  }
  return {};
}

ReportFunction LibraryReport(std::vector<std::string> workFolders) {
  return [folders = std::move(workFolders)](const std::string& program,
                                            const Variant& args) -> ReportOutcome {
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
  for (const Row& r :
       store_.Query("SELECT JOB_ID, CLAIMED_BY, CLAIMED_AT, RUNS FROM JOBS WHERE STATUS = 'R'")) {
    const std::string job = Text(r[0]), claimant = Text(r[1]);
    if (claimant == options_.runnerId) continue;
    if (!ClaimantGone(claimant) && SecondsBetween(Text(r[2]), now) < options_.leaseSeconds)
      continue;
    InTransaction(store_, [&] {
      if (store_.Execute("UPDATE JOBS SET STATUS = 'W', CLAIMED_BY = '', CLAIMED_AT = '' WHERE "
                         "JOB_ID = ? AND STATUS = 'R' AND CLAIMED_BY = ?",
                         {Variant(job), Variant(claimant)}) == 0)
        return;
      const int run = static_cast<int>(Int(r[3])) + 1;
      const Rows last = store_.Query(
          "SELECT COALESCE(MAX(LINE_NO), 0) FROM JOB_MESSAGES WHERE JOB_ID = ? AND RUN_NO = ?",
          {Variant(job), Variant(run)});
      store_.Execute(
          "INSERT INTO JOB_MESSAGES (JOB_ID, RUN_NO, LINE_NO, STAMP, TEXT) VALUES (?, ?, ?, ?, ?)",
          {Variant(job), Variant(run), Variant(Int(last[0][0]) + 1), Variant(now),
           Variant("The run by " + claimant + " was interrupted; the job is queued again")});
      ++recovered;
    });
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
  const std::string now = options_.clock();
  const std::string job = InTransaction(store_, [&]() -> std::string {
    const Rows rows = store_.Query(
        std::string("SELECT JOB_ID FROM JOBS WHERE STATUS = 'W' AND DUE <= ? ORDER BY PRIORITY, "
                    "DUE, JOB_ID LIMIT 1") +
            std::string(store_.ClaimClause()),
        {Variant(now)});
    if (rows.empty()) return {};
    const std::string id = Text(rows[0][0]);
    store_.Execute(
        "UPDATE JOBS SET STATUS = 'R', CLAIMED_BY = ?, CLAIMED_AT = ? WHERE JOB_ID = ? AND "
        "STATUS = 'W'",
        {Variant(options_.runnerId), Variant(now), Variant(id)});
    return id;
  });
  if (job.empty()) return false;
  Run(job);
  return true;
}

void JobRunner::Run(const std::string& job) {
  const std::string started = options_.clock();
  const auto info = FindJob(store_, job);
  if (!info) return;
  std::vector<std::string> messages;
  ReportOutcome outcome;
  Variant schedule;
  try {
    const Variant package = JobPackage(store_, job);
    const VarArray& p = package.Array();
    const Variant env = p[0];
    Variant optionInfo = p[2];
    if (info->periodic && p.High() >= 4) {
      schedule = p[3];
      VarArray rulePackage(1, 3);
      rulePackage[1] = optionInfo;
      rulePackage[2] = schedule;
      rulePackage[3] = p[4];
      Variant moved = util::ApplyDateRules(Variant(std::move(rulePackage)), info->due.substr(0, 8));
      if (moved.IsArray())
        optionInfo = std::move(moved);
      else
        messages.push_back("The date rules could not be applied; the saved dates are used");
    }
    VarArray args(0, report::kSvrArgCount - 1);
    args[report::kArgJobText] = OutText(job);
    args[report::kArgExtName] = Element(env, 14);
    args[report::kArgCompany] = Element(env, 4);
    args[report::kArgUser] = Element(env, 5);
    args[report::kArgDataSource] = Element(env, 6);
    args[report::kArgOptionInfo] = optionInfo;
    args[report::kArgCount] = Variant(1);
    args[report::kArgJobKind] = OutText(Upper(Text(Element(env, 9))));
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
  if (info->periodic) {
    status = "D";
    const Variant pattern = Element(schedule, 2), range = Element(schedule, 3);
    const std::string now = options_.clock();
    std::string next;
    if (Number(Element(pattern, 0)) == 3) {
      const double hours = Element(pattern, 1).ToDouble();
      const int64_t step = std::max<int64_t>(60, std::llround(hours * 3600));
      next = AddSeconds(due, step);
      while (!next.empty() && next <= now) next = AddSeconds(next, step);
    } else {
      std::string time = Text(Element(schedule, 1));
      std::string hhmm;
      for (char c : time)
        if (c >= '0' && c <= '9') hhmm += c;
      if (hhmm.size() != 4) hhmm = due.substr(8, 4);
      std::string date = due.substr(0, 8);
      do {
        date = NextCycleDate(date, pattern);
        next = date.empty() ? std::string() : date + hhmm + "00";
      } while (!next.empty() && next <= now);
    }
    const int rangeKind = range.IsArray() ? Number(Element(range, 1)) : 0;
    bool ended = next.empty();
    if (rangeKind == 1 && run >= Number(Element(range, 2))) ended = true;
    if (rangeKind == 2 && !next.empty() && next.substr(0, 8) > Text(Element(range, 2)))
      ended = true;
    if (!ended) {
      status = "W";
      due = next;
    }
    if (!outcome.ok) messages.push_back("The run failed; the job stays scheduled");
  }

  const std::string finished = options_.clock();
  const auto finish = [&] {
    return store_.Execute(
               "UPDATE JOBS SET STATUS = ?, DUE = ?, RUNS = ?, LAST_RUN = ?, FINISHED = ?, "
               "CLAIMED_BY = '', CLAIMED_AT = '' WHERE JOB_ID = ? AND STATUS = 'R' AND "
               "CLAIMED_BY = ?",
               {Variant(status), Variant(due), Variant(run), Variant(started), Variant(finished),
                Variant(job), Variant(options_.runnerId)}) != 0;
  };
  const auto nextLine = [&] {
    return static_cast<int>(
        Int(store_
                .Query("SELECT COALESCE(MAX(LINE_NO), 0) FROM JOB_MESSAGES WHERE JOB_ID = ? AND "
                       "RUN_NO = ?",
                       {Variant(job), Variant(run)})
                .at(0)
                .at(0)) +
        1);
  };
  try {
    InTransaction(store_, [&] {
      if (!finish()) return;  // another runner took the job over meanwhile; its record stands
      int line = nextLine();
      for (const std::string& m : messages)
        store_.Execute(
            "INSERT INTO JOB_MESSAGES (JOB_ID, RUN_NO, LINE_NO, STAMP, TEXT) VALUES (?, ?, ?, ?, "
            "?)",
            {Variant(job), Variant(run), Variant(line++), Variant(finished), Variant(m)});
      for (const std::string& o : outputs)
        store_.Execute("INSERT INTO JOB_OUTPUTS (JOB_ID, RUN_NO, PATH) VALUES (?, ?, ?)",
                       {Variant(job), Variant(run), Variant(o)});
      RecordNotifications(store_, job, run, outcome.ok, messages, outputs, finished);
    });
    return;
  } catch (const std::exception& e) {
    std::string line = "Job " + job + ": the record of run " + std::to_string(run) +
                       " could not be stored in " + store_.Location() + ": " + e.what();
    // The status alone with one message takes far less room than the whole record.
    try {
      const bool stored = InTransaction(store_, [&] {
        if (!finish()) return false;  // another runner took the job over meanwhile
        store_.Execute(
            "INSERT INTO JOB_MESSAGES (JOB_ID, RUN_NO, LINE_NO, STAMP, TEXT) VALUES (?, ?, ?, ?, "
            "?)",
            {Variant(job), Variant(run), Variant(nextLine()), Variant(finished),
             Variant(std::string("The run's messages and output files could not be stored: ") +
                     e.what())});
        return true;
      });
      line += stored ? "; its status was stored" : "; another runner has taken the job over";
    } catch (const std::exception&) {
      line += "; the job stays claimed and is queued again once this runner is gone";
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
