/*
 * Parameterised tests over each store engine in kEngines. Each test opens a fresh store and a
 * loopback SMTP server whose received mails are read back as JSON. It records a finished job's
 * notification rows, runs NotificationSender passes, and checks the mails, the NOTIFICATIONS rows
 * and the inbox. The simulated clock is now_, and the mail settings point at the loopback server.
 */
#include "appserver/delivery/sender.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "appserver/delivery/testing/loopback_smtp.h"
#include "appserver/service/inbox.h"
#include "appserver/service/jobs.h"
#include "appserver/service/notifications.h"
#include "appserver/store/job_table.h"
#include "appserver/testing/test_stores.h"
#include "testing/testing.h"

namespace pxq::appserver {
namespace {

using nlohmann::json;

// Lowercase hex, to compare against an attachment's "hex" field.
std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

class SenderTest : public ::testing::TestWithParam<const char*> {
 protected:
  // Returns false with skip_ set when the engine's store cannot be made here; OPEN_OR_SKIP then
  // skips the test.
  bool Open() {
    std::string skip;
    auto config = testing::FreshStore(GetParam(), dir_.path(), skip);
    if (!config) {
      skip_ = skip;
      return false;
    }
    config_ = *config;
    store_ = OpenStore(config_);
    smtp_ = std::make_unique<testing::LoopbackSmtp>(dir_ / "smtp");
    return true;
  }
  // A finished run of a new job whose list names `recipients` (channels "YNY" etc.).
  std::string FinishedJob(const std::string& recipients, bool ok = true,
                          const std::vector<std::string>& outputs = {}) {
    // Run 1 gets two messages, the given outputs and its notification rows, all stamped now_. The
    // recipients are wrapped in a Root element.
    NewJob j;
    j.program = "PXQR07";
    j.company = "DEMO";
    j.user = "U01";
    j.created = j.due = "20240501080000";
    j.notifyXml = "<?xml version=\"1.0\" encoding=\"GB2312\"?><Root>" + recipients + "</Root>";
    const std::string job = InsertJob(*store_, j);
    AddJobMessages(*store_, job, 1, now_, {"共 12 行", "完成"});
    AddJobOutputs(*store_, job, 1, outputs);
    RecordNotifications(*store_, job, 1, ok, {"共 12 行", "完成"}, outputs, now_);
    return job;
  }
  // The clock follows now_, so tests move time by assigning it. The pause is 0 and attempts are 3,
  // and attachments come only from the temp Reports folder.
  SenderOptions Options(Store& store) {
    (void)store;
    SenderOptions o;
    o.clock = [this] { return now_; };
    o.retryPauseSeconds = 0;
    o.maxAttempts = 3;
    o.reportsRoot = dir_ / "Reports";
    o.reportSite = "http://127.0.0.1:8080";
    o.keyDomain = "example.com";
    return o;
  }
  MailSettings Mail() const {
    MailSettings m;
    m.server = "127.0.0.1";
    m.port = smtp_->Port();
    m.security = "none";
    m.from = "reports@example.com";
    m.fromName = "报表服务器";
    m.timeoutSeconds = 5;
    return m;
  }
  // Mail only: SMS stays null, so MarkUnavailable writes its reason.
  SenderChannels Channels(const MailSettings& mail) const {
    SenderChannels c;
    c.mail = MakeMailChannel(mail);
    c.mailUnavailable.clear();
    return c;
  }
  // A new sender with new channels each time, so no state carries over between passes.
  int Run(const SenderOptions& options, const MailSettings& mail) {
    return NotificationSender(*store_, options, Channels(mail)).RunPass();
  }
  // Columns: 0 status, 1 attempts, 2 reason, 3 key, 4 sent time, 5 recipient.
  Rows Status(const std::string& channel = kChannelMail) {
    return store_->Query(
        "SELECT STATUS, ATTEMPTS, REASON, SEND_KEY, SENT_AT, RECIPIENT FROM NOTIFICATIONS WHERE "
        "CHANNEL = ? ORDER BY JOB_ID, RECIPIENT",
        {Variant(channel)});
  }

  pxq::testing::TempDir dir_;
  std::string skip_;
  StoreConfig config_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<testing::LoopbackSmtp> smtp_;
  std::string now_ = "20240501090000";
};

// GTEST_SKIP must expand inside the test body, which is why this is a macro and not a helper.
#define OPEN_OR_SKIP()       \
  do {                       \
    if (!Open()) {           \
      GTEST_SKIP() << skip_; \
    }                        \
  } while (false)

// A job finishes; its mail arrives decoded by another parser (Python's) with the subject, the
// name, the text with the run's messages and the link, and the report file attached; the message
// goes to the inbox in the same pass.
TEST_P(SenderTest, AFinishedJobsMailArrivesWithItsSubjectTextAndAttachment) {
  OPEN_OR_SKIP();
  const std::string csv = "物料,数量\nITEM-00001,12\n";
  const auto file = dir_ / "Reports" / "DEMO" / "采购计划.csv";
  pxq::testing::WriteFile(file, csv);
  const std::string job = FinishedJob(
      R"(<R1 ID="U01" Name="张三" Mail="zhang@example.com" Type="1" Msg="YNY"/>)", true, {});
  AddJobOutputs(
      *store_, job, 1,
      {file.string(),
       (dir_ / "Reports" / "DEMO" / ("PXQR07" + job + ReportNumber(job) + "A.json")).string()});
  pxq::testing::WriteFile(
      dir_ / "Reports" / "DEMO" / ("PXQR07" + job + ReportNumber(job) + "A.json"), "{}");
  // Two rows are handled: the inbox message and the mail. "YNY" creates no SMS row.
  EXPECT_EQ(Run(Options(*store_), Mail()), 2);

  const auto mails = smtp_->Mails();
  ASSERT_EQ(mails.size(), 1u);
  const json m = json::parse(mails[0]);
  // The simplified Chinese template with run 1 and the outcome "done".
  const std::string subject = "报表 PXQR07 作业 " + job + "：已完成（第 1 次运行）";
  EXPECT_EQ(m["subject"], subject);
  EXPECT_EQ(m["to_name"], "张三");
  EXPECT_EQ(m["to_address"], "zhang@example.com");
  const std::string text = m["text"];
  for (const std::string& part :
       {subject, std::string("共 12 行"), std::string("报表文件见附件："),
        "http://127.0.0.1:8080/Server/ReportView.aspx?UserID=U01&CompanyID=DEMO&ReportID=PXQR07&"
        "ExtName=A&MainTable=PXQR07" +
            job + ReportNumber(job) + "A&Culture=zh-CHS"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  // Both outputs lie under reportsRoot and are regular files, so both are attached. The .json name
  // also supplies the link with ExtName "A".
  ASSERT_EQ(m["attachments"].size(), 2u);
  json attached;
  for (const json& a : m["attachments"])
    if (a["name"] == "采购计划.csv") attached = a;
  EXPECT_EQ(attached["hex"], Hex(csv)) << m["attachments"];

  const Rows row = Status();
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(Text(row[0][0]), "Y");
  EXPECT_EQ(Text(row[0][4]), now_);
  // The Message-ID header is SEND_KEY inside angle brackets.
  EXPECT_EQ("<" + Text(row[0][3]) + ">", m["message_id"].get<std::string>());
  const Inbox inbox = ReadInbox(*store_, "U01", "DEMO", false);
  ASSERT_EQ(inbox.messages.size(), 1u);
  EXPECT_EQ(inbox.messages[0].subject, subject);
  EXPECT_EQ(Text(Status(kChannelMessage).at(0)[0]), "Y");

  // Above the attachment limit the mail carries the link alone.
  const std::string second =
      FinishedJob(R"(<R1 ID="U02" Mail="u02@example.com" Msg="NNY"/>)", false, {file.string()});
  SenderOptions small = Options(*store_);
  // The 4-byte limit is below the CSV's size, so filesTooLarge is set and the file is only listed.
  small.attachmentLimit = 4;
  small.language = Language::Eng;
  // The first job's rows are already 'Y', so this pass sends only the second mail.
  Run(small, Mail());
  const json big = json::parse(smtp_->Mails().at(1));
  EXPECT_EQ(big["subject"], "Report PXQR07, job " + second + ": failed (run 1)");
  EXPECT_TRUE(big["attachments"].empty());
  // The body's LF line ends arrive as CRLF.
  EXPECT_NE(big["text"].get<std::string>().find(
                "exceed the attachment limit and are not attached:\r\n  采购计划.csv"),
            std::string::npos)
      << big["text"];
}

// A refusing server (550), one that is down and one that drops the connection: the row is
// retried after growing pauses and fails with the reason after the last attempt.
TEST_P(SenderTest, FaultsAreRetriedAfterGrowingPausesThenFailWithTheReason) {
  OPEN_OR_SKIP();
  const struct {
    const char* mode;
    const char* reason;
  } cases[] = {{"refuse", "550"}, {"down", "connect"}, {"drop", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // Clears the previous case's rows so row 0 is this case's single mail row.
    store_->Execute("DELETE FROM NOTIFICATIONS");
    FinishedJob(R"(<R1 ID="U01" Mail="zhang@example.com" Msg="NNY"/>)");
    MailSettings mail = Mail();
    if (std::string(c.mode) == "down")
      mail.port = pxq::testing::FreeLoopbackPort();
    else
      smtp_->SetMode(c.mode);
    SenderOptions o = Options(*store_);
    // Trace: fail at 09:00 gives NEXT_TRY 09:01. At 09:01, attempt 2 fails and waits 120 s until
    // 09:03. At 09:03, attempt 3 reaches maxAttempts and the row becomes 'F'.
    o.retryPauseSeconds = 60;
    now_ = "20240501090000";
    Run(o, mail);
    Rows r = Status();
    EXPECT_EQ(Text(r[0][0]) + std::to_string(Int(r[0][1])), "N1");
    EXPECT_NE(Text(r[0][2]).find(c.reason), std::string::npos) << Text(r[0][2]);
    Run(o, mail);  // the pause has not passed
    EXPECT_EQ(Int(Status()[0][1]), 1);
    now_ = "20240501090100";  // 60 s
    Run(o, mail);
    EXPECT_EQ(Int(Status()[0][1]), 2);
    now_ = "20240501090200";  // 60 s: the second pause is 120
    Run(o, mail);
    EXPECT_EQ(Int(Status()[0][1]), 2);
    now_ = "20240501090300";
    Run(o, mail);
    r = Status();
    EXPECT_EQ(Text(r[0][0]), "F");
    EXPECT_EQ(Int(r[0][1]), 3);
    EXPECT_NE(Text(r[0][2]).find(c.reason), std::string::npos) << Text(r[0][2]);
    now_ = "20240502090000";
    Run(o, mail);
    EXPECT_EQ(Int(Status()[0][1]), 3);  // failed for good
    smtp_->SetMode("ok");
  }
  // No mode let a mail through.
  EXPECT_TRUE(smtp_->Mails().empty());
}

// Two senders on their own connections share the rows: every mail arrives once.
TEST_P(SenderTest, TwoSendersSendEveryRowOnce) {
  OPEN_OR_SKIP();
  std::string list;
  // 30 mail-only recipients. With batch 3, each sender claims and sends many small batches.
  for (int i = 1; i <= 30; ++i)
    list += "<R" + std::to_string(i) + " ID=\"P" + std::to_string(i) + "\" Mail=\"p" +
            std::to_string(i) + "@example.com\" Msg=\"NNY\"/>";
  FinishedJob(list);
  auto work = [&] {
    auto store = OpenStore(config_);
    SenderOptions o = Options(*store);
    o.batch = 3;
    // Each thread has its own store connection, so the two claim concurrently.
    NotificationSender(*store, o, Channels(Mail())).RunPass();
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  std::set<std::string> ids;
  for (const std::string& m : smtp_->Mails()) ids.insert(json::parse(m)["message_id"]);
  EXPECT_EQ(smtp_->Mails().size(), 30u);
  // 30 distinct Message-IDs show that each row kept its own key.
  EXPECT_EQ(ids.size(), 30u);
  for (const Row& r : Status()) EXPECT_EQ(Text(r[0]), "Y");
}

// A sender that stops after sending and before recording leaves its claims; a live sender leaves
// them alone until they are stale, then sends them again under the same key, which is recorded.
TEST_P(SenderTest, AClaimOfAStoppedSenderIsSentAgainUnderTheSameKey) {
  OPEN_OR_SKIP();
  FinishedJob(
      R"(<R1 ID="U01" Mail="a@example.com" Msg="NNY"/><R2 ID="U02" Mail="b@example.com" Msg="NNY"/>)");
  struct Stopped {};
  SenderOptions dying = Options(*store_);
  dying.name = "dying";
  // Throws after the first send. Both rows were claimed in the same batch, so one is sent but
  // unrecorded and the other is never sent.
  dying.afterSend = [](const std::string&) { throw Stopped{}; };
  EXPECT_THROW(Run(dying, Mail()), Stopped);
  ASSERT_EQ(smtp_->Mails().size(), 1u);
  const std::string first = json::parse(smtp_->Mails()[0])["message_id"];
  for (const Row& r : Status()) EXPECT_EQ(Text(r[0]), "C");

  SenderOptions live = Options(*store_);
  // CLAIMED_AT equals now, which is later than now minus 600, so neither claim is stale yet.
  EXPECT_EQ(Run(live, Mail()), 0);  // the claims are fresh
  // Now CLAIMED_AT equals the stale bound, and <= takes the claims over.
  now_ = AddSeconds(now_, live.claimSeconds);
  EXPECT_EQ(Run(live, Mail()), 2);
  const auto mails = smtp_->Mails();
  ASSERT_EQ(mails.size(), 3u);
  // The same order puts the first recipient first again, and its stored key is reused.
  EXPECT_EQ(json::parse(mails[1])["message_id"], first);  // the repeat carries the same key
  std::set<std::string> keys;
  for (const Row& r : Status()) {
    EXPECT_EQ(Text(r[0]), "Y");
    // Two attempts: one claim by the stopped sender and one by the live one.
    EXPECT_EQ(Int(r[1]), 2);
    keys.insert("<" + Text(r[3]) + ">");
  }
  std::set<std::string> ids;
  for (const std::string& m : mails) ids.insert(json::parse(m)["message_id"]);
  EXPECT_EQ(ids, keys);
}

// Without mail settings the rows wait with the reason; messages are delivered all the same.
TEST_P(SenderTest, UnconfiguredChannelsLeaveTheirRowsWaitingWithTheReason) {
  OPEN_OR_SKIP();
  // "YYY" with a mobile number creates MSG, SMS and MAIL rows.
  FinishedJob(R"(<R1 ID="U01" Mob="13800000000" Mail="a@example.com" Msg="YYY"/>)");
  // Default settings give no channels, so only the MSG row is handled.
  EXPECT_EQ(NotificationSender(*store_, Options(*store_), ChannelsFromSettings({})).RunPass(), 1);
  EXPECT_EQ(Text(Status().at(0)[0]) + ":" + Text(Status().at(0)[2]), "N:mail is not configured");
  EXPECT_EQ(Text(Status(kChannelSms).at(0)[2]), "SMS is not configured");
  EXPECT_EQ(Text(Status(kChannelMessage).at(0)[0]), "Y");
}

// Each engine name becomes one instance of every test; engines that cannot open are skipped.
INSTANTIATE_TEST_SUITE_P(Engines, SenderTest, ::testing::ValuesIn(testing::kEngines));

}  // namespace
}  // namespace pxq::appserver
