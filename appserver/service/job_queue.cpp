/*
 * Serves a session's job queue: listing its jobs in keyset pages, counting them, recording when it
 * last looked, showing one job's details and acting on a job. Every operation first takes its
 * scope from the SessionIdentity through RequireSessionUser, AddScope or VisibleJob, so the
 * company and, for a non-administrator, the user are bound as SQL parameters and never taken from
 * the request. ListQueue builds one WHERE clause, turns rows into JobRow with ReadRow, then
 * FillSchedules adds schedules that older stores keep only in the package; QueueJobDetails reuses
 * ListQueue for its row. CallJobQueue decodes wire arguments, dispatches by lower-case method name
 * and wraps each result as [outcome, reason, payload].
 */
#include "appserver/service/job_queue.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

#include "appserver/service/job_queue_client.h"
#include "appserver/service/jobs.h"
#include "appserver/service/rights.h"
#include "appserver/service/texts.h"
#include "appserver/store/job_table.h"
#include "appserver/wire/codec.h"
#include "lib/package/run_plan.h"

namespace pxq::appserver {

namespace {

// Indexed by the JobState value; the order must match the enum and kStateWhere.
constexpr const char* kStateNames[kJobStateCount] = {"queued", "running", "done", "failed",
                                                     "stopped"};
// JobActionFromName casts the index back to JobAction, so this order must follow the enum.
constexpr const char* kActionNames[] = {"cancel", "stop", "resume", "run-now", "delete"};

// The SQL condition of a state on JOBS (alias J).
constexpr const char* kStateWhere[kJobStateCount] = {
    "(J.STATUS = 'W' AND J.HELD = 'N')", "J.STATUS IN ('R', 'P')", "J.STATUS = 'D'",
    "J.STATUS = 'F'", "((J.STATUS = 'W' AND J.HELD = 'Y') OR J.STATUS = 'C')"};

// ReadRow reads these columns by position 0..15; COALESCE makes the program names of an
// unregistered program empty texts instead of nulls.
constexpr const char* kRowColumns =
    "J.JOB_ID, J.PROGRAM, J.USER_ID, J.CREATED, J.DUE, J.LAST_RUN, J.FINISHED, J.STATUS, J.HELD, "
    "J.GEN_MODE, J.PERIODIC, J.RUNS, COALESCE(A.MB002, ''), COALESCE(A.MB003, ''), "
    "COALESCE(A.MB009, ''), J.SCHEDULE";
// A LEFT JOIN keeps jobs whose program has no ADMMB row for the company.
constexpr const char* kRowFrom =
    " FROM JOBS J LEFT JOIN ADMMB A ON A.COMPANY = J.COMPANY AND A.MB001 = J.PROGRAM";

// A caller's text quoted in a reason, cut to a message's length.
std::string QuotedJob(const std::string& text) {
  constexpr size_t kMax = 64;
  // A 100-byte text comes out as its first 64 bytes followed by "...".
  return text.size() <= kMax ? text : text.substr(0, kMax) + "...";
}

void RequireSessionUser(const SessionIdentity& who) {
  // Refused before any query runs.
  if (who.user.empty())
    throw JobQueueError(JobQueueOutcome::Refused, "会话没有登录的用户，操作被拒绝");
}

// The session sees its own jobs of its company; the report administrator every job of it.
void AddScope(const SessionIdentity& who, std::string& where, Params& params) {
  where += "J.COMPANY = ?";
  // The company is always bound; a non-administrator is also bound to their own user.
  params.emplace_back(who.company);
  if (!who.reportAdmin) {
    where += " AND J.USER_ID = ?";
    params.emplace_back(who.user);
  }
}

std::string Seen(Store& store, const SessionIdentity& who) {
  const Rows rows = store.Query("SELECT SEEN FROM JOB_QUEUE_SEEN WHERE COMPANY = ? AND USER_ID = ?",
                                {Variant(who.company), Variant(who.user)});
  // With no row the seen time is empty, so every finished job compares later and counts as unread.
  return rows.empty() ? std::string() : Text(rows[0][0]);
}

// A row of kRowColumns; `texts` are its columns as texts.
JobRow ReadRow(const Store::TextRow& r, const std::string& seen) {
  JobRow row;
  // The first eight columns are copied in the order of this array.
  std::string* texts[] = {&row.id,  &row.program, &row.user,     &row.created,
                          &row.due, &row.lastRun, &row.finished, &row.status};
  for (size_t i = 0; i < std::size(texts); ++i) texts[i]->assign(r[i]);
  // Column 8 is JOBS.HELD; column 9 goes through atoi, which yields 0 for a non-numeric text.
  row.state = StateOfJob(row.status, r[8] == "Y");
  row.mode = std::atoi(std::string(r[9]).c_str());
  row.periodic = r[10] == "Y";
  row.runs = std::atoi(std::string(r[11]).c_str());
  for (int i = 0; i < 3; ++i) row.programNames[i].assign(r[12 + i]);
  // Both times are fixed-width YYYYMMDDHHMMSS texts, so text order is time order; a job with no
  // finish time is never unread.
  row.unread = !row.finished.empty() && row.finished > seen;
  if (row.periodic && !r[15].empty()) {
    try {
      // A schedule that fails to decode leaves the row's schedule empty, which makes FillSchedules
      // read it from the package.
      row.schedule = wire::DecodeVariant(wire::FromHex(std::string(r[15])));
    } catch (const std::exception&) {
      // A damaged schedule is read from the package below.
    }
  }
  return row;
}

// The schedules of periodic rows that do not keep theirs apart (jobs of older stores), from
// their stored packages, in one query.
void FillSchedules(Store& store, std::vector<JobRow>& rows) {
  // Keyed by job id so each returned row finds its JobRow; only periodic rows still without a
  // schedule are collected.
  std::map<std::string, JobRow*> periodic;
  for (JobRow& r : rows)
    if (r.periodic && r.schedule.IsEmpty()) periodic[r.id] = &r;
  if (periodic.empty()) return;
  std::string sql = "SELECT JOB_ID, PACKAGE FROM JOBS WHERE JOB_ID IN (";
  Params params;
  for (const auto& [id, row] : periodic) {
    // One placeholder per job, e.g. two jobs give "IN (?, ?)".
    sql += params.empty() ? "?" : ", ?";
    params.emplace_back(id);
  }
  for (const Row& r : store.Query(sql + ")", params)) {
    try {
      const Variant package = wire::DecodeVariant(wire::FromHex(Text(r[1])));
      // at() throws std::out_of_range for an id not collected, and that is caught below like a
      // decode failure.
      periodic.at(Text(r[0]))->schedule = Element(package, package::ptSchedule);
    } catch (const std::exception&) {
      // A damaged package shows no schedule; its details say why.
    }
  }
}

bool IsDate(const std::string& d) {
  // Checks the form only: exactly eight ASCII digits.
  return d.size() == 8 &&
         std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A search text as a LIKE pattern: its own wildcards escaped, ASCII letters upper case (job
// texts are digits, program names upper case), so both engines match alike.
std::string LikePattern(const std::string& text) {
  // E.g. "a_1" becomes "%A\_1%", matching the ESCAPE '\' of the query.
  std::string out = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out + "%";
}

std::string Refusal(const SessionIdentity& who, const std::string& job) {
  // The same reason is used for a missing job and another user's job.
  return "作业 " + QuotedJob(job) + " 不属于会话用户 " + who.user;
}

// The job when the session may see it; JobQueueError(Refused) otherwise, the same for a job
// that does not exist.
JobInfo VisibleJob(Store& store, const SessionIdentity& who, const std::string& id) {
  RequireSessionUser(who);
  const auto job = FindJob(store, id);
  // A missing job, another company's job, and for a non-administrator another user's job all get
  // one refusal.
  if (!job || job->company != who.company || (job->user != who.user && !who.reportAdmin))
    throw JobQueueError(JobQueueOutcome::Refused, Refusal(who, id));
  return *job;
}

bool Held(Store& store, const std::string& id) {
  const Rows rows = store.Query("SELECT HELD FROM JOBS WHERE JOB_ID = ?", {Variant(id)});
  // A missing job reads as not held.
  return !rows.empty() && Text(rows[0][0]) == "Y";
}

// The queue's changes of JOBS (job_table.h): whether the job changed.
bool ChangeJob(Store& store, JobAction action, const std::string& id) {
  // True only when the helper reports a change; RunNow reaches no helper, since ActOnJob handles
  // it before calling this.
  switch (action) {
    case JobAction::Cancel:
      return CancelJob(store, id);
    case JobAction::Stop:
      return HoldJob(store, id, true);
    case JobAction::Resume:
      return HoldJob(store, id, false);
    case JobAction::Delete:
      return DeleteFinishedJob(store, id);
    case JobAction::RunNow:
      break;  // registers a new job (RegisterJob)
  }
  return false;
}

// The reason names the job's current state; Stop on a job that is not periodic gets its own text.
std::string StateReason(const JobInfo& job, bool held, JobAction action) {
  const std::string state = JobStateName(StateOfJob(job.status, held));
  const std::string head = "Job " + job.id + " is " + state;
  switch (action) {
    case JobAction::Cancel:
      return head + "; only a job waiting in the queue can be cancelled";
    case JobAction::Stop:
      return job.periodic ? head + "; only a periodic job that is queued or running can be stopped"
                          : "Job " + job.id + " is not periodic; cancel it instead of stopping it";
    case JobAction::Resume:
      return head + "; only a stopped periodic job can be resumed";
    case JobAction::RunNow:
      return head + "; only a finished or stopped job can be run again";
    case JobAction::Delete:
      return head + "; only a finished job (done, failed or cancelled) can be deleted";
  }
  return head;
}

std::string UpperAscii(std::string s) {
  // The unsigned char cast keeps bytes above 127 valid for toupper.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The package of a run now: at once, without a schedule, a periodic job's date conditions moved
// to today by its date rules.
Variant RunNowPackage(const Variant& stored, const std::string& now) {
  auto p = package::TConditionPackage::Read(stored);
  // A periodic job's date conditions are moved to the date part of now, e.g. "20240501090000"
  // gives "20240501"; a result that is not an array keeps the old options.
  if (p.Periodic()) {
    Variant moved =
        package::MovedOptionInfo(p.OptionInfo(), p.Schedule(), p.Rules(), now.substr(0, 8));
    if (moved.IsArray()) p.SetOptionInfo(std::move(moved));
    p.SetSchedule(Variant(), Variant());
  }
  // Generation becomes at once with no generation time, whatever mode the stored job had.
  p.SetEntry(package::enGenMode, Variant(static_cast<int>(package::gmAtOnce)));
  p.SetEntry(package::enGenTime, Variant());
  p.SetEntry(package::enJobKind, package::Wide(UpperAscii(p.Text(package::enJobKind))));
  return p.ToVariant();
}

// Removes the output files that lie below `root` (never a link); answers {removed, kept}.
std::pair<int, int> RemoveOutputs(const std::vector<JobOutput>& outputs,
                                  const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  int removed = 0, kept = 0;
  std::error_code ec;
  // With an empty root, base is empty, so no file counts as inside and nothing is removed.
  const fs::path base = root.empty() ? fs::path() : fs::weakly_canonical(root, ec);
  for (const JobOutput& o : outputs) {
    const fs::path file(o.path);
    const fs::path real = fs::weakly_canonical(file, ec);
    // Paths are compared by component: /r/reports/a.pdf lies below /r/reports, /r/reports2/a.pdf
    // does not, and r != real.end() keeps the root itself from being removed.
    const auto [b, r] = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
    const bool inside = !base.empty() && !ec && b == base.end() && r != real.end();
    // The link test looks at the path as stored, before resolving it.
    if (!inside || fs::is_symlink(fs::symlink_status(file, ec))) {
      // Only files that still exist count as kept; missing ones count in neither total.
      if (fs::exists(fs::symlink_status(file, ec))) ++kept;
      continue;
    }
    if (fs::remove(real, ec) && !ec) ++removed;
  }
  return {removed, kept};
}

}  // namespace

// Indexes the names by the enum value.
const char* JobStateName(JobState state) { return kStateNames[static_cast<int>(state)]; }

std::optional<JobState> JobStateFromName(std::string_view name) {
  for (int i = 0; i < kJobStateCount; ++i)
    if (name == kStateNames[i]) return static_cast<JobState>(i);
  return std::nullopt;
}

JobState StateOfJob(std::string_view status, bool held) {
  if (status == "W") return held ? JobState::Stopped : JobState::Queued;
  if (status == "R" || status == "P") return JobState::Running;
  if (status == "D") return JobState::Done;
  if (status == "F") return JobState::Failed;
  // Any other letter, C included, maps to Stopped.
  return JobState::Stopped;  // C, cancelled
}

const char* JobActionName(JobAction action) { return kActionNames[static_cast<int>(action)]; }

std::optional<JobAction> JobActionFromName(std::string_view name) {
  for (size_t i = 0; i < std::size(kActionNames); ++i)
    if (name == kActionNames[i]) return static_cast<JobAction>(i);
  return std::nullopt;
}

JobPage ListQueue(Store& store, const SessionIdentity& who, const JobQuery& query) {
  RequireSessionUser(who);
  const auto invalid = [](const std::string& reason) {
    return JobQueueError(JobQueueOutcome::Invalid, reason);
  };
  // Every filter is checked before any SQL is built.
  if (query.pageSize < 1 || query.pageSize > kMaxJobPage)
    throw invalid("The page size must be 1 to " + std::to_string(kMaxJobPage));
  if (!query.program.empty() && !IsProgramName(query.program)) throw invalid(kBadProgramName);
  if ((!query.from.empty() && !IsDate(query.from)) || (!query.to.empty() && !IsDate(query.to)))
    throw invalid("A date of the job list must be YYYYMMDD");
  if (query.search.size() > kMaxJobSearch)
    throw invalid("The search text is longer than " + std::to_string(kMaxJobSearch) + " bytes");
  if (query.after.size() > 32 || query.ids.size() > static_cast<size_t>(kMaxJobPage))
    throw invalid("The job list's cursor or job numbers are out of bounds");

  std::string where;
  Params params;
  AddScope(who, where, params);
  // Job ids sort descending, so the cursor continues strictly below the last id shown.
  if (!query.after.empty()) {
    where += " AND J.JOB_ID < ?";
    params.emplace_back(query.after);
  }
  if (!query.states.empty()) {
    // Repeated states are added once and out-of-range values are refused; {Done, Failed, Done}
    // gives "(J.STATUS = 'D' OR J.STATUS = 'F')".
    bool seen[kJobStateCount] = {};
    std::string any;
    for (JobState s : query.states) {
      const int i = static_cast<int>(s);
      if (i < 0 || i >= kJobStateCount) throw invalid("Unknown job state");
      if (seen[i]) continue;
      seen[i] = true;
      any += (any.empty() ? "" : " OR ") + std::string(kStateWhere[i]);
    }
    where += " AND (" + any + ")";
  }
  if (!query.program.empty()) {
    where += " AND J.PROGRAM = ?";
    params.emplace_back(query.program);
  }
  if (!query.from.empty()) {
    where += " AND J.CREATED >= ?";
    params.emplace_back(query.from);
  }
  if (!query.to.empty()) {
    where += " AND J.CREATED <= ?";
    // "20240501" becomes "20240501999999", which is at or above every 14-digit time of that day,
    // so the end date is inclusive.
    params.emplace_back(query.to + "999999");
  }
  if (!query.search.empty()) {
    where += " AND (J.JOB_ID LIKE ? ESCAPE '\\' OR J.PROGRAM LIKE ? ESCAPE '\\')";
    const std::string pattern = LikePattern(query.search);
    // The same pattern fills both LIKE placeholders.
    params.emplace_back(pattern);
    params.emplace_back(pattern);
  }
  if (!query.ids.empty()) {
    where += " AND J.JOB_ID IN (";
    for (size_t i = 0; i < query.ids.size(); ++i) {
      where += i ? ", ?" : "?";
      params.emplace_back(query.ids[i]);
    }
    where += ")";
  }
  // One row more than the page tells whether another page follows.
  params.emplace_back(query.pageSize + 1);
  // Read once so every row of the page compares with the same seen time.
  const std::string seen = Seen(store, who);
  JobPage page;
  page.rows.reserve(static_cast<size_t>(query.pageSize));
  store.QueryTexts(std::string("SELECT ") + kRowColumns + kRowFrom + " WHERE " + where +
                       " ORDER BY J.JOB_ID DESC LIMIT ?",
                   params, [&](const Store::TextRow& r) {
                     // With pageSize 2 and three rows fetched, the third sets next to the second
                     // row's id; that cursor then yields the third row first.
                     if (page.rows.size() == static_cast<size_t>(query.pageSize))
                       page.next = page.rows.back().id;
                     else
                       page.rows.push_back(ReadRow(r, seen));
                   });
  // Runs only after the page query has finished, as a second query.
  FillSchedules(store, page.rows);
  return page;
}

JobSummary QueueSummary(Store& store, const SessionIdentity& who) {
  RequireSessionUser(who);
  JobSummary summary;
  summary.seen = Seen(store, who);
  std::string where;
  // The seen time is bound first because its placeholder comes before the scope's in the SQL text.
  Params params{Variant(summary.seen)};
  AddScope(who, where, params);
  for (const Row& r : store.Query(
           "SELECT J.STATUS, J.HELD, COUNT(*), SUM(CASE WHEN J.FINISHED <> '' AND J.FINISHED > ? "
           "THEN 1 ELSE 0 END) FROM JOBS J WHERE " +
               where + " GROUP BY J.STATUS, J.HELD",
           params)) {
    const int count = static_cast<int>(Int(r[2]));
    summary.total += count;
    summary.unread += static_cast<int>(Int(r[3]));
    // Separate groups can map to one state (C, and W held, are both Stopped), hence the sum.
    summary.byState[static_cast<int>(StateOfJob(Text(r[0]), Text(r[1]) == "Y"))] += count;
  }
  return summary;
}

void MarkQueueSeen(Store& store, const SessionIdentity& who, const std::string& now) {
  RequireSessionUser(who);
  // One row per company and user; a later call replaces the seen time.
  store.Execute(
      "INSERT INTO JOB_QUEUE_SEEN (COMPANY, USER_ID, SEEN) VALUES (?, ?, ?) ON CONFLICT (COMPANY, "
      "USER_ID) DO UPDATE SET SEEN = excluded.SEEN",
      {Variant(who.company), Variant(who.user), Variant(now)});
}

JobDetails QueueJobDetails(Store& store, const SessionIdentity& who, const std::string& id) {
  // Refuses first; the list then builds the row with the same scope and formatting as the job
  // list.
  const JobInfo info = VisibleJob(store, who, id);
  JobQuery one;
  one.ids = {id};
  JobPage page = ListQueue(store, who, one);
  // If the list finds no row, the same refusal is given.
  if (page.rows.empty()) throw JobQueueError(JobQueueOutcome::Refused, Refusal(who, id));
  JobDetails d;
  d.job = std::move(page.rows[0]);
  d.company = info.company;
  d.dataSource = info.dataSource;
  d.kind = info.kind;
  d.origin = info.origin;
  d.workstation = info.workstation;
  d.claimedBy = info.claimedBy;
  // A package that cannot be read leaves the package empty instead of failing the details.
  try {
    d.package = JobPackage(store, id);
  } catch (const JobError&) {
    // A damaged package is shown as none; the runs' messages say what its runs met.
  }

  // Runs by number: the run records, and the runs that only messages or outputs name (those of
  // a store from before run records, or a run going on now).
  std::map<int, JobRun> runs;
  // Runs are gathered by number from run records, messages and outputs, so a run named by any one
  // appears.
  for (const Row& r :
       store.Query("SELECT RUN_NO, STARTED, FINISHED, OUTCOME FROM JOB_RUNS WHERE JOB_ID = ?",
                   {Variant(id)})) {
    JobRun& run = runs[static_cast<int>(Int(r[0]))];
    run.started = Text(r[1]);
    run.finished = Text(r[2]);
    run.outcome = Text(r[3]);
  }
  for (JobMessage& m : JobMessages(store, id)) runs[m.run].messages.push_back(std::move(m.text));
  for (JobOutput& o : JobOutputs(store, id)) runs[o.run].outputs.push_back(std::move(o.path));
  // Runs 1..info.runs always appear; e.g. with runs 3 and records for 1 and 2, run 3 takes the
  // job's last times, and an outcome only for D or F.
  for (int n = 1; n <= info.runs; ++n) {
    auto [it, added] = runs.try_emplace(n);
    if (n == info.runs && it->second.started.empty() && it->second.finished.empty()) {
      it->second.started = info.lastRun;
      it->second.finished = info.finished;
      if (info.status == "D" || info.status == "F") it->second.outcome = info.status;
    }
    (void)added;
  }
  // The map is ordered, so runs come out by ascending number.
  for (auto& [n, run] : runs) {
    run.run = n;
    d.runs.push_back(std::move(run));
  }
  d.notifications = JobNotifications(store, id);
  return d;
}

JobActionResult ActOnJob(Store& store, const SessionIdentity& who, const std::string& id,
                         JobAction action, const JobQueueContext& context) {
  JobActionResult result;
  result.job = id;
  // Refusals and state errors become the result; other exceptions, such as store failures, leave
  // this function.
  try {
    const JobInfo job = VisibleJob(store, who, id);
    if (action == JobAction::RunNow) {
      const JobState state = StateOfJob(job.status, Held(store, id));
      // Run now is allowed only from done, failed or stopped (cancelled counts as stopped).
      if (state != JobState::Done && state != JobState::Failed && state != JobState::Stopped) {
        result.outcome = JobQueueOutcome::NotAllowed;
        result.reason = StateReason(job, Held(store, id), action);
        return result;
      }
      // The new job is the job's user's; the user still needs the report right.
      UserRights(store, job.user, job.program);
      // The result then names the new job, not the one acted on.
      result.job = RegisterJob(store, RunNowPackage(JobPackage(store, id), context.now),
                               JobOrigin::Request, "", context.now, context.codePage);
      return result;
    }
    // The outputs are read before ChangeJob, since deleting the job removes their rows.
    const std::vector<JobOutput> outputs =
        action == JobAction::Delete ? JobOutputs(store, id) : std::vector<JobOutput>{};
    if (!ChangeJob(store, action, id)) {
      // The state is read again after the failed change; if the job is gone, the earlier copy
      // gives the reason.
      const auto now = FindJob(store, id);
      result.outcome = JobQueueOutcome::NotAllowed;
      result.reason = StateReason(now ? *now : job, Held(store, id), action);
      return result;
    }
    // Files are removed only after the rows were deleted.
    if (action == JobAction::Delete)
      std::tie(result.removedFiles, result.keptFiles) = RemoveOutputs(outputs, context.reportsRoot);
  } catch (const JobQueueError& e) {
    result.outcome = e.Outcome();
    result.reason = e.what();
  } catch (const RightsError& e) {
    result.outcome = JobQueueOutcome::NotAllowed;
    result.reason = e.what();
  } catch (const package::TPackageError& e) {
    result.outcome = JobQueueOutcome::NotAllowed;
    result.reason = "The stored package of job " + id + " cannot be run again: " + e.what();
  } catch (const JobError& e) {
    result.outcome = JobQueueOutcome::NotAllowed;
    result.reason = e.what();
  }
  return result;
}

// Expects the method name already in lower case.
std::optional<Variant> CallJobQueue(std::string_view method, const std::vector<Variant>& args,
                                    Store& store, const SessionIdentity& who,
                                    const JobQueueContext& context) {
  const auto arg = [&](size_t i) { return i < args.size() ? args[i] : Variant(); };
  const auto answer = [](JobQueueOutcome outcome, const std::string& reason, Variant payload) {
    // Moved in: a braced list would copy the payload, a whole page.
    std::vector<Variant> elements;
    elements.reserve(3);
    elements.emplace_back(static_cast<int>(outcome));
    elements.emplace_back(OutText(reason));
    elements.emplace_back(std::move(payload));
    return Variant(VarArray::Of(std::move(elements)));
  };
  const auto text = [&](size_t i) {
    const std::string t = InText(arg(i), context.codePage);
    // Job numbers over 64 bytes are refused as Invalid before any store access.
    if (t.size() > 64) throw JobQueueError(JobQueueOutcome::Invalid, "The job number is too long");
    return t;
  };
  try {
    if (method == "queuelist")
      return answer(
          JobQueueOutcome::Done, "",
          JobPageToVariant(ListQueue(store, who, JobQueryFromVariant(arg(0), context.codePage))));
    if (method == "queuesummary")
      return answer(JobQueueOutcome::Done, "", JobSummaryToVariant(QueueSummary(store, who)));
    if (method == "queueseen") {
      MarkQueueSeen(store, who, context.now);
      return answer(JobQueueOutcome::Done, "", Variant());
    }
    if (method == "queuedetails")
      return answer(JobQueueOutcome::Done, "",
                    JobDetailsToVariant(QueueJobDetails(store, who, text(0))));
    if (method == "queueaction") {
      // An unknown action is answered Invalid, quoting at most 64 bytes of its name.
      const auto action = JobActionFromName(InText(arg(1), context.codePage));
      if (!action)
        throw JobQueueError(
            JobQueueOutcome::Invalid,
            "Unknown job action \"" + QuotedJob(InText(arg(1), context.codePage)) + "\"");
      const JobActionResult result = ActOnJob(store, who, text(0), *action, context);
      return answer(result.outcome, result.reason, JobActionResultToVariant(result));
    }
  } catch (const JobQueueError& e) {
    return answer(e.Outcome(), e.what(), Variant());
  } catch (const TextError& e) {
    return answer(JobQueueOutcome::Invalid, e.what(), Variant());
  }
  // nullopt tells the caller the method is not a queue method.
  return std::nullopt;
}

}  // namespace pxq::appserver
