#include "appserver/service/jobs.h"

#include "appserver/service/notifications.h"
#include "appserver/service/stamp.h"
#include "appserver/service/texts.h"
#include "appserver/store/job_table.h"
#include "appserver/wire/codec.h"

namespace pxq::appserver {

namespace {

constexpr const char* kJobColumns =
    "JOB_ID, PROGRAM, COMPANY, USER_ID, DATASOURCE, JOB_KIND, ORIGIN, WORKSTATION, CREATED, DUE, "
    "STATUS, CLAIMED_BY, LAST_RUN, FINISHED, GEN_MODE, RUNS, PERIODIC";

JobInfo ReadJob(const Row& r) {
  JobInfo j;
  std::string* texts[] = {&j.id,     &j.program,   &j.company,     &j.user,    &j.dataSource,
                          &j.kind,   &j.origin,    &j.workstation, &j.created, &j.due,
                          &j.status, &j.claimedBy, &j.lastRun,     &j.finished};
  for (size_t i = 0; i < std::size(texts); ++i) *texts[i] = Text(r[i]);
  j.mode = static_cast<int>(Int(r[14]));
  j.runs = static_cast<int>(Int(r[15]));
  j.periodic = Text(r[16]) == "Y";
  return j;
}

}  // namespace

bool IsProgramName(std::string_view program) {
  if (program.empty() || program.size() > 20) return false;
  for (const char c : program)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

JobRequest ReadJobRequest(const Variant& package, const std::string& now, int codePage) {
  if (!package.IsArray() || package.Array().DimCount() != 1 || package.Array().Low() != 0 ||
      package.Array().High() < 2)
    throw JobError("The condition package is not an array of at least three elements");
  const Variant& env = package.Array()[0];
  if (!env.IsArray() || env.Array().DimCount() != 1 || env.Array().Low() != 1 ||
      env.Array().High() < 9)
    throw JobError("The environment of the condition package has fewer than nine entries");
  auto entry = [&](int i) { return Element(env, i); };
  JobRequest r;
  r.program = InText(entry(1), codePage);
  r.company = InText(entry(4), codePage);
  r.user = InText(entry(5), codePage);
  r.dataSource = InText(entry(6), codePage);
  r.kind = InText(entry(9), codePage);
  r.notifyXml = InText(entry(12), codePage);
  if (r.program.empty()) throw JobError("The condition package names no program");
  if (!IsProgramName(r.program)) throw JobError(kBadProgramName);
  try {
    r.mode = entry(10).IsBlank() ? 0 : static_cast<int>(entry(10).ToInt());
  } catch (const std::exception&) {
    throw JobError("The generation mode of the condition package is not a number");
  }
  if (r.mode < 0 || r.mode > 2) throw JobError("Unknown generation mode " + std::to_string(r.mode));
  const Variant schedule = package.Array().High() >= 4 ? package.Array()[3] : Variant();
  r.periodic = Element(schedule, 0).IsText() && InText(Element(schedule, 0), codePage) == "Y";
  if (r.periodic) r.mode = 2;
  if (r.mode == 2) {
    r.due = StampFromVariant(entry(11));
    if (r.due.empty())
      throw JobError("The generation time of the condition package cannot be read");
  } else {
    r.due = now;
  }
  return r;
}

std::string RegisterJob(Store& store, const Variant& package, JobOrigin origin,
                        const std::string& workstation, const std::string& now, int codePage) {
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
  job.status = forClient ? "P" : "W";
  job.periodic = r.periodic;
  job.package = wire::ToHex(wire::EncodeVariant(package));
  if (r.periodic) job.schedule = wire::ToHex(wire::EncodeVariant(package.Array()[3]));
  job.notifyXml = r.notifyXml;
  job.mode = r.mode;
  job.priority = r.mode == 1 ? 0 : 1;
  return InsertJob(store, job);
}

void RecordClientStatus(Store& store, const std::string& job, const std::string& messages,
                        const std::string& stamp) {
  InTransaction(store, [&] {
    const Rows rows = store.Query("SELECT STATUS, RUNS FROM JOBS WHERE JOB_ID = ?", {Variant(job)});
    if (rows.empty()) return;
    const int run = static_cast<int>(Int(rows[0][1])) + 1;
    const std::vector<std::string> lines =
        messages.empty() ? std::vector<std::string>{} : std::vector<std::string>{messages};
    AddJobMessages(store, job, run, stamp, lines);
    if (Text(rows[0][0]) == "P" && FinishPreparedJob(store, job, run, stamp)) {
      RecordRun(store, job, run, stamp, stamp, true, "client");
      RecordNotifications(store, job, run, true, lines, {}, stamp);
    }
  });
}

void RecordRun(Store& store, const std::string& job, int run, const std::string& started,
               const std::string& finished, bool ok, const std::string& runner) {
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
  const std::string where = user.empty() ? "" : " WHERE USER_ID = ?";
  Params params;
  if (!user.empty()) params.push_back(Variant(user));
  params.push_back(Variant(limit));
  std::vector<JobInfo> out;
  for (const Row& r : store.Query(std::string("SELECT ") + kJobColumns + " FROM JOBS" + where +
                                      " ORDER BY CREATED DESC, JOB_ID DESC LIMIT ?",
                                  params))
    out.push_back(ReadJob(r));
  return out;
}

std::vector<JobMessage> JobMessages(Store& store, const std::string& id) {
  std::vector<JobMessage> out;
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
  if (rows.empty()) throw JobError("No job " + id);
  try {
    return wire::DecodeVariant(wire::FromHex(Text(rows[0][0])));
  } catch (const wire::CodecError& e) {
    throw JobError("The stored package of job " + id + " is damaged: " + e.what());
  }
}

std::optional<int> JobOutputFlags(Store& store, const std::string& id) {
  if (id.empty()) return std::nullopt;
  try {
    const Variant flags = Element(Element(JobPackage(store, id), 0), 13);
    if (flags.IsBlank()) return std::nullopt;
    const int value = flags.IsText() ? std::stoi(Text(flags)) : static_cast<int>(flags.ToInt());
    if (value < 0) return std::nullopt;
    return value;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string ReportNumber(const std::string& job) { return job.substr(0, 8) + "0001"; }

}  // namespace pxq::appserver
