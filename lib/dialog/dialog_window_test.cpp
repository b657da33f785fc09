// The generic condition dialog in a real Qt window (offscreen): it opens, shows its pages and
// scheme pane, and renders to a PNG. With PXQ_IMAGES_DIR set the picture is written there.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "lib/controls/select_panel.h"
#include "lib/dialog/gene_condition.h"
#include "platform/os/codepage.h"

#include "lib/controls/qt/control_peers.h"
#include "lib/dialog/test_support.h"
#include "platform/qt/view.h"
#include "testing/layout_check.h"

namespace pxq::dialog {
namespace {

// The test builds its own QApplication and lets it go out of scope at the end; Qt allows only one
// at a time, so each test in this file creates and destroys its own.
TEST(DialogWindow, TheGenericDialogOpensInAWindow) {
  // Offscreen rendering is used only when no platform is already set, so a run can still target a
  // real display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "pxq_dialog_window_test";
  char* argv[] = {name, nullptr};
  // QApplication keeps references to argc and argv, so both must stay alive for as long as qapp
  // does.
  QApplication qapp(argc, argv);
  controls::qt::RegisterControlPeers();
  // When PXQ_IMAGES_DIR is unset the screenshot still gets written, to the temporary directory, so
  // the saving path is exercised on every run.
  const char* dir = std::getenv("PXQ_IMAGES_DIR");
  pxq::testing::TempDir temp;
  const struct {
    const char* codePage;
    const char* code;
  } languages[] = {{"936", "CHS"}, {"950", "CHT"}, {"437", "ENG"}};
  for (const auto& l : languages) {
    SCOPED_TRACE(l.code);
    // A fresh environment per language, so no code page or installed file carries over from the
    // previous iteration.
    testing::Environment env(l.codePage);
    env.installation.InstallLanguageFiles(PXQ_DATA_DIR, l.code, {"TfrmBaseGene"});
    qt::QtView view;
    auto form = testing::NewDialog(env.host);
    // The stand-in's field lies on the first page, as a report's fields do.
    form->edCode->SetParent(form->tsOption1);
    form->edCode->SetBounds(8, 8, 85, 21);
    form->Show();
    // Pending events are processed so the window exists before WindowOf looks it up.
    QApplication::processEvents();
    ASSERT_NE(view.WindowOf(*form), nullptr);
    // Each tab is made active in turn and checked on its own against that language's translations.
    for (vcl::TTabSheet* page : {form->tsOption1, form->tsOption2}) {
      form->pgOption->SetActivePage(page);
      QApplication::processEvents();
      SCOPED_TRACE(page->Name());
      EXPECT_EQ(pxq::testing::CheckFormLayout(
                    view, *form, std::filesystem::path(PXQ_DATA_DIR) / "lang" / l.code),
                pxq::testing::NoLayoutFaults());
    }
    // Back on the first page so the screenshot shows the page that holds edCode.
    form->pgOption->SetActivePage(form->tsOption1);
    QApplication::processEvents();
    // The documentation shows the dialog in the simplified-Chinese interface.
    if (std::string(l.code) == "CHS") {
      const std::filesystem::path file =
          (dir ? std::filesystem::path(dir) : temp.path()) / "generic-dialog.png";
      ASSERT_TRUE(view.SaveScreenshot(*form, file.string()));
    }
    // Hidden before the next iteration builds its own form and view.
    form->Hide();
  }
}

// The save-scheme dialog of a report with a date-range panel, translated by the installed
// language files, in each interface language (save-scheme-<code>.png).
TEST(DialogWindow, TheSaveSchemeDialogInEachLanguage) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "pxq_dialog_window_test";
  char* argv[] = {name, nullptr};
  QApplication qapp(argc, argv);
  controls::qt::RegisterControlPeers();
  const char* dir = std::getenv("PXQ_IMAGES_DIR");
  pxq::testing::TempDir temp;
  const std::filesystem::path folder = dir ? std::filesystem::path(dir) : temp.path();
  const struct {
    const char* codePage;
    const char* code;
    const char* panel;  // UTF-8
  } languages[] = {
      {"936", "CHS", "交货日期"}, {"950", "CHT", "交货日期"}, {"437", "ENG", "Delivery date"}};
  for (const auto& l : languages) {
    SCOPED_TRACE(l.code);
    testing::Environment env(l.codePage);
    // The shipped translation is read in binary, so its bytes reach the installed copy unchanged.
    std::ifstream in(
        std::filesystem::path(PXQ_DATA_DIR) / "lang" / l.code / "TfrmGeneCondition.Lng",
        std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    env.installation.WriteLanguageFile(l.code, "TfrmGeneCondition", text.str());
    qt::QtView view;
    auto owner = testing::NewDialog(env.host);
    // The panel is owned by the owner form, which deletes it along with the form.
    auto* panel = new controls::TSelectPanel(owner.get());
    panel->SetName("sp06");
    panel->SetParent(owner->tsOption1);
    panel->SetStyle(controls::sp_Range);
    // The UTF-8 caption goes through the owner's converter, as the owner's own captions do.
    panel->SetCaption(owner->NtConverter->ConvertForDisplay(Variant(os::Ansi(l.panel))).ToAnsi());
    owner->SetDateFields("sp06");
    owner->SetCaption("PXQR07");
    // With "sp06,edPrintDate" and a skip count of 1, SetDateEnv offers 2 - 1 = 1 field, so only
    // sp06 is listed.
    std::unique_ptr<TfrmGeneCondition> dialog(
        vcl::CreateForm<TfrmGeneCondition>(owner.get(), "sp06,edPrintDate", 1));
    // The scheme name is the language code, which makes each picture easy to tell apart.
    dialog->edConName->SetText(l.code);
    dialog->spDate_B->Click();
    dialog->Show();
    QApplication::processEvents();
    ASSERT_NE(view.WindowOf(*dialog), nullptr);
    EXPECT_EQ(pxq::testing::CheckFormLayout(view, *dialog,
                                            std::filesystem::path(PXQ_DATA_DIR) / "lang" / l.code),
              pxq::testing::NoLayoutFaults());
    // One picture per language: save-scheme-CHS.png, save-scheme-CHT.png and save-scheme-ENG.png.
    const std::filesystem::path file = folder / (std::string("save-scheme-") + l.code + ".png");
    ASSERT_TRUE(view.SaveScreenshot(*dialog, file.string()));
    dialog->Hide();
  }
}

}  // namespace
}  // namespace pxq::dialog
