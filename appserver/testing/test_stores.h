// Test stores of either engine: a fresh SQLite file in a temporary folder, or a fresh database
// in the tests' throwaway PostgreSQL cluster. The cluster is the one named by PXQ_PG_DIR (started
// by CTest's fixture), else one this process starts and stops itself.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "appserver/store/store.h"

namespace pxq::appserver::testing {

// The engines a test runs on.
inline const char* const kEngines[] = {"sqlite", "postgresql"};

// A configuration for a fresh, empty store; nullopt with `skipReason` set when the engine is not
// available here (PostgreSQL's programs missing).
std::optional<StoreConfig> FreshStore(const std::string& engine, const std::filesystem::path& dir,
                                      std::string& skipReason);

}  // namespace pxq::appserver::testing

// Skips the test when the engine is not available; else declares `config`.
#define PXQ_FRESH_STORE(config, engine, dir)                                             \
  std::string config##Skip_;                                                             \
  auto config##Opt_ = ::pxq::appserver::testing::FreshStore(engine, dir, config##Skip_); \
  if (!config##Opt_) GTEST_SKIP() << config##Skip_;                                      \
  const ::pxq::appserver::StoreConfig config = *config##Opt_
