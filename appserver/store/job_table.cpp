#include "appserver/store/job_table.h"

#include <cstdio>

namespace pxq::appserver {

namespace {

// Runs `work` in the caller's transaction, or in one of its own when there is none.
template <class Work>
auto Atomically(Store& store, Work&& work) {
  if (store.InTransaction()) return work();
  return InTransaction(store, std::forward<Work>(work));
}

int LastLine(Store& store, const std::string& job, int run) {
  return static_cast<int>(Int(store
                                  .Query("SELECT COALESCE(MAX(LINE_NO), 0) FROM JOB_MESSAGES "
                                         "WHERE JOB_ID = ? AND RUN_NO = ?",
                                         {Variant(job), Variant(run)})
                                  .at(0)
                                  .at(0)));
}

}  // namespace

std::string InsertJob(Store& store, const NewJob& job) {
  return Atomically(store, [&] {
    const std::string day = job.created.substr(0, 8);
    const Rows n = store.Query(
        "INSERT INTO JOB_COUNTER (DAY, LAST) VALUES (?, 1) ON CONFLICT (DAY) DO UPDATE SET "
        "LAST = JOB_COUNTER.LAST + 1 RETURNING LAST",
        {Variant(day)});
    char number[24];
    std::snprintf(number, sizeof number, "%05lld", static_cast<long long>(Int(n.at(0).at(0))));
    const std::string id = day + number;
    const std::string texts[] = {id,          job.program,     job.company,
                                 job.user,    job.dataSource,  job.kind,
                                 job.origin,  job.workstation, job.created,
                                 job.due,     job.status,      job.periodic ? "Y" : "N",
                                 job.package, job.notifyXml};
    Params params;
    for (const std::string& t : texts) params.emplace_back(t);
    params.emplace_back(job.mode);
    params.emplace_back(job.priority);
    store.Execute(
        "INSERT INTO JOBS (JOB_ID, PROGRAM, COMPANY, USER_ID, DATASOURCE, JOB_KIND, ORIGIN, "
        "WORKSTATION, CREATED, DUE, STATUS, PERIODIC, PACKAGE, NOTIFY_XML, GEN_MODE, PRIORITY) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        params);
    return id;
  });
}

std::optional<JobClaim> ClaimDueJob(Store& store, const std::string& runner,
                                    const std::string& now) {
  return InTransaction(store, [&]() -> std::optional<JobClaim> {
    const Rows rows = store.Query(
        std::string("SELECT JOB_ID FROM JOBS WHERE STATUS = 'W' AND DUE <= ? ORDER BY PRIORITY, "
                    "DUE, JOB_ID LIMIT 1") +
            std::string(store.ClaimClause()),
        {Variant(now)});
    if (rows.empty()) return std::nullopt;
    const std::string id = Text(rows[0][0]);
    store.Execute(
        "UPDATE JOBS SET STATUS = 'R', CLAIMED_BY = ?, CLAIMED_AT = ? WHERE JOB_ID = ? AND "
        "STATUS = 'W'",
        {Variant(runner), Variant(now), Variant(id)});
    return JobClaim{id, runner};
  });
}

std::vector<ClaimedJob> ClaimedJobs(Store& store) {
  std::vector<ClaimedJob> out;
  for (const Row& r :
       store.Query("SELECT JOB_ID, CLAIMED_BY, CLAIMED_AT, RUNS FROM JOBS WHERE STATUS = 'R'"))
    out.push_back({Text(r[0]), Text(r[1]), Text(r[2]), static_cast<int>(Int(r[3]))});
  return out;
}

bool TakeBackClaim(Store& store, const std::string& job, const std::string& runner,
                   const std::string& now, const std::string& message) {
  return Atomically(store, [&] {
    if (store.Execute("UPDATE JOBS SET STATUS = 'W', CLAIMED_BY = '', CLAIMED_AT = '' WHERE "
                      "JOB_ID = ? AND STATUS = 'R' AND CLAIMED_BY = ?",
                      {Variant(job), Variant(runner)}) == 0)
      return false;
    const Rows runs = store.Query("SELECT RUNS FROM JOBS WHERE JOB_ID = ?", {Variant(job)});
    AddJobMessages(store, job, static_cast<int>(Int(runs.at(0).at(0))) + 1, now, {message});
    return true;
  });
}

bool ReleaseClaim(Store& store, const JobClaim& claim, const std::string& due) {
  return store.Execute(
             "UPDATE JOBS SET STATUS = 'W', DUE = ?, CLAIMED_BY = '', CLAIMED_AT = '' WHERE "
             "JOB_ID = ? AND STATUS = 'R' AND CLAIMED_BY = ?",
             {Variant(due), Variant(claim.job), Variant(claim.runner)}) != 0;
}

bool FinishClaimedJob(Store& store, const JobClaim& claim, const JobRunRecord& record) {
  return store.Execute(
             "UPDATE JOBS SET STATUS = ?, DUE = ?, RUNS = ?, LAST_RUN = ?, FINISHED = ?, "
             "CLAIMED_BY = '', CLAIMED_AT = '' WHERE JOB_ID = ? AND STATUS = 'R' AND "
             "CLAIMED_BY = ?",
             {Variant(record.status), Variant(record.due), Variant(record.run),
              Variant(record.started), Variant(record.finished), Variant(claim.job),
              Variant(claim.runner)}) != 0;
}

bool FinishPreparedJob(Store& store, const std::string& job, int run, const std::string& stamp) {
  return store.Execute(
             "UPDATE JOBS SET STATUS = 'D', RUNS = ?, LAST_RUN = ?, FINISHED = ? WHERE JOB_ID = ? "
             "AND STATUS = 'P'",
             {Variant(run), Variant(stamp), Variant(stamp), Variant(job)}) != 0;
}

void AddJobMessages(Store& store, const std::string& job, int run, const std::string& stamp,
                    const std::vector<std::string>& texts) {
  if (texts.empty()) return;
  Atomically(store, [&] {
    int line = LastLine(store, job, run);
    for (const std::string& text : texts)
      store.Execute(
          "INSERT INTO JOB_MESSAGES (JOB_ID, RUN_NO, LINE_NO, STAMP, TEXT) VALUES (?, ?, ?, ?, ?)",
          {Variant(job), Variant(run), Variant(++line), Variant(stamp), Variant(text)});
  });
}

void AddJobOutputs(Store& store, const std::string& job, int run,
                   const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  Atomically(store, [&] {
    for (const std::string& path : paths)
      store.Execute("INSERT INTO JOB_OUTPUTS (JOB_ID, RUN_NO, PATH) VALUES (?, ?, ?)",
                    {Variant(job), Variant(run), Variant(path)});
  });
}

}  // namespace pxq::appserver
