// Every write to the job table JOBS, with the job's messages (JOB_MESSAGES) and output files
// (JOB_OUTPUTS). The service registers jobs and records what clients report, the runner claims,
// renews, finishes and releases them; both go through these functions and nothing else writes
// the table, so the rules of a status change live in one place.
//
// Status letters: W waiting for its time, R running (CLAIMED_BY names the runner), P prepared
// for the client that registered it, D done, F failed, C cancelled by its user before it ran.
//
// A claim is held by one runner under a token of its own, with a lease its runner renews while
// the job runs. Every change of a claimed job names the claim's token and changes nothing when
// the claim is no longer the job's: a runner whose claim was taken back cannot record over the
// run of the runner that took it.
//
// Functions that write more than one row run in the caller's transaction when there is one,
// else in their own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "appserver/store/store.h"

namespace pxq::appserver {

// A job to register; its text is numbered by InsertJob.
struct NewJob {
  std::string program, company, user, dataSource, kind, origin, workstation;
  std::string created, due;  // "YYYYMMDDHHMMSS"
  std::string status = "W";  // W for the runner, P for the client
  bool periodic = false;
  std::string package;   // the encoded condition package
  std::string schedule;  // a periodic job's schedule (package element 3), encoded; else empty
  std::string notifyXml;
  int mode = 0, priority = 1;
};

// Numbers the job with the next number of the day of `job.created` ("YYYYMMDD" and five
// digits, from JOB_COUNTER under the write lock) and inserts it; answers its text.
std::string InsertJob(Store& store, const NewJob& job);

// A runner's hold on a job. The token is new with every claim: a change names it and is
// refused once the claim was taken back, even by the same runner.
struct JobClaim {
  std::string job;
  std::string runner;  // CLAIMED_BY
  std::string token;   // CLAIM_TOKEN
  int attempts = 0;    // claims of the job since its last finished run, this one included
};

// Claims the waiting job due at `now` that comes first (priority, due time, job text), skipping
// rows other runners are claiming; nullopt when none is due. The claim counts one more attempt.
std::optional<JobClaim> ClaimDueJob(Store& store, const std::string& runner,
                                    const std::string& now);

// Renews the claim's lease at `now`; false when the claim is no longer the job's.
bool RenewClaim(Store& store, const JobClaim& claim, const std::string& now);

// A claimed job, as a runner that may take it back sees it.
struct ClaimedJob {
  std::string job, runner, token;
  std::string renewedAt;  // the last renewal of its lease (the claim's moment at first)
  int runs = 0, attempts = 0;
};
std::vector<ClaimedJob> ClaimedJobs(Store& store);

// Takes a claim back: the job waits again (status W), or with `fail` it ends failed (F); either
// with `message` on its next run. False when the claim is no longer the job's.
bool TakeBackClaim(Store& store, const ClaimedJob& claimed, const std::string& now,
                   const std::string& message, bool fail = false);

// Gives a claimed job back to the queue, waiting for `due` (its due time unchanged when empty),
// with `message` on its next run when not empty; the claim does not count as an attempt. False when
// the claim is gone.
bool ReleaseClaim(Store& store, const JobClaim& claim, const std::string& due,
                  const std::string& now = {}, const std::string& message = {});

// The record of a finished run.
struct JobRunRecord {
  std::string status;  // W (a periodic job's next run), D or F
  std::string due;     // the next run's time; empty: the job's due time unchanged
  int run = 0;         // the run's number (RUNS after it)
  std::string started, finished;
};
// Ends the claim with the run's record; false (nothing written) when the claim is gone.
bool FinishClaimedJob(Store& store, const JobClaim& claim, const JobRunRecord& record);

// A job prepared for the client ends with the run the client reported (status P to D); false
// when the job is not prepared.
bool FinishPreparedJob(Store& store, const std::string& job, int run, const std::string& stamp);

// Appends messages to a run of a job, after its last line.
void AddJobMessages(Store& store, const std::string& job, int run, const std::string& stamp,
                    const std::vector<std::string>& texts);
// Records output files of a run of a job.
void AddJobOutputs(Store& store, const std::string& job, int run,
                   const std::vector<std::string>& paths);

// The job queue's changes, each only from the states that allow it; false (nothing changed) when
// the job is not in such a state or is gone. JOBS.HELD "Y" keeps a periodic job from being
// claimed (ClaimDueJob skips it) until it is released; a held job that is running finishes its
// run and then waits, held.
//   CancelJob          a waiting job (W) becomes cancelled (C), no longer held
//   HoldJob            holds a waiting or running periodic job, or releases a held one
//   DeleteFinishedJob  a done, failed or cancelled job with its messages, outputs, run records
//                      and notifications
bool CancelJob(Store& store, const std::string& job);
bool HoldJob(Store& store, const std::string& job, bool held);
bool DeleteFinishedJob(Store& store, const std::string& job);

}  // namespace pxq::appserver
