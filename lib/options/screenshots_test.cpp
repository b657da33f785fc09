// The options dialog in real Qt windows, translated by the installed language files: the
// system page and the periodic page (with the next runs) of each interface language are
// rendered offscreen into PNG files. The files go to $PXQ_SCREENSHOT_DIR when it is set (the
// documentation's images), else to a temporary folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "lib/controls/qt/control_peers.h"
#include "lib/controls/qt/test_environment.h"
#include "lib/controls/register.h"
#include "lib/options/test_form.h"
#include "platform/os/codepage.h"
#include "platform/qt/view.h"
#include "testing/layout_check.h"

namespace pxq::options {
namespace {

namespace fs = std::filesystem;
using dialog::testing::Environment;

struct Language {
  const char* codePage;
  const char* code;
  const char* periodicCaption;  // UTF-8; nullptr: not compared
};

TEST(OptionsScreenshots, SystemAndPeriodicPageInEachLanguage) {
  pxq::testing::TempDir temp;
  const char* wanted = std::getenv("PXQ_SCREENSHOT_DIR");
  const fs::path dir = wanted && *wanted ? fs::path(wanted) : temp.path();
  const Language languages[] = {
      {"936", "CHS", "周期性设置"}, {"950", "CHT", nullptr}, {"437", "ENG", "Periodic"}};
  for (const Language& l : languages) {
    SCOPED_TRACE(l.code);
    Environment env(l.codePage);
    env.installation.InstallLanguageFiles(PXQ_DATA_DIR, l.code, {"TfrmBaseGene", "TfrmBaseOpt"});
    qt::QtView view;
    auto form = testing::NewOptDialog(env);
    form->sp07->edBegin->SetText("2024/06/01");
    form->sp07->edFinal->SetText("2024/06/30");
    form->Show();
    // (A Big5 interface keeps its texts converted; its window is checked on the picture.)
    if (l.periodicCaption) {
      EXPECT_EQ(os::AnsiToUtf8(form->tsPeriodOption->Caption()), l.periodicCaption);
    }
    if (std::string(l.code) == "ENG") {
      form->sp06->SetCaption("Delivery date");
      form->sp07->SetCaption("Purchase date");
    }

    // System page: at a given time, with notification.
    form->pgOption->SetActivePage(form->tsOption2);
    form->rdoExceptTime->Click();
    form->edDate->SetText("2024/06/03");
    form->edHour->SetText("08");
    form->edMin->SetText("30");
    form->edSec->SetText("00");
    form->chkNotify->Click();
    QApplication::processEvents();
    EXPECT_EQ(pxq::testing::CheckFormLayout(view, *form, fs::path(PXQ_DATA_DIR) / "lang" / l.code),
              pxq::testing::NoLayoutFaults());
    const fs::path system = dir / ("options_system_" + std::string(l.code) + ".png");
    ASSERT_TRUE(view.SaveScreenshot(*form, system.string()));

    // Periodic page: every Monday from 3 June, the purchase dates moving with the run.
    form->btnPeriod->Click();
    form->meStartDate->SetText("2024/06/03");
    form->sePeriodHour->SetText("6");
    form->rdoEveryWeek->Click();
    form->cboDayofWeek->SelectItem(1);
    form->cbocondition->SelectItem(1);
    form->spChangeDate_B->Click();
    form->spChangeDate_E->Click();
    form->SetActiveControl(form->seDay_E2);
    form->seDay_E2->SetText("6");
    QApplication::processEvents();
    EXPECT_EQ(form->lvRunPreview->Items()->Count(), 5);
    EXPECT_EQ(pxq::testing::CheckFormLayout(view, *form, fs::path(PXQ_DATA_DIR) / "lang" / l.code),
              pxq::testing::NoLayoutFaults());
    const fs::path periodic = dir / ("options_periodic_" + std::string(l.code) + ".png");
    ASSERT_TRUE(view.SaveScreenshot(*form, periodic.string()));
    form->Close();
    form.reset();
  }
}

}  // namespace
}  // namespace pxq::options
