// The system's own texts through the code-page converter into the Qt view, in the three
// configurations of a Chinese installation: simplified system and interface, a traditional
// interface on a simplified system, and a traditional-Chinese system. A described form with a
// label, a check box and a selection panel, and a message box, must read correctly in each.
// With PXQ_SCREENSHOT_DIR set, the form and the message box of each are saved there as PNGs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "lib/controls/bit_check_box.h"
#include "lib/controls/qt/control_peers.h"
#include "lib/controls/register.h"
#include "lib/controls/select_panel.h"
#include "lib/i18n/code_converter.h"
#include "lib/i18n/test_support.h"
#include "lib/util/strings.h"
#include "platform/os/codepage.h"
#include "platform/qt/peer.h"
#include "platform/qt/text.h"
#include "platform/qt/view.h"
#include "platform/vcl/form.h"
#include "platform/vcl/form_description.h"
#include "platform/vcl/stdctrls.h"

namespace pxq::demo {

class TfrmCodePages : public vcl::TForm {
  PXQ_CLASS(TfrmCodePages)
 public:
  using vcl::TForm::TForm;
};

PXQ_REGISTER_CLASS(TfrmCodePages, vcl::TForm)
void TfrmCodePages::DefineClass(vcl::TClassBuilder<TfrmCodePages>& c) {
  c.Description(R"(
object frmCodePages: TfrmCodePages
  Left = 0
  Top = 0
  Width = 400
  Height = 190
  Caption = '采购计划表'
  object lblPlan: TLabel
    Left = 12
    Top = 12
    Caption = '计划批号'
  end
  object chk13: TBitCheckBox
    Left = 12
    Top = 36
    Width = 160
    Caption = '仅打印客供料'
  end
  object sp01: TSelectPanel
    Left = 12
    Top = 64
    Width = 360
    Height = 80
    Caption = '选择计划批号'
    Style = sp_UserChoice
    UserChoice = True
  end
end
)");
}

namespace {

struct Configuration {
  const char* name;
  int ansiCodePage;
  const char* uiCodePage;
  bool traditional;  // the interface shows traditional characters
};

class CodePageView : public ::testing::TestWithParam<Configuration> {
 protected:
  static void SetUpTestSuite() {
    controls::qt::RegisterControlPeers();
    controls::RegisterControlClasses();
  }

  // The caption as the view shows it: the text of a standard widget, or, for a control that
  // draws itself, its caption decoded by its font as its peer paints it.
  QString Shown(vcl::TControl* control) {
    qt::Peer* peer = view_.PeerOf(*control);
    if (!peer) return "<no peer>";
    QWidget* w = peer->Widget();
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* box = qobject_cast<QGroupBox*>(w)) return box->title();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    return qt::ShownCaption(*control->Font(), control->Caption());
  }

  static void Save(QWidget* widget, const std::string& name) {
    const QByteArray dir = qgetenv("PXQ_SCREENSHOT_DIR");
    if (!dir.isEmpty()) widget->grab().save(QString::fromUtf8(dir) + "/" + name.c_str());
  }

  qt::QtView view_;
};

TEST_P(CodePageView, CaptionsAndMessagesReadCorrectly) {
  const Configuration& c = GetParam();
  pxq::testing::ScopedCodePage codePage(c.ansiCodePage);
  i18n::testing::Installation installation(c.uiCodePage, "", false);
  i18n::testing::ScopedScreenFonts screenFonts;

  std::unique_ptr<TfrmCodePages> form(vcl::CreateForm<TfrmCodePages>(nullptr));
  auto* converter = new i18n::TCodeConverter(form.get(), NTLANGUAGE_LIBRARY);
  // Texts of the code are GB2312 whatever the ANSI code page.
  EXPECT_EQ(form->Caption(), os::WideToMultiByte(936, u"采购计划表"));
  converter->ConvertForm(form.get());
  form->Show();
  QApplication::processEvents();

  auto* sp = vcl::FindComponent<controls::TSelectPanel>(form.get(), "sp01");
  // The expected words, in simplified or traditional characters.
  auto shown = [&](const char* simplified, const char* traditional) {
    return QString::fromUtf8(c.traditional ? traditional : simplified);
  };
  // A title bar shows the caption in the system's code page: only a traditional system has the
  // caption converted.
  EXPECT_EQ(view_.WindowOf(*form)->windowTitle(),
            shown("采购计划表", c.ansiCodePage == 950 ? "採購計劃表" : "采购计划表"));
  EXPECT_EQ(Shown(vcl::FindComponent<vcl::TLabel>(form.get(), "lblPlan")),
            shown("计划批号", "計劃批號"));
  EXPECT_EQ(Shown(vcl::FindComponent<controls::TBitCheckBox>(form.get(), "chk13")),
            shown("仅打印客供料", "僅打印客供料"));
  EXPECT_EQ(Shown(sp), shown("选择计划批号", "選擇計劃批號"));
  EXPECT_EQ(Shown(sp->chkUserChoice), shown("区间选择", "區間選擇"));
  EXPECT_EQ(Shown(sp->lblBegin), shown("起", "起"));
  EXPECT_EQ(Shown(sp->lblFinal), shown("止", "止"));
  Save(view_.WindowOf(*form), std::string("codepage-") + c.name + ".png");

  // A message box as the dialogs show one: the text and the button captions converted for the
  // interface, the title the form's caption.
  QString title, text, yes;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text().trimmed();
    yes = box->button(QMessageBox::Yes)->text();
    Save(box, std::string("codepage-") + c.name + "-message.png");
    box->button(QMessageBox::No)->click();
  });
  vcl::TMessageBoxRequest request;
  request.Text =
      converter->ConvertForDisplay(Variant(os::SystemText("确实要删除此方案吗？"))).ToAnsi();
  request.Caption = form->Caption();
  request.Type = vcl::mtConfirmation;
  request.Buttons = {vcl::mbYes, vcl::mbNo};
  for (auto [button, name] : {std::pair{vcl::mbYes, "Yes"}, std::pair{vcl::mbNo, "No"}})
    request.ButtonCaptions[button] =
        converter->ConvertForDisplay(Variant(util::ButtonCaption(name))).ToAnsi();
  vcl::TFont font;
  i18n::TCodeConverter::ApplyFont(converter->UIConvertMode(), &font);
  request.FontName = font.Name();
  request.FontCharset = font.Charset();
  EXPECT_EQ(vcl::Application().Backend().ShowMessageBox(request), vcl::mrNo);
  EXPECT_EQ(title, view_.WindowOf(*form)->windowTitle());
  EXPECT_EQ(text, shown("确实要删除此方案吗？", "確實要刪除此方案嗎？"));
  EXPECT_EQ(yes, shown("是(&Y)", "是(&Y)"));
  form->Hide();
}

INSTANTIATE_TEST_SUITE_P(Installations, CodePageView,
                         ::testing::Values(Configuration{"936", 936, "936", false},
                                           Configuration{"936-ui950", 936, "950", true},
                                           Configuration{"950", 950, "950", true}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

}  // namespace
}  // namespace pxq::demo

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
