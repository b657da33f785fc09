/*
 * Checks the labelled edits and attached labels on a headless form: where a label or lookup button
 * lands for each position and spacing, how enabled and visible state follow the edit, how a lookup
 * button sends the lookup request or raises OnDialog, how a second label bound to one control is
 * refused, and how the spin edit trims its text. Each test builds on a fresh TLookupForm that
 * SetUp creates with a 12-pixel font and TearDown deletes, so the expected positions follow from
 * the headless text metrics.
 */
#include "lib/controls/labelled_edits.h"

#include <gtest/gtest.h>

#include "lib/controls/glyphs.h"
#include "lib/controls/test_forms.h"
#include "platform/os/codepage.h"
#include "platform/vcl/headless_test.h"
#include "platform/vcl/placement.h"

namespace pxq::controls {
namespace {

class LabelledEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The glyph folder is set before the form exists and cleared after it is deleted, so it is in
    // force only while a test's form lives.
    SetGlyphFolder(std::filesystem::path(PXQ_DATA_DIR) / "glyphs");
    form = vcl::CreateForm<testing::TLookupForm>(nullptr);
    form->Font()->SetHeight(-12);  // headless text: 6 pixels a byte, 12 high
  }
  void TearDown() override {
    delete form;
    SetGlyphFolder({});
  }
  vcl::testing::HeadlessApp app;
  testing::TLookupForm* form = nullptr;
};

TEST_F(LabelledEditTest, LabelPlacementByPosition) {
  auto* ed = vcl::Place<TNtEdit>(form, form, "edName", 100, 50, 80, 21);
  ed->SetLabelCaption("Name");  // 24 x 12
  vcl::TLabel* label = ed->EditLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Name(), "EditLabel");
  EXPECT_EQ(label->Owner(), ed);
  EXPECT_EQ(label->Parent(), form);
  EXPECT_EQ(label->FocusControl(), ed);
  struct Case {
    TLabelPosition pos;
    vcl::TPoint at;
  };
  // Left: the label sits the default 4 pixels before the edit, 100 - 24 - 4 = 72, centred on its
  // height, 50 + (21 - 12) / 2 = 54. Right gives 100 + 80 + 4 = 184 at the same top. Above and
  // below keep the edit's left and sit 4 pixels off its top or bottom edge.
  const Case cases[] = {{lpLeft, {100 - 24 - 4, 50 + (21 - 12) / 2}},
                        {lpRight, {100 + 80 + 4, 54}},
                        {lpAbove, {100, 50 - 12 - 4}},
                        {lpBelow, {100, 50 + 21 + 4}}};
  for (const Case& c : cases) {
    ed->SetLabelPosition(c.pos);
    EXPECT_EQ((vcl::TPoint{label->Left(), label->Top()}), c.at) << int(c.pos);
  }
  // A negative spacing is expected to fall back to 4, while 0 is kept. With the label still below,
  // moving the edit to left 10 should carry the label to left 10 and top 50 + 21 = 71.
  ed->SetLabelSpacing(-1);
  EXPECT_EQ(ed->LabelSpacing(), 4);
  ed->SetLabelSpacing(0);
  ed->SetLeft(10);
  EXPECT_EQ(label->Top(), 50 + 21);
  EXPECT_EQ(label->Left(), 10);

  ed->SetEnabled(false);
  ed->SetVisible(false);
  EXPECT_FALSE(label->Enabled());
  EXPECT_FALSE(label->Visible());
  EXPECT_EQ(vcl::GetStrPropByName(ed, "Caption"), "Name");
  // Deleting the label from outside must clear the edit's reference. The later caption set and
  // SetBounds then run with no label.
  delete label;
  EXPECT_EQ(ed->EditLabel(), nullptr);
  EXPECT_EQ(ed->LabelCaption(), "") << "reads empty once the label is gone";
  ed->SetLabelCaption("again");
  ed->SetBounds(0, 0, 10, 10);
}

TEST_F(LabelledEditTest, ButtonEditLooksUpOrRaisesOnDialog) {
  // The button is expected 2 pixels right of the edit (10 + 100 + 2 = 112), square at the edit's
  // height of 21. A spacing of 5 moves it to 115.
  auto* ed = vcl::Place<TNtBtnDBEdit>(form, form, "edVendor", 10, 10, 100, 21);
  TGSpeedButton* b = ed->Button();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Name(), "F2Button");
  EXPECT_EQ(b->GlyphIndex(), 8);
  EXPECT_EQ(b->BoundsRect(), vcl::Bounds(112, 10, 21, 21));
  ed->SetButtonSpacing(5);
  EXPECT_EQ(b->Left(), 115);
  EXPECT_TRUE(vcl::SetPropText(ed, "GlyphIndex", "9"));
  EXPECT_EQ(b->GlyphIndex(), 9);
  vcl::SetStrPropByName(ed, "ButtonHint", "pick");
  EXPECT_EQ(b->Hint(), "pick");

  // Without OnDialog, a click on the shown form's button records the edit in the form's Lookups.
  // Once OnDialog is set, the click raises it with the edit as sender and adds no request.
  form->Show();
  b->Click();
  EXPECT_EQ(form->Lookups, std::vector<vcl::TControl*>{ed});
  int dialogs = 0;
  ed->OnDialog = [&](vcl::TObject* s) {
    EXPECT_EQ(s, ed);
    ++dialogs;
  };
  b->Click();
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(form->Lookups.size(), 1u) << "OnDialog replaces the lookup request";
  ed->SetEnabled(false);
  EXPECT_FALSE(b->Enabled());
  // Deleting the button from outside must leave Button() null.
  delete b;
  EXPECT_EQ(ed->Button(), nullptr);
  ed->SetBounds(0, 0, 50, 20);  // nothing left to place
}

TEST_F(LabelledEditTest, AttachedLabelAlignsAndStaysOnTheForm) {
  auto* ed = new vcl::TEdit(form);
  ed->SetParent(form);
  ed->SetBounds(10, 30, 80, 20);
  auto* label = new TDBLabel(form);
  label->SetParent(form);
  // A fresh TDBLabel starts with a fixed ANSI-encoded default caption.
  EXPECT_EQ(label->Caption(), os::Ansi("挂靠标签"));
  label->SetCaption("Date");  // 24 x 12
  label->SetFocusControl(ed);
  // Placed left of an edit at left 10, the label would start at 10 - 24 - 4 = -18. Its top centres
  // 12 pixels on the 20-pixel edit: 30 + 10 - 6 = 34.
  EXPECT_EQ((vcl::TPoint{label->Left(), label->Top()}), (vcl::TPoint{0, 30 + 10 - 6}))
      << "left of a control near the edge: at 0";
  struct Case {
    TPos pos;
    vcl::TPoint at;
  };
  // Right: 10 + 80 + 4 = 94 at top 34. Top: 30 - 12 - 4 = 14. Bottom: 30 + 20 + 4 = 54.
  const Case cases[] = {
      {psRight, {10 + 80 + 4, 34}}, {psTop, {10, 30 - 12 - 4}}, {psBottom, {10, 54}}};
  for (const Case& c : cases) {
    label->SetPos(c.pos);
    EXPECT_EQ((vcl::TPoint{label->Left(), label->Top()}), c.at) << int(c.pos);
  }
  // With a 12-high edit at top 2, left placement gives 2 + (12 - 12) / 2 = 2. Top placement would
  // give 2 - 12 - 4 = -14, which is expected to be held at 0.
  ed->SetBounds(10, 2, 80, 12);
  label->SetPos(psLeft);
  EXPECT_EQ(label->Top(), 2) << "as high as the control: same top";
  label->SetPos(psTop);
  EXPECT_EQ(label->Top(), 0);
  // With AutoAlign off, changing the gap no longer moves a label placed by hand.
  label->SetAutoAlign(false);
  label->SetLeft(300);
  label->SetGap(9);
  EXPECT_EQ(label->Left(), 300);
}

TEST_F(LabelledEditTest, AttachedLabelIsTheSameThroughItsBase) {
  auto* ed = new vcl::TEdit(form);
  ed->SetParent(form);
  ed->SetBounds(100, 30, 80, 20);
  form->Show();
  auto* label = new TDBLabel(form);
  label->SetParent(form);
  // Binding through the TLabel base pointer must act as a direct binding. That means the same
  // FocusControl, the published property, left at 100 - width - 4, and the accelerator focusing
  // the edit.
  label->SetCaption("&Date");
  vcl::TLabel* base = label;
  base->SetFocusControl(ed);
  EXPECT_EQ(label->FocusControl(), ed);
  EXPECT_EQ(vcl::GetObjectPropByName(label, "FocusControl"), ed);
  EXPECT_EQ(label->Left(), 100 - label->Width() - 4) << "aligned beside it";
  // Its accelerator focuses the control it is attached to.
  EXPECT_TRUE(base->DialogChar('d'));
  EXPECT_EQ(form->ActiveControl(), ed);
}

TEST_F(LabelledEditTest, SecondAttachedLabelIsRefused) {
  auto* ed = new vcl::TEdit(form);
  ed->SetParent(form);
  auto* first = new TDBLabel(form);
  first->SetParent(form);
  auto* second = new TDBLabel(form);
  second->SetParent(form);
  // The second label stays unbound and exactly one message box appears. Rebinding the first label
  // to its own edit shows no further box, and deleting the edit unbinds it.
  first->SetFocusControl(ed);
  second->SetFocusControl(ed);
  EXPECT_EQ(second->FocusControl(), nullptr);
  ASSERT_EQ(app->Boxes().size(), 1u);
  EXPECT_EQ(app->Boxes()[0].Request.Text, os::Ansi("不能同时有两个 DBLabel 指到同一个 Control."));
  first->SetFocusControl(ed);
  EXPECT_EQ(app->Boxes().size(), 1u);
  delete ed;
  EXPECT_EQ(first->FocusControl(), nullptr);
}

TEST_F(LabelledEditTest, SpinEditSignsAndSilence) {
  auto* se = new TNtSpinEdit(form);
  se->SetParent(form);
  std::vector<std::string> changes;
  se->OnChange = [&](vcl::TObject*) { changes.push_back(se->Text()); };
  // A trailing '+' is expected to be dropped while a leading '-' stays.
  se->SetText("12+");
  EXPECT_EQ(se->Text(), "12");
  se->SetText("-5");
  EXPECT_EQ(se->Text(), "-5");
  se->SetText("");
  se->SetText("+");
  se->SetText("1+2");  // dropping "2" leaves "1+", and the rule applies again
  EXPECT_EQ(se->Text(), "1");
  // Setting empty text is expected to add no entry, while a lone '+' is kept and "1+2" reports
  // once as "1".
  EXPECT_EQ(changes, (std::vector<std::string>{"12", "-5", "+", "1"}));
}

}  // namespace
}  // namespace pxq::controls
