// Both editions of the report plug-in run unattended by the host on a fresh demo installation:
// the package each registers carries the notification choice in environment entry 12, the
// recipient list in the later edition, a number in the earlier one.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "testing/testing.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Outcome {
  int status = -1;
  std::string out;  // standard output
};

Outcome Pxhost(const std::string& arguments) {
  Outcome o;
  FILE* pipe = ::popen((std::string(PXHOST_FILE) + " " + arguments + " 2>/dev/null").c_str(), "r");
  if (!pipe) return o;
  std::array<char, 4096> buffer{};
  size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    o.out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

class EditionsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new pxq::testing::TempDir();
    const Outcome init = Pxhost("init " + Install());
    ASSERT_EQ(init.status, 0) << init.out;
  }
  static void TearDownTestSuite() { delete dir_; }
  static std::string Install() { return (dir_->path() / "demo").string(); }

  // A background job (mode 2) of the purchase-plan dialog with the given system-page boxes;
  // the registered job's environment array.
  static json Environment(const std::string& plugin, const json& boxes) {
    static int n = 0;
    json values = json::array({json::array({"ed02.text", "F01"})});
    for (const auto& [name, on] : boxes.items())
      values.push_back(json::array({name + ".checked", on.get<bool>() ? "True" : "False"}));
    const fs::path file = dir_->path() / ("conditions" + std::to_string(++n) + ".json");
    std::ofstream(file) << json{{"mode", 2}, {"values", values}}.dump();
    const Outcome o = Pxhost("run " + plugin + " --install " + Install() + " --conditions " +
                             file.string() + " --json");
    EXPECT_EQ(o.status, 0) << o.out;
    const json outcome = json::parse(o.out, nullptr, false);
    if (outcome.is_discarded() || !outcome["package"].is_array()) {
      ADD_FAILURE() << "no package: " << o.out;
      return json();
    }
    EXPECT_EQ(outcome["resultCode"], 1);
    return outcome["package"][0];
  }
  static pxq::testing::TempDir* dir_;
};
pxq::testing::TempDir* EditionsTest::dir_ = nullptr;

TEST_F(EditionsTest, EarlierEditionSendsTheNotificationChoiceAsANumber) {
  struct Case {
    bool message, pager;
    int entry12;
  } cases[] = {{false, false, 0}, {true, false, 2}, {false, true, 3}, {true, true, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "message " << c.message << ", pager " << c.pager);
    const json env =
        Environment(PXQ_EARLIER_PLUGIN, {{"chkMessage", c.message}, {"chkBBCall", c.pager}});
    ASSERT_TRUE(env.is_array());
    ASSERT_EQ(env.size(), 14u);
    EXPECT_EQ(env[0], "PXQR07");
    EXPECT_EQ(env[9], 0);  // the job queue
    EXPECT_EQ(env[11], c.entry12);
  }
}

TEST_F(EditionsTest, LaterEditionSendsTheRecipientList) {
  const json off = Environment(PXQ_LATER_PLUGIN, {{"chkNotify", false}});
  ASSERT_TRUE(off.is_array());
  EXPECT_EQ(off[11], "");
  const json on = Environment(PXQ_LATER_PLUGIN, {{"chkNotify", true}});
  ASSERT_TRUE(on.is_array());
  ASSERT_TRUE(on[11].is_string());
  // The user alone, told by message.
  EXPECT_NE(on[11].get<std::string>().find("<R1 ID=\"U01\""), std::string::npos) << on[11];
  EXPECT_NE(on[11].get<std::string>().find("Msg=\"YNN\""), std::string::npos) << on[11];
}

// A box the edition does not have is refused as an unknown control: nothing is submitted.
TEST_F(EditionsTest, EachEditionRefusesTheOthersBoxes) {
  for (const auto& [plugin, box] :
       {std::pair{PXQ_EARLIER_PLUGIN, "chkNotify"}, std::pair{PXQ_LATER_PLUGIN, "chkBBCall"}}) {
    SCOPED_TRACE(box);
    const fs::path file = dir_->path() / (std::string(box) + ".json");
    std::ofstream(file) << json{{"mode", 2},
                                {"values", json::array({json::array({"ed02.text", "F01"}),
                                                        json::array({std::string(box) + ".checked",
                                                                     "True"})})}}
                               .dump();
    const Outcome o = Pxhost(std::string("run ") + plugin + " --install " + Install() +
                             " --conditions " + file.string() + " --json");
    EXPECT_EQ(o.status, 1) << o.out;
    EXPECT_NE(o.out.find("W;000014"), std::string::npos) << o.out;
  }
}

}  // namespace
