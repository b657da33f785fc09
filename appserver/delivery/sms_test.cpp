// The SMS gateway against a loopback HTTP server (cpp-httplib): the request as the templates
// shape it, the request key, and the faults of a gateway.
#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <mutex>
#include <thread>

#include "appserver/delivery/sender.h"
#include "appserver/service/notifications.h"
#include "appserver/store/job_table.h"
#include "appserver/testing/test_stores.h"
#include "testing/testing.h"

namespace pxq::appserver {
namespace {

// A gateway that remembers every request; an answer status of 0 makes it wait longer than the
// sender's time-out.
class Gateway {
 public:
  // Registers one handler for both GET and POST on /send and binds to a free loopback port before
  // the listening thread starts, so Port() is known at once; the constructor then waits until the
  // server reports running before a test can send to it.
  Gateway() {
    auto handle = [this](const httplib::Request& q, httplib::Response& a) {
      int status;
      {
        std::lock_guard lock(mutex_);
        // The request is recorded and the answer status read under one lock, so a test that calls
        // Answer and then runs the sender always sees that status applied.
        requests_.push_back({q.method, q.target, q.body, q.get_header_value("Idempotency-Key")});
        status = status_;
      }
      // Status 0 sleeps 2500 ms, longer than the 1 s timeoutSeconds the test sets, then answers
      // 200 too late; the sleep is outside the lock so Requests and Answer are not held up
      // meanwhile.
      if (status == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2500));
      a.status = status == 0 ? 200 : status;
      a.set_content("{}", "application/json");
    };
    server_.Get("/send", handle);
    server_.Post("/send", handle);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // stop() must come before join(), since listen_after_bind blocks the thread until the server is
  // stopped.
  ~Gateway() {
    server_.stop();
    thread_.join();
  }
  struct Request {
    std::string method, target, body, key;
  };
  std::vector<Request> Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  void Answer(int status) {
    std::lock_guard lock(mutex_);
    status_ = status;
  }
  int Port() const { return port_; }

 private:
  httplib::Server server_;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<Request> requests_;
  int status_ = 200;
  int port_ = 0;
};

class SmsTest : public ::testing::TestWithParam<const char*> {
 protected:
  // Inserts one job due now whose single notify recipient has `mobile` placed raw into the XML
  // attribute, then records its notification; Status() relies on this leaving exactly one
  // NOTIFICATIONS row.
  void Job(const std::string& mobile) {
    NewJob j;
    j.program = "PXQR07";
    j.company = "DEMO";
    j.user = "U01";
    j.created = j.due = now_;
    j.notifyXml = R"(<Root><R1 ID="U01" Mob=")" + mobile + R"(" Msg="NYN"/></Root>)";
    job_ = InsertJob(*store_, j);
    RecordNotifications(*store_, job_, 1, true, {}, {}, now_);
  }
  // Fixes the clock at now_, drops the retry pause and allows two attempts, so a failing send is N
  // with 1 attempt after one pass and F with 2 after the next; afterSend lets a test interrupt
  // right after a send.
  int Run(const SmsSettings& sms, const std::function<void(const std::string&)>& afterSend = {}) {
    SenderOptions o;
    o.clock = [this] { return now_; };
    o.retryPauseSeconds = 0;
    o.maxAttempts = 2;
    o.language = Language::Eng;
    o.afterSend = afterSend;
    SenderChannels c;
    c.sms = MakeSmsChannel(sms);
    return NotificationSender(*store_, o, std::move(c)).RunPass();
  }
  Row Status() {
    return store_->Query("SELECT STATUS, ATTEMPTS, REASON, SEND_KEY FROM NOTIFICATIONS").at(0);
  }
  pxq::testing::TempDir dir_;
  std::unique_ptr<Store> store_;
  std::string now_ = "20240501090000", job_;
  Gateway gateway_;
};

TEST_P(SmsTest, TheGatewayGetsTheNumberTheTextAndTheKeyOnceAndFaultsEndInFailed) {
  PXQ_FRESH_STORE(config, GetParam(), dir_.path());
  store_ = OpenStore(config);
  const std::string base = "http://127.0.0.1:" + std::to_string(gateway_.Port());
  SmsSettings get;
  get.url = base + "/send?to={mobile}&text={text}";
  get.timeoutSeconds = 1;
  // The plus sign and space test the encoding of the query: "+86 13800000000" must arrive as
  // %2B86%2013800000000.
  Job("+86 13800000000");
  EXPECT_EQ(Run(get), 1);
  auto requests = gateway_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/send?to=%2B86%2013800000000&text=Report%20PXQR07%2C%20job%20" +
                                    job_ + "%3A%20done%20%28run%201%29");
  EXPECT_EQ(requests[0].key, Text(Status()[3]));
  EXPECT_EQ(Text(Status()[0]), "Y");

  // POST with a JSON body; a sender stopped before recording: sent again with the same key.
  SmsSettings post = get;
  post.method = "POST";
  post.url = base + "/send";
  post.contentType = "application/json";
  // The doubled braces come out as single literal braces, as the expected body shows, while
  // {mobile}, {text} and {key} are filled in.
  post.body = R"({{"to":"{mobile}","text":"{text}","key":"{key}"}})";
  store_->Execute("DELETE FROM NOTIFICATIONS");
  // The XML entity decodes to 138"00, whose quote the JSON body must then escape as 138\"00.
  Job("138&quot;00");
  struct Stopped {};
  // The hook throws after the gateway has the request but before the send is recorded, so the next
  // pass sends again; requests[1] and requests[2] must carry the same key.
  EXPECT_THROW(Run(post, [](const std::string&) { throw Stopped{}; }), Stopped);
  now_ = AddSeconds(now_, 600);
  EXPECT_EQ(Run(post), 1);
  requests = gateway_.Requests();
  // Three in all: one from the GET pass and two from the two POST passes.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1].key, requests[2].key);
  const std::string body = "{\"to\":\"138\\\"00\",\"text\":\"Report PXQR07, job " + job_ +
                           ": done (run 1)\",\"key\":\"" + requests[2].key + "\"}";
  EXPECT_EQ(requests[2].body, body);
  EXPECT_EQ(Text(Status()[0]), "Y");

  // An error answer, a gateway that does not answer in time, one that is down.
  const struct {
    int status;
    std::string url, reason;
  } faults[] = {
      {503, get.url, "HTTP 503"},
      {0, get.url, "Timeout"},
      {200,
       "http://127.0.0.1:" + std::to_string(pxq::testing::FreeLoopbackPort()) + "/send?to={mobile}",
       "connect"}};
  // The third fault points at a free port where nothing listens, so the connection itself fails
  // and its 200 is never used; each fault must give N1 after one pass and F2 after two, with the
  // reason text kept.
  for (const auto& f : faults) {
    SCOPED_TRACE(f.reason);
    store_->Execute("DELETE FROM NOTIFICATIONS");
    Job("13800000000");
    gateway_.Answer(f.status);
    SmsSettings s = get;
    s.url = f.url;
    Run(s);
    EXPECT_EQ(Text(Status()[0]) + std::to_string(Int(Status()[1])), "N1");
    Run(s);
    const Row r = Status();
    EXPECT_EQ(Text(r[0]) + std::to_string(Int(r[1])), "F2");
    EXPECT_NE(Text(r[2]).find(f.reason), std::string::npos) << Text(r[2]);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, SmsTest, ::testing::ValuesIn(testing::kEngines));

}  // namespace
}  // namespace pxq::appserver
