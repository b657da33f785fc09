/*
 * Seeds a SQLite demo store and routes the dialog host's "GetCounter" to read-only SQL on that
 * file. It checks that the portal settings read "N|" before, "Y|<url>" while an InstallationPortal
 * runs, and "N|" afterwards. Inside, queued modal handlers drive the recipient editor and then the
 * portal user list. The list must show the five seeded users, and picking one must yield a GB2312
 * recipient XML for U02.
 */
#include "lib/notify/installation_portal.h"

#include <gtest/gtest.h>

#include "appserver/store/seed.h"
#include "host/readonly_sql.h"
#include "lib/dialog/test_support.h"
#include "lib/notify/install.h"
#include "lib/notify/notify_form.h"
#include "lib/notify/portal_user.h"
#include "platform/os/codepage.h"

namespace pxq::notify {
namespace {

// An installation's store behind the host's "SimpleSQL" counter: the editor finds the portal
// the installation turned on, and its user list shows the installation's users, fetched through
// the web-service library.
TEST(InstallationPortal, TurnsTheCompanysPortalOnWithTheInstallationsUsers) {
  pxq::testing::TempDir dir;
  const auto file = dir.path() / "erp.db";
  appserver::SeedDemo(*appserver::OpenSqliteStore(file), {.planLines = 0, .items = 1});
  dialog::testing::Environment env;
  auto owner = dialog::testing::NewDialog(env.host);
  env.host.counter->On(
      "GetCounter", [&](Args& a) { return host::SelectReadOnly(file, a[1].Array()[0].ToAnsi()); });
  auto settings = [&] {
    const PortalSettings s = ReadPortalSettings(*owner);
    return s.Switch + "|" + s.Address;
  };
  EXPECT_EQ(settings(), "N|");

  {
    // The block makes the portal's destructor run before the final check; its second Stop does
    // nothing because running_ is already false.
    InstallationPortal portal(appserver::MakeStoreFactory({"sqlite", file, ""}));
    ASSERT_TRUE(portal.Start());
    EXPECT_EQ(settings(), "Y|" + portal.Url());
    // The handlers are nested: the editor's handler queues the list's handler before clicking the
    // code cell's edit button, which opens the list modally.
    env.app->OnNextModal([&](vcl::TCustomForm& form) {
      auto& editor = dynamic_cast<TfrmNotify&>(form);
      env.app->OnNextModal([](vcl::TCustomForm& form) {
        auto& list = dynamic_cast<TfrmPortalUser&>(form);
        std::vector<std::string> shown;
        for (int row = 1; row < list.grUser->RowCount(); ++row)
          shown.push_back(list.grUser->Cells(0, row) + " " + list.grUser->Cells(1, row));
        EXPECT_EQ(shown,
                  (std::vector<std::string>{os::Ansi("DS 系统管理员"), os::Ansi("U01 王计划"),
                                            os::Ansi("U02 李采购"), os::Ansi("U03 张访客"),
                                            os::Ansi("U04 报表管理员")}));
        // Row 0 is the header, so row 3 is U02.
        list.grUser->SetRow(3);
        list.BitBtn1->Click();
      });
      editor.grReceive->ClickEditButton();
      editor.BitBtn1->Click();
    });
    const PortalSettings s = ReadPortalSettings(*owner);
    // Starts from empty XML. The result holds only the picked user, with type 5 and Msg "YNN",
    // because PickUser turns only the message flag on.
    EXPECT_EQ(EditRecipients(owner.get(), "", s.Switch, s.Address),
              R"(<?xml version="1.0" encoding="GB2312"?><Root><R1 ID="U02" Name=")" +
                  os::Ansi("李采购") + R"(" Type="5" Msg="YNN"/></Root>)");
    EXPECT_EQ(portal.Stop(), "");
  }
  EXPECT_EQ(settings(), "N|");  // the settings as they were
}

}  // namespace
}  // namespace pxq::notify
