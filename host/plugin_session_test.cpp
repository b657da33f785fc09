// The host drives plug-ins through dlopen: a working one end to end, and every way a plug-in
// can fail, each with its exit status and a message naming the plug-in.
#include "host/plugin_session.h"

#include <gtest/gtest.h>

#include "lib/boundary/base_controller.h"

namespace pxq::host {
namespace {

std::shared_ptr<HostContext> Context() {
  auto context = std::make_shared<HostContext>();
  context->catalogue = MessageCatalogue::Parse(R"({"E;000038": {"ENG": "too few parameters"}})");
  context->language = "ENG";
  return context;
}

std::string FaultPlugin(int fault) {
  return std::string(PXQ_FAULT_PLUGIN_DIR) + "/pxhost_fault" + std::to_string(fault) + ".so";
}

TEST(PluginSession, RunsTheDialogAndReadsTheOutcomeOnDestruction) {
  auto context = Context();
  PluginSession session(PXQ_TEST_PLUGIN_FILE, context);
  session.Initialize(HostParameters(Identity{}));
  EXPECT_EQ(session.ShowModal(), boundary::kModalCancel);
  EXPECT_TRUE(session.DialogClosed());
  EXPECT_EQ(session.Notifications().front(), boundary::kNotifyCreated);
  EXPECT_EQ(session.Notifications().back(), boundary::kNotifyDestroyed);
}

TEST(PluginSession, ConditionsReachTheDialogUnattended) {
  PluginSession session(PXQ_TEST_PLUGIN_FILE, Context());
  session.Initialize(HostParameters(Identity{}));
  EXPECT_EQ(session.ApplyConditions(Variant(u"submit")), 0);
  EXPECT_TRUE(session.DialogClosed());
  EXPECT_EQ(session.ResultCode(), 1);
}

TEST(PluginSession, DestroyingTheSessionClosesAnOpenDialog) {
  std::vector<std::int32_t> seen;
  {
    PluginSession session(PXQ_TEST_PLUGIN_FILE, Context());
    session.Initialize(HostParameters(Identity{}));
    EXPECT_FALSE(session.DialogClosed());
    session.Controller().OnNotify = [&](std::int32_t code, boundary::TDLLBaseController*) {
      seen.push_back(code);
    };
  }
  EXPECT_EQ(seen, std::vector<std::int32_t>{boundary::kNotifyDestroyed});
}

TEST(PluginSession, EveryFailureHasItsStatusAndNamesThePlugin) {
  struct Case {
    std::string file;
    bool failsOnLoad;
    ExitStatus status;
    std::string text;
  };
  const Case cases[] = {
      {"/nonexistent/PXQR07C.so", true, kExitPluginMissing, "does not exist"},
      {PXQ_NOEXPORT_PLUGIN_FILE, true, kExitNoExport, "exports no GetController"},
      {FaultPlugin(1), true, kExitControllerFailed, "Not Assign"},
      {FaultPlugin(4), true, kExitControllerFailed, "no controller"},
      {FaultPlugin(2), false, kExitInitializeFailed, "the dialog cannot be created"},
      {FaultPlugin(3), false, kExitClosedDuringInit, "closed itself"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    try {
      PluginSession session(c.file, Context());
      EXPECT_FALSE(c.failsOnLoad);
      session.Initialize(HostParameters(Identity{}));
      ADD_FAILURE() << "no error";
    } catch (const HostError& e) {
      EXPECT_EQ(e.Status(), c.status);
      EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace pxq::host
