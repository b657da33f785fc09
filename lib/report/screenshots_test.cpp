// The report dialog's system page and the running window in real Qt windows, translated by the
// installed language files, rendered offscreen into PNG files for each interface language. The
// files go to $PXQ_SCREENSHOT_DIR when it is set (the documentation's images), else to a
// temporary folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "lib/controls/qt/control_peers.h"
#include "lib/controls/qt/test_environment.h"
#include "lib/controls/register.h"
#include "lib/dialog/test_support.h"
#include "lib/report/base_rpt.h"
#include "lib/report/later_edition.h"
#include "lib/report/running_win.h"
#include "platform/os/codepage.h"
#include "platform/qt/view.h"
#include "testing/layout_check.h"

namespace pxq::report {
namespace {

namespace fs = std::filesystem;
using dialog::testing::Environment;

class TfrmRptShot : public TfrmBaseRpt {
  PXQ_CLASS(TfrmRptShot)
 public:
  explicit TfrmRptShot(vcl::TComponent* owner) : TfrmBaseRpt(owner) { SetName("frmPxqr07"); }
};
PXQ_REGISTER_CLASS(TfrmRptShot, TfrmBaseRpt)
void TfrmRptShot::DefineClass(vcl::TClassBuilder<TfrmRptShot>& c) {
  c.Description("inherited frmPxqr07: TfrmRptShot\nend\n");
}

TEST(ReportScreenshots, SystemPageAndRunningWindowInEachLanguage) {
  pxq::testing::TempDir temp;
  const char* wanted = std::getenv("PXQ_SCREENSHOT_DIR");
  const fs::path dir = wanted && *wanted ? fs::path(wanted) : temp.path();
  struct Language {
    const char* codePage;
    const char* code;
    const char* query;  // UTF-8 caption of btnQuery
  } languages[] = {{"936", "CHS", "直接查询"}, {"950", "CHT", "直接查詢"}, {"437", "ENG", "Query"}};
  for (const Language& l : languages) {
    SCOPED_TRACE(l.code);
    Environment env(l.codePage);
    env.installation.InstallLanguageFiles(
        PXQ_DATA_DIR, l.code, {"TfrmBaseGene", "TfrmBaseOpt", "TfrmBaseRpt", "TfrmRunningWinC"});
    env.server->Returns(
        "GetPower", VarArrayOf({Variant(), "u,Y,N,YYYYYYYY,e,f", "a2", "a3", "", VarArrayOf({0})}));
    env.host.validator->On("CheckValue", [](Args& a) {
      if (a[0].ToAnsi() == "CMSMT")
        a[4] = VarArrayOf({u"N01", u"Y", u"Y", Variant(os::Utf8ToWide("采购部 制表")), u"", u"",
                           u"S01", u"Y", u"N", Variant(os::Utf8ToWide("经办")),
                           Variant(os::Utf8ToWide("主管")), Variant(os::Utf8ToWide("经理"))});
      else if (a[0].ToAnsi() == "ADMMB")
        a[4] = VarArrayOf({Variant(os::Utf8ToWide("采购计划表")), u"", u"", u"N", u"Y"});
      else
        return Variant(false);
      return Variant(true);
    });
    qt::QtView view;
    std::unique_ptr<TfrmRptShot> form(options::CreateDialog<TfrmRptShot>(LaterReportEdition()));
    form->SetModulePath("/opt/corvane/C_PKG/PXQR07C.DLL");
    form->SetHostApp(env.host.App());
    ASSERT_TRUE(form->InitFromHost(dialog::testing::HostParams()));
    form->edPrintDate->SetText("2024/06/01");
    form->Show();
    form->pgOption->SetActivePage(form->tsOption2);
    form->chkHTML->Click();
    form->chkNoteEPPrint->Click();
    QApplication::processEvents();
    // The caption as the window shows it (Big5 bytes in a traditional-Chinese interface), and the
    // footer from the register in the interface's characters.
    const bool big5 = std::string(l.code) == "CHT";
    EXPECT_EQ(os::ToUtf8(big5 ? 950 : 936, form->btnQuery->Caption()), l.query);
    EXPECT_EQ(os::ToUtf8(big5 ? 950 : 936, form->edNote1->Text()),
              big5 ? "採購部 製表" : "采购部 制表");
    // Labels end before the fields they name (English captions are longer).
    EXPECT_LE(form->lblToday->Left() + form->lblToday->Width(), form->edPrintDate->Left());
    EXPECT_LE(form->lblDateType->Left() + form->lblDateType->Width(), form->cboDateType->Left());
    EXPECT_EQ(pxq::testing::CheckFormLayout(view, *form, fs::path(PXQ_DATA_DIR) / "lang" / l.code),
              pxq::testing::NoLayoutFaults());
    const fs::path system = dir / ("report_system_" + std::string(l.code) + ".png");
    ASSERT_TRUE(view.SaveScreenshot(*form, system.string()));

    TfrmRunningWinC* running = vcl::CreateForm<TfrmRunningWinC>(form.get());
    running->Show();
    running->Animate1->Play();
    QApplication::processEvents();
    EXPECT_EQ(running->ClientWidth(), 158);
    EXPECT_EQ(
        pxq::testing::CheckFormLayout(view, *running, fs::path(PXQ_DATA_DIR) / "lang" / l.code),
        pxq::testing::NoLayoutFaults());
    const fs::path window = dir / ("report_running_" + std::string(l.code) + ".png");
    ASSERT_TRUE(view.SaveScreenshot(*running, window.string()));
    // The animation is drawn (dark dots on the aqua ground), not left an empty square.
    EXPECT_EQ(running->Animate1->StopFrame(), 8);
    const QImage shot(QString::fromStdString(window.string()));
    int dark = 0;
    for (int y = 6; y < 22; ++y)
      for (int x = 71; x < 87; ++x) dark += qGray(shot.pixel(x, y)) < 100;
    EXPECT_GT(dark, 4);
    // The label lies on the window's aqua, not on a grey box of its own.
    const QPoint labelAt(running->Label1->Left() + running->Label1->Width() - 1,
                         running->Label1->Top() + 1);
    EXPECT_EQ(shot.pixelColor(labelAt), QColor(0, 255, 255));
    delete running;
    form->Close();
    form.reset();
  }
}

}  // namespace
}  // namespace pxq::report
