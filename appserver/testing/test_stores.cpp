/*
 * Supplies fresh stores for tests run on each engine. SQLite gets a new numbered file in the
 * test's folder. PostgreSQL shares one test cluster per process, named by PXQ_PG_DIR or started by
 * pg_cluster.sh in a new temporary folder and stopped at exit, and each call creates a new
 * database there. Without a cluster FreshStore answers no config plus the reason.
 */
#include "appserver/testing/test_stores.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>

#ifndef PXQ_PG_CLUSTER_SCRIPT
#error "PXQ_PG_CLUSTER_SCRIPT must name pg_cluster.sh"
#endif

namespace pxq::appserver::testing {

namespace {

std::string ReadLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// A cluster this process started, stopped when the process ends.
struct OwnCluster {
  std::filesystem::path dir;
  ~OwnCluster() {
    // Only a cluster this process started has a dir, so one named by PXQ_PG_DIR keeps running.
    if (!dir.empty()) [[maybe_unused]]
      int rc =
          std::system(("bash '" PXQ_PG_CLUSTER_SCRIPT "' stop '" + dir.string() + "'").c_str());
  }
};

// The cluster's base connection string, or empty with the reason in `skip`.
std::string ClusterConninfo(std::string& skip) {
  static std::mutex mutex;
  static OwnCluster own;
  static std::string conninfo, reason;
  static bool done = false;
  std::lock_guard lock(mutex);
  // The first call decides for the whole process under the mutex; later calls answer the same
  // conninfo and reason.
  if (!done) {
    done = true;
    std::filesystem::path dir;
    if (const char* env = std::getenv("PXQ_PG_DIR"); env && *env) {
      dir = env;
    } else {
      std::random_device rd;
      dir = std::filesystem::temp_directory_path() /
            ("pxq-pg-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
      const int rc = std::system(
          ("bash '" PXQ_PG_CLUSTER_SCRIPT "' start '" + dir.string() + "' >/dev/null").c_str());
      own.dir = dir;
      if (rc != 0) reason = "the PostgreSQL test cluster could not be started";
    }
    // A conninfo file is used even when the start command failed; otherwise the skipped file's
    // reason, the start failure, or a generic reason.
    if (std::filesystem::exists(dir / "conninfo"))
      conninfo = ReadLine(dir / "conninfo");
    else if (std::filesystem::exists(dir / "skipped"))
      reason = ReadLine(dir / "skipped") + "; PostgreSQL tests skipped";
    else if (reason.empty())
      reason = "no PostgreSQL test cluster in " + dir.string();
  }
  skip = reason;
  return conninfo;
}

}  // namespace

std::optional<StoreConfig> FreshStore(const std::string& engine, const std::filesystem::path& dir,
                                      std::string& skipReason) {
  static std::atomic<int> counter{0};
  StoreConfig config;
  config.engine = engine;
  if (engine == "sqlite") {
    config.file = dir / ("store" + std::to_string(++counter) + ".db");
    return config;
  }
  const std::string base = ClusterConninfo(skipReason);
  if (base.empty()) return std::nullopt;
  std::random_device rd;
  const std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(++counter) + "_" +
                           std::to_string(rd() % 100000);
  // CREATE DATABASE cannot take parameters or run in a transaction; the name is ours.
  const std::string sql = "CREATE DATABASE " + name;
  {
    auto store = OpenPostgresStore(base, false);
    store->ExecuteScript(sql);
  }
  std::string conninfo = base;
  // The base must contain "dbname=postgres", swapped for the new name: "host=/tmp/x
  // dbname=postgres" becomes "host=/tmp/x dbname=t123_4_567".
  const auto at = conninfo.find("dbname=postgres");
  conninfo.replace(at, std::string("dbname=postgres").size(), "dbname=" + name);
  config.conninfo = conninfo;
  return config;
}

}  // namespace pxq::appserver::testing
