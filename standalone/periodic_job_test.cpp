// A periodic job submitted in the purchase-plan dialog of a real installation (the stand-alone
// program's dialog, its in-process application server and store), then managed from the job
// queue as a user's script would: listed as periodic, stopped so that the runner leaves it,
// resumed so that the runner runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "PXQR07C/pxqr07.h"
#include "lib/controls/qt/test_environment.h"
#include "platform/vcl/application.h"
#include "standalone/program.h"
#include "testing/testing.h"

namespace {

namespace fs = std::filesystem;

using Outcome = pxq::testing::CommandOutcome;

Outcome Command(const std::string& command) {
  return pxq::testing::RunCommand(command + " 2>/dev/null");
}

// The installation's server settings with the in-process job runner off: the test runs the due
// jobs itself, when it means to.
void TurnOffInProcessRunner(const fs::path& install) {
  const fs::path file = install / "CorvaneS.ini";
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  const auto at = text.find("InProcessRunner=1");
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, 17, "InProcessRunner=0");
  std::ofstream(file, std::ios::trunc) << text;
}

TEST(StandalonePeriodicJob, SubmittedInTheDialogStoppedAndResumedFromTheQueue) {
  pxq::testing::TempDir dir;
  const fs::path install = dir.path() / "demo";
  ASSERT_EQ(Command(std::string(PXHOST_FILE) + " init " + install.string()).status, 0);
  TurnOffInProcessRunner(install);
  pxq::standalone::PrepareProcess(install);

  // The dialog as its user fills it: a factory, then periodic generation, daily at 06:05 from
  // 2024/05/01 (long past, so the job is due whenever the test runs), submitted in the
  // background.
  // Submitted in the background, the dialog closes and frees itself: its messages are read as it
  // goes.
  bool closed = false;
  std::string ids;
  pxq::pxqr07::TfrmPxqr07* form = nullptr;
  form = pxq::standalone::CreateDialog(dir.path() / "PXQR07CE", [&] {
    closed = true;
    ids = form->MessageIds();
  });
  pxq::vcl::Application().ProcessMessages();
  ASSERT_FALSE(closed) << "the dialog closed itself";
  form->ed02->SetText("F01");
  form->btnPeriod->Click();
  ASSERT_TRUE(form->Periodic());
  form->meStartDate->SetText("2024/05/01");
  form->sePeriodHour->SetText("6");
  form->sePeriodMin->SetText("5");
  form->rdoEveryday->SetChecked(true);
  form->meDay->SetText("1");
  form->btnOk->Click();
  pxq::vcl::Application().ProcessMessages();
  if (!closed) ids = form->MessageIds();
  // "I;000004;<job>": the job's number as the dialog announced it.
  const auto at = ids.find("I;000004;");
  ASSERT_NE(at, std::string::npos) << ids;
  const std::string job = ids.substr(at + 9, 13);
  if (!closed) delete form;

  const std::string options = " --install '" + install.string() + "' --user 796 --json";
  auto pxhost = [&](const std::string& args) {
    const Outcome o = Command(std::string(PXHOST_FILE) + " " + args + options);
    EXPECT_EQ(o.status, 0) << args << "\n" << o.out;
    return o.status == 0 ? nlohmann::json::parse(o.out) : nlohmann::json();
  };
  auto runDue = [&] {
    const std::string command = "PXQ_REGISTRY_ROOT='" + (install / "registry").string() + "' " +
                                PXAPPSERVER_FILE + " run-due --store '" +
                                (install / "Data" / "erp.db").string() + "' --work '" +
                                (install / "S_PKG").string() + "' --reports '" +
                                (install / "Reports").string() + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  };

  bool listed = false;
  for (const auto& row : pxhost("jobs"))
    if (row["job"] == job) listed = row["periodic"] == true && row["state"] == "queued";
  EXPECT_TRUE(listed) << job;

  EXPECT_EQ(pxhost("job " + job + " --stop")["outcome"], "done");
  runDue();
  auto details = pxhost("job " + job);
  EXPECT_EQ(details["state"], "stopped") << details;
  EXPECT_EQ(details["runs"].size(), 0u) << details;

  EXPECT_EQ(pxhost("job " + job + " --resume")["outcome"], "done");
  runDue();
  details = pxhost("job " + job);
  ASSERT_EQ(details["runs"].size(), 1u) << details;
  EXPECT_EQ(details["runs"][0]["outcome"], "done") << details;
  EXPECT_EQ(details["state"], "queued") << details;  // waiting for its next day
}

}  // namespace
