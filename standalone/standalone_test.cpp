// The stand-alone program against a fresh demo installation: it initialises itself as the
// stand-alone user, takes its program code from its own file name, creates the host object by
// class name and shows itself with the program version's mark in its caption.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "testing/testing.h"

namespace {

using Outcome = pxq::testing::CommandOutcome;

Outcome Command(const std::string& command) { return pxq::testing::RunCommand(command + " 2>&1"); }

TEST(Standalone, InitialisesItselfAgainstTheDemoInstallation) {
  pxq::testing::TempDir dir;
  const std::string install = (dir.path() / "demo").string();
  const Outcome init = Command(std::string(PXHOST_FILE) + " init " + install);
  ASSERT_EQ(init.status, 0) << init.out;

  const Outcome o =
      Command(std::string(PXQ_STANDALONE_FILE) + " --install " + install + " --describe");
  ASSERT_EQ(o.status, 0) << o.out;
  const auto json = nlohmann::json::parse(o.out.substr(o.out.find('{')));
  EXPECT_EQ(json["user"], "796");
  EXPECT_EQ(json["company"], "SDTest60");
  EXPECT_EQ(json["dataSource"], "SDTest60");
  // PXQR07CE without its two last characters.
  EXPECT_EQ(json["programCode"], "PXQR07");
  EXPECT_EQ(json["serverClass"], "PXQR07S.Class1");
  const std::string name = json["programName"];
  const std::string mark = "[您现在运行的是Exe版本!]";
  ASSERT_GT(name.size(), mark.size());
  EXPECT_EQ(name.substr(name.size() - mark.size()), mark);
  // Name and company from the host's services: the host object was created by class name.
  const std::string caption = json["caption"];
  EXPECT_EQ(caption.rfind(name + "[", 0), 0u) << caption;
  EXPECT_GT(caption.size(), name.size() + 2) << caption;
  EXPECT_TRUE(json["visible"]);
  EXPECT_EQ(json["messages"], "");
  EXPECT_FALSE(json["closed"]);
}

TEST(Standalone, WithoutAnInstallationSaysHowToMakeOne) {
  pxq::testing::TempDir dir;
  const Outcome o = Command(std::string(PXQ_STANDALONE_FILE) + " --install " + dir.path().string() +
                            " --describe");
  EXPECT_EQ(o.status, 8);
  EXPECT_NE(o.out.find("pxhost init"), std::string::npos) << o.out;
}

}  // namespace
