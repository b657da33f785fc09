// The purchase-plan dialog in a real Qt window, translated by the installed language files and
// rendered offscreen page by page for each interface language. The files go to
// $PXQ_SCREENSHOT_DIR when it is set (the documentation's images), else to a temporary folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "PXQR07C/pxqr07.h"
#include "lib/controls/qt/control_peers.h"
#include "lib/controls/qt/test_environment.h"
#include "lib/controls/register.h"
#include "lib/dialog/test_support.h"
#include "lib/report/later_edition.h"
#include "platform/os/codepage.h"
#include "platform/qt/peer.h"
#include "platform/qt/view.h"
#include "testing/layout_check.h"

namespace pxq::pxqr07 {
namespace {

namespace fs = std::filesystem;
using dialog::testing::Environment;

TEST(Pxqr07Screenshots, EveryPageInEachLanguage) {
  pxq::testing::TempDir temp;
  const char* wanted = std::getenv("PXQ_SCREENSHOT_DIR");
  const fs::path dir = wanted && *wanted ? fs::path(wanted) : temp.path();
  struct Language {
    const char* codePage;
    const char* code;
    const char* planBatch;  // UTF-8 caption of sp01
  } languages[] = {
      {"936", "CHS", "选择计划批号"}, {"950", "CHT", "選擇計劃批號"}, {"437", "ENG", "Plan batch"}};
  for (const Language& l : languages) {
    SCOPED_TRACE(l.code);
    Environment env(l.codePage);
    env.installation.InstallLanguageFiles(
        PXQ_DATA_DIR, l.code, {"TfrmBaseGene", "TfrmBaseOpt", "TfrmBaseRpt", "TfrmPxqr07"});
    env.server->Returns(
        "GetPower", VarArrayOf({Variant(), "u,Y,N,YYYYYYYY,e,f", "a2", "a3", "", VarArrayOf({0})}));
    qt::QtView view;
    std::unique_ptr<TfrmPxqr07> form(
        options::CreateDialog<TfrmPxqr07>(report::LaterReportEdition()));
    form->SetModulePath("/opt/corvane/C_PKG/PXQR07C.DLL");
    form->SetHostApp(env.host.App());
    ASSERT_TRUE(form->InitFromHost(dialog::testing::HostParams()));
    form->edPrintDate->SetText("2024/06/01");
    form->Show();
    EXPECT_EQ(form->Width(), 693);
    EXPECT_EQ(form->Height(), 500);
    const int cp = std::string(l.code) == "CHT" ? 950 : 936;
    EXPECT_EQ(os::ToUtf8(cp, form->sp01->Caption()).rfind(l.planBatch, 0), 0u)
        << os::ToUtf8(cp, form->sp01->Caption());
    // A few conditions entered, so that the pages show them as a user sees them.
    form->sp01->edBegin->SetText("LRP2024-01          -0001");
    form->ed02->SetText("F01");
    form->sp06->edBegin->SetText("2024/05/01");
    form->sp06->edFinal->SetText("2024/05/31");
    struct Page {
      vcl::TTabSheet* sheet;
      const char* name;
    } pages[] = {{form->tsOption1, "basic"},
                 {form->TabSheet1, "advanced"},
                 {form->tsOption2, "system"},
                 {form->tsPeriodOption, "periodic"}};
    for (const Page& p : pages) {
      ASSERT_NE(p.sheet, nullptr) << p.name;
      // The periodic page is opened by its button, as a user does.
      if (p.sheet == form->tsPeriodOption) {
        form->btnPeriod->Click();
      } else {
        form->pgOption->SetActivePage(p.sheet);
      }
      QApplication::processEvents();
      SCOPED_TRACE(p.name);
      EXPECT_EQ(
          pxq::testing::CheckFormLayout(view, *form, fs::path(PXQ_DATA_DIR) / "lang" / l.code),
          pxq::testing::NoLayoutFaults());
      // The pages of the dialog show in the window it opened with (the periodic page makes it
      // larger).
      if (p.sheet != form->tsPeriodOption) {
        EXPECT_EQ(form->Width(), 693);
        EXPECT_EQ(form->Height(), 500);
      }
      const fs::path file = dir / ("pxqr07_" + std::string(p.name) + "_" + l.code + ".png");
      ASSERT_TRUE(view.SaveScreenshot(*form, file.string())) << file;
    }
    form->Close();
    form.reset();
  }
}

// The dialog's pop-up menus in a real window: the arrow of the scheme pane's view button and the
// narrow button beside OK open their menus as Qt menus; an item's accelerator key chooses it.
TEST(Pxqr07Window, MenusOpenAndTakeTheirAcceleratorKeys) {
  Environment env("936");
  env.installation.InstallLanguageFiles(
      PXQ_DATA_DIR, "CHS", {"TfrmBaseGene", "TfrmBaseOpt", "TfrmBaseRpt", "TfrmPxqr07"});
  env.server->Returns(
      "GetPower", VarArrayOf({Variant(), "u,Y,N,YYYYYYYY,e,f", "a2", "a3", "", VarArrayOf({0})}));
  qt::QtView view;
  std::unique_ptr<TfrmPxqr07> form(options::CreateDialog<TfrmPxqr07>(report::LaterReportEdition()));
  form->SetModulePath("/opt/corvane/C_PKG/PXQR07C.DLL");
  form->SetHostApp(env.host.App());
  ASSERT_TRUE(form->InitFromHost(dialog::testing::HostParams()));
  form->Show();
  QWidget* window = view.WindowOf(*form);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  auto widget = [&](vcl::TControl* c) {
    qt::Peer* peer = view.PeerOf(*c);
    return peer ? peer->Widget() : nullptr;
  };
  // Runs `open`, reads the menu that shows and presses `key` in it.
  auto choose = [&](const std::function<void()>& open, int key) {
    QStringList texts;
    QTimer::singleShot(0, [&] {
      auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!shown) return;
      for (QAction* action : shown->actions()) texts << action->text();
      QTest::keyClick(shown, static_cast<Qt::Key>(key));
    });
    open();
    return texts;
  };

  QWidget* viewButton = widget(form->ToolButton1);
  ASSERT_NE(viewButton, nullptr);
  const QStringList views = choose(
      [&] {
        QTest::mouseClick(viewButton, Qt::LeftButton, {},
                          QPoint(viewButton->width() - 4, viewButton->height() / 2));
      },
      Qt::Key_M);
  EXPECT_EQ(views,
            (QStringList{QString::fromUtf8("大型图标(&G)"), QString::fromUtf8("小型图标(&M)"),
                         QString::fromUtf8("清单(&L)"), QString::fromUtf8("详细信息(&D)")}));
  EXPECT_EQ(form->lstCondition->ViewStyle(), vcl::vsSmallIcon);
  EXPECT_TRUE(form->miViewSmallIcon->Checked());

  QWidget* spd = widget(form->btnSpd);
  ASSERT_NE(spd, nullptr);
  ASSERT_TRUE(spd->isVisible());
  const QStringList closeChoices = choose(
      [&] { QTest::mouseClick(spd, Qt::LeftButton, {}, spd->rect().center()); }, Qt::Key_Escape);
  EXPECT_EQ(closeChoices, (QStringList{QString::fromUtf8("处理后直接退出作业(&C)"),
                                       QString::fromUtf8("处理后并不退出作业(&B)")}));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  form->Close();
}

}  // namespace
}  // namespace pxq::pxqr07
