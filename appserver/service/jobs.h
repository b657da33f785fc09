// Report jobs (table JOBS with JOB_MESSAGES, JOB_OUTPUTS, NOTIFICATIONS).
//
// The job text is the day of registration "YYYYMMDD" followed by that day's job number, five
// digits from 00001 ("2024050100012"); the report number of a job is its first eight characters
// followed by "0001". Numbers come from JOB_COUNTER under the write lock, so concurrent
// registrations never share one.
//
// Status letters: W waiting for its time, R running (CLAIMED_BY names the runner), P prepared
// for the client that registered it with Request1 (the client runs the library itself and
// reports back with UpdateStatus1), D done, F failed (the last run raised; its messages say why).
// A periodic job goes back to W after each run until its range ends, then D.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "appserver/store/store.h"

namespace pxq::appserver {

class JobError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a condition package asks for (environment entries 1, 4, 5, 6, 9, 10, 11, 12 and the
// periodic schedule in element 3).
struct JobRequest {
  std::string program, company, user, dataSource, kind, notifyXml;
  int mode = 0;     // 0 queue, 1 at once, 2 at a time (every periodic job)
  std::string due;  // first run, "YYYYMMDDHHMMSS"
  bool periodic = false;
};
// A program name: 1 to 20 of A-Z, 0-9 and "_". Only such a name is registered as a job's
// program or made into a report library's file name.
bool IsProgramName(std::string_view program);
inline constexpr char kBadProgramName[] =
    "The program name must be 1 to 20 characters of A-Z, 0-9 and _";

// JobError naming what is wrong with a package that is not a condition package.
JobRequest ReadJobRequest(const Variant& package, const std::string& now, int codePage);

enum class JobOrigin { Request, Request1 };

// Registers a job and answers its job text. Request queues it for the runner (status W);
// Request1 prepares it for the client (status P).
std::string RegisterJob(Store& store, const Variant& package, JobOrigin origin,
                        const std::string& workstation, const std::string& now, int codePage);

// UpdateStatus1: the client's messages of a prepared job; a prepared job becomes done. Unknown
// jobs (also "ERROR") are ignored.
void RecordClientStatus(Store& store, const std::string& job, const std::string& messages,
                        const std::string& stamp);

struct JobInfo {
  std::string id, program, company, user, dataSource, kind, origin, workstation, created, due,
      status, claimedBy, lastRun, finished;
  int mode = 0, runs = 0;
  bool periodic = false;
};
struct JobMessage {
  int run = 0, line = 0;
  std::string stamp, text;
};
struct JobOutput {
  int run = 0;
  std::string path;
};

// The record of a finished run (table JOB_RUNS, in the caller's transaction): its start and end,
// its outcome (done or failed) and who ran it ("client" for a run the client reported).
void RecordRun(Store& store, const std::string& job, int run, const std::string& started,
               const std::string& finished, bool ok, const std::string& runner);

std::optional<JobInfo> FindJob(Store& store, const std::string& id);
// The jobs of a user (every user when empty), newest first.
std::vector<JobInfo> ListJobs(Store& store, const std::string& user, int limit = 100);
std::vector<JobMessage> JobMessages(Store& store, const std::string& id);
std::vector<JobOutput> JobOutputs(Store& store, const std::string& id);
// The stored condition package of a job.
Variant JobPackage(Store& store, const std::string& id);
// The output flags a job asked for (environment entry 13 of its package: 1 the report file,
// 2 HTML for web viewing, 4 direct print); nullopt for an unknown job or a package without a
// readable flag.
std::optional<int> JobOutputFlags(Store& store, const std::string& id);

// The report number of a job text: its first eight characters and "0001".
std::string ReportNumber(const std::string& job);

}  // namespace pxq::appserver
