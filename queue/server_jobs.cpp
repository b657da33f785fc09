/*
 * Serves the queue window's job operations from a logged-in application-server object. List, rows,
 * details and actions go through appserver::JobQueueClient, and RowOf maps each server row into
 * the window's JobRow. The inbox and mark-read go to the server object directly through Call.
 * UTF-8 texts from the server, such as users, program names, messages and recipients, are
 * converted to the ANSI code page first.
 */
#include "queue/server_jobs.h"

#include <algorithm>

#include "lib/package/package.h"
#include "platform/automation/automation.h"
#include "platform/os/codepage.h"

namespace pxq::queue {

// server_ is declared before client_, so it is copied before the client takes the moved value. Any
// language other than CHT or ENG, CHS included, picks name 0.
ServerJobs::ServerJobs(Variant server, std::string language)
    : server_(server),
      client_(std::move(server)),
      nameIndex_(language == "CHT"   ? 1
                 : language == "ENG" ? 2
                                     : 0) {}

JobRow ServerJobs::RowOf(const appserver::JobRow& r) const {
  JobRow row;
  row.id = r.id;
  // The queue's answers are UTF-8; the model's data texts are in the ANSI code page.
  row.user = os::Ansi(r.user);
  row.program = r.program;
  // Falls back to name 0 when the language's name is empty: with ENG the index is 2, so an empty
  // programNames[2] shows programNames[0].
  row.programName =
      os::Ansi(r.programNames[nameIndex_].empty() ? r.programNames[0] : r.programNames[nameIndex_]);
  row.submitted = r.created;
  row.mode = r.mode;
  row.periodic = r.periodic;
  row.schedule = r.schedule;
  // The conversion goes through int, so JobStatus and appserver::JobState must number their states
  // alike.
  row.status = static_cast<JobStatus>(static_cast<int>(r.state));
  // A due time is the next run only while the job waits for it.
  if (r.state == appserver::JobState::Queued) row.nextRun = r.due;
  row.runs = r.runs;
  row.lastFinished = r.finished;
  return row;
}

JobPage ServerJobs::List(const JobFilter& f, const std::string& after, int limit) {
  appserver::JobQuery q;
  for (JobStatus s : f.statuses) q.states.push_back(static_cast<appserver::JobState>(s));
  q.program = f.program;
  q.from = f.fromDate;
  q.to = f.toDate;
  q.search = f.search;
  q.after = after;
  // A limit of 0 or below asks for one row; a limit above kMaxJobPage asks for kMaxJobPage.
  q.pageSize = std::clamp(limit, 1, appserver::kMaxJobPage);
  JobPage page;
  try {
    const appserver::JobPage got = client_.List(q);
    for (const appserver::JobRow& r : got.rows) page.rows.push_back(RowOf(r));
    page.next = got.next;
  } catch (const appserver::JobQueueError&) {
    // A filter the server does not take (a program name it refuses) lists nothing.
  }
  return page;
}

std::vector<JobRow> ServerJobs::Rows(const std::vector<std::string>& ids) {
  std::vector<JobRow> rows;
  // Queries at most kMaxJobPage ids at a time. The result holds only the rows the server returns,
  // so ids it does not show to this user are dropped.
  for (size_t from = 0; from < ids.size(); from += appserver::kMaxJobPage) {
    appserver::JobQuery q;
    q.ids.assign(ids.begin() + static_cast<std::ptrdiff_t>(from),
                 ids.begin() + static_cast<std::ptrdiff_t>(
                                   std::min(ids.size(), from + appserver::kMaxJobPage)));
    q.pageSize = static_cast<int>(q.ids.size());
    for (const appserver::JobRow& r : client_.List(q).rows) rows.push_back(RowOf(r));
  }
  return rows;
}

std::optional<JobDetails> ServerJobs::Details(const std::string& id) {
  appserver::JobDetails d;
  try {
    d = client_.Details(id);
  } catch (const appserver::JobQueueError&) {
    return std::nullopt;
  }
  JobDetails out;
  out.row = RowOf(d.job);
  out.package = d.package;
  for (const appserver::JobRun& r : d.runs) {
    std::vector<std::string> messages;
    for (const std::string& m : r.messages) messages.push_back(os::Ansi(m));
    // A run counts as successful unless its outcome is "F". Messages are converted to ANSI, and
    // outputs pass as they come.
    out.runs.push_back({r.run, r.started, r.finished, r.outcome != "F", messages, r.outputs});
  }
  for (const appserver::Notification& n : d.notifications)
    out.notices.push_back({n.run, os::Ansi(n.recipient), os::Ansi(n.name), n.channel,
                           os::Ansi(n.address), n.status, n.stamp});
  return out;
}

ActionResult ServerJobs::Act(JobAction action, const std::string& id) {
  const appserver::JobActionResult r =
      client_.Act(id, static_cast<appserver::JobAction>(static_cast<int>(action)));
  // ok is true only when the server reports Done; any other outcome passes the server's reason on.
  return {r.outcome == appserver::JobQueueOutcome::Done, r.reason};
}

std::vector<InboxMessage> ServerJobs::Inbox() {
  // [unread, [[job, run, program, subject, text, received, read Y/N], ...]]
  const Variant answer = Call(server_, "InboxList", {Variant(false)});
  std::vector<InboxMessage> messages;
  const Variant* list = package::Find(answer, 1);
  // An answer with no list at position 1, or with one that is not an array, gives an empty inbox.
  // Entries that are not arrays are skipped.
  if (!list || !list->IsArray()) return messages;
  for (const Variant& m : list->Array().Elements()) {
    if (!m.IsArray()) continue;
    InboxMessage msg;
    msg.job = package::Narrow(package::Element(m, 0));
    const Variant run = package::Element(m, 1);
    // A run that is not numeric reads as 0.
    msg.run = run.IsNumeric() ? static_cast<int>(run.ToInt()) : 0;
    msg.text = package::Narrow(package::Element(m, 3));
    msg.stamp = package::Narrow(package::Element(m, 5));
    msg.read = package::Narrow(package::Element(m, 6)) == "Y";
    messages.push_back(std::move(msg));
  }
  return messages;
}

void ServerJobs::MarkRead(const std::string& job, int run) {
  Call(server_, "InboxMarkRead", {package::Wide(job), Variant(run)});
}

std::string ServerJobs::LastLooked() const { return client_.Summary().seen; }

// The server marks the look with its own clock.
void ServerJobs::SetLastLooked(const std::string&) { client_.MarkSeen(); }

}  // namespace pxq::queue
