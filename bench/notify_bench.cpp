// The notification sender against direct libcurl: 1,000 mails to a loopback SMTP server
// (Debian's aiosmtpd, counting only) sent by NotificationSender from 1,000 waiting rows of a
// SQLite store (claims, MIME building, outcomes recorded), against the same number of mails of
// the same size sent with one libcurl handle and nothing else (goal: within 2x). Each side's
// best of three rounds, alternating, so that both meet the server in the same state.
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>

#include "appserver/delivery/sender.h"
#include "appserver/delivery/testing/loopback_smtp.h"
#include "bench/result.h"
#include "testing/testing.h"

namespace {

using namespace pxq;
using namespace pxq::appserver;
using SteadyClock = std::chrono::steady_clock;
constexpr int kMails = 1000;

struct Upload {
  const std::string* data;
  size_t offset = 0;
};

size_t Read(char* buffer, size_t size, size_t count, void* user) {
  auto* u = static_cast<Upload*>(user);
  const size_t n = std::min(size * count, u->data->size() - u->offset);
  std::memcpy(buffer, u->data->data() + u->offset, n);
  u->offset += n;
  return n;
}

// The baseline: the same number of mails of about the same size, with libcurl alone.
void SendDirectly(int port, const std::string& mail) {
  CURL* c = curl_easy_init();
  const std::string url = "smtp://127.0.0.1:" + std::to_string(port);
  for (int i = 0; i < kMails; ++i) {
    curl_easy_reset(c);
    Upload upload{&mail};
    curl_slist* rcpt = curl_slist_append(nullptr, "<user@example.com>");
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, "<reports@example.com>");
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, Read);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    const CURLcode code = curl_easy_perform(c);
    curl_slist_free_all(rcpt);
    if (code != CURLE_OK) throw std::runtime_error(curl_easy_strerror(code));
  }
  curl_easy_cleanup(c);
}

void FillRows(Store& store, int round) {
  InTransaction(store, [&] {
    for (int i = 0; i < kMails; ++i)
      store.Execute(
          "INSERT INTO NOTIFICATIONS (JOB_ID, RUN_NO, RECIPIENT, CHANNEL, NAME, ADDRESS, COMPANY, "
          "PROGRAM, USER_ID, SUBJECT, STAMP, STATUS) VALUES (?, ?, ?, 'MAIL', '张三', "
          "'user@example.com', 'DEMO', 'PXQR07', 'U01', 'Report PXQR07, job J: done (run 1)', "
          "'20240501080000', 'N')",
          {Variant("J" + std::to_string(round)), Variant(1), Variant("P" + std::to_string(i))});
  });
}

}  // namespace

int main() {
  try {
    pxq::testing::TempDir dir;
    appserver::testing::LoopbackSmtp smtp(dir / "smtp");
    smtp.SetMode("count");
    auto store = OpenSqliteStore(dir / "store.db");

    MailSettings mail;
    mail.server = "127.0.0.1";
    mail.port = smtp.Port();
    mail.security = "none";
    mail.from = "reports@example.com";
    SenderOptions options;
    options.keyDomain = "example.com";
    options.batch = 50;
    // A message as the sender makes it, for the baseline's mails.
    MailMessage sample{mail.from,
                       "",
                       "user@example.com",
                       "张三",
                       "报表 PXQR07 作业 J：已完成（第 1 次运行）",
                       "报表 PXQR07 作业 J：已完成（第 1 次运行）\n\n结果：已完成\n",
                       "J.0123456789abcdef01234567@example.com",
                       MailDate(0),
                       {}};
    const std::string direct = BuildMailMessage(sample);

    double sender = 1e100, baseline = 1e100;
    for (int round = 0; round < 3; ++round) {
      auto start = SteadyClock::now();
      SendDirectly(smtp.Port(), direct);
      baseline =
          std::min(baseline, std::chrono::duration<double>(SteadyClock::now() - start).count());

      FillRows(*store, round);
      SenderChannels channels;
      channels.mail = MakeMailChannel(mail);
      NotificationSender s(*store, options, std::move(channels));
      start = SteadyClock::now();
      const int sent = s.RunPass();
      sender = std::min(sender, std::chrono::duration<double>(SteadyClock::now() - start).count());
      if (sent != kMails) throw std::runtime_error("the sender sent " + std::to_string(sent));
    }
    if (smtp.Counted() != 6 * kMails)
      throw std::runtime_error("the server counted " + std::to_string(smtp.Counted()));
    const double ratio = sender / baseline;
    bench::PrintResult("N1", "1,000 mails by the notification sender (SQLite)",
                       bench::Fixed(sender * 1000) + " ms",
                       bench::Fixed(baseline * 1000) + " ms direct libcurl", ratio, "within 2x",
                       ratio <= 2.0, bench::Fixed(kMails / sender, 0) + " mails/s");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "notify_bench: %s\n", e.what());
    return 1;
  }
}
