#include "appserver/net/server.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "appserver/net/client.h"
#include "appserver/net/transport.h"
#include "appserver/service/jobs.h"
#include "appserver/service/schemes.h"
#include "appserver/testing/packages.h"
#include "appserver/testing/test_stores.h"
#include "appserver/wire/codec.h"
#include "lib/dialog/socket_connection.h"
#include "testing/testing.h"

namespace pxq::appserver {
namespace {

Variant A(std::vector<Variant> v) { return Variant(VarArray::Of(std::move(v))); }

class ServerTest : public ::testing::TestWithParam<const char*> {
 protected:
  bool Start(int port = 0) {
    if (!context_) {
      std::string skip;
      auto config = testing::FreshStore(GetParam(), dir_.path(), skip);
      if (!config) {
        skip_ = skip;
        return false;
      }
      config_ = *config;
      OpenStore(config_);
      auto context = std::make_shared<ServerContext>();
      context->openStore = MakeStoreFactory(config_);
      context->clock = [] { return std::string("20240501080000"); };
      context_ = context;
    }
    ServerOptions options{"127.0.0.1", port, 4096, [this](const std::string& line) {
                            std::lock_guard lock(logMutex_);
                            log_.push_back(line);
                          }};
    server_ = std::make_unique<AppServer>(context_, options);
    server_->Start();
    return true;
  }
  bool Logged(const std::string& part) {
    std::lock_guard lock(logMutex_);
    for (const auto& l : log_)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // A raw connection that sends `bytes` after a proper hello and answers what comes back.
  std::string RawExchange(const std::string& bytes) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(server_->Port()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    wire::SendAll(fd, wire::Frame(wire::EncodeMessage(
                          {wire::MessageKind::Hello, kReportCounterClass, Variant(), {}})));
    wire::SendAll(fd, bytes);
    std::string all;
    char buf[4096];
    for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;)
      all.append(buf, static_cast<size_t>(n));
    close(fd);
    return all;
  }

  pxq::testing::TempDir dir_;
  std::string skip_;
  StoreConfig config_;
  std::shared_ptr<const ServerContext> context_;
  std::unique_ptr<AppServer> server_;
  std::mutex logMutex_;
  std::vector<std::string> log_;
};

#define START_OR_SKIP()      \
  do {                       \
    if (!Start()) {          \
      GTEST_SKIP() << skip_; \
    }                        \
  } while (false)

TEST_P(ServerTest, TheDialogsConnectionReachesTheServerAndSurvivesItsRestart) {
  START_OR_SKIP();
  RegisterAppServerTransport();
  dialog::TSocketConnection connection(nullptr);
  connection.SetAddress("localhost");
  connection.SetPort(server_->Port());
  connection.SetServerName(kReportCounterClass);
  connection.Open();
  const Variant server = connection.AppServer();
  EXPECT_EQ(Call(server, "InsertConTable",
                 {A({Variant(u"远程"), Variant("U01"), Variant("20240501"), Variant("PXQR07"),
                     Variant("ed02.text;"), Variant(u"甲\r\n"), Variant(false)})}),
            Variant(u""));
  Call(server, "LoadTable", {A({Variant("U01"), Variant("PXQR07")})});
  const Variant packet = connection.FetchProvider("pvdConSave");
  ASSERT_EQ(packet.Array()[1].Array().Length(), 1);
  EXPECT_EQ(packet.Array()[1].Array()[0].Array()[4], Variant(u"甲\r\n"));
  // By-reference arguments come back as the server left them.
  Args args = {Variant(u"PXQR07")};
  EXPECT_EQ(Invoke(server, "ErrorDescript", args), Variant(u""));

  const int port = server_->Port();
  server_.reset();  // the server goes away while the dialog is open
  try {
    Call(server, "LoadTable", {A({Variant("U01"), Variant("PXQR07")})});
    FAIL() << "a call to a stopped server succeeded";
  } catch (const AutomationError& e) {
    EXPECT_NE(std::string(e.what()).find("Application server localhost:"), std::string::npos)
        << e.what();
  }
  ASSERT_TRUE(Start(port));
  EXPECT_EQ(
      Call(server, "DeleteConTable", {A({Variant(u"远程"), Variant("U01"), Variant("PXQR07")})}),
      Variant(u""));
  dialog::SetSocketTransport({});
}

TEST_P(ServerTest, BadFramesEndOnlyTheirOwnConnection) {
  START_OR_SKIP();
  const AutoRef good = ConnectAppServer("127.0.0.1", server_->Port(), kReportCounterClass);
  struct Case {
    std::string bytes;
    const char* logged;
  } cases[] = {
      {std::string("\x00\x00\x20\x00", 4), "exceeds the limit"},
      {wire::Frame("\xC1\xC1"), "Malformed"},
      {wire::Frame(wire::EncodeMessage({wire::MessageKind::Call, "FormatDisk", Variant(), {}})),
       "unknown method \"FormatDisk\""},
  };
  for (const Case& c : cases) {
    const std::string answer = RawExchange(c.bytes);
    EXPECT_NE(answer.find(c.logged), std::string::npos) << c.logged;  // the failure frame
    EXPECT_TRUE(Logged(c.logged)) << c.logged;
  }
  // A method's own error keeps the connection.
  EXPECT_THROW(
      Call(Variant(good), "QueryTable", {Variant("NOPE"), Variant("01"), Variant("D"), A({})}),
      AutomationError);
  EXPECT_EQ(Call(Variant(good), "ErrorDescript").Wide().substr(0, 13), u"Unknown query");
  EXPECT_THROW(ConnectAppServer("127.0.0.1", server_->Port(), "Other.Class"), AutomationError);
}

TEST_P(ServerTest, FiftyClientsSavingSchemesAndRegisteringJobsLoseNothing) {
  START_OR_SKIP();
  constexpr int kClients = 50, kSchemes = 8, kJobs = 4;
  std::vector<std::thread> clients;
  std::vector<std::vector<std::string>> jobs(kClients);
  std::atomic<int> failures{0};
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      try {
        const Variant server(ConnectAppServer("127.0.0.1", server_->Port(), kReportCounterClass));
        const std::string user = "C" + std::to_string(c);
        for (int s = 0; s < kSchemes; ++s) {
          const Variant answer =
              Call(server, "InsertConTable",
                   {A({Variant(u"方案" + std::u16string(1, static_cast<char16_t>(u'0' + s))),
                       Variant(user), Variant("20240501"), Variant("PXQR07"), Variant("ed02.text;"),
                       Variant(user + "/" + std::to_string(s) + "\r\n"), Variant(false)})});
          if (answer != Variant(u"")) ++failures;
        }
        testing::PackageSpec spec;
        spec.user = user;
        for (int j = 0; j < kJobs; ++j)
          jobs[static_cast<size_t>(c)].push_back(
              Text(Call(server, "Request", {testing::MakePackage(spec)})));
      } catch (const std::exception&) {
        ++failures;
      }
    });
  }
  for (auto& t : clients) t.join();
  EXPECT_EQ(failures, 0);
  auto store = OpenStore(config_);
  std::set<std::string> seen;
  for (int c = 0; c < kClients; ++c) {
    const std::string user = "C" + std::to_string(c);
    const Rows rows = LoadSchemes(*store, user, "PXQR07");
    ASSERT_EQ(rows.size(), static_cast<size_t>(kSchemes)) << user;
    for (int s = 0; s < kSchemes; ++s)
      EXPECT_EQ(Text(rows[static_cast<size_t>(s)][4]), user + "/" + std::to_string(s) + "\r\n");
    for (const std::string& job : jobs[static_cast<size_t>(c)]) {
      EXPECT_TRUE(seen.insert(job).second) << "job text given twice: " << job;
      const auto info = FindJob(*store, job);
      ASSERT_TRUE(info) << job;
      EXPECT_EQ(info->user, user);
    }
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(kClients * kJobs));
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerTest, ::testing::ValuesIn(testing::kEngines),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace pxq::appserver
