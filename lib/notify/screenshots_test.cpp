// The recipient editor and the portal user list in real Qt windows, translated by the installed
// language files of each interface language and rendered offscreen into PNG files. The files
// go to $PXQ_SCREENSHOT_DIR when it is set (the documentation's images), else to a temporary
// folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "lib/controls/qt/control_peers.h"
#include "lib/controls/qt/test_environment.h"
#include "lib/controls/register.h"
#include "lib/dialog/test_support.h"
#include "lib/notify/notify_form.h"
#include "lib/notify/portal_standin.h"
#include "lib/notify/portal_user.h"
#include "platform/os/codepage.h"
#include "platform/qt/view.h"
#include "testing/layout_check.h"

namespace pxq::notify {
namespace {

namespace fs = std::filesystem;
using dialog::testing::Environment;

struct Language {
  const char* codePage;
  const char* code;
  const char* header;  // UTF-8, the first column's title as the display shows it
};

TEST(NotifyScreenshots, RecipientEditorAndPortalUsersInEachLanguage) {
  pxq::testing::TempDir temp;
  const char* wanted = std::getenv("PXQ_SCREENSHOT_DIR");
  const fs::path dir = wanted && *wanted ? fs::path(wanted) : temp.path();
  PortalStandIn portal({.users = [](const PortalQuery&) {
    return std::vector<PortalUser>{
        {"DS", "系统管理员"}, {"U01", "王计划"}, {"U02", "李采购"}, {"U03", "Guest"}};
  }});
  ASSERT_TRUE(portal.Start());
  const Language languages[] = {
      {"936", "CHS", "收件人"}, {"950", "CHT", "收件人"}, {"437", "ENG", "User"}};
  for (const Language& l : languages) {
    SCOPED_TRACE(l.code);
    Environment env(l.codePage);
    env.installation.InstallLanguageFiles(PXQ_DATA_DIR, l.code, {"TfrmNotify", "TfrmPortalUser"});
    auto owner = dialog::testing::NewDialog(env.host);
    qt::QtView view;
    const std::string list =
        std::string(kRecipientXmlDeclaration) + "<Root><R1 ID=\"U01\" Name=\"" +
        os::Ansi("王计划") +
        "\" Mob=\"13800000001\" Mail=\"wang@demo.example\" Type=\"5\" Msg=\"YNY\"/>"
        "<R2 ID=\"U02\" Name=\"" +
        os::Ansi("李采购") + "\" Type=\"5\" Msg=\"YYN\"/></Root>";
    // Shown as EditRecipients shows it, without the modal loop.
    std::unique_ptr<TfrmNotify> editor(vcl::CreateForm<TfrmNotify>(owner.get()));
    editor->PortalSwitch = "Y";
    editor->PortalAddress = portal.Url();
    editor->PrepareTypeList();
    editor->LoadXml(list);
    editor->grReceive->SetRowCount(4);
    editor->Show();
    editor->grReceive->SelectCell(kColCode, 3);
    EXPECT_EQ(os::AnsiToUtf8(
                  editor->NtConverter->ConvertFromDisplay(Variant(editor->grReceive->Cells(0, 0)))
                      .ToAnsi()),
              l.header);
    QApplication::processEvents();
    EXPECT_EQ(
        pxq::testing::CheckFormLayout(view, *editor, fs::path(PXQ_DATA_DIR) / "lang" / l.code),
        pxq::testing::NoLayoutFaults());
    const fs::path file = dir / ("notify_recipients_" + std::string(l.code) + ".png");
    ASSERT_TRUE(view.SaveScreenshot(*editor, file.string()));

    // The portal's users as the editor's lookup fetches them.
    const std::string answer =
        FetchPortalUsers(editor->Portal, portal.Url(), PortalRequest("U01", "C01", l.codePage));
    std::unique_ptr<TfrmPortalUser> users(vcl::CreateForm<TfrmPortalUser>(editor.get()));
    users->SetUsers(ReadPortalUsers(answer));
    users->Show();
    users->grUser->SetRow(3);
    EXPECT_EQ(users->grUser->RowCount(), 5);
    QApplication::processEvents();
    EXPECT_EQ(pxq::testing::CheckFormLayout(view, *users, fs::path(PXQ_DATA_DIR) / "lang" / l.code),
              pxq::testing::NoLayoutFaults());
    const fs::path usersFile = dir / ("notify_portal_users_" + std::string(l.code) + ".png");
    ASSERT_TRUE(view.SaveScreenshot(*users, usersFile.string()));
    users->Close();
    users.reset();
    editor->Close();
    editor.reset();
  }
}

}  // namespace
}  // namespace pxq::notify
