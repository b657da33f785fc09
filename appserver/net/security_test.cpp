// What the server exposes: it listens on loopback unless the installation names another
// address, which it does only with TLS; TLS clients accept only a certificate of their
// authority for the address they connect to; its query operation runs no statement made of its
// arguments.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "appserver/net/client.h"
#include "appserver/net/server.h"
#include "appserver/server/settings.h"
#include "appserver/store/seed.h"
#include "appserver/testing/certificates.h"
#include "testing/testing.h"

namespace pxq::appserver {
namespace {

// This machine's IPv4 addresses other than loopback.
std::vector<in_addr> OtherAddresses() {
  std::vector<in_addr> found;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return found;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    const in_addr a = reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr;
    if ((ntohl(a.s_addr) >> 24) != 127) found.push_back(a);
  }
  freeifaddrs(list);
  return found;
}

bool Reachable(in_addr address, int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr = address;
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(fd);
  return ok;
}

class ServerSecurity : public ::testing::Test {
 protected:
  void SetUp() override {
    config_.file = dir_ / "store.db";
    auto store = OpenStore(config_);
    DemoOptions demo;
    demo.planLines = 20;
    demo.items = 5;
    SeedDemo(*store, demo);
    auto context = std::make_shared<ServerContext>();
    context->openStore = MakeStoreFactory(config_);
    context->authenticate = [](const Credentials& c) {
      if (c.secret != "good") throw AccessDenied("Wrong user or password");
      return SessionIdentity{c.user, c.company, false};
    };
    context_ = context;
    SetClientCredentials({"U01", "DEMO", "good"});
    SetClientCaFile("");
  }
  void TearDown() override { SetClientCaFile(std::nullopt); }
  // Every row of the tables the query operation reads, and of the jobs.
  std::string Dump() {
    auto store = OpenStore(config_);
    std::string all;
    for (const char* table : {"ADMMB", "INVMB", "CMSMK", "LRPLA", "PURMA", "JOBS", "CONSAVE"}) {
      for (const Row& row : store->Query(std::string("SELECT * FROM ") + table)) {
        all += table;
        for (const Variant& v : row) all += "|" + Text(v);
        all += "\n";
      }
    }
    return all;
  }

  pxq::testing::TempDir dir_;
  StoreConfig config_;
  std::shared_ptr<const ServerContext> context_;
};

TEST_F(ServerSecurity, ListensOnLoopbackUnlessTheInstallationNamesAnotherAddress) {
  pxq::testing::ScopedEnv registry("PXQ_REGISTRY_ROOT", (dir_ / "registry").string());
  pxq::testing::WriteRegistryKey(dir_ / "registry", "Software\\NTQ\\Corvane",
                                 "ServerPath=" + (dir_ / "install").string() + "\n");
  struct Case {
    const char* profile;
    const char* address;
  } cases[] = {
      {"[AppServer]\nListenPort=0\n", "127.0.0.1"},
      {"[AppServer]\nListenAddress=0.0.0.0\n", "0.0.0.0"},
  };
  for (const Case& c : cases) {
    pxq::testing::WriteFile(dir_ / "install" / "CorvaneS.ini", c.profile);
    EXPECT_EQ(ReadServerSettings().listenAddress, c.address);
  }

  ServerOptions options;
  options.port = 0;
  AppServer server(context_, options);
  server.Start();
  in_addr loopback{htonl(INADDR_LOOPBACK)};
  EXPECT_TRUE(Reachable(loopback, server.Port()));
  // Every address needs TLS; with it the same server is reachable on the others too.
  options.address = "0.0.0.0";
  try {
    AppServer(context_, options).Start();
    FAIL() << "listened on every address without TLS";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("without TLS"), std::string::npos) << e.what();
  }
  const auto files = testing::MakeTestCertificates(dir_ / "tls");
  options.certificateFile = files.certificate.string();
  options.privateKeyFile = files.key.string();
  AppServer everywhere(context_, options);
  everywhere.Start();
  for (const in_addr& other : OtherAddresses()) {
    SCOPED_TRACE(inet_ntoa(other));
    EXPECT_FALSE(Reachable(other, server.Port()));
    EXPECT_TRUE(Reachable(other, everywhere.Port()));
  }
}

// With a certificate the link is TLS: a client of the server's authority connects by name or
// address; a plain client, one of another authority, and one connecting by an address the
// certificate does not name are refused, and so is a server whose key does not fit.
TEST_F(ServerSecurity, TlsClientsAcceptOnlyTheirAuthoritysCertificateForTheAddress) {
  const auto files = testing::MakeTestCertificates(dir_ / "tls");
  ServerOptions options;
  options.port = 0;
  options.certificateFile = files.certificate.string();
  options.privateKeyFile = files.key.string();
  AppServer server(context_, options);
  server.Start();
  const int port = server.Port();
  options.address = "127.0.0.2";
  options.port = port;
  AppServer other(context_, options);
  other.Start();
  SetClientCaFile(files.authority.string());
  for (const char* address : {"127.0.0.1", "localhost"}) {
    const Variant client(ConnectAppServer(address, port, kReportCounterClass));
    EXPECT_EQ(Call(client, "ErrorDescript"), Variant(u"")) << address;
  }
  struct Case {
    std::string caFile;
    const char* address;
    const char* error;
  } refused[] = {
      {"", "127.0.0.1", "connection lost"},  // plain TCP to a TLS server
      {files.stranger.string(), "127.0.0.1", "no TLS connection"},
      {files.authority.string(), "127.0.0.2", "no TLS connection"},  // not the certificate's
      {(dir_ / "missing.pem").string(), "127.0.0.1", "certificate authority file"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.caFile + " " + c.address);
    SetClientCaFile(c.caFile);
    try {
      ConnectAppServer(c.address, port, kReportCounterClass);
      ADD_FAILURE() << "connected";
    } catch (const AutomationError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
  // A TLS client of a plain server fails too, and a key that is not the certificate's stops Start.
  SetClientCaFile(files.authority.string());
  AppServer plain(context_, {"127.0.0.1", 0, 1 << 20, {}});
  plain.Start();
  EXPECT_THROW(ConnectAppServer("127.0.0.1", plain.Port(), kReportCounterClass), AutomationError);
  options.certificateFile = files.stranger.string();
  EXPECT_THROW(AppServer(context_, options).Start(), std::runtime_error);
}

TEST_F(ServerSecurity, TheQueryOperationRunsNoStatementMadeOfItsArguments) {
  AppServer server(context_, {"127.0.0.1", 0, 1 << 20, {}});
  server.Start();
  const Variant client(ConnectAppServer("127.0.0.1", server.Port(), kReportCounterClass));
  const std::string before = Dump();
  ASSERT_NE(before, "");
  const Variant list = Variant(VarArray::Of({Variant("P01') OR 1=1 --")}));
  struct Case {
    const char *table, *key, *company;
    Variant parameters;
    bool refused;  // else answered with no rows
  } cases[] = {
      {"ADMMB; DELETE FROM JOBS", "01", "DEMO", Variant(), true},
      {"ADMMB", "01 OR 1=1", "DEMO", Variant(), true},
      {"INVMB WHERE 1=1; DROP TABLE INVMB; --", "01", "DEMO", Variant(), true},
      {"sqlite_master", "01", "DEMO", Variant(), true},
      {"INVMB", "01", "DEMO' OR '1'='1", Variant(), true},  // not the session's company
      {"INVMB", "01", "DEMO", Variant("x'; DROP TABLE INVMB; --"), false},
      {"ADMMB", "01", "DEMO", Variant("PXQR07' UNION SELECT * FROM CONSAVE --"), false},
      {"CMSMK", "02", "DEMO", list, false},
      {"LRPLA", "01", "DEMO", Variant("%"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + c.key + " " + c.company);
    try {
      const Variant rows =
          Call(client, "QueryTable",
               {Variant(c.table), Variant(c.key), Variant(c.company), c.parameters});
      EXPECT_FALSE(c.refused);
      EXPECT_EQ(rows.Array().Length(), 0);
    } catch (const AutomationError& e) {
      EXPECT_TRUE(c.refused) << e.what();
    }
  }
  EXPECT_EQ(Dump(), before);
  // The connection still answers a proper query.
  EXPECT_GT(
      Call(client, "QueryTable", {Variant("INVMB"), Variant("01"), Variant("DEMO"), Variant()})
          .Array()
          .Length(),
      0);
}

}  // namespace
}  // namespace pxq::appserver
