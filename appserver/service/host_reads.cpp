/*
 * Answers the host's reads of a session's store by method name and refuses any session without a
 * user before doing any of them. RecentJobs is a single query on JOBS. JobPackage goes through
 * VisibleJob, which checks company and owner before JobPackage loads the package. Notifications
 * first picks the newest jobs that have a notification the session may see, then loads each job's
 * notifications and filters them again with MaySee. NotificationsFromAnswer reads the 17-column
 * rows that NotificationRows builds back into notifications by column position, and it also
 * accepts the 14-column rows that carry no sender record.
 */
#include "appserver/service/host_reads.h"

#include <algorithm>

#include "appserver/service/report_counter.h"
#include "appserver/service/simple_select.h"
#include "appserver/service/texts.h"

namespace pxq::appserver {
namespace {

// Bounds the number of jobs, not of rows: one job can add several notification rows to the answer.
constexpr int kMaxNotifiedJobs = 1000;

// The static empty Variant lets callers test a missing first argument with IsBlank without
// checking the argument count, and the returned reference stays valid after the call.
const Variant& FirstArg(const Args& args) {
  static const Variant empty;
  return args.empty() ? empty : args[0];
}

// Shortens ids for error texts: a 100-character id becomes its first 64 characters plus "...".
std::string ShortId(const std::string& text) {
  constexpr size_t kMax = 64;
  return text.size() <= kMax ? text : text.substr(0, kMax) + "...";
}

// Repeats the SQL filter of NotificationRows for each notification, because JobNotifications
// returns every notification of a job. In the test, U01 sees job J2 through the row addressed to
// U01, and this check keeps out J2's row addressed to U03.
bool MaySee(const SessionIdentity& identity, const Notification& n) {
  return n.company == identity.company &&
         (identity.reportAdmin || n.user == identity.user || n.recipient == identity.user);
}

Variant NotificationRows(Store& store, const SessionIdentity& identity) {
  // The jobs with notifications the session may see, the newest kMaxNotifiedJobs of them.
  std::string sql = "SELECT JOB_ID FROM NOTIFICATIONS WHERE COMPANY = ?";
  // The parameters must follow the placeholders in order: the company, then the user once for
  // USER_ID and once for RECIPIENT.
  Params params{Variant(identity.company)};
  if (!identity.reportAdmin) {
    sql += " AND (USER_ID = ? OR RECIPIENT = ?)";
    params.emplace_back(identity.user);
    params.emplace_back(identity.user);
  }
  // Each job is ranked by its earliest stamp, newest first, with JOB_ID breaking ties, so the
  // LIMIT keeps the newest jobs.
  sql += " GROUP BY JOB_ID ORDER BY MIN(STAMP) DESC, JOB_ID DESC LIMIT " +
         std::to_string(kMaxNotifiedJobs);
  Rows jobs = store.Query(sql, params);
  // The reverse turns the list oldest first: stamps ...100001 for J1 and ...100002 for J2 come
  // back from the query as J2, J1 and are answered as J1, J2.
  std::reverse(jobs.begin(), jobs.end());
  std::vector<Variant> rows;
  for (const Row& job : jobs) {
    for (const Notification& n : JobNotifications(store, Text(job[0]))) {
      if (!MaySee(identity, n)) continue;
      // The column order is the one NotificationsFromAnswer reads by index: job 0, run 1, texts 2
      // to 13, attempts 14, sent at 15, reason 16.
      rows.emplace_back(
          VarArray::Of({OutText(n.job), Variant(n.run), OutText(n.recipient), OutText(n.channel),
                        OutText(n.name), OutText(n.kind), OutText(n.address), OutText(n.company),
                        OutText(n.program), OutText(n.user), OutText(n.subject), OutText(n.text),
                        OutText(n.stamp), OutText(n.status), Variant(n.attempts), OutText(n.sentAt),
                        OutText(n.reason)}));
    }
  }
  return Variant(VarArray::Of(std::move(rows)));
}

}  // namespace

JobInfo VisibleJob(Store& store, const SessionIdentity& identity, const std::string& id,
                   bool admin) {
  const auto job = FindJob(store, id);
  // Without a user only existence is checked, and a missing job raises AutomationError rather than
  // AccessDenied.
  if (identity.user.empty()) {
    if (!job) throw AutomationError("No job " + ShortId(id));
    return *job;
  }
  // A job that does not exist is refused like another user's, so that a session cannot tell
  // which job numbers are in use.
  if (!job || job->company != identity.company ||
      (job->user != identity.user && !(admin && identity.reportAdmin)))
    throw AccessDenied("作业 " + ShortId(id) + " 不属于会话用户 " + identity.user);
  return *job;
}

// Method names are compared exactly, so the caller must pass them in lower case.
std::optional<Variant> HostRead(Store& store, const SessionIdentity& identity,
                                std::string_view method, const Args& args, int codePage) {
  // Other methods return nullopt before the identity check, so this function refuses only the four
  // methods it answers.
  if (method != "recentjobs" && method != "jobpackage" && method != "notifications" &&
      method != "simpleselect")
    return std::nullopt;
  if (identity.user.empty()) throw AccessDenied(kNoIdentity);
  if (method == "recentjobs") {
    // A blank argument asks for kMaxRecentJobs; any other value is clamped, so 0 gives 1 and 5000
    // gives 1000.
    int64_t count = kMaxRecentJobs;
    if (!FirstArg(args).IsBlank())
      count = std::clamp<int64_t>(FirstArg(args).ToInt(), 1, kMaxRecentJobs);
    std::vector<Variant> rows;
    // The query filters only on the session user and company, so a report administrator sees only
    // their own jobs here.
    store.QueryTexts(
        "SELECT JOB_ID, PROGRAM, COMPANY, STATUS FROM JOBS WHERE USER_ID = ? AND COMPANY = ? "
        "ORDER BY CREATED DESC, JOB_ID DESC LIMIT ?",
        {Variant(identity.user), Variant(identity.company), Variant(count)},
        [&](const Store::TextRow& r) {
          rows.emplace_back(
              VarArray::Of({OutText(r[0]), OutText(r[1]), OutText(r[2]), OutText(r[3])}));
        });
    return Variant(VarArray::Of(std::move(rows)));
  }
  if (method == "jobpackage") {
    // Passing true lets the company's report administrator read any job of the company; InText
    // reads the argument with the session's code page.
    const JobInfo job = VisibleJob(store, identity, InText(FirstArg(args), codePage), true);
    return JobPackage(store, job.id);
  }
  if (method == "notifications") return NotificationRows(store, identity);
  // Parse errors from ParseSimpleSelect reach the caller with their own texts, as the test's
  // refused list shows.
  return RunSimpleSelect(store, ParseSimpleSelect(InText(FirstArg(args), codePage)));
}

std::vector<Notification> NotificationsFromAnswer(const Variant& answer) {
  std::vector<Notification> out;
  // An answer that is not an array gives no notifications and raises no error.
  if (!answer.IsArray()) return out;
  const VarArray& rows = answer.Array();
  // Iterates from Low to High because the array's lower bound need not be 0; the lambda below also
  // indexes relative to Low.
  for (int i = rows.Low(); i <= rows.High(); ++i) {
    const Variant& row = rows[i];
    // Rows that are not arrays or have fewer than 14 columns are skipped without an error.
    if (!row.IsArray() || row.Array().Length() < 14) continue;
    const auto text = [&](int k) {
      const Variant& v = row.Array()[row.Array().Low() + k];
      return Text(v);
    };
    Notification n;
    n.job = text(0);
    n.run = static_cast<int>(row.Array()[row.Array().Low() + 1].ToInt());
    // The pointer order must match columns 2 to 13 as NotificationRows writes them.
    std::string* texts[] = {&n.recipient, &n.channel, &n.name,    &n.kind, &n.address, &n.company,
                            &n.program,   &n.user,    &n.subject, &n.text, &n.stamp,   &n.status};
    for (size_t k = 0; k < std::size(texts); ++k) *texts[k] = text(static_cast<int>(k) + 2);
    // The sender's record, from servers that send it.
    if (row.Array().Length() >= 17) {
      // In shorter rows, attempts, sentAt and reason keep the defaults of Notification.
      n.attempts = static_cast<int>(row.Array()[row.Array().Low() + 14].ToInt());
      n.sentAt = text(15);
      n.reason = text(16);
    }
    out.push_back(std::move(n));
  }
  return out;
}

}  // namespace pxq::appserver
