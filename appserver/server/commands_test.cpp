// pxappserver's administration commands, run as the real program.
#include <gtest/gtest.h>

#include <cstdio>

#include "appserver/service/auth.h"
#include "appserver/store/passwords.h"
#include "appserver/store/seed.h"
#include "appserver/testing/test_stores.h"
#include "testing/testing.h"

namespace pxq::appserver {
namespace {

int SetPasswordCommand(const StoreConfig& config, const std::string& user,
                       const std::string& input) {
  const std::string store = config.engine == "sqlite" ? config.file.string() : config.conninfo;
  const std::string command = std::string("'") + PXQ_APPSERVER_PROGRAM + "' set-password " +
                              (config.engine == "sqlite" ? "--store '" : "--pg '") + store +
                              "' --user " + user + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "w");
  if (!pipe) return -1;
  fwrite(input.data(), 1, input.size(), pipe);
  return pclose(pipe);
}

class Commands : public ::testing::TestWithParam<const char*> {};

// The password comes from standard input, so it is never seen in the process list.
TEST_P(Commands, SetPasswordTakesTheNewPasswordFromStandardInput) {
  pxq::testing::TempDir dir;
  PXQ_FRESH_STORE(config, GetParam(), dir.path());
  {
    DemoOptions demo;
    demo.planLines = 5;
    demo.items = 5;
    SeedDemo(*OpenStore(config), demo);
  }
  ASSERT_EQ(SetPasswordCommand(config, "U02", "新的口令 2\n"), 0);
  auto store = OpenStore(config);
  EXPECT_EQ(Authenticate(*store, {"U02", "DEMO", "新的口令 2"}).user, "U02");
  EXPECT_THROW(Authenticate(*store, {"U02", "DEMO", DemoPassword("U02")}), AccessDenied);
  // An empty line clears it: no login with a password at all.
  ASSERT_EQ(SetPasswordCommand(config, "U02", "\n"), 0);
  EXPECT_THROW(Authenticate(*store, {"U02", "DEMO", ""}), AccessDenied);
  EXPECT_NE(SetPasswordCommand(config, "NOBODY", "x\n"), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, Commands, ::testing::ValuesIn(testing::kEngines),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace pxq::appserver
