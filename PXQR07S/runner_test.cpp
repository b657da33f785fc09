// The report library run by the application server's job runner inside an installation: the
// library finds the store the way the server does (SQLite file or PostgreSQL) and takes the
// output flags from the job's stored package.
#include <gtest/gtest.h>

#include <set>

#include "PXQR07S/test_options.h"
#include "appserver/runner/job_runner.h"
#include "appserver/service/jobs.h"
#include "appserver/store/seed.h"
#include "appserver/testing/packages.h"
#include "appserver/testing/test_stores.h"
#include "testing/testing.h"

namespace pxq::pxqr07s {
namespace {

namespace fs = std::filesystem;

// Parameterized by store engine name; the instantiation at the end runs each test once for every
// engine in kEngines.
class ReportThroughRunner : public ::testing::TestWithParam<const char*> {};

// A condition package of the report with the output flags `flags` (environment entry 13).
Variant Package(int flags) {
  // Starts from a default package, whose element 0 is the environment array (entry 13 holds the
  // output flags) and element 2 the option info.
  VarArray p = appserver::testing::MakePackage({}).Array();
  VarArray env = p[0].Array();
  env[13] = Variant(flags);
  p[0] = Variant(std::move(env));
  VarArray info = test::DefaultInfo();
  // The expected count below is taken from lines with LB005 = 'F01', so this condition value and
  // that query filter must stay the same.
  info[2] = "F01";
  p[2] = Variant(std::move(info));
  return Variant(std::move(p));
}

TEST_P(ReportThroughRunner, WritesTheFilesTheJobAskedForInTheInstallationStore) {
  pxq::testing::TempDir dir;
  PXQ_FRESH_STORE(config, GetParam(), dir.path());
  const fs::path server = dir.path() / "server";
  fs::create_directories(server / "S_PKG");
  // The runner is given server/S_PKG/ as its library folder, so the report library must sit there.
  fs::copy_file(PXQR07S_LIBRARY, server / "S_PKG" / "PXQR07S.so");
  // Points the registry root at the temporary folder, so the library finds ClientPath and
  // ServerPath there, and from them CorvaneS.ini with the code page and the store.
  pxq::testing::ScopedEnv registry("PXQ_REGISTRY_ROOT", (dir.path() / "registry").string());
  pxq::testing::WriteRegistryKey(
      dir.path() / "registry", "Software\\NTQ\\Corvane",
      "ClientPath=" + server.string() + "/\nServerPath=" + server.string() + "/\nProfileType=0\n");
  const std::string db = config.engine == "sqlite"
                             ? "MainDBType=SQLITE\nMainDBName=erp.db\n"
                             : "MainDBType=POSTGRESQL\nMainDBName=" + config.conninfo + "\n";
  pxq::testing::WriteFile(server / "CorvaneS.ini",
                          "[CodePage]\nUICodePage=936\n[DBE Setting]\n" + db);
  appserver::StoreConfig installed = config;
  // For SQLite the seeded store must be the erp.db file that the ini names under ServerPath, so
  // that the seed and the library's query read the same file.
  if (config.engine == "sqlite") installed.file = server / "erp.db";
  auto store = appserver::OpenStore(installed);
  appserver::DemoOptions demo;
  demo.planLines = 60;
  appserver::SeedDemo(*store, demo);

  const std::string now = "20240501080000";
  // Flags 3 ask for the report files and the HTML page; flags 1 ask for the report files only.
  const std::string both =
      appserver::RegisterJob(*store, Package(3), appserver::JobOrigin::Request, "", now, 936);
  const std::string printOnly =
      appserver::RegisterJob(*store, Package(1), appserver::JobOrigin::Request, "", now, 936);
  appserver::RunnerOptions options;
  // A fixed clock makes both jobs due at the same moment.
  options.clock = [now] { return now; };
  options.reportsRoot = server / "Reports";
  appserver::JobRunner runner(*store, appserver::LibraryReport({(server / "S_PKG/").string()}),
                              options);
  ASSERT_EQ(runner.RunDue(), 2);

  const auto lines =
      store->Query("SELECT COUNT(*) FROM LRPLB WHERE COMPANY = 'DEMO' AND LB005 = 'F01'");
  const std::string count = std::to_string(appserver::Int(lines.at(0).at(0)));
  // The recorded files of a job's run: complete, named "<main table>_<run stamp>.<kind>".
  auto files = [&](const std::string& job) {
    std::set<std::string> kinds;
    // Mirrors MainTableName for a job registered by the server: the job text, then its first eight
    // characters and "0001A", then the underscore before the run stamp.
    const std::string main = "PXQR07" + job + job.substr(0, 8) + "0001A_";
    for (const auto& o : appserver::JobOutputs(*store, job)) {
      const fs::path p(o.path);
      // rfind(main, 0) == 0 is a starts-with test.
      EXPECT_EQ(p.filename().string().rfind(main, 0), 0u) << p;
      EXPECT_GT(fs::file_size(p), 0u) << p;
      kinds.insert(p.extension().string());
    }
    return kinds;
  };
  EXPECT_EQ(appserver::FindJob(*store, both)->status, "D");
  // The sets are exact, so an extra recorded output such as a .json file would fail the check.
  EXPECT_EQ(files(both), (std::set<std::string>{".pdf", ".xlsx", ".csv", ".html"}));
  EXPECT_EQ(files(printOnly), (std::set<std::string>{".pdf", ".xlsx", ".csv"}));
  const auto messages = appserver::JobMessages(*store, both);
  ASSERT_FALSE(messages.empty());
  // The message is in Simplified Chinese because the jobs were registered with code page 936. Its
  // count must equal the seeded lines matching F01.
  EXPECT_NE(messages[0].text.find("报表已产生: " + count + " 笔"), std::string::npos)
      << messages[0].text;
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportThroughRunner,
                         ::testing::ValuesIn(appserver::testing::kEngines),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace pxq::pxqr07s
