// The earlier edition's purchase-plan dialog in a real Qt window: its system page offers the two
// notification boxes in place of the recipient list, in each interface language, and its bottom
// bar has no web report button. The pictures go to $PXQ_SCREENSHOT_DIR when it is set (the
// documentation's images), else to a temporary folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "PXQR07C/pxqr07.h"
#include "lib/controls/qt/control_peers.h"
#include "lib/controls/qt/test_environment.h"
#include "lib/controls/register.h"
#include "lib/dialog/test_support.h"
#include "platform/os/codepage.h"
#include "platform/qt/view.h"
#include "testing/layout_check.h"

namespace pxq::pxqr07 {
namespace {

namespace fs = std::filesystem;
using dialog::testing::Environment;

TEST(EarlierEditionScreenshots, SystemPageInEachLanguage) {
  pxq::testing::TempDir temp;
  const char* wanted = std::getenv("PXQ_SCREENSHOT_DIR");
  const fs::path dir = wanted && *wanted ? fs::path(wanted) : temp.path();
  struct Language {
    const char* codePage;
    const char* code;
    const char* message;  // UTF-8 caption of chkMessage
  } languages[] = {
      {"936", "CHS", "显示讯息"}, {"950", "CHT", "顯示訊息"}, {"437", "ENG", "Show a message"}};
  for (const Language& l : languages) {
    SCOPED_TRACE(l.code);
    Environment env(l.codePage);
    env.installation.InstallLanguageFiles(
        PXQ_DATA_DIR, l.code, {"TfrmBaseGene", "TfrmBaseOpt", "TfrmBaseRpt", "TfrmPxqr07"});
    env.server->Returns(
        "GetPower", VarArrayOf({Variant(), "u,Y,N,YYYYYYYY,e,f", "a2", "a3", "", VarArrayOf({0})}));
    qt::QtView view;
    std::unique_ptr<TfrmPxqr07> form(options::CreateDialog<TfrmPxqr07>(options::EarlierEdition()));
    form->SetModulePath("/opt/corvane/C_PKG/PXQR07C.DLL");
    form->SetHostApp(env.host.App());
    ASSERT_TRUE(form->InitFromHost(dialog::testing::HostParams()));
    EXPECT_EQ(form->FindComponent("btnWebDesign"), nullptr);
    EXPECT_EQ(form->FindComponent("chkNotify"), nullptr);
    EXPECT_EQ(form->FindComponent("btnNotify"), nullptr);
    ASSERT_NE(form->chkMessage, nullptr);
    ASSERT_NE(form->chkBBCall, nullptr);
    form->edPrintDate->SetText("2024/06/01");
    form->Show();
    form->pgOption->SetActivePage(form->tsOption2);
    form->chkMessage->SetChecked(true);
    QApplication::processEvents();
    const int cp = std::string(l.code) == "CHT" ? 950 : 936;
    EXPECT_EQ(os::ToUtf8(cp, form->chkMessage->Caption()), l.message);
    EXPECT_EQ(form->chkBBCall->Caption(), "B.B.CALL");
    // The two boxes side by side on the line of the generation options, not over each other.
    EXPECT_EQ(form->chkMessage->Top(), form->chkBBCall->Top());
    EXPECT_LE(form->chkMessage->Left() + form->chkMessage->Width(), form->chkBBCall->Left());
    EXPECT_EQ(pxq::testing::CheckFormLayout(view, *form, fs::path(PXQ_DATA_DIR) / "lang" / l.code),
              pxq::testing::NoLayoutFaults());
    const fs::path file = dir / ("v7_system_" + std::string(l.code) + ".png");
    ASSERT_TRUE(view.SaveScreenshot(*form, file.string())) << file;
    form->Close();
    form.reset();
  }
}

}  // namespace
}  // namespace pxq::pxqr07
