/*
 * Runs a real AppServer on loopback against each store engine and drives it three ways: through
 * the dialog socket connection, through the automation client, and through raw sockets carrying
 * hand-built frames. ServerTest::Start builds one ServerContext per test on its first call, with a
 * stub authenticator and a fixed clock. Later calls reuse that context, so a server restarted on
 * the same port serves the same store. Server threads append log lines under a mutex, and Logged
 * searches them. The tests cover hellos and credentials, bad frames, answer limits, reconnects,
 * LogSafe, loopback detection and a fifty-client load whose results are checked against the store
 * row by row.
 */
#include "appserver/net/server.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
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
#include "platform/os/codepage.h"
#include "testing/testing.h"

namespace pxq::appserver {
namespace {

// Wraps the values in an array variant, the form every argument list and row key takes here.
Variant A(std::vector<Variant> v) { return Variant(VarArray::Of(std::move(v))); }

// Admits any user whose secret is "good", as that user of the company named.
SessionIdentity StubAuthenticate(const Credentials& c) {
  // Only the secret is checked: user and company pass into the identity unchanged, and the third
  // field is false for every session.
  if (c.secret != "good") throw AccessDenied("Wrong user or password");
  return {c.user, c.company, false};
}
// Credentials that StubAuthenticate admits, for the given user in company DEMO.
Credentials Good(const std::string& user) { return {user, "DEMO", "good"}; }

// The parameter is an engine name from testing::kEngines, passed to testing::FreshStore.
class ServerTest : public ::testing::TestWithParam<const char*> {
 protected:
  // Returns false, with skip_ holding the reason, when the engine's store cannot be made. Port 0
  // asks for any free port, and a restart passes the old port so existing clients find the server
  // again.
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
      // A fixed clock keeps whatever the service stamps independent of when the test runs.
      context->clock = [] { return std::string("20240501080000"); };
      context->authenticate = StubAuthenticate;
      context_ = context;
    }
    // Client calls made without explicit credentials, such as the dialog connection and the plain
    // ConnectAppServer calls below, are expected to open sessions with these.
    SetClientCredentials(Good("U01"));
    // The 4096-byte frame limit is what lets a small hand-made length prefix count as oversized.
    // The log callback runs on server threads, hence the lock.
    ServerOptions options{"127.0.0.1", port, 4096, [this](const std::string& line) {
                            std::lock_guard lock(logMutex_);
                            log_.push_back(line);
                          }};
    // Tests that need a lower answer limit set maxAnswerBytes_ before calling Start.
    options.maxAnswerBytes = maxAnswerBytes_;
    server_ = std::make_unique<AppServer>(context_, options);
    server_->Start();
    return true;
  }
  // Takes the lock because server threads may still be appending while the test reads.
  bool Logged(const std::string& part) {
    std::lock_guard lock(logMutex_);
    for (const auto& l : log_)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // A raw connection that sends `bytes` after `hello` and answers what comes back.
  std::string RawExchange(const std::string& bytes, std::optional<std::string> hello = {}) {
    // A plain socket, so bytes the client library would never produce reach the server unchanged.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(server_->Port()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    wire::Message greeting{wire::MessageKind::Hello, kReportCounterClass, Variant(), {}};
    greeting.credentials = Good("U01");
    // A caller-supplied hello replaces the default one, which lets a test send a bad hello or a
    // non-hello as the first frame.
    wire::SendAll(fd, hello ? *hello : wire::Frame(wire::EncodeMessage(greeting)));
    wire::SendAll(fd, bytes);
    std::string all;
    char buf[4096];
    // The loop ends only when the server closes the connection or recv fails, so every exchange
    // sent here must make the server close it.
    for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;)
      all.append(buf, static_cast<size_t>(n));
    close(fd);
    return all;
  }

  pxq::testing::TempDir dir_;
  std::string skip_;
  StoreConfig config_;
  std::shared_ptr<const ServerContext> context_;
  size_t maxAnswerBytes_ = wire::kDefaultMaxAnswerBytes;
  std::mutex logMutex_;
  std::vector<std::string> log_;
  // Declared after log_ and logMutex_ so that it is destroyed before them.
  std::unique_ptr<AppServer> server_;  // last: it logs into log_ until it stops
};

// Skips the test with the store's reason when the engine is unavailable; the do/while(false) makes
// the macro one statement.
#define START_OR_SKIP()      \
  do {                       \
    if (!Start()) {          \
      GTEST_SKIP() << skip_; \
    }                        \
  } while (false)

TEST_P(ServerTest, TheDialogsConnectionReachesTheServerAndSurvivesItsRestart) {
  START_OR_SKIP();
  // Routes the dialog's socket connection to the app server. It is reset with
  // SetSocketTransport({}) at the end so later tests are unaffected.
  RegisterAppServerTransport();
  dialog::TSocketConnection connection(nullptr);
  connection.SetAddress("localhost");
  connection.SetPort(server_->Port());
  connection.SetServerName(kReportCounterClass);
  connection.Open();
  const Variant server = connection.AppServer();
  // An empty text answer means the row was saved; the same check appears throughout.
  EXPECT_EQ(Call(server, "InsertConTable",
                 {A({Variant(u"远程"), Variant("U01"), Variant("20240501"), Variant("PXQR07"),
                     Variant("ed02.text;"), Variant(u"甲\r\n"), Variant(false)})}),
            Variant(u""));
  Call(server, "LoadTable", {A({Variant("U01"), Variant("PXQR07")})});
  const Variant packet = connection.FetchProvider("pvdConSave");
  // Element [1] of the packet holds the rows; in the single row, column 3 is the stored date text.
  ASSERT_EQ(packet.Array()[1].Array().Length(), 1);
  EXPECT_EQ(packet.Array()[1].Array()[0].Array()[3], Variant(u"20240501"));
  // The list leaves the memo texts out; they come by the row's key over the wire as well.
  EXPECT_EQ(packet.Array()[0].Array().Length(), 4);
  const Variant blobs =
      connection.FetchBlobs("pvdConSave", A({Variant(u"远程"), Variant("U01"), Variant("PXQR07")}));
  EXPECT_EQ(blobs.Array()[1].Array()[0], A({Variant(u"ed02.text;"), Variant(u"甲\r\n")}));
  // The list in packets: the session keeps where the last packet ended.
  Call(server, "InsertConTable",
       {A({Variant(u"A"), Variant("U01"), Variant("20240502"), Variant("PXQR07"),
           Variant("ed02.text;"), Variant(u"乙\r\n"), Variant(false)})});
  Call(server, "LoadTable", {A({Variant("U01"), Variant("PXQR07")})});
  // A packet size of 1 returns one row per fetch: row "A", then row "远程", then an empty packet,
  // which is compared as empty text.
  for (const char16_t* name : {u"A", u"远程", u""}) {
    const Variant next = connection.FetchProvider("pvdConSave", 1);
    const VarArray& rows = next.Array()[1].Array();
    EXPECT_EQ(rows.Length() ? rows[rows.Low()].Array()[0] : Variant(u""), Variant(name));
  }
  // By-reference arguments come back as the server left them.
  Args args = {Variant(u"PXQR07")};
  EXPECT_EQ(Invoke(server, "ErrorDescript", args), Variant(u""));

  const int port = server_->Port();
  server_.reset();  // the server goes away while the dialog is open
  try {
    // The call must fail, and its error must name the server's host and port.
    Call(server, "LoadTable", {A({Variant("U01"), Variant("PXQR07")})});
    FAIL() << "a call to a stopped server succeeded";
  } catch (const AutomationError& e) {
    EXPECT_NE(std::string(e.what()).find("Application server localhost:"), std::string::npos)
        << e.what();
  }
  // Same port and same context, so the dialog's existing connection must work again without being
  // reopened.
  ASSERT_TRUE(Start(port));
  EXPECT_EQ(
      Call(server, "DeleteConTable", {A({Variant(u"远程"), Variant("U01"), Variant("PXQR07")})}),
      Variant(u""));
  dialog::SetSocketTransport({});
}

TEST_P(ServerTest, BadFramesEndOnlyTheirOwnConnection) {
  START_OR_SKIP();
  // This session stays open while the raw connections fail, showing that only their own
  // connections end.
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
    // The failure frame sent to the client carries the same reason that is logged.
    EXPECT_NE(answer.find(c.logged), std::string::npos) << c.logged;  // the failure frame
    EXPECT_TRUE(Logged(c.logged)) << c.logged;
  }
  // A method's own error keeps the connection.
  EXPECT_THROW(
      Call(Variant(good), "QueryTable", {Variant("NOPE"), Variant("01"), Variant("DEMO"), A({})}),
      AutomationError);
  // 13 is the length of "Unknown query", so only the start of the stored error text is compared.
  EXPECT_EQ(Call(Variant(good), "ErrorDescript").Wide().substr(0, 13), u"Unknown query");
  // A hello naming any other class is refused.
  EXPECT_THROW(ConnectAppServer("127.0.0.1", server_->Port(), "Other.Class"), AutomationError);
}

// A session opens only with credentials the authenticator admits; the refusal says why and the
// connection is closed. Without an authenticator no session opens at all.
TEST_P(ServerTest, SessionsOpenOnlyWithCredentialsTheAuthenticatorAdmits) {
  START_OR_SKIP();
  // This frame serves both as the call sent after each hello and as a first frame that is not a
  // hello.
  const std::string call = wire::Frame(
      wire::EncodeMessage({wire::MessageKind::Call, "GetSysInfo", Variant(), {Variant("DEMO")}}));
  // A hello assembled from raw bytes with the class name and no credentials.
  const std::string anonymous = wire::Frame("\x92\x02" + std::string("\xBE") + kReportCounterClass);
  wire::Message wrong{wire::MessageKind::Hello, kReportCounterClass, Variant(), {}};
  wrong.credentials = {"U02", "DEMO", "bad"};
  struct Case {
    std::string hello;
    const char* reason;
  } cases[] = {
      {anonymous, "the hello carries no credentials"},
      {wire::Frame(wire::EncodeMessage(wrong)), "Wrong user or password"},
      {call, "the first frame is not a hello"},
  };
  for (const Case& c : cases) {
    const std::string answer = RawExchange(call, c.hello);
    EXPECT_NE(answer.find(c.reason), std::string::npos) << c.reason;
    // The call after a refused hello must get no answer, since no session was opened.
    EXPECT_EQ(answer.find("\x93\x00"), std::string::npos) << "a call was answered: " << c.reason;
  }
  try {
    ConnectAppServer("127.0.0.1", server_->Port(), kReportCounterClass, {"U01", "DEMO", "bad"});
    FAIL() << "wrong credentials opened a session";
  } catch (const AutomationError& e) {
    EXPECT_NE(std::string(e.what()).find("Wrong user or password"), std::string::npos) << e.what();
  }
  const Variant good(ConnectAppServer("127.0.0.1", server_->Port(), kReportCounterClass));
  EXPECT_EQ(Call(good, "ErrorDescript"), Variant(u""));

  // A copy of the context without an authenticator; such a server must refuse every hello.
  auto open = std::make_shared<ServerContext>(*context_);
  open->authenticate = nullptr;
  AppServer closed(open, {"127.0.0.1", 0, 4096, {}});
  closed.Start();
  try {
    ConnectAppServer("127.0.0.1", closed.Port(), kReportCounterClass);
    FAIL() << "a server without an authenticator opened a session";
  } catch (const AutomationError& e) {
    EXPECT_NE(std::string(e.what()).find("no authentication is configured"), std::string::npos)
        << e.what();
  }
}

// The server never sends an answer the client cannot take: a larger one becomes a failure that
// says so and the connection stays. A connection lost and made again gives the new session the
// list selection of the old one, and a list read in packets fails loudly instead of starting over.
TEST_P(ServerTest, LargeAnswersAreRefusedAndAReconnectedSessionKeepsItsSelection) {
  // The limit must be set before Start. Thirty rows with names above 100 characters push the full
  // list over 2000 bytes, while three rows fit.
  maxAnswerBytes_ = 2000;
  START_OR_SKIP();
  const Variant client(ConnectAppServer("127.0.0.1", server_->Port(), kReportCounterClass));
  const std::u16string longName(100, u'n');
  for (int i = 0; i < 30; ++i)
    Call(client, "InsertConTable",
         {A({Variant(longName + os::Utf8ToWide(std::to_string(i))), Variant("U01"),
             Variant("20240501"), Variant("PXQR07"), Variant("ed02.text;"), Variant("v"),
             Variant(false)})});
  Call(client, "LoadTable", {A({Variant("U01"), Variant("PXQR07")})});
  try {
    Call(client, "AS_GetRecords", {Variant("pvdConSave")});
    FAIL() << "an answer above the limit was sent";
  } catch (const AutomationError& e) {
    EXPECT_NE(std::string(e.what()).find("exceeds the limit of 2000"), std::string::npos)
        << e.what();
  }
  // In packets it fits.
  EXPECT_EQ(Call(client, "AS_GetRecords", {Variant("pvdConSave"), Variant(3)})
                .Array()[1]
                .Array()
                .Length(),
            3);
  // Loads the list again so that a fresh selection exists when the server goes away.
  Call(client, "LoadTable", {A({Variant("U01"), Variant("PXQR07")})});

  const int port = server_->Port();
  // ASSERT_TRUE inside the lambda returns only from the lambda, not from the test, when the
  // restart fails.
  auto restart = [&] {
    server_.reset();
    EXPECT_THROW(Call(client, "ErrorDescript"), AutomationError);  // the connection is lost
    ASSERT_TRUE(Start(port));
  };
  // The reconnected session rebuilt the selection, so the first packet begins at the list's first
  // row.
  restart();
  // The selection was made again: the packets start at the list's beginning.
  const Variant first = Call(client, "AS_GetRecords", {Variant("pvdConSave"), Variant(1)});
  EXPECT_EQ(first.Array()[1].Array()[0].Array()[0], Variant(longName + u"0"));
  EXPECT_EQ(Call(client, "AS_GetRecords", {Variant("pvdConSave"), Variant(2)})
                .Array()[1]
                .Array()
                .Length(),
            2);
  // This restart comes in the middle of a packet read, so continuing the read must fail instead of
  // silently starting over.
  restart();
  try {
    Call(client, "AS_GetRecords", {Variant("pvdConSave"), Variant(2)});
    FAIL() << "a list read in packets went on after a reconnect";
  } catch (const AutomationError& e) {
    EXPECT_NE(std::string(e.what()).find("load the list again"), std::string::npos) << e.what();
  }
  // Loading the list again makes packet reads work once more.
  Call(client, "LoadTable", {A({Variant("U01"), Variant("PXQR07")})});
  EXPECT_EQ(Call(client, "AS_GetRecords", {Variant("pvdConSave"), Variant(2)})
                .Array()[1]
                .Array()
                .Length(),
            2);
}

TEST(LogSafeTest, EscapesControlCharactersAndCutsLongTexts) {
  EXPECT_EQ(LogSafe("Load\r\n2026-01-01 forged\x1B[31m\\"),
            "Load\\r\\n2026-01-01 forged\\x1B[31m\\\\");
  // 8 << 20 is 8388608 bytes; the first 512 are kept, followed by the original length.
  const std::string cut = LogSafe(std::string(8 << 20, 'x'));
  EXPECT_EQ(cut, std::string(512, 'x') + "... (8388608 bytes)");
  EXPECT_TRUE(IsLoopbackAddress("127.0.0.1"));
  EXPECT_TRUE(IsLoopbackAddress("::1"));
  // The any-address is not loopback, so Start would demand a certificate to listen on it.
  EXPECT_FALSE(IsLoopbackAddress("0.0.0.0"));
  EXPECT_FALSE(IsLoopbackAddress("192.168.1.5"));
}

// Fifty clients at once for a bounded time (PXQ_LOAD_SECONDS, 2 by default; longer runs outside
// the test command), each saving, renaming and deleting its schemes and registering jobs, and
// keeping what it expects; afterwards every row is checked. The figure is printed.
TEST_P(ServerTest, FiftyClientsSavingSchemesAndRegisteringJobsLoseNothing) {
  START_OR_SKIP();
  constexpr int kClients = 50;
  // A missing, zero, negative or unparsable value leaves the default of 2 seconds, because atoi
  // returns 0 for text it cannot read.
  const char* seconds = std::getenv("PXQ_LOAD_SECONDS");
  const auto deadline =
      std::chrono::steady_clock::now() +
      std::chrono::seconds(seconds && std::atoi(seconds) > 0 ? std::atoi(seconds) : 2);
  struct Client {
    // Sorted by name, so begin() is the smallest name, the one renamed, and prev(end()) the
    // largest, the one deleted.
    std::map<std::u16string, std::string> schemes;  // name -> values, as the client left them
    std::vector<std::string> jobs;
    int operations = 0, errors = 0;
    std::string firstError;
  };
  std::vector<Client> results(kClients);
  {
    // The clients' users have a right to the report, so they may register its jobs.
    auto store = OpenStore(config_);
    for (int c = 0; c < kClients; ++c)
      store->Execute("INSERT INTO RIGHTS (USER_ID, PROGRAM) VALUES (?, 'PXQR07')",
                     {Variant("C" + std::to_string(c))});
  }
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    // Each thread writes only its own slot in results, and the slots are read only after every
    // join, so no lock is needed.
    clients.emplace_back([&, c] {
      Client& me = results[static_cast<size_t>(c)];
      const std::string user = "C" + std::to_string(c);
      // Every failure is counted, but only the first one's text is kept.
      const auto failed = [&](const std::string& what) {
        if (me.errors++ == 0) me.firstError = what;
      };
      try {
        const Variant server(
            ConnectAppServer("127.0.0.1", server_->Port(), kReportCounterClass, Good(user)));
        testing::PackageSpec spec;
        spec.user = user;
        const auto key = [&](const std::u16string& name) {
          return A({Variant(name), Variant(user), Variant("PXQR07")});
        };
        for (int i = 0; std::chrono::steady_clock::now() < deadline; ++i, ++me.operations) {
          const std::u16string name = u"方案" + os::Utf8ToWide(std::to_string(i));
          // Steps cycle through save, rename, job and delete by i % 4, and saves are forced while
          // fewer than two schemes are held. For example, i=0 and i=1 save, i=2 registers a job,
          // i=3 deletes the largest name and i=4 saves again.
          if (i % 4 == 0 || me.schemes.size() < 2) {
            const std::string values = user + "/" + std::to_string(i) + "\r\n";
            const Variant answer =
                Call(server, "InsertConTable",
                     {A({Variant(name), Variant(user), Variant("20240501"), Variant("PXQR07"),
                         Variant("ed02.text;"), Variant(values), Variant(false)})});
            if (answer == Variant(u""))
              me.schemes[name] = values;
            else
              failed("save: " + answer.ToAnsi());
          } else if (i % 4 == 1) {
            const auto oldest = me.schemes.begin();
            const Variant answer =
                Call(server, "ChangeConName", {key(oldest->first), key(u"改" + name)});
            if (answer == Variant(u"")) {
              me.schemes[u"改" + name] = oldest->second;
              me.schemes.erase(oldest);
            } else {
              failed("rename: " + answer.ToAnsi());
            }
          } else if (i % 4 == 2) {
            const std::string job = Text(Call(server, "Request", {testing::MakePackage(spec)}));
            // A reply longer than five characters is taken as a job text; anything shorter counts
            // as a failure.
            if (job.size() > 5)
              me.jobs.push_back(job);
            else
              failed("job: " + job);
          } else {
            const auto last = std::prev(me.schemes.end());
            const Variant answer = Call(server, "DeleteConTable", {key(last->first)});
            if (answer == Variant(u""))
              me.schemes.erase(last);
            else
              failed("delete: " + answer.ToAnsi());
          }
        }
      } catch (const std::exception& e) {
        failed(e.what());
      }
    });
  }
  for (auto& t : clients) t.join();

  int operations = 0, errors = 0;
  size_t rowsChecked = 0;
  auto store = OpenStore(config_);
  std::set<std::string> seen;
  for (int c = 0; c < kClients; ++c) {
    const Client& me = results[static_cast<size_t>(c)];
    const std::string user = "C" + std::to_string(c);
    SCOPED_TRACE(user);
    operations += me.operations;
    errors += me.errors;
    EXPECT_EQ(me.errors, 0) << me.firstError;
    EXPECT_GT(me.operations, 0);
    std::map<std::string, std::string> expected, stored;
    // Names are compared as UTF-8 because the store's rows are read back as text.
    for (const auto& [name, values] : me.schemes) expected[os::WideToUtf8(name)] = values;
    // Column 0 is the scheme name, column 1 the creator and column 4 the saved values.
    for (const Row& row : LoadSchemes(*store, user, "PXQR07")) {
      stored[Text(row[0])] = Text(row[4]);
      EXPECT_EQ(Text(row[1]), user);
      ++rowsChecked;
    }
    EXPECT_EQ(stored, expected);
    for (const std::string& job : me.jobs) {
      // A job text must not be given to two clients, or twice to the same client.
      EXPECT_TRUE(seen.insert(job).second) << "job text given twice: " << job;
      const auto info = FindJob(*store, job);
      ASSERT_TRUE(info) << job;
      EXPECT_EQ(info->user, user);
      EXPECT_EQ(info->status, "W");
      ++rowsChecked;
    }
  }
  // No row beyond the clients' own.
  EXPECT_EQ(Int(store->Query("SELECT COUNT(*) FROM CONSAVE WHERE CREATOR LIKE 'C%'").at(0).at(0)) +
                Int(store->Query("SELECT COUNT(*) FROM JOBS WHERE USER_ID LIKE 'C%'").at(0).at(0)),
            static_cast<int64_t>(rowsChecked));
  // The integrity check runs only on the sqlite engine.
  if (std::string(store->Engine()) == "sqlite") {
    EXPECT_EQ(Text(store->Query("PRAGMA integrity_check").at(0).at(0)), "ok");
  }
  std::printf("load (%s): %d clients, %d operations, %d errors, %zu rows checked\n",
              store->Engine(), kClients, operations, errors, rowsChecked);
  RecordProperty("operations", operations);
  RecordProperty("errors", errors);
  RecordProperty("rowsChecked", static_cast<int>(rowsChecked));
}

// Each engine becomes its own instance, named after its parameter.
INSTANTIATE_TEST_SUITE_P(Engines, ServerTest, ::testing::ValuesIn(testing::kEngines),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace pxq::appserver
