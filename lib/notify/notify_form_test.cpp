/*
 * Drives the recipient editor through EditRecipients inside a test Environment, acting on the
 * shown form from OnNextModal callbacks that run while the modal editor is open. Each test loads a
 * list text, changes cells or presses keys, closes with BitBtn1 (OK) or BitBtn2, and compares the
 * returned list text or the grid's cells. Portal tests start a PortalStandIn HTTP server on
 * loopback and pass its Url as the address, so the portal path runs for real and the queries it
 * received can be checked afterwards. Code-page tests repeat cases under display code pages "936"
 * and "950" and compare shown texts with their Big5 conversions.
 */
#include "lib/notify/notify_form.h"

#include <gtest/gtest.h>

#include <memory>

#include "lib/dialog/test_support.h"
#include "lib/notify/install.h"
#include "lib/notify/portal_standin.h"
#include "lib/notify/portal_user.h"
#include "lib/xml/web_service.h"
#include "platform/os/codepage.h"
#include "platform/vcl/input.h"
#include "testing/testing.h"

namespace pxq::notify {
namespace {

using dialog::testing::Environment;
using dialog::testing::NewDialog;
using vcl::TCustomForm;

// The list text for one recipient U01 with a name, a mail, type 1 and message flags "YNN"; it has
// no Mobile attribute, and on load the mobile cell comes back empty.
const std::string kExample = R"(<?xml version="1.0" encoding="GB2312"?><Root><R1 ID="U01" Name=")" +
                             os::Ansi("测试") + R"(" Mail="m1" Type="1" Msg="YNN"/></Root>)";
// Type "5" with an empty name, used to see how one stored type is shown under each type list.
const std::string kDefault =
    R"(<?xml version="1.0" encoding="GB2312"?><Root><R1 ID="U01" Name="" Type="5" Msg="YNN"/></Root>)";

// Collects all eight cells of one row, column by column, so a whole row compares against one
// vector.
std::vector<std::string> Row(const TfrmNotify& f, int row) {
  std::vector<std::string> cells;
  for (int c = 0; c < kRecipientColumns; ++c) cells.push_back(f.grReceive->Cells(c, row));
  return cells;
}

// Runs the editor over the dialog; `user` acts on the shown editor.
std::string Edit(Environment& env, dialog::TfrmBaseGene& owner, const std::string& xml,
                 std::function<void(TfrmNotify&)> user, const std::string& portalSwitch = "",
                 const std::string& address = "") {
  // The callback must be registered before EditRecipients, because the editor runs modally and the
  // callback only runs while it is open; the cast throws std::bad_cast if some other form is shown
  // first.
  env.app->OnNextModal([user](TCustomForm& form) { user(dynamic_cast<TfrmNotify&>(form)); });
  return EditRecipients(&owner, xml, portalSwitch, address);
}

TEST(TfrmNotify, ExampleGridGivesItsListAndTheListGivesTheGrid) {
  Environment env;
  auto owner = NewDialog(env.host);
  const std::string saved = Edit(env, *owner, "", [](TfrmNotify& f) {
    EXPECT_EQ(f.Caption(), os::Ansi("被通知人"));
    EXPECT_EQ(f.grReceive->Cells(0, 0), os::Ansi("收件人"));
    // Even the empty list text "" gives one data row under the header.
    EXPECT_EQ(f.grReceive->RowCount(), 2);  // a header and one empty row
    f.grReceive->SetCells(kColCode, 1, "U01");
    f.grReceive->SetCells(kColName, 1, os::Ansi("测试"));
    f.grReceive->SetCells(kColMail, 1, "m1");
    // Item 0 of the type pick list is the only item outside portal mode, and it is saved as
    // Type="1".
    f.grReceive->PickItem(kColType, 1, 0);
    // Only the message column is toggled, so the saved flags read "YNN": message on, SMS and
    // e-mail off.
    f.grReceive->ToggleCheck(kColMessage, 1);
    f.BitBtn1->Click();
  });
  EXPECT_EQ(saved, kExample);

  Edit(env, *owner, kExample, [](TfrmNotify& f) {
    EXPECT_EQ(Row(f, 1), (std::vector<std::string>{"U01", os::Ansi("测试"), "", "m1",
                                                   os::Ansi("1.系统用户"), "Y", "N", "N"}));
    // BitBtn2 closes without OK; this second run only checks what the load put into the grid.
    f.BitBtn2->Click();
  });
}

TEST(TfrmNotify, DefaultListShowsTheTypeOnlyWhereTheTypeListHasIt) {
  Environment env;
  auto owner = NewDialog(env.host);
  // Both runs use switch "Y": with an empty address PortalMode is false, the list holds only the
  // system type, and type 5 shows as an empty cell; with an address the only item is the portal
  // type, so type 5 shows its text.
  for (const auto& [address, typeName] :
       {std::pair<std::string, std::string>{"", ""}, {"http://portal", os::Ansi("5.Portal用户")}}) {
    const std::string& type = typeName;  // clang 14 cannot capture a structured binding
    Edit(
        env, *owner, kDefault,
        [&](TfrmNotify& f) {
          EXPECT_EQ(Row(f, 1), (std::vector<std::string>{"U01", "", "", "", type, "Y", "N", "N"}));
          EXPECT_EQ(f.grReceive->PickList(kColType)->Count(), 1);
        },
        "Y", address);
  }
}

TEST(TfrmNotify, CancelKeepsTheListAndEmptyRowsLoseNoOne) {
  Environment env;
  auto owner = NewDialog(env.host);
  EXPECT_EQ(Edit(env, *owner, kExample,
                 [](TfrmNotify& f) {
                   // The code is cleared but the editor is closed without OK, so EditRecipients
                   // returns the given text unchanged.
                   f.grReceive->SetCells(kColCode, 1, "");
                   f.BitBtn2->Click();
                 }),
            kExample);
  // No recipient left: "N". A text that is no list opens an empty grid.
  EXPECT_EQ(Edit(env, *owner, "N",
                 [](TfrmNotify& f) {
                   // "N" is no list, so one row of eight empty cells opens; OK then saves "N"
                   // again because no row has a code.
                   EXPECT_EQ(Row(f, 1), std::vector<std::string>(8));
                   f.BitBtn1->Click();
                 }),
            "N");
  // Rows 1 and 3 filled, row 2 left empty: both recipients come back on the next load.
  const std::string gapped = Edit(env, *owner, "", [](TfrmNotify& f) {
    // Four rows are a header plus rows 1 to 3; row 2 gets no code, so SaveXml leaves it out.
    f.grReceive->SetRowCount(4);
    f.grReceive->SetCells(kColCode, 1, "A");
    f.grReceive->SetCells(kColCode, 3, "B");
    f.BitBtn1->Click();
  });
  EXPECT_EQ(ParseRecipients(gapped).size(), 2u);
  Edit(env, *owner, gapped, [](TfrmNotify& f) {
    // On reload the gap is gone: a header and two rows, with B moved up from row 3 to row 2.
    EXPECT_EQ(f.grReceive->RowCount(), 3);
    EXPECT_EQ(f.grReceive->Cells(kColCode, 2), "B");
  });
}

TEST(TfrmNotify, KeysAppendAndDeleteRows) {
  Environment env;
  auto owner = NewDialog(env.host);
  Edit(env, *owner, kExample, [](TfrmNotify& f) {
    f.FocusControl(f.grReceive);
    // Down on the last row appends a row and moves onto it: two rows become three and the current
    // row becomes 2.
    vcl::PressKey(f, vcl::VK_DOWN);
    EXPECT_EQ(f.grReceive->RowCount(), 3);
    EXPECT_EQ(f.grReceive->Row(), 2);
    f.grReceive->SetCells(kColCode, 2, "U02");
    f.grReceive->SetRow(1);
    // Ctrl+Delete removes the current row 1, so U02 moves up to row 1 and the count returns to 2.
    vcl::PressKey(f, vcl::VK_DELETE, {vcl::ssCtrl});
    EXPECT_EQ(f.grReceive->RowCount(), 2);
    EXPECT_EQ(f.grReceive->Cells(kColCode, 1), "U02");
  });
}

TEST(TfrmNotify, LookupFillsTheRowFromTheUserRegister) {
  Environment env;
  // The lookup answers with five values; code, name, mobile and mail are taken from the first
  // four, the type cell shows the system type and only the message flag is set.
  env.host.lookup->Returns("F2GetData",
                           Variant(VarArray::Of({u"U07", u"Kim", u"139", u"k@x", u"G"})));
  auto owner = NewDialog(env.host);
  Edit(env, *owner, "", [&](TfrmNotify& f) {
    f.FocusControl(f.grReceive);
    vcl::PressKey(f, 113);  // F2
    EXPECT_EQ(Row(f, 1), (std::vector<std::string>{"U07", "Kim", "139", "k@x",
                                                   os::Ansi("1.系统用户"), "Y", "", ""}));
    const Args call = env.host.lookup->LastArgs("F2GetData");
    const VarArray& request = call[0].Array();
    // Only elements 0, 1 and 3 of the request are checked.
    EXPECT_EQ(request[0].ToAnsi(), "NTQMA");
    EXPECT_EQ(request[1].ToAnsi(), "04");
    EXPECT_EQ(request[3], Variant(false));
    // Nothing chosen: the row stays as it is.
    env.host.lookup->Returns("F2GetData", Variant());
    // The edit button takes the same lookup path as F2; an empty answer leaves U07 in place.
    f.grReceive->ClickEditButton();
    EXPECT_EQ(f.grReceive->Cells(kColCode, 1), "U07");
  });
}

TEST(TfrmNotify, PortalModePicksFromThePortalUsers) {
  Environment env;
  auto owner = NewDialog(env.host);
  // Three users give the portal list a header plus three rows, four in all.
  PortalStandIn portal({.users = [](const PortalQuery&) {
    return std::vector<PortalUser>{{"P1", "Ann"}, {"P2", "王五"}, {"P3", "Cy"}};
  }});
  ASSERT_TRUE(portal.Start());
  const std::string saved = Edit(
      env, *owner, "",
      [&](TfrmNotify& f) {
        // This second callback is registered inside the editor's callback so it catches the portal
        // list that the edit button opens on top of the editor.
        env.app->OnNextModal([](TCustomForm& form) {
          auto& list = dynamic_cast<TfrmPortalUser&>(form);
          EXPECT_EQ(list.Caption(), os::Ansi("被通知人"));
          EXPECT_EQ(list.grUser->RowCount(), 4);
          // Row 2 is the second user, P2, since row 0 is the header.
          list.grUser->SetRow(2);
          list.BitBtn1->Click();
        });
        f.grReceive->ClickEditButton();
        EXPECT_EQ(Row(f, 1), (std::vector<std::string>{"P2", os::Ansi("王五"), "", "",
                                                       os::Ansi("5.Portal用户"), "Y", "", ""}));
        f.BitBtn1->Click();
      },
      "Y", portal.Url());
  // The saved recipient carries the portal type "5" and no Mail attribute, as none was picked.
  EXPECT_EQ(saved, R"(<?xml version="1.0" encoding="GB2312"?><Root><R1 ID="P2" Name=")" +
                       os::Ansi("王五") + R"(" Type="5" Msg="YNN"/></Root>)");
  ASSERT_EQ(portal.Queries().size(), 1u);
  EXPECT_EQ(portal.Queries()[0].User, owner->UserCode());
  EXPECT_EQ(portal.Queries()[0].Company, owner->CompanyCode());
  // "zh_CN" is what PortalLanguage gives for display code page "936".
  EXPECT_EQ(portal.Queries()[0].Language, "zh_CN");
}

TEST(TfrmNotify, PortalSwitchWithoutAddressPicksNobody) {
  Environment env;
  auto owner = NewDialog(env.host);
  Edit(
      env, *owner, "",
      [&](TfrmNotify& f) {
        // PortalMode is false here because the address is empty, so the type list falls back to
        // the system type.
        EXPECT_EQ(f.grReceive->PickList(kColType)->Strings(0), os::Ansi("1.系统用户"));
        const int lookups = env.host.lookup->CallCount("F2GetData");
        f.grReceive->ClickEditButton();
        // The lookup call count does not change, so the edit button neither opens the lookup nor
        // fills the row.
        EXPECT_EQ(env.host.lookup->CallCount("F2GetData"), lookups);
        EXPECT_EQ(f.grReceive->Cells(kColCode, 1), "");
      },
      "Y", "");
  // A failing portal shows its description and picks nobody.
  PortalStandIn portal({.users = [](const PortalQuery&) -> std::vector<PortalUser> {
    throw std::runtime_error("portal closed");
  }});
  ASSERT_TRUE(portal.Start());
  Edit(
      env, *owner, "",
      [&](TfrmNotify& f) {
        f.grReceive->ClickEditButton();
        EXPECT_EQ(f.grReceive->Cells(kColCode, 1), "");
      },
      "Y", portal.Url());
  // FetchPortalUsers builds the message from the prefix, "\n\r" and the status description, and it
  // reaches a message box.
  ASSERT_FALSE(env.app->Boxes().empty());
  EXPECT_NE(
      env.app->Boxes().back().Request.Text.find("Call portal webservice error! \n\rportal closed"),
      std::string::npos);
}

// Names are kept in GB2312 in the list; a Big5 interface shows them in Big5 and saves GB2312.
TEST(TfrmNotify, ChineseNamesSurviveABig5Interface) {
  for (const char* codePage : {"936", "950"}) {
    Environment env(codePage);
    auto owner = NewDialog(env.host);
    const std::string saved = Edit(env, *owner, kExample, [&](TfrmNotify& f) {
      const std::string shown = f.grReceive->Cells(kColName, 1);
      auto display = [&](const char* text) {
        // Under "950" the expected text is the GB text converted by the form's own converter;
        // under "936" it is the GB text as it is.
        return std::string(codePage) == "950" ? f.NtConverter->GbToBig5(os::Ansi(text))
                                              : os::Ansi(text);
      };
      EXPECT_EQ(shown, display("测试"));
      // The grid's own texts follow the interface: type list, column hint, header.
      EXPECT_EQ(f.grReceive->PickList(kColType)->Strings(0), display("1.系统用户"));
      EXPECT_EQ(f.grReceive->ShownHint(kColCode, 1), display("[F2]系统用户开窗"));
      EXPECT_EQ(f.grReceive->Cells(kColName, 0), display("姓名"));
      f.BitBtn1->Click();
    });
    // In both code pages the saved list equals kExample, so the Big5 name shown is converted back
    // to GB2312 on save.
    EXPECT_EQ(saved, kExample) << codePage;
  }
}

// On a Big5 system with a Big5 interface the editor's and the portal list's own texts (form
// descriptions, headers written in the code, the caption the list takes over from the editor)
// are shown in Big5, converted once.
TEST(TfrmNotify, OwnTextsOnABig5System) {
  // The system and the interface both use code page 950; expected texts are built straight in Big5
  // from UTF-8, so a text converted twice would not match.
  pxq::testing::ScopedCodePage system(950);
  Environment env("950");
  auto big5 = [](std::string_view utf8) { return *os::WideToMultiByte(950, os::Utf8ToWide(utf8)); };
  auto owner = NewDialog(env.host);
  PortalStandIn portal({.users = [](const PortalQuery&) {
    return std::vector<PortalUser>{{"P1", "Ann"}};
  }});
  ASSERT_TRUE(portal.Start());
  bool listShown = false;
  Edit(
      env, *owner, "",
      [&](TfrmNotify& f) {
        EXPECT_EQ(f.Caption(), big5("被通知人"));
        EXPECT_EQ(f.grReceive->Cells(kColCode, 0), big5("收件人"));
        env.app->OnNextModal([&](TCustomForm& form) {
          auto& list = dynamic_cast<TfrmPortalUser&>(form);
          listShown = true;
          EXPECT_EQ(list.Caption(), big5("被通知人"));
          EXPECT_EQ(list.grUser->Cells(0, 0), big5("用戶編號"));
          // BitBtn2 closes the list without a choice; listShown proves the list was opened at all.
          list.BitBtn2->Click();
        });
        f.grReceive->ClickEditButton();
        f.BitBtn2->Click();
      },
      "Y", portal.Url());
  EXPECT_TRUE(listShown);
}

TEST(TfrmNotify, InstalledEditorReadsThePortalSettings) {
  Environment env;
  auto owner = NewDialog(env.host);
  // Every GetCounter query gets one row with one column: "Y" when the SQL names StartupPortal,
  // otherwise the address.
  env.host.counter->On("GetCounter", [](Args& a) {
    const std::string sql = a[1].Array()[0].ToAnsi();
    const bool isSwitch = sql.find("StartupPortal") != std::string::npos;
    return Variant(VarArray::Of({Variant(VarArray::Of({isSwitch ? u"Y" : u"http://p"}))}));
  });
  const PortalSettings settings = ReadPortalSettings(*owner);
  EXPECT_EQ(settings.Switch, "Y");
  EXPECT_EQ(settings.Address, "http://p");
  // The last query made is the one for the address, read from the setting 'Portal WS'.
  EXPECT_EQ(env.host.counter->LastArgs("GetCounter")[1].Array()[0].ToAnsi(),
            "SELECT MA003 FROM NTQINTMA WHERE MA001='Portal WS' ");
}

TEST(TfrmNotify, TracePauseWaitsForOkInAMessageBox) {
  Environment env;
  InstallTracePause();
  // With the argument "-x" no box appears; with "t" exactly one does.
  xml::PauseIfTraceRun({"-x"});
  EXPECT_TRUE(env.app->Boxes().empty());
  xml::PauseIfTraceRun({"t"});
  ASSERT_EQ(env.app->Boxes().size(), 1u);
  EXPECT_EQ(env.app->Boxes()[0].Request.Text,
            os::SystemText("跟踪测试中断!可在此时设置Dll之Modules。点\"OK\"继续。"));
  // The handler is cleared so later tests do not get the pause box.
  xml::SetTracePauseHandler(nullptr);
}

}  // namespace
}  // namespace pxq::notify
