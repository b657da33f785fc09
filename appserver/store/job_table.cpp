/*
 * Carries out the job table's status changes as SQL statements on a Store. A waiting job is handed
 * to one runner under a fresh random token. Every later change to that running job names the token
 * in its WHERE clause. Each function reports through the count of rows it changed or returned, so
 * false means the row was not in the state the statement asks for. Writes that touch several rows
 * join the caller's transaction or open their own, so they commit or fail together.
 */
#include "appserver/store/job_table.h"

#include <sodium.h>

#include <cstdio>

namespace pxq::appserver {

namespace {

// Runs `work` in the caller's transaction, or in one of its own when there is none.
template <class Work>
auto Atomically(Store& store, Work&& work) {
  // Inside the caller's transaction the work simply runs, so its writes commit or roll back with
  // the caller's; either branch answers what `work` answers.
  if (store.InTransaction()) return work();
  return InTransaction(store, std::forward<Work>(work));
}

int LastLine(Store& store, const std::string& job, int run) {
  // COALESCE turns the MAX of no rows (NULL) into 0, so a run without messages starts its lines at
  // 1.
  return static_cast<int>(Int(store
                                  .Query("SELECT COALESCE(MAX(LINE_NO), 0) FROM JOB_MESSAGES "
                                         "WHERE JOB_ID = ? AND RUN_NO = ?",
                                         {Variant(job), Variant(run)})
                                  .at(0)
                                  .at(0)));
}

// The columns of a claim, cleared.
constexpr const char* Unclaimed() {
  // Cleared to empty texts rather than NULL, as the schema declares each of these columns NOT
  // NULL.
  return "CLAIMED_BY = '', CLAIMED_AT = '', RENEWED_AT = '', CLAIM_TOKEN = ''";
}

// 128 random bits in hexadecimal: no two claims share a token.
std::string NewToken() {
  // sodium_init runs once, through the static's initialiser, before the first token is drawn; the
  // result is kept only to force that call.
  static const int ready = sodium_init();
  (void)ready;
  unsigned char bytes[16];
  randombytes_buf(bytes, sizeof bytes);
  // Two hex digits per byte plus a terminating NUL: 33 characters for 16 bytes.
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

}  // namespace

std::string InsertJob(Store& store, const NewJob& job) {
  return Atomically(store, [&] {
    // The first eight characters of the creation time, its YYYYMMDD day, key the counter, so
    // numbering starts again at 1 for each day.
    const std::string day = job.created.substr(0, 8);
    // The upsert makes a day's first job 1 and raises LAST for each later one, answering the new
    // value in the same statement.
    const Rows n = store.Query(
        "INSERT INTO JOB_COUNTER (DAY, LAST) VALUES (?, 1) ON CONFLICT (DAY) DO UPDATE SET "
        "LAST = JOB_COUNTER.LAST + 1 RETURNING LAST",
        {Variant(day)});
    char number[24];
    // At least five digits, zero-padded: a LAST of 7 gives "00007", while 123456 gives "123456",
    // one character longer.
    std::snprintf(number, sizeof number, "%05lld", static_cast<long long>(Int(n.at(0).at(0))));
    const std::string id = day + number;
    // The order must match the INSERT's column list: these fifteen texts fill JOB_ID through
    // SCHEDULE, then GEN_MODE and PRIORITY follow as numbers.
    const std::string texts[] = {id,          job.program,     job.company,
                                 job.user,    job.dataSource,  job.kind,
                                 job.origin,  job.workstation, job.created,
                                 job.due,     job.status,      job.periodic ? "Y" : "N",
                                 job.package, job.notifyXml,   job.schedule};
    Params params;
    for (const std::string& t : texts) params.emplace_back(t);
    params.emplace_back(job.mode);
    params.emplace_back(job.priority);
    store.Execute(
        "INSERT INTO JOBS (JOB_ID, PROGRAM, COMPANY, USER_ID, DATASOURCE, JOB_KIND, ORIGIN, "
        "WORKSTATION, CREATED, DUE, STATUS, PERIODIC, PACKAGE, NOTIFY_XML, SCHEDULE, GEN_MODE, "
        "PRIORITY) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        params);
    return id;
  });
}

std::optional<JobClaim> ClaimDueJob(Store& store, const std::string& runner,
                                    const std::string& now) {
  // The select and the update share one transaction, so the row the engine's ClaimClause locks
  // stays locked until the claim is written.
  return InTransaction(store, [&]() -> std::optional<JobClaim> {
    // The smallest PRIORITY number comes first, then the earliest DUE, with JOB_ID breaking ties;
    // DUE <= now compares YYYYMMDDHHMMSS texts, whose text order is time order.
    const Rows rows = store.Query(
        std::string("SELECT JOB_ID FROM JOBS WHERE STATUS = 'W' AND HELD = 'N' AND DUE <= ? "
                    "ORDER BY PRIORITY, DUE, JOB_ID LIMIT 1") +
            std::string(store.ClaimClause()),
        {Variant(now)});
    if (rows.empty()) return std::nullopt;
    JobClaim claim{Text(rows[0][0]), runner, NewToken(), 0};
    // STATUS = 'W' is checked again: a job that left the waiting state after the select returns no
    // row and nothing is claimed. ATTEMPTS rises by one, so a job taken back once and claimed
    // again answers 2.
    const Rows claimed = store.Query(
        "UPDATE JOBS SET STATUS = 'R', CLAIMED_BY = ?, CLAIMED_AT = ?, RENEWED_AT = ?, "
        "CLAIM_TOKEN = ?, ATTEMPTS = ATTEMPTS + 1 WHERE JOB_ID = ? AND STATUS = 'W' "
        "RETURNING ATTEMPTS",
        {Variant(runner), Variant(now), Variant(now), Variant(claim.token), Variant(claim.job)});
    if (claimed.empty()) return std::nullopt;
    claim.attempts = static_cast<int>(Int(claimed[0][0]));
    return claim;
  });
}

bool RenewClaim(Store& store, const JobClaim& claim, const std::string& now) {
  // Execute answers the rows changed: 0 when the job is no longer running or another claim's token
  // stands on it.
  return store.Execute(
             "UPDATE JOBS SET RENEWED_AT = ? WHERE JOB_ID = ? AND STATUS = 'R' AND "
             "CLAIM_TOKEN = ?",
             {Variant(now), Variant(claim.job), Variant(claim.token)}) != 0;
}

std::vector<ClaimedJob> ClaimedJobs(Store& store) {
  std::vector<ClaimedJob> out;
  // Columns by position: 0 job, 1 runner, 2 token, 3 RENEWED_AT, 4 RUNS, 5 ATTEMPTS, 6 CLAIMED_AT;
  // the braced list below follows ClaimedJob's field order.
  for (const Row& r : store.Query("SELECT JOB_ID, CLAIMED_BY, CLAIM_TOKEN, RENEWED_AT, RUNS, "
                                  "ATTEMPTS, CLAIMED_AT FROM JOBS WHERE STATUS = 'R'")) {
    // A claim made before leases were renewed counts from its moment.
    const std::string renewed = Text(r[3]).empty() ? Text(r[6]) : Text(r[3]);
    out.push_back({Text(r[0]), Text(r[1]), Text(r[2]), renewed, static_cast<int>(Int(r[4])),
                   static_cast<int>(Int(r[5]))});
  }
  return out;
}

bool TakeBackClaim(Store& store, const ClaimedJob& claimed, const std::string& now,
                   const std::string& message, bool fail) {
  return Atomically(store, [&] {
    Params params{Variant(claimed.job), Variant(claimed.token)};
    // With `fail`, `now` goes first to fill FINISHED = ?, ahead of the WHERE clause's job and
    // token.
    if (fail) params.insert(params.begin(), Variant(now));
    // Failing resets ATTEMPTS to 0; waiting again keeps it, so the next ClaimDueJob counts on from
    // it.
    if (store.Execute(std::string("UPDATE JOBS SET ") +
                          (fail ? "STATUS = 'F', FINISHED = ?, ATTEMPTS = 0, " : "STATUS = 'W', ") +
                          Unclaimed() + " WHERE JOB_ID = ? AND STATUS = 'R' AND CLAIM_TOKEN = ?",
                      params) == 0)
      return false;
    // Written only when the update matched, in the same transaction, on run runs + 1, the run that
    // was under way.
    AddJobMessages(store, claimed.job, claimed.runs + 1, now, {message});
    return true;
  });
}

bool ReleaseClaim(Store& store, const JobClaim& claim, const std::string& due,
                  const std::string& now, const std::string& message) {
  return Atomically(store, [&] {
    Params params{Variant(claim.job), Variant(claim.token)};
    // `due` leads the parameters only when its DUE = ? is written into the statement.
    if (!due.empty()) params.insert(params.begin(), Variant(due));
    // ATTEMPTS - 1 undoes ClaimDueJob's increment; RETURNING RUNS gives the count of finished
    // runs, so the message lands on run RUNS + 1, the job's next.
    const Rows released = store.Query(
        std::string("UPDATE JOBS SET STATUS = 'W', ") + (due.empty() ? "" : "DUE = ?, ") +
            "ATTEMPTS = ATTEMPTS - 1, " + Unclaimed() +
            " WHERE JOB_ID = ? AND STATUS = 'R' AND CLAIM_TOKEN = ? RETURNING RUNS",
        params);
    if (released.empty()) return false;
    if (!message.empty())
      AddJobMessages(store, claim.job, static_cast<int>(Int(released[0][0])) + 1, now, {message});
    return true;
  });
}

bool FinishClaimedJob(Store& store, const JobClaim& claim, const JobRunRecord& record) {
  // Parameters follow the placeholders in order: status, run, started, finished, DUE only when
  // given, then the WHERE clause's job and token.
  Params params{Variant(record.status), Variant(record.run), Variant(record.started),
                Variant(record.finished)};
  if (!record.due.empty()) params.push_back(Variant(record.due));
  params.push_back(Variant(claim.job));
  params.push_back(Variant(claim.token));
  // A single statement, so no transaction is opened; a finished run resets ATTEMPTS to 0.
  return store.Execute(std::string("UPDATE JOBS SET STATUS = ?, RUNS = ?, LAST_RUN = ?, "
                                   "FINISHED = ?, ") +
                           (record.due.empty() ? "" : "DUE = ?, ") + "ATTEMPTS = 0, " +
                           Unclaimed() + " WHERE JOB_ID = ? AND STATUS = 'R' AND CLAIM_TOKEN = ?",
                       params) != 0;
}

bool FinishPreparedJob(Store& store, const std::string& job, int run, const std::string& stamp) {
  // `stamp` fills both LAST_RUN and FINISHED, and RUNS becomes `run`.
  return store.Execute(
             "UPDATE JOBS SET STATUS = 'D', RUNS = ?, LAST_RUN = ?, FINISHED = ? WHERE JOB_ID = ? "
             "AND STATUS = 'P'",
             {Variant(run), Variant(stamp), Variant(stamp), Variant(job)}) != 0;
}

void AddJobMessages(Store& store, const std::string& job, int run, const std::string& stamp,
                    const std::vector<std::string>& texts) {
  // An empty list returns before any query or transaction.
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

bool CancelJob(Store& store, const std::string& job) {
  // HELD is cleared along with the cancel, so a cancelled job is never left held.
  return store.Execute("UPDATE JOBS SET STATUS = 'C', HELD = 'N' WHERE JOB_ID = ? AND STATUS = 'W'",
                       {Variant(job)}) != 0;
}

bool HoldJob(Store& store, const std::string& job, bool held) {
  // Only a periodic job can be held; releasing needs no PERIODIC test, as only held rows match. A
  // job already in the asked state answers false.
  return store.Execute(held ? "UPDATE JOBS SET HELD = 'Y' WHERE JOB_ID = ? AND PERIODIC = 'Y' AND "
                              "HELD = 'N' AND STATUS IN ('W', 'R')"
                            : "UPDATE JOBS SET HELD = 'N' WHERE JOB_ID = ? AND HELD = 'Y' AND "
                              "STATUS IN ('W', 'R')",
                       {Variant(job)}) != 0;
}

bool DeleteFinishedJob(Store& store, const std::string& job) {
  const auto work = [&] {
    // The job row goes first: when it is not done, failed or cancelled, false returns before any
    // other table is touched.
    if (store.Execute("DELETE FROM JOBS WHERE JOB_ID = ? AND STATUS IN ('D', 'F', 'C')",
                      {Variant(job)}) == 0)
      return false;
    for (const char* table : {"JOB_MESSAGES", "JOB_OUTPUTS", "JOB_RUNS", "NOTIFICATIONS"})
      store.Execute(std::string("DELETE FROM ") + table + " WHERE JOB_ID = ?", {Variant(job)});
    return true;
  };
  // Joins the caller's transaction or opens one, so the job and its dependent rows are removed
  // together.
  return store.InTransaction() ? work() : InTransaction(store, work);
}

}  // namespace pxq::appserver
