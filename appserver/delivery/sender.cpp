/*
 * Delivers due NOTIFICATIONS rows. RunPass first writes the reason into waiting rows of
 * unconfigured channels, then repeats RunBatch until a batch comes back short. RunBatch claims
 * rows in one transaction, finishing MSG rows there, commits, and only then sends each claimed
 * MAIL or SMS row. RecordOutcome stores each result right away. Compose builds what is sent from
 * the job's messages and outputs for that run. The constructor normalises options_, and every step
 * reads store_ and options_.
 */
#include "appserver/delivery/sender.h"

#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>

#include "appserver/delivery/gateway_template.h"
#include "appserver/service/inbox.h"
#include "appserver/service/jobs.h"
#include "appserver/service/notifications.h"

namespace pxq::appserver {

// One claimed row, filled from the SELECT columns in their order. key is SEND_KEY, or a new key
// when the row had none.
struct NotificationSender::Claimed {
  std::string job;
  int run = 0;
  std::string recipient, channel, name, address, company, program, user, subject, stamp, key;
  int attempts = 0;  // with this one
};

namespace {

// The generator is seeded once per thread. Each byte gives two lowercase hex digits, so 12 bytes
// give 24 characters.
std::string RandomHex(size_t bytes) {
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < bytes; ++i) {
    const auto b = static_cast<unsigned>(generator() & 0xff);
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

// Gives "host:pid:" plus 8 hex digits. The buffer starts empty, and one byte is held back so a
// truncated host name still ends in NUL.
std::string DefaultName() {
  char host[256] = "";
  ::gethostname(host, sizeof host - 1);
  return std::string(host) + ":" + std::to_string(::getpid()) + ":" + RandomHex(4);
}

// A key fit for a Message-ID: the job's characters that an address allows, and a random part.
std::string NewKey(const std::string& job, const std::string& domain) {
  // Example: job "A/b 1" with domain "example.com" gives "Ab1." plus 24 hex digits plus
  // "@example.com". At most 40 job characters are kept.
  std::string safe;
  for (char c : job)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') safe += c;
  return safe.substr(0, 40) + "." + RandomHex(12) + "@" + domain;
}

// The value of the report site's Culture parameter.
std::string Culture(Language language) {
  return language == Language::Chs ? "zh-CHS" : language == Language::Cht ? "zh-CHT" : "en";
}

// Whether `file` lies inside `root` (both made absolute without following what is missing).
bool Inside(const std::filesystem::path& file, const std::filesystem::path& root) {
  // An empty root admits nothing, so without reportsRoot no file is attached. Comparison goes
  // component by component: "/r/ab" is not inside "/r/a", while the root itself counts as inside.
  // weakly_canonical resolves links in the existing part of each path before comparing.
  if (root.empty()) return false;
  std::error_code ec;
  const auto f = std::filesystem::weakly_canonical(file, ec);
  if (ec) return false;
  const auto r = std::filesystem::weakly_canonical(root, ec);
  if (ec) return false;
  auto fi = f.begin();
  for (auto ri = r.begin(); ri != r.end(); ++ri, ++fi) {
    if (ri->empty()) continue;  // a trailing separator
    if (fi == f.end() || *fi != *ri) return false;
  }
  return true;
}

// Keeps the first 400 bytes and appends "...", so a stored reason is at most 403 bytes.
std::string Bounded(std::string reason) {
  constexpr size_t kMax = 400;
  if (reason.size() > kMax) reason = reason.substr(0, kMax) + "...";
  return reason;
}

}  // namespace

// A channel is built only when its unavailable reason comes back empty. Otherwise the pointer
// stays null and the reason is kept for MarkUnavailable.
SenderChannels ChannelsFromSettings(const DeliverySettings& settings) {
  SenderChannels c;
  c.mailUnavailable = MailUnavailable(settings.mail);
  c.smsUnavailable = SmsUnavailable(settings.sms);
  if (c.mailUnavailable.empty()) c.mail = MakeMailChannel(settings.mail);
  if (c.smsUnavailable.empty()) c.sms = MakeSmsChannel(settings.sms);
  return c;
}

// maxAttempts is kept at 1 or more. batch is clamped to 1..1000 because it goes into LIMIT and
// RunPass compares against it.
NotificationSender::NotificationSender(Store& store, SenderOptions options, SenderChannels channels)
    : store_(store), options_(std::move(options)), channels_(std::move(channels)) {
  if (options_.name.empty()) options_.name = DefaultName();
  options_.maxAttempts = std::max(1, options_.maxAttempts);
  options_.batch = std::clamp(options_.batch, 1, 1000);
}

// For each null channel, its waiting rows get the reason. The REASON <> ? test skips rows already
// holding it, so repeated passes write nothing new. Their status stays 'N' because RunBatch never
// selects that channel.
void NotificationSender::MarkUnavailable() {
  const struct {
    const Channel* channel;
    const char* name;
    const std::string& reason;
  } all[] = {{channels_.mail.get(), kChannelMail, channels_.mailUnavailable},
             {channels_.sms.get(), kChannelSms, channels_.smsUnavailable}};
  for (const auto& c : all)
    if (!c.channel)
      store_.Execute(
          "UPDATE NOTIFICATIONS SET REASON = ? WHERE CHANNEL = ? AND STATUS = 'N' AND REASON <> ?",
          {Variant(c.reason), Variant(c.name), Variant(c.reason)});
}

// A batch shorter than batch means nothing more was due. The 10000 cap ends the pass even if
// failed rows with a zero pause keep becoming due.
int NotificationSender::RunPass() {
  MarkUnavailable();
  int total = 0;
  for (int i = 0; i < 10000; ++i) {
    const int n = RunBatch();
    total += n;
    if (n < options_.batch) break;
  }
  return total;
}

int NotificationSender::RunBatch() {
  // now is read once per batch. A claim is stale when its CLAIMED_AT is at or before now minus
  // claimSeconds.
  const std::string now = options_.clock();
  const std::string stale = AddSeconds(now, -static_cast<int64_t>(options_.claimSeconds));
  // MSG is always selected. MAIL and SMS are selected only when their channel exists, so the send
  // loop never dereferences a null channel.
  std::string channels = "'MSG'";
  if (channels_.mail) channels += ", 'MAIL'";
  if (channels_.sms) channels += ", 'SMS'";
  std::vector<Claimed> claimed;
  int handled = 0;
  {
    Transaction t(store_);
    // Rows are due when waiting with NEXT_TRY reached, or claimed with a stale claim. The fixed
    // order makes batches deterministic. The store's claim clause follows LIMIT.
    const Rows rows = store_.Query(
        "SELECT JOB_ID, RUN_NO, RECIPIENT, CHANNEL, NAME, ADDRESS, COMPANY, PROGRAM, USER_ID, "
        "SUBJECT, STAMP, ATTEMPTS, SEND_KEY FROM NOTIFICATIONS WHERE CHANNEL IN (" +
            channels +
            ") AND ((STATUS = 'N' AND NEXT_TRY <= ?) OR (STATUS = 'C' AND CLAIMED_AT <= ?)) "
            "ORDER BY STAMP, JOB_ID, RUN_NO, RECIPIENT, CHANNEL LIMIT " +
            std::to_string(options_.batch) + " " + std::string(store_.ClaimClause()),
        {Variant(now), Variant(stale)});
    for (const Row& r : rows) {
      Claimed c;
      c.job = Text(r[0]);
      c.run = static_cast<int>(Int(r[1]));
      // Columns 2..10 map in order onto these nine fields; the list must follow the SELECT.
      std::string* texts[] = {&c.recipient, &c.channel, &c.name,    &c.address, &c.company,
                              &c.program,   &c.user,    &c.subject, &c.stamp};
      for (size_t i = 0; i < std::size(texts); ++i) *texts[i] = Text(r[i + 2]);
      // The stored count plus this attempt: a fresh row with ATTEMPTS 0 is on attempt 1.
      c.attempts = static_cast<int>(Int(r[11])) + 1;
      c.key = Text(r[12]);
      // A new key is written into SEND_KEY by the claim below, so a later takeover sends under the
      // same key.
      if (c.key.empty()) c.key = NewKey(c.job, options_.keyDomain);
      const Params key = {Variant(c.job), Variant(c.run), Variant(c.recipient), Variant(c.channel)};
      ++handled;
      if (c.channel == kChannelMessage) {
        // The inbox is in the store: delivered and recorded in this transaction.
        const Outgoing o = Compose(c, false);
        DeliverToInbox(store_, c.address, c.company, c.job, c.run, c.program, o.subject, o.text,
                       now);
        Params p = {Variant(now), Variant(c.attempts)};
        p.insert(p.end(), key.begin(), key.end());
        store_.Execute(
            "UPDATE NOTIFICATIONS SET STATUS = 'Y', SENT_AT = ?, ATTEMPTS = ?, CLAIMED_BY = '', "
            "REASON = '' WHERE JOB_ID = ? AND RUN_NO = ? AND RECIPIENT = ? AND CHANNEL = ?",
            p);
        continue;
      }
      // The claim sets status 'C', this sender's name, the time, the attempt count and the key.
      Params p = {Variant(options_.name), Variant(now), Variant(c.attempts), Variant(c.key)};
      p.insert(p.end(), key.begin(), key.end());
      store_.Execute(
          "UPDATE NOTIFICATIONS SET STATUS = 'C', CLAIMED_BY = ?, CLAIMED_AT = ?, ATTEMPTS = ?, "
          "SEND_KEY = ? WHERE JOB_ID = ? AND RUN_NO = ? AND RECIPIENT = ? AND CHANNEL = ?",
          p);
      claimed.push_back(std::move(c));
    }
    // Committing before sending makes the claims visible to other senders and keeps network time
    // out of the transaction.
    t.Commit();
  }
  for (const Claimed& c : claimed) {
    SendOutcome outcome;
    try {
      const bool mail = c.channel == kChannelMail;
      // Any channel other than MAIL here is SMS.
      Channel& channel = mail ? *channels_.mail : *channels_.sms;
      outcome = channel.Send(Compose(c, mail));
    } catch (const std::exception& e) {
      // An exception from Compose or Send counts as a failed attempt carrying its message.
      outcome = {false, e.what()};
    }
    // Runs before recording. An exception thrown here leaves this row and every later claimed row
    // in status 'C' until the claim goes stale.
    if (options_.afterSend) options_.afterSend(c.key);
    RecordOutcome(c, outcome);
  }
  // Counts MSG rows and claimed rows, whether or not sending succeeded.
  return handled;
}

// A success gets 'Y' and SENT_AT. A failure gets 'F' at maxAttempts, or else 'N' with NEXT_TRY
// after a pause of retryPauseSeconds shifted left by attempts - 1, capped at 20. Example with 60:
// the first failure waits 60 s, the second 120 s. NEXT_TRY is cleared in every other case.
void NotificationSender::RecordOutcome(const Claimed& c, const SendOutcome& outcome) {
  const std::string now = options_.clock();
  std::string status = "Y", nextTry, reason;
  if (!outcome.ok) {
    reason = Bounded(outcome.reason.empty() ? "sending failed" : outcome.reason);
    if (c.attempts >= options_.maxAttempts) {
      status = "F";
    } else {
      status = "N";
      const int64_t pause = static_cast<int64_t>(options_.retryPauseSeconds)
                            << std::min(c.attempts - 1, 20);
      nextTry = AddSeconds(now, pause);
    }
    if (options_.log)
      options_.log("Notification " + c.job + "/" + std::to_string(c.run) + " " + c.channel +
                   " to " + c.recipient + ", attempt " + std::to_string(c.attempts) + ": " +
                   reason);
  }
  // Only while the claim is still this sender's: a claim taken over as stale is the other's.
  store_.Execute(
      "UPDATE NOTIFICATIONS SET STATUS = ?, SENT_AT = ?, NEXT_TRY = ?, REASON = ?, CLAIMED_BY = '' "
      "WHERE JOB_ID = ? AND RUN_NO = ? AND RECIPIENT = ? AND CHANNEL = ? AND STATUS = 'C' AND "
      "CLAIMED_BY = ?",
      {Variant(status), Variant(outcome.ok ? now : std::string()), Variant(nextTry),
       Variant(reason), Variant(c.job), Variant(c.run), Variant(c.recipient), Variant(c.channel),
       Variant(options_.name)});
}

// report.ok is read back from the row's stored subject. Only this run's messages and outputs are
// used.
Outgoing NotificationSender::Compose(const Claimed& c, bool mail) {
  RunReport report;
  report.program = c.program;
  report.job = c.job;
  report.run = c.run;
  report.ok = NotifiedRunSucceeded(c.subject);
  for (const JobMessage& m : JobMessages(store_, c.job))
    if (m.run == c.run) report.messages.push_back(m.text);
  std::vector<std::filesystem::path> files;
  for (const JobOutput& o : JobOutputs(store_, c.job))
    if (o.run == c.run) files.emplace_back(o.path);

  Outgoing out;
  out.key = c.key;
  out.address = c.address;
  out.name = c.name;
  out.job = c.job;
  size_t total = 0;
  // Starts true only for mail: SMS and inbox messages never carry attachments.
  bool attachable = mail;
  for (const std::filesystem::path& f : files) {
    report.files.push_back(f.filename().string());
    // The web report's document names the report on the site.
    const std::string stem = f.stem().string(), number = ReportNumber(c.job),
                      head = c.program + c.job + number;
    // The .json output whose stem starts with program, job and report number gives the link. The
    // rest of the stem is ExtName. Example: stem "PXQR07" + job + number + "A" gives ExtName "A"
    // and the whole stem as MainTable. When several match, the last one wins.
    if (f.extension() == ".json" && !options_.reportSite.empty() && stem.rfind(head, 0) == 0)
      report.link = options_.reportSite + "/Server/ReportView.aspx?UserID=" + UrlEncoded(c.user) +
                    "&CompanyID=" + UrlEncoded(c.company) + "&ReportID=" + UrlEncoded(c.program) +
                    "&ExtName=" + UrlEncoded(stem.substr(head.size())) +
                    "&MainTable=" + UrlEncoded(stem) + "&Culture=" + Culture(options_.language);
    std::error_code ec;
    const auto size = std::filesystem::file_size(f, ec);
    // A missing, non-regular or outside-root file still appears in the list, but it stops every
    // file from being attached. Its size is not summed.
    if (ec || !std::filesystem::is_regular_file(f, ec) || !Inside(f, options_.reportsRoot)) {
      attachable = false;
      continue;
    }
    total += static_cast<size_t>(size);
  }
  // Everything is attached only when every file qualified and the total fits. A disqualified file
  // gives neither flag, so the files appear under the neutral heading.
  if (attachable && !files.empty() && total <= options_.attachmentLimit) {
    for (const std::filesystem::path& f : files) {
      // Each file is read whole into memory.
      std::ifstream in(f, std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      out.attachments.push_back({f.filename().string(), bytes.str()});
    }
    report.filesAttached = true;
  } else if (attachable && total > options_.attachmentLimit) {
    report.filesTooLarge = true;
  }
  out.subject = NotificationSubject(options_.language, report);
  // Mail and inbox messages get the full body. SMS gets only the subject, plus the link when there
  // is one.
  out.text = mail || c.channel == kChannelMessage ? NotificationText(options_.language, report)
                                                  : out.subject;
  if (c.channel == kChannelSms && !report.link.empty()) out.text += " " + report.link;
  return out;
}

}  // namespace pxq::appserver
