/*
 * Turns a condition package into a JOBS row and reads jobs and their records back out.
 * ReadJobRequest checks the package and works out when the first run is due. RegisterJob calls it,
 * stores the whole package hex-encoded, and inserts the row with a status that sends it either to
 * the runner or to the client that registered it. RecordClientStatus closes a client-prepared job
 * inside one transaction, adding its messages, its JOB_RUNS record through RecordRun and its
 * notifications. FindJob and ListJobs share kJobColumns with ReadJob, so the column list and
 * ReadJob's indexes must change together.
 */
#include "appserver/service/jobs.h"

#include "appserver/service/notifications.h"
#include "appserver/service/stamp.h"
#include "appserver/service/texts.h"
#include "appserver/store/job_table.h"
#include "appserver/wire/codec.h"
#include "lib/package/schedule.h"

namespace pxq::appserver {

namespace {

// The column order is the order ReadJob reads by index: the first fourteen are texts, then
// GEN_MODE, RUNS and PERIODIC at 14, 15 and 16.
constexpr const char* kJobColumns =
    "JOB_ID, PROGRAM, COMPANY, USER_ID, DATASOURCE, JOB_KIND, ORIGIN, WORKSTATION, CREATED, DUE, "
    "STATUS, CLAIMED_BY, LAST_RUN, FINISHED, GEN_MODE, RUNS, PERIODIC";

JobInfo ReadJob(const Row& r) {
  JobInfo j;
  // The pointers follow the kJobColumns order, so index i of the row fills the i-th field; a new
  // text column must be added at the same position in both places.
  std::string* texts[] = {&j.id,     &j.program,   &j.company,     &j.user,    &j.dataSource,
                          &j.kind,   &j.origin,    &j.workstation, &j.created, &j.due,
                          &j.status, &j.claimedBy, &j.lastRun,     &j.finished};
  for (size_t i = 0; i < std::size(texts); ++i) *texts[i] = Text(r[i]);
  j.mode = static_cast<int>(Int(r[14]));
  j.runs = static_cast<int>(Int(r[15]));
  // Any PERIODIC value other than exactly "Y", including an empty one, reads as not periodic.
  j.periodic = Text(r[16]) == "Y";
  return j;
}

}  // namespace

bool IsProgramName(std::string_view program) {
  // Only ASCII upper-case letters, digits and underscore pass: "ab_1" fails on its lower case, and
  // a 21-character name fails on its length before any character is looked at.
  if (program.empty() || program.size() > 20) return false;
  for (const char c : program)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

JobRequest ReadJobRequest(const Variant& package, const std::string& now, int codePage) {
  JobRequest r;
  try {
    const auto p = package::TConditionPackage::Read(package);
    // Every entry goes through InText with the caller's code page, so the six text fields are all
    // converted the same way.
    auto text = [&](package::TEnv entry) { return InText(p.Entry(entry), codePage); };
    r.program = text(package::enProgram);
    r.company = text(package::enCompany);
    r.user = text(package::enUser);
    r.dataSource = text(package::enDataSource);
    r.kind = text(package::enJobKind);
    r.notifyXml = text(package::enRecipients);
    // The empty check comes first, so an absent program gets its own message rather than the
    // general name-rule one.
    if (r.program.empty()) throw JobError("The condition package names no program");
    if (!IsProgramName(r.program)) throw JobError(kBadProgramName);
    r.mode = p.GenMode();
    r.periodic = p.Periodic();
    // A schedule the runner could not follow is refused now rather than at its first run.
    if (r.periodic) package::ScheduleOf(p);
    // Only a timed job takes its due stamp from the package; a queued or immediate job is due at
    // `now`, the registration time. A stamp that StampFromVariant cannot read comes back empty and
    // is refused.
    if (r.mode == package::gmAtTime) {
      r.due = StampFromVariant(p.Entry(package::enGenTime));
      if (r.due.empty())
        throw JobError("The generation time of the condition package cannot be read");
    } else {
      r.due = now;
    }
  } catch (const package::TPackageError& e) {
    throw JobError(std::string("The condition package is malformed: ") + e.what());
  }
  return r;
}

std::string RegisterJob(Store& store, const Variant& package, JobOrigin origin,
                        const std::string& workstation, const std::string& now, int codePage) {
  // The package is checked before anything is written, so a bad package throws without touching
  // the store.
  const JobRequest r = ReadJobRequest(package, now, codePage);
  const bool forClient = origin == JobOrigin::Request1;
  NewJob job;
  job.program = r.program;
  job.company = r.company;
  job.user = r.user;
  job.dataSource = r.dataSource;
  job.kind = r.kind;
  job.origin = forClient ? "Request1" : "Request";
  job.workstation = workstation;
  job.created = now;
  job.due = r.due;
  // Request1 jobs start as P, the status RecordClientStatus later closes; Request jobs start as W
  // and wait for their due time.
  job.status = forClient ? "P" : "W";
  job.periodic = r.periodic;
  // The whole package is kept hex-encoded so JobPackage can decode it again; a periodic job also
  // keeps its schedule element on its own.
  job.package = wire::ToHex(wire::EncodeVariant(package));
  if (r.periodic)
    job.schedule = wire::ToHex(wire::EncodeVariant(Element(package, package::ptSchedule)));
  job.notifyXml = r.notifyXml;
  job.mode = r.mode;
  // Mode 1 gets priority 0, and every other mode gets priority 1.
  job.priority = r.mode == 1 ? 0 : 1;
  return InsertJob(store, job);
}

void RecordClientStatus(Store& store, const std::string& job, const std::string& messages,
                        const std::string& stamp) {
  // One transaction covers the status read, the messages and the closing, so the run number
  // counted here is the one that all three records use.
  InTransaction(store, [&] {
    const Rows rows = store.Query("SELECT STATUS, RUNS FROM JOBS WHERE JOB_ID = ?", {Variant(job)});
    if (rows.empty()) return;
    // The client's run is the next after those already counted: with RUNS 2, the messages, the run
    // record and the notifications all carry run 3.
    const int run = static_cast<int>(Int(rows[0][1])) + 1;
    // The client sends its messages as one text, which is stored as a single line; an empty text
    // adds no line.
    const std::vector<std::string> lines =
        messages.empty() ? std::vector<std::string>{} : std::vector<std::string>{messages};
    AddJobMessages(store, job, run, stamp, lines);
    // Only a job still in P is closed; for an R job the messages are recorded and nothing else.
    // FinishPreparedJob's answer decides whether the run record and the notifications are written.
    if (Text(rows[0][0]) == "P" && FinishPreparedJob(store, job, run, stamp)) {
      // The client's run has no separate start, so the report stamp serves as both start and
      // finish.
      RecordRun(store, job, run, stamp, stamp, true, "client");
      RecordNotifications(store, job, run, true, lines, {}, stamp);
    }
  });
}

void RecordRun(Store& store, const std::string& job, int run, const std::string& started,
               const std::string& finished, bool ok, const std::string& runner) {
  // This is an upsert on (JOB_ID, RUN_NO): recording the same run again overwrites its times,
  // outcome and runner instead of failing. ok maps to "D", otherwise "F".
  store.Execute(
      "INSERT INTO JOB_RUNS (JOB_ID, RUN_NO, STARTED, FINISHED, OUTCOME, RUNNER) VALUES (?, ?, ?, "
      "?, ?, ?) ON CONFLICT (JOB_ID, RUN_NO) DO UPDATE SET STARTED = excluded.STARTED, FINISHED = "
      "excluded.FINISHED, OUTCOME = excluded.OUTCOME, RUNNER = excluded.RUNNER",
      {Variant(job), Variant(run), Variant(started), Variant(finished), Variant(ok ? "D" : "F"),
       Variant(runner)});
}

std::optional<JobInfo> FindJob(Store& store, const std::string& id) {
  const Rows rows = store.Query(
      std::string("SELECT ") + kJobColumns + " FROM JOBS WHERE JOB_ID = ?", {Variant(id)});
  if (rows.empty()) return std::nullopt;
  return ReadJob(rows[0]);
}

std::vector<JobInfo> ListJobs(Store& store, const std::string& user, int limit) {
  // The parameters follow the placeholders: first the user (only when filtering), then the limit,
  // so with an empty user the list holds the limit alone.
  const std::string where = user.empty() ? "" : " WHERE USER_ID = ?";
  Params params;
  if (!user.empty()) params.push_back(Variant(user));
  params.push_back(Variant(limit));
  std::vector<JobInfo> out;
  // JOB_ID breaks ties between jobs created at the same stamp, which keeps the order stable from
  // call to call.
  for (const Row& r : store.Query(std::string("SELECT ") + kJobColumns + " FROM JOBS" + where +
                                      " ORDER BY CREATED DESC, JOB_ID DESC LIMIT ?",
                                  params))
    out.push_back(ReadJob(r));
  return out;
}

std::vector<JobMessage> JobMessages(Store& store, const std::string& id) {
  std::vector<JobMessage> out;
  // The rows are ordered by run, then by line, so each run's messages come back in the order they
  // were numbered.
  for (const Row& r : store.Query("SELECT RUN_NO, LINE_NO, STAMP, TEXT FROM JOB_MESSAGES WHERE "
                                  "JOB_ID = ? ORDER BY RUN_NO, LINE_NO",
                                  {Variant(id)}))
    out.push_back(
        {static_cast<int>(Int(r[0])), static_cast<int>(Int(r[1])), Text(r[2]), Text(r[3])});
  return out;
}

std::vector<JobOutput> JobOutputs(Store& store, const std::string& id) {
  std::vector<JobOutput> out;
  for (const Row& r :
       store.Query("SELECT RUN_NO, PATH FROM JOB_OUTPUTS WHERE JOB_ID = ? ORDER BY RUN_NO, PATH",
                   {Variant(id)}))
    out.push_back({static_cast<int>(Int(r[0])), Text(r[1])});
  return out;
}

Variant JobPackage(Store& store, const std::string& id) {
  const Rows rows = store.Query("SELECT PACKAGE FROM JOBS WHERE JOB_ID = ?", {Variant(id)});
  // An unknown id throws here, unlike FindJob, which answers nullopt.
  if (rows.empty()) throw JobError("No job " + id);
  try {
    return wire::DecodeVariant(wire::FromHex(Text(rows[0][0])));
  } catch (const wire::CodecError& e) {
    throw JobError("The stored package of job " + id + " is damaged: " + e.what());
  }
}

std::optional<int> JobOutputFlags(Store& store, const std::string& id) {
  if (id.empty()) return std::nullopt;
  // Every failure turns into nullopt, whether an unknown job, a damaged package or an unreadable
  // number; so does a blank or negative flag value.
  try {
    const auto p = package::TConditionPackage::Read(JobPackage(store, id));
    if (p.Entry(package::enOutputFlags).IsBlank()) return std::nullopt;
    const int value = p.Number(package::enOutputFlags);
    if (value < 0) return std::nullopt;
    return value;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// A job text shorter than eight characters is kept whole: "2024050100007" gives "202405010001",
// and "ABC" gives "ABC0001".
std::string ReportNumber(const std::string& job) { return job.substr(0, 8) + "0001"; }

}  // namespace pxq::appserver
