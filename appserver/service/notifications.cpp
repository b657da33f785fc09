/*
 * Turns the recipient list stored with a job into NOTIFICATIONS rows when a run ends, one row for
 * each recipient and each channel it wants, and reads those rows back. Recipients resolves the
 * stored list. RecordNotifications builds one subject and text for the run and fills missing
 * details from USERS, and the table's conflict rule keeps one row per job, run, recipient and
 * channel. NotifiedRunSucceeded reads the outcome back from the subject format that
 * RecordNotifications writes, so the two must change together.
 */
#include "appserver/service/notifications.h"

#include "lib/notify/recipients.h"
#include "platform/os/codepage.h"

namespace pxq::appserver {

namespace {

// The recipients of a stored list (UTF-8). The list reader works on texts of the ANSI code
// page, as the dialogs hand them over.
std::vector<notify::Recipient> Recipients(const std::string& list, const std::string& user) {
  // The shorthand numbers bypass the XML reader and give a single recipient, the job's own user,
  // with a fixed Msg text for each number.
  if (list == "2" || list == "3" || list == "4") {
    notify::Recipient self;
    self.ID = user;
    self.Msg = list == "2" ? "YNN" : list == "3" ? "NYN" : "YYN";
    return {self};
  }
  // The list is converted to ANSI before parsing and each field back to UTF-8 afterwards, so the
  // values written to the table stay UTF-8.
  std::vector<notify::Recipient> out = notify::ParseRecipients(os::Ansi(list));
  for (notify::Recipient& r : out)
    for (std::string* t : {&r.ID, &r.Name, &r.Mob, &r.Mail, &r.Type, &r.Msg})
      *t = os::AnsiToUtf8(*t);
  return out;
}

}  // namespace

bool NotifiedRunSucceeded(const std::string& subject) {
  // "Report X, job J: done (run 2)" matches; the "failed" form of the same subject does not.
  return subject.find(": done (run ") != std::string::npos;
}

int RecordNotifications(Store& store, const std::string& job, int run, bool ok,
                        const std::vector<std::string>& messages,
                        const std::vector<std::string>& outputs, const std::string& stamp) {
  const Rows jobs = store.Query(
      "SELECT NOTIFY_XML, COMPANY, PROGRAM, USER_ID FROM JOBS WHERE JOB_ID = ?", {Variant(job)});
  // An unknown job, or a list that names nobody, writes nothing and answers 0.
  if (jobs.empty()) return 0;
  const std::string company = Text(jobs[0][1]), program = Text(jobs[0][2]), user = Text(jobs[0][3]);
  const auto recipients = Recipients(Text(jobs[0][0]), user);
  if (recipients.empty()) return 0;

  const std::string subject = "Report " + program + ", job " + job + ": " +
                              (ok ? "done" : "failed") + " (run " + std::to_string(run) + ")";
  // The text repeats the subject, then adds one line per message, then a "Files:" heading followed
  // by the paths, but only when there are outputs.
  std::string text = subject;
  for (const std::string& m : messages) text += "\n" + m;
  if (!outputs.empty()) text += "\nFiles:";
  for (const std::string& o : outputs) text += "\n" + o;

  int written = 0;
  for (const notify::Recipient& r : recipients) {
    // A recipient without a user code is skipped, since the code is part of the row's key.
    if (r.ID.empty()) continue;
    std::string mobile = r.Mob, mail = r.Mail, name = r.Name;
    // USERS is read only when some detail is missing, and only the missing details are taken from
    // it.
    if (mobile.empty() || mail.empty() || name.empty()) {
      const Rows known = store.Query("SELECT USER_NAME, MOBILE, MAIL FROM USERS WHERE USER_ID = ?",
                                     {Variant(r.ID)});
      if (!known.empty()) {
        if (name.empty()) name = Text(known[0][0]);
        if (mobile.empty()) mobile = Text(known[0][1]);
        if (mail.empty()) mail = Text(known[0][2]);
      }
    }
    const struct {
      bool wanted;
      const char* channel;
      std::string address;
    } channels[] = {{r.Message(), kChannelMessage, r.ID},
                    {r.Sms(), kChannelSms, mobile},
                    {r.Email(), kChannelMail, mail}};
    for (const auto& c : channels) {
      if (!c.wanted) continue;
      // Execute's answer for each insert is summed into the count; a repeat of (job, run,
      // recipient, channel) is left as it was by DO NOTHING. A channel without an address still
      // gets a row, with status "X".
      written += static_cast<int>(store.Execute(
          "INSERT INTO NOTIFICATIONS (JOB_ID, RUN_NO, RECIPIENT, CHANNEL, NAME, KIND, ADDRESS, "
          "COMPANY, PROGRAM, USER_ID, SUBJECT, TEXT, STAMP, STATUS) VALUES (?, ?, ?, ?, ?, ?, ?, "
          "?, ?, ?, ?, ?, ?, ?) ON CONFLICT (JOB_ID, RUN_NO, RECIPIENT, CHANNEL) DO NOTHING",
          {Variant(job), Variant(run), Variant(r.ID), Variant(c.channel), Variant(name),
           Variant(r.Type), Variant(c.address), Variant(company), Variant(program), Variant(user),
           Variant(subject), Variant(text), Variant(stamp),
           Variant(c.address.empty() ? "X" : "N")}));
    }
  }
  return written;
}

std::vector<Notification> JobNotifications(Store& store, const std::string& job) {
  std::vector<Notification> out;
  for (const Row& r : store.Query(
           "SELECT RUN_NO, RECIPIENT, CHANNEL, NAME, KIND, ADDRESS, COMPANY, PROGRAM, USER_ID, "
           "SUBJECT, TEXT, STAMP, STATUS, ATTEMPTS, SENT_AT, REASON FROM NOTIFICATIONS WHERE "
           "JOB_ID "
           "= ? ORDER BY RUN_NO, "
           "RECIPIENT, CHANNEL",
           {Variant(job)})) {
    Notification n;
    n.job = job;
    n.run = static_cast<int>(Int(r[0]));
    std::string* texts[] = {&n.recipient, &n.channel, &n.name,    &n.kind, &n.address, &n.company,
                            &n.program,   &n.user,    &n.subject, &n.text, &n.stamp,   &n.status};
    // Row columns 1 to 12 fill the twelve text fields in SELECT order; column 0 is the run, and
    // columns 13 to 15 are read separately below.
    for (size_t i = 0; i < std::size(texts); ++i) *texts[i] = Text(r[i + 1]);
    n.attempts = static_cast<int>(Int(r[13]));
    n.sentAt = Text(r[14]);
    n.reason = Text(r[15]);
    out.push_back(std::move(n));
  }
  return out;
}

}  // namespace pxq::appserver
