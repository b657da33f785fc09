/*
 * Builds small forms and Qt dialogs, each with exactly one fault of each kind beside controls that
 * are right, and asserts that the layout check reports each fault once and nothing more. A gtest
 * environment creates a single QApplication for every test, Add places the VCL controls, and
 * HasFault matches fault lines by prefix.
 */
#include "testing/layout_check.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <memory>

#include "platform/os/codepage.h"
#include "platform/qt/view.h"
#include "platform/vcl/form.h"
#include "platform/vcl/stdctrls.h"
#include "testing/testing.h"

namespace pxq::testing {
namespace {

class QtApp : public ::testing::Environment {
 public:
  void SetUp() override {
    // Static storage keeps argc and argv alive for as long as the QApplication that holds
    // references to them.
    static int argc = 1;
    static char name[] = "pxq_layout_check_test";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QApplication> app_;
};
::testing::Environment* const kQtApp = ::testing::AddGlobalTestEnvironment(new QtApp);

template <class T>
T* Add(vcl::TForm& form, vcl::TWinControl* parent, const char* name, int left, int top, int width,
       int height, const char* caption = "") {
  // The form owns each control; a null parent places the control on the form, and its caption is
  // converted to system text.
  auto* c = new T(&form);
  c->SetName(name);
  c->SetParent(parent ? parent : &form);
  c->SetBounds(left, top, width, height);
  c->SetCaption(os::SystemText(caption));
  return c;
}

// True when exactly one fault starts with `prefix`.
::testing::AssertionResult HasFault(const std::vector<std::string>& faults,
                                    std::string_view prefix) {
  // Zero or several matches fail, and the message lists all faults to show what was found instead.
  const auto n = std::count_if(faults.begin(), faults.end(),
                               [&](const std::string& f) { return f.starts_with(prefix); });
  if (n == 1) return ::testing::AssertionSuccess();
  std::string all;
  for (const std::string& f : faults) all += "\n  " + f;
  return ::testing::AssertionFailure() << n << " faults start with \"" << prefix << "\":" << all;
}

// A form in the system font of the forms (12-pixel 宋体), with one fault of each kind beside
// controls that are right: each fault is found, and only the faults.
TEST(LayoutCheck, FindsEachFaultOfAShownForm) {
  TempDir temp;
  qt::QtView view;
  vcl::TForm form(nullptr);
  form.SetName("frmSample");
  form.Font()->SetName(os::SystemText("宋体"));
  form.Font()->SetHeight(-12);
  // 1100 is wider than the 1024 limit, which gives the form-size fault.
  form.SetBounds(0, 0, 1100, 300);
  auto* group = Add<vcl::TGroupBox>(form, nullptr, "grpTime", 8, 8, 220, 100, "生成时间");
  // Top 4 lies inside the group box's caption strip, which gives the caption fault.
  Add<vcl::TRadioButton>(form, group, "rdoOver", 8, 4, 120, 17, "实时");
  Add<vcl::TRadioButton>(form, group, "rdoBelow", 8, 28, 120, 17, "放入工作队列");
  // 40 pixels cannot hold the check box indicator and five characters, so the caption is clipped.
  Add<vcl::TCheckBox>(form, group, "chkClipped", 8, 50, 40, 17, "完成后通知");
  // Its right edge at 240 passes the group box's client width.
  Add<vcl::TEdit>(form, group, "edOutside", 180, 70, 60, 21);
  Add<vcl::TLabel>(form, nullptr, "lblFits", 240, 8, 48, 12, "制表日期");
  // 240 to 288 and 280 to 328 overlap, and the fault is reported on lblFits only.
  Add<vcl::TLabel>(form, nullptr, "lblCovered", 280, 8, 48, 12, "日期类型");
  auto* garbled = Add<vcl::TLabel>(form, nullptr, "lblGarbled", 240, 40, 48, 12);
  // These bytes are expected to be reported as garbled in the font's code page.
  garbled->SetCaption("\xff\xfe");
  Add<vcl::TButton>(form, nullptr, "btnOk", 240, 80, 75, 25, "确定");
  Add<vcl::TButton>(form, nullptr, "btnNarrow", 320, 80, 30, 25, "后台处理");
  // btnOk's translation differs from its caption, while lblFits matches its translation and must
  // give no fault.
  WriteFile(temp / "TForm.Lng",
            "<?xml version=\"1.0\"?>\n<TForm>\n  <btnOk Caption=\"Submit\"/>\n"
            "  <lblFits Caption=\"制表日期\"/>\n</TForm>\n");
  form.Show();
  QApplication::processEvents();

  const std::vector<std::string> faults = CheckFormLayout(view, form, temp.path());
  EXPECT_TRUE(HasFault(faults, "frmSample: the form is 1100 by 300"));
  EXPECT_TRUE(HasFault(faults, "frmSample.rdoOver: covers the caption of grpTime"));
  EXPECT_TRUE(HasFault(faults, "frmSample.edOutside: lies partly outside grpTime"));
  EXPECT_TRUE(HasFault(faults, "frmSample.chkClipped: \"完成后通知\" needs"));
  EXPECT_TRUE(HasFault(faults, "frmSample.lblFits: overlaps lblCovered"));
  EXPECT_TRUE(HasFault(faults, "frmSample.lblGarbled: garbled text"));
  EXPECT_TRUE(HasFault(faults, "frmSample.btnNarrow: \"后台处理\" needs"));
  EXPECT_TRUE(HasFault(faults, "frmSample.btnOk: shows \"确定\" instead of \"Submit\""));
  // Eight faults: rdoBelow, lblCovered and btnOk's width must raise nothing.
  EXPECT_EQ(faults.size(), 8u);
  form.Close();
}

// Windows built with Qt alone: their size, and texts their labels and buttons cannot show.
TEST(LayoutCheck, FindsTheFaultsOfAPlainQtWindow) {
  QDialog dialog;
  dialog.setObjectName("lookup");
  dialog.resize(1200, 300);
  auto* label = new QLabel(QString::fromUtf8("查询条件很长很长"), &dialog);
  label->setObjectName("search");
  // 30 pixels cannot hold eight characters, so the label gives the fit fault.
  label->setGeometry(10, 10, 30, 20);
  auto* ok = new QPushButton(QString::fromUtf8("确定"), &dialog);
  ok->setObjectName("ok");
  // 80 pixels is wider than the size hint for two characters, so ok gives no fault.
  ok->setGeometry(10, 40, 80, 30);
  dialog.show();
  QApplication::processEvents();
  const std::vector<std::string> faults = CheckWindowLayout(dialog);
  EXPECT_TRUE(HasFault(faults, "lookup: the window is 1200 by 300"));
  EXPECT_TRUE(HasFault(faults, "lookup.search: \"查询条件很长很长\" does not fit"));
  EXPECT_EQ(faults.size(), 2u);
}

}  // namespace
}  // namespace pxq::testing
