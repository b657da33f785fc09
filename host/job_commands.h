// `pxhost jobs` and `pxhost job`: the job queue for scripts, through the application server's
// queue operations (appserver/service/job_queue_client.h), so a script sees and may change what
// the logged-in user could in the window, and nothing more.
//
//   pxhost jobs [--status S[,S...]] [--json]      the user's jobs (every job of the company for
//                                                 its report administrator), newest first
//   pxhost job JOB [--cancel | --stop | --resume | --run-now | --delete] [--json]
//                                                 the job's details, or the action's outcome
//
// Exit statuses (exit_status.h): 0 done; 2 a bad command line or filter; 10 the server refused
// (not the user's job, or no such job); 11 the job's state does not allow the action.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "appserver/service/job_queue_client.h"

namespace pxq::host {

// {"job", "program", "programName", "user", "submitted", "state", "status", "mode",
//  "periodic", "nextRun", "runs", "lastRun", "lastFinished", "unread"}; times as
// "YYYY-MM-DD hh:mm:ss", empty when none.
nlohmann::json JobRowJson(const appserver::JobRow& row);
// The row's fields with "company", "dataSource", "origin", "runs" ([{"run", "started",
// "finished", "outcome", "messages", "outputs"}]) and "notifications".
nlohmann::json JobDetailsJson(const appserver::JobDetails& details);
// A table: job, program, user, submitted, state, next run, runs, last finished.
std::string JobsText(const std::vector<appserver::JobRow>& rows);
std::string JobDetailsText(const appserver::JobDetails& details);

// The states of --status: names separated by commas; HostError(kExitUsage) for an unknown one.
std::vector<appserver::JobState> ParseJobStates(const std::string& text);

// Lists every job of the query's filters (page after page) and prints it to standard output.
int ListJobsCommand(const appserver::JobQueueClient& client, const appserver::JobQuery& query,
                    bool json);
// Prints a job's details, or acts on it and prints the outcome; answers the exit status.
int JobCommand(const appserver::JobQueueClient& client, const std::string& job,
               std::optional<appserver::JobAction> action, bool json);

}  // namespace pxq::host
