// A client whose list names several application servers: when the one in use stops, the call
// that finds it gone fails with a clear error and the next call succeeds on the next server,
// signed in again with the same credentials; with every server down the error names each.
#include <gtest/gtest.h>

#include <mutex>

#include "appserver/net/client.h"
#include "appserver/net/server.h"
#include "appserver/service/report_counter.h"
#include "testing/testing.h"

namespace pxq::appserver {
namespace {

// Accepts any user and company whose secret is "good" and answers an identity with that same user
// and company; any other secret throws AccessDenied, whose text the last test expects to reach the
// client unchanged.
SessionIdentity Authenticate(const Credentials& c) {
  if (c.secret != "good") throw AccessDenied("Wrong user or password");
  return {c.user, c.company, false};
}

// Two servers share one context and so one store factory. A session signed in on either server
// works on the same data, which lets the second server take over.
class FailoverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StoreConfig config{"sqlite", dir_.path() / "store.db", ""};
    OpenStore(config);
    auto context = std::make_shared<ServerContext>();
    context->openStore = MakeStoreFactory(config);
    context->authenticate = Authenticate;
    for (auto& server : servers_) {
      // Port 0 lets the system pick a free port, so List and Name read each server's actual port
      // back rather than using fixed numbers.
      server = std::make_unique<AppServer>(context, ServerOptions("127.0.0.1", 0));
      server->Start();
    }
    // The observer collects each takeover message the client reports. told_ is filled and read
    // under mutex_, so a report made on another thread does not race with Told.
    SetFailoverObserver([this](const std::string& line) {
      std::lock_guard lock(mutex_);
      told_.push_back(line);
    });
  }
  // The observer lambda captures this, so it is cleared here; otherwise a later report would reach
  // a destroyed fixture.
  void TearDown() override { SetFailoverObserver(nullptr); }
  // Server 0 comes first, and the tests expect a fresh client to settle on it while it runs.
  std::vector<ServerAddress> List() const {
    return {{"127.0.0.1", servers_[0]->Port()}, {"127.0.0.1", servers_[1]->Port()}};
  }
  // Gives the "address:port" text that ConnectedServer answers and that the error and observer
  // messages embed.
  std::string Name(int i) const { return "127.0.0.1:" + std::to_string(servers_[i]->Port()); }
  // Answers a copy taken under the lock, so callers can index it while reports keep arriving.
  std::vector<std::string> Told() {
    std::lock_guard lock(mutex_);
    return told_;
  }

  pxq::testing::TempDir dir_;
  std::unique_ptr<AppServer> servers_[2];
  std::mutex mutex_;
  std::vector<std::string> told_;
};

// RecentJobs needs a signed-in session: an answer shows that the session has its user.
Variant Jobs(const AutoRef& server) { return Call(Variant(server), "RecentJobs", {}); }

// The call that finds server 0 stopped must fail rather than be retried silently; only the call
// after it moves to server 1. RecentJobs succeeding there shows the session was signed in again.
TEST_F(FailoverTest, TheNextServerTakesOverWithTheSessionRestored) {
  const AutoRef client =
      ConnectAppServer(List(), kReportCounterClass, Credentials{"U01", "DEMO", "good"});
  EXPECT_EQ(ConnectedServer(client), Name(0));
  EXPECT_NO_THROW(Jobs(client));
  EXPECT_TRUE(Told().empty());

  servers_[0]->Stop();
  try {
    Jobs(client);
    ADD_FAILURE() << "a call on a stopped server was answered";
  } catch (const AutomationError& e) {
    EXPECT_NE(std::string(e.what()).find("Application server " + Name(0)), std::string::npos)
        << e.what();
  }
  EXPECT_NO_THROW(Jobs(client));
  EXPECT_EQ(ConnectedServer(client), Name(1));
  // Exactly one takeover is reported, even though several calls were made.
  ASSERT_EQ(Told().size(), 1u);
  // rfind with position 0 is a starts-with check, so the message may carry more detail after the
  // named reason.
  EXPECT_EQ(Told()[0].rfind("Application server " + Name(1) + " took over: Application server " +
                                Name(0) + " not connected",
                            0),
            0u)
      << Told()[0];

  // A new connection passes over the stopped server too.
  const AutoRef second =
      ConnectAppServer(List(), kReportCounterClass, Credentials{"U01", "DEMO", "good"});
  // Server 0 is still first in the list, so this shows a new connection skips a server that does
  // not answer.
  EXPECT_EQ(ConnectedServer(second), Name(1));
}

// Both servers are stopped before connecting. The message starts with server 0's failure and lists
// server 1's after "; ". No takeover is reported, because no server ever served.
TEST_F(FailoverTest, WithEveryServerDownTheErrorNamesEach) {
  const std::vector<ServerAddress> list = List();
  for (auto& server : servers_) server->Stop();
  try {
    ConnectAppServer(list, kReportCounterClass, Credentials{"U01", "DEMO", "good"});
    ADD_FAILURE() << "connected with every server down";
  } catch (const AutomationError& e) {
    const std::string text = e.what();
    EXPECT_EQ(text.rfind("No application server can be reached: Application server " + Name(0) +
                             " not connected",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("; Application server " + Name(1) + " not connected"), std::string::npos)
        << text;
  }
  EXPECT_TRUE(Told().empty());
}

// A refusal by a live server is final: its reason is the whole message, and the empty observer
// list shows server 1 was never tried.
TEST_F(FailoverTest, ARefusedLoginIsNotTriedOnTheNextServer) {
  try {
    ConnectAppServer(List(), kReportCounterClass, Credentials{"U01", "DEMO", "wrong"});
    ADD_FAILURE() << "a wrong password was accepted";
  } catch (const AutomationError& e) {
    EXPECT_EQ(std::string(e.what()), "Application server " + Name(0) + " refused the session for " +
                                         kReportCounterClass + ": Wrong user or password");
  }
  EXPECT_TRUE(Told().empty());
}

}  // namespace
}  // namespace pxq::appserver
