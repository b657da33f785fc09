/*
 * Turns job-queue results into the output of the job commands, either as JSON (JobRowJson,
 * JobDetailsJson) or as terminal text (JobsText, JobDetailsText), with every stamp passed through
 * Time. ListJobsCommand collects every page from List before it prints anything, so a failure
 * partway through prints no partial list. JobCommand either fetches a job's details or performs an
 * action on it, and ExitOf turns the outcome into an exit status. A JobQueueError thrown by the
 * client becomes a HostError that carries the matching status. A refused action comes back as an
 * outcome instead: in text mode its reason goes to standard error, and the outcome is also
 * returned as the status.
 */
#include "host/job_commands.h"

#include <algorithm>
#include <iostream>

#include "appserver/service/stamp.h"
#include "host/exit_status.h"
#include "host/terminal_text.h"
#include "host/variant_json.h"

namespace pxq::host {
namespace {

using appserver::JobQueueOutcome;

// "YYYYMMDDHHMMSS" as "YYYY-MM-DD hh:mm:ss"; empty stays empty, a stamp that is no time stays.
std::string Time(const std::string& stamp) {
  // A day count of zero is taken as "not a time", so the stamp text is returned unchanged instead
  // of being formatted.
  const double days = appserver::DaysFromStamp(stamp);
  return days == 0 ? stamp : DateTimeText(days);
}

// The next run of a job that waits for one.
std::string NextRun(const appserver::JobRow& row) {
  // Only a Queued row shows its due stamp; a row in any other state gets an empty next run, even
  // when row.due holds a stamp.
  return row.state == appserver::JobState::Queued ? Time(row.due) : std::string();
}

// The periodic flag takes priority over mode: a periodic row reads "periodic" whatever its mode.
// Otherwise mode 1 and mode 2 have names, and any other value, 0 included, reads "queue".
const char* ModeName(const appserver::JobRow& row) {
  if (row.periodic) return "periodic";
  switch (row.mode) {
    case 1:
      return "at once";
    case 2:
      return "at a time";
    default:
      return "queue";
  }
}

const char* OutcomeName(JobQueueOutcome outcome) {
  switch (outcome) {
    case JobQueueOutcome::Done:
      return "done";
    case JobQueueOutcome::Refused:
      return "refused";
    case JobQueueOutcome::NotAllowed:
      return "not allowed";
    case JobQueueOutcome::Invalid:
      return "invalid";
  }
  // Reached only for a value outside the four named outcomes.
  return "invalid";
}

// Invalid shares kExitUsage with a bad command line; a value outside the four outcomes gives
// kExitFailure.
int ExitOf(JobQueueOutcome outcome) {
  switch (outcome) {
    case JobQueueOutcome::Done:
      return kExitOk;
    case JobQueueOutcome::Refused:
      return kExitRefused;
    case JobQueueOutcome::NotAllowed:
      return kExitNotAllowed;
    case JobQueueOutcome::Invalid:
      return kExitUsage;
  }
  return kExitFailure;
}

}  // namespace

// programName prefers programNames[2] and falls back to programNames[0] when that is empty, so
// programNames needs an element at index 2. nextRun is empty unless the job is queued.
nlohmann::json JobRowJson(const appserver::JobRow& row) {
  return {{"job", row.id},
          {"program", row.program},
          {"programName", row.programNames[2].empty() ? row.programNames[0] : row.programNames[2]},
          {"user", row.user},
          {"submitted", Time(row.created)},
          {"state", appserver::JobStateName(row.state)},
          {"status", row.status},
          {"mode", ModeName(row)},
          {"periodic", row.periodic},
          {"nextRun", NextRun(row)},
          {"runs", row.runs},
          {"lastRun", Time(row.lastRun)},
          {"lastFinished", Time(row.finished)},
          {"unread", row.unread}};
}

// The run outcome codes "D" and "F" become "done" and "failed"; any other code becomes an empty
// string, in the text form as well.
nlohmann::json JobDetailsJson(const appserver::JobDetails& d) {
  nlohmann::json json = JobRowJson(d.job);
  json["company"] = d.company;
  json["dataSource"] = d.dataSource;
  json["origin"] = d.origin;
  nlohmann::json runs = nlohmann::json::array();
  for (const appserver::JobRun& r : d.runs)
    runs.push_back({{"run", r.run},
                    {"started", Time(r.started)},
                    {"finished", Time(r.finished)},
                    {"outcome", r.outcome == "D"   ? "done"
                                : r.outcome == "F" ? "failed"
                                                   : ""},
                    {"messages", r.messages},
                    {"outputs", r.outputs}});
  json["runs"] = std::move(runs);
  nlohmann::json notes = nlohmann::json::array();
  for (const appserver::Notification& n : d.notifications)
    notes.push_back({{"run", n.run},
                     {"recipient", n.recipient},
                     {"channel", n.channel},
                     {"address", n.address},
                     {"status", n.status},
                     {"time", Time(n.stamp)}});
  json["notifications"] = std::move(notes);
  // Non-periodic jobs get no "schedule" key at all, rather than a null one.
  if (d.job.periodic) json["schedule"] = VariantToJson(d.job.schedule);
  return json;
}

// An empty list prints "no jobs" instead of a table with only a header. Each data row has the same
// eight columns as the header, in the same order: SUBMITTED comes from created and LAST FINISHED
// from finished.
std::string JobsText(const std::vector<appserver::JobRow>& rows) {
  if (rows.empty()) return "no jobs\n";
  std::vector<std::vector<std::string>> lines = {
      {"JOB", "PROGRAM", "USER", "SUBMITTED", "STATE", "NEXT RUN", "RUNS", "LAST FINISHED"}};
  for (const appserver::JobRow& r : rows)
    lines.push_back({TerminalText(r.id), TerminalText(r.program), TerminalText(r.user),
                     Time(r.created), appserver::JobStateName(r.state), NextRun(r),
                     std::to_string(r.runs), Time(r.finished)});
  return TerminalTable(lines);
}

std::string JobDetailsText(const appserver::JobDetails& d) {
  const appserver::JobRow& j = d.job;
  std::string out = "job " + TerminalText(j.id) + "  " + TerminalText(j.program) + "  user " +
                    TerminalText(j.user) + "  " + appserver::JobStateName(j.state) + "  (" +
                    ModeName(j) + ")\n";
  out += "submitted " + Time(j.created);
  // Empty, and so left out, for a job that is not queued or that has no due stamp.
  if (!NextRun(j).empty()) out += ", next run " + NextRun(j);
  out += ", runs " + std::to_string(j.runs) + "\n";
  for (const appserver::JobRun& r : d.runs) {
    out += "run " + std::to_string(r.run) + ": " + Time(r.started) + " - " + Time(r.finished) +
           (r.outcome == "D"   ? " done"
            : r.outcome == "F" ? " failed"
                               : "") +
           "\n";
    for (const std::string& m : r.messages) out += "  " + TerminalText(m) + "\n";
    for (const std::string& o : r.outputs) out += "  output " + TerminalText(o) + "\n";
  }
  for (const appserver::Notification& n : d.notifications)
    out += "notified " + TerminalText(n.recipient) + " by " + TerminalText(n.channel) + " (" +
           TerminalText(n.status) + ")\n";
  return out;
}

// Example: "queued,done" gives "queued", then "done"; the loop then stops because start becomes
// size + 1. Because the loop test is `<=`, an empty text, or a trailing or doubled comma, also
// looks up an empty name, which fails like any other unknown name. Duplicate names are kept.
std::vector<appserver::JobState> ParseJobStates(const std::string& text) {
  std::vector<appserver::JobState> states;
  size_t start = 0;
  while (start <= text.size()) {
    // std::min turns npos into text.size(), so the last name runs to the end of the text.
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string name = text.substr(start, comma - start);
    const auto state = appserver::JobStateFromName(name);
    if (!state)
      throw HostError(kExitUsage, "unknown job state \"" + TerminalText(name) +
                                      "\" (queued, running, done, failed, stopped)");
    states.push_back(*state);
    start = comma + 1;
  }
  return states;
}

int ListJobsCommand(const appserver::JobQueueClient& client, const appserver::JobQuery& query,
                    bool json) {
  // The query is copied so the caller's copy keeps its paging fields; q.after then takes each
  // page's next cursor until a page returns an empty one.
  appserver::JobQuery q = query;
  q.pageSize = appserver::kMaxJobPage;
  std::vector<appserver::JobRow> rows;
  try {
    for (;;) {
      appserver::JobPage page = client.List(q);
      std::move(page.rows.begin(), page.rows.end(), std::back_inserter(rows));
      if (page.next.empty()) break;
      q.after = page.next;
    }
  } catch (const appserver::JobQueueError& e) {
    throw HostError(static_cast<ExitStatus>(ExitOf(e.Outcome())), e.what());
  }
  if (json) {
    nlohmann::json list = nlohmann::json::array();
    for (const appserver::JobRow& r : rows) list.push_back(JobRowJson(r));
    std::cout << TerminalJson(list) << "\n";
  } else {
    std::cout << JobsText(rows);
  }
  return kExitOk;
}

int JobCommand(const appserver::JobQueueClient& client, const std::string& job,
               std::optional<appserver::JobAction> action, bool json) {
  // Only the Details call is wrapped; a JobQueueError from Act below is not converted here.
  if (!action) {
    appserver::JobDetails details;
    try {
      details = client.Details(job);
    } catch (const appserver::JobQueueError& e) {
      throw HostError(static_cast<ExitStatus>(ExitOf(e.Outcome())), e.what());
    }
    if (json)
      std::cout << TerminalJson(JobDetailsJson(details)) << "\n";
    else
      std::cout << JobDetailsText(details);
    return kExitOk;
  }
  const appserver::JobActionResult result = client.Act(job, *action);
  if (json) {
    nlohmann::json answer = {{"job", job},
                             {"action", appserver::JobActionName(*action)},
                             {"outcome", OutcomeName(result.outcome)},
                             {"reason", result.reason}};
    // newJob is added only when RunNow succeeded, and removedFiles and keptFiles only when Delete
    // succeeded. The text form prints only the removed count.
    if (*action == appserver::JobAction::RunNow && result.outcome == JobQueueOutcome::Done)
      answer["newJob"] = result.job;
    if (*action == appserver::JobAction::Delete && result.outcome == JobQueueOutcome::Done) {
      answer["removedFiles"] = result.removedFiles;
      answer["keptFiles"] = result.keptFiles;
    }
    std::cout << TerminalJson(answer) << "\n";
  } else if (result.outcome == JobQueueOutcome::Done) {
    std::cout << "job " << TerminalText(job) << ": " << appserver::JobActionName(*action)
              << " done";
    if (*action == appserver::JobAction::RunNow)
      std::cout << ", new job " << TerminalText(result.job);
    if (*action == appserver::JobAction::Delete)
      std::cout << ", " << result.removedFiles << " output files removed";
    std::cout << "\n";
  } else {
    // In text mode a failed action prints only its reason, to standard error, and still returns
    // its mapped status (for example kExitRefused).
    std::cerr << "pxhost: " << TerminalText(result.reason) << "\n";
  }
  return ExitOf(result.outcome);
}

}  // namespace pxq::host
