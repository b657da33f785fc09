// Both editions' plug-ins in one host process: the later PXQR07C.so and the earlier
// v7/PXQR07C.so are loaded side by side, both dialogs are open at the same time, and each builds
// and registers its own package (entry 12 the recipient list in the later edition, the
// notification number in the earlier one). The dialog classes exist once in the process, so
// each dialog is what its plug-in's edition makes of them.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>

#include "appserver/service/jobs.h"
#include "appserver/store/store.h"
#include "host/conditions.h"
#include "host/host_app.h"
#include "host/host_setup.h"
#include "host/installation.h"
#include "host/login.h"
#include "host/lookup_ui.h"
#include "host/plugin_session.h"
#include "host/variant_json.h"
#include "testing/testing.h"

namespace pxq::host {
namespace {

using nlohmann::json;

// A background job (mode 2) of the purchase-plan dialog with one system-page box set.
Conditions BackgroundJob(const std::string& box, bool on) {
  Conditions c;
  c.identity = DemoIdentity();
  c.mode = 2;
  c.values = {{"ed02.text", "F01"}, {box + ".checked", on ? "True" : "False"}};
  return c;
}

TEST(BothEditions, OneProcessOpensBothDialogsAndBuildsBothPackages) {
  pxq::testing::TempDir dir;
  const std::string root = (dir.path() / "demo").string();
  FILE* init =
      ::popen((std::string(PXHOST_FILE) + " init " + root + " >/dev/null 2>&1").c_str(), "r");
  ASSERT_NE(init, nullptr);
  ASSERT_EQ(::pclose(init), 0);

  const Installation installation{std::filesystem::path(root)};
  installation.Activate();
  UseInProcessIdentity(DemoIdentity().user, DemoIdentity().company);
  auto context = MakeHostContext(installation, std::make_shared<NoUserUi>());
  context->company = DemoIdentity().company;

  // Both libraries loaded and both dialogs open before either builds its package.
  PluginSession later(PXQ_LATER_PLUGIN, context);
  PluginSession earlier(PXQ_EARLIER_PLUGIN, context);
  later.Initialize(HostParameters(DemoIdentity()));
  earlier.Initialize(HostParameters(DemoIdentity()));
  ASSERT_FALSE(later.DialogClosed());
  ASSERT_FALSE(earlier.DialogClosed());

  EXPECT_EQ(earlier.ApplyConditions(ConditionSet(BackgroundJob("chkMessage", true))), 0);
  EXPECT_EQ(later.ApplyConditions(ConditionSet(BackgroundJob("chkNotify", true))), 0);
  later.Close();
  earlier.Close();
  ASSERT_EQ(later.ResultCode(), 1);
  ASSERT_EQ(earlier.ResultCode(), 1);

  auto store = appserver::OpenSqliteStore(installation.StoreFile());
  const auto environment = [&](const PluginSession& s) {
    const json package = VariantToJson(appserver::JobPackage(*store, DisplayText(s.ResultData())));
    return package.is_array() && !package.empty() ? package[0] : json();
  };
  const json laterEnv = environment(later);
  const json earlierEnv = environment(earlier);
  ASSERT_TRUE(laterEnv.is_array()) << laterEnv;
  ASSERT_TRUE(earlierEnv.is_array()) << earlierEnv;
  EXPECT_EQ(laterEnv[0], "PXQR07");
  EXPECT_EQ(earlierEnv[0], "PXQR07");
  // The later edition: the recipient list, the user alone, told by message.
  ASSERT_TRUE(laterEnv[11].is_string()) << laterEnv[11];
  EXPECT_NE(laterEnv[11].get<std::string>().find("<R1 ID=\"U01\""), std::string::npos);
  // The earlier edition: a message only is 2.
  EXPECT_EQ(earlierEnv[11], 2);
}

}  // namespace
}  // namespace pxq::host
