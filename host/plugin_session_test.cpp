// The host drives plug-ins through dlopen: a working one end to end, and every way a plug-in
// can fail, each with its exit status and a message naming the plug-in.
#include "host/plugin_session.h"

#include <gtest/gtest.h>

#include <functional>

#include "lib/boundary/base_controller.h"

namespace pxq::host {
namespace {

// Each session gets a new context whose catalogue holds a single English entry, with English as
// the language.
std::shared_ptr<HostContext> Context() {
  auto context = std::make_shared<HostContext>();
  context->catalogue = MessageCatalogue::Parse(R"({"E;000038": {"ENG": "too few parameters"}})");
  context->language = "ENG";
  return context;
}

// For example, FaultPlugin(3) gives PXQ_FAULT_PLUGIN_DIR + "/pxhost_fault3.so".
std::string FaultPlugin(int fault) {
  return std::string(PXQ_FAULT_PLUGIN_DIR) + "/pxhost_fault" + std::to_string(fault) + ".so";
}

// Cancelling the modal dialog still delivers the outcome. The codes start with created and end
// with destroyed, and the destroyed code sets DialogClosed.
TEST(PluginSession, RunsTheDialogAndReadsTheOutcomeOnDestruction) {
  auto context = Context();
  PluginSession session(PXQ_TEST_PLUGIN_FILE, context);
  session.Initialize(HostParameters(Identity{}));
  EXPECT_EQ(session.ShowModal(), boundary::kModalCancel);
  EXPECT_TRUE(session.DialogClosed());
  EXPECT_EQ(session.Notifications().front(), boundary::kNotifyCreated);
  EXPECT_EQ(session.Notifications().back(), boundary::kNotifyDestroyed);
}

// ApplyConditions closes the dialog without showing it, and the result code 1 is read from the
// destroyed notification's sender.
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
    // Replacing OnNotify detaches the session's own sink. seen then gets only what the controller
    // sends while the session's destructor destroys it.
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
  // failsOnLoad says whether the constructor itself must throw; the other cases must get through
  // it and fail in Initialize.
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
      // Reaching this line in a failsOnLoad case is a failure, even though the Initialize call
      // below then still throws.
      EXPECT_FALSE(c.failsOnLoad);
      session.Initialize(HostParameters(Identity{}));
      // Initialize returning normally means the expected HostError never came, whatever the case.
      ADD_FAILURE() << "no error";
    } catch (const HostError& e) {
      EXPECT_EQ(e.Status(), c.status);
      EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
      // The message names the file exactly as it was given, including the nonexistent path.
      EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
    }
  }
}

// A plug-in whose every operation raises, and whose notifications name no sender: each
// operation ends in a HostError naming the plug-in and the operation, destroying the plug-in
// does not take the host down, and a sound plug-in runs afterwards in the same process.
TEST(PluginSession, EveryOperationThatRaisesIsReportedAndTheHostGoesOn) {
  using Controller = boundary::TDLLBaseController;
  // status is the exit status expected from the HostError; call runs one operation on a session.
  struct Case {
    const char* operation;
    ExitStatus status;
    std::function<void(PluginSession&)> call;
  };
  // Wraps a controller operation in PluginSession::Call, so the operation's name appears in the
  // error text.
  const auto on = [](const char* name, std::function<void(Controller&)> operation) {
    return [name, operation](PluginSession& s) { s.Call(name, operation); };
  };
  const Case cases[] = {
      {"Initialize", kExitInitializeFailed,
       [](PluginSession& s) { s.Initialize(HostParameters(Identity{})); }},
      {"ShowModal", kExitFailure, [](PluginSession& s) { s.ShowModal(); }},
      {"ApplyConditions", kExitFailure,
       [](PluginSession& s) { s.ApplyConditions(Variant(u"submit")); }},
      {"HostCommand", kExitFailure,
       on("HostCommand", [](Controller& c) { c.HostCommand(1, 0, Variant()); })},
      {"GetResult", kExitFailure,
       on("GetResult",
          [](Controller& c) {
            Variant value;
            c.GetResult(value);
          })},
      {"GetVersion", kExitFailure, on("GetVersion", [](Controller& c) { c.GetVersion(); })},
      {"GetVisible", kExitFailure, on("GetVisible", [](Controller& c) { c.GetVisible(); })},
      {"SetVisible", kExitFailure,
       on("SetVisible", [](Controller& c) { c.SetVisible(boundary::kWordTrue); })},
      {"GetHandle", kExitFailure, on("GetHandle", [](Controller& c) { c.GetHandle(); })},
      {"CloseDialog", kExitFailure, on("CloseDialog", [](Controller& c) { c.CloseDialog(); })},
      {"IsEmpty", kExitFailure, on("IsEmpty", [](Controller& c) { c.IsEmpty(); })},
      {"DoNotify", kExitFailure, on("DoNotify", [](Controller& c) { c.DoShow(nullptr); })},
  };
  const std::string file = FaultPlugin(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    // A new session for each case, so an operation that raised in one case does not carry into the
    // next.
    PluginSession session(file, Context());
    try {
      c.call(session);
      ADD_FAILURE() << "no error";
    } catch (const HostError& e) {
      EXPECT_EQ(e.Status(), c.status);
      const std::string text = e.what();
      EXPECT_EQ(text.rfind(file + ": " + c.operation + " failed: ", 0), 0u) << text;
      // The plug-in's own exception text follows and names the operation.
      EXPECT_NE(text.find(std::string(c.operation) + " raised in the plug-in"), std::string::npos)
          << text;
    }
    // Destroying it sends "destroyed" without a sender: the outcome stays as it was.
    session.Close();
    EXPECT_TRUE(session.DialogClosed());
    // ResultCode stays at its initial 0, because the destroyed notification came without a sender.
    EXPECT_EQ(session.ResultCode(), 0);
    // After Close, Call refuses every operation because controller_ is null.
    EXPECT_THROW(session.ShowModal(), HostError);

    // A sound plug-in loaded afterwards in the same process still runs to its result.
    PluginSession sound(PXQ_TEST_PLUGIN_FILE, Context());
    sound.Initialize(HostParameters(Identity{}));
    EXPECT_EQ(sound.ApplyConditions(Variant(u"submit")), 0);
    EXPECT_EQ(sound.ResultCode(), 1);
  }
}

}  // namespace
}  // namespace pxq::host
