/*
 * Tests for the radio controls and the extended page control, all run on a headless app. They
 * check that sibling radio buttons uncheck each other and click only on a change, the caption
 * offset for each font size, and where a button paints its caption. They also cover how a radio
 * group lays out, clamps and follows its items, how keys reach it, and how tabs are painted by
 * rule or handed to a handler. Each fixture test works on a fresh form whose font is fixed so that
 * the pixel numbers below hold.
 */
#include "lib/controls/radio_controls.h"

#include <gtest/gtest.h>

#include "lib/controls/register.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/form_description.h"
#include "platform/vcl/headless_test.h"
#include "platform/vcl/placement.h"

namespace pxq::controls {
namespace {

class RadioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = vcl::CreateForm<vcl::TForm>(nullptr);
    // The expected widths and positions in these tests are worked out for this font height.
    form->Font()->SetHeight(-12);
  }
  // Controls below are created with the form as owner, so deleting the form frees them with it.
  void TearDown() override { delete form; }
  vcl::testing::HeadlessApp app;
  vcl::TForm* form = nullptr;
};

TEST_F(RadioTest, CheckingOneUnchecksItsSiblings) {
  auto* panel = new vcl::TPanel(form);
  panel->SetParent(form);
  std::vector<TNtRadioButton*> buttons;
  std::vector<vcl::TObject*> clicked;
  for (int i = 0; i < 3; ++i) {
    auto* b = new TNtRadioButton(form);
    b->SetParent(panel);
    b->OnClick = [&](vcl::TObject* s) { clicked.push_back(s); };
    buttons.push_back(b);
  }
  // A new button takes width 113 and is no tab stop until it is checked.
  EXPECT_EQ(buttons[0]->Width(), 113);
  EXPECT_FALSE(buttons[0]->TabStop());
  buttons[0]->SetChecked(true);
  // Checking button 2 unchecks button 0; only the two buttons whose own state changed raise
  // OnClick.
  buttons[2]->SetChecked(true);
  EXPECT_FALSE(buttons[0]->Checked());
  EXPECT_FALSE(buttons[1]->Checked());
  // The checked button of a group becomes its tab stop.
  EXPECT_TRUE(buttons[2]->TabStop());
  EXPECT_EQ(clicked, (std::vector<vcl::TObject*>{buttons[0], buttons[2]}));
  // Clicking the checked button again is no change: no OnClick.
  buttons[2]->Click();
  // Clicking an unchecked sibling checks it and raises its OnClick.
  buttons[1]->Click();
  EXPECT_EQ(clicked, (std::vector<vcl::TObject*>{buttons[0], buttons[2], buttons[1]}));
}

TEST(RadioCaptionTest, OffsetByFontSize) {
  // Pairs of (font size, expected offset): each offset holds over a band of sizes, and sizes 0 and
  // below give the same offset as the largest band.
  const std::pair<int, int> cases[] = {{1, 17},  {8, 17},  {9, 19},  {15, 19}, {16, 20}, {17, 20},
                                       {18, 21}, {23, 21}, {24, 23}, {29, 23}, {30, 25}, {35, 25},
                                       {36, 27}, {41, 27}, {42, 29}, {43, 29}, {44, 31}, {60, 31},
                                       {61, 39}, {80, 39}, {81, 44}, {0, 44},  {-3, 44}};
  for (auto [size, offset] : cases) EXPECT_EQ(TNtRadioButton::CaptionOffset(size), offset) << size;
}

TEST_F(RadioTest, CaptionPaintArea) {
  auto* b = new TNtRadioButton(form);
  b->SetParent(form);
  // At size 9 the caption starts at 19, the offset the table above gives for that size.
  b->Font()->SetSize(9);
  b->SetCaption("Item");
  const TRadioCaptionPaint p = b->CaptionPaint();
  EXPECT_EQ(p.TextLeft, 19);
  EXPECT_EQ(p.Fill, vcl::Rect(15, -4, 117, 21));
  // SetCtl3D through the base pointer must change the value that the derived getter and the
  // streamed property text both read.
  vcl::TControl* base = b;  // one Ctl3D, whatever the pointer's type
  base->SetCtl3D(false);
  EXPECT_FALSE(b->Ctl3D());
  EXPECT_EQ(vcl::GetPropText(b, "Ctl3D"), "False");
}

TEST_F(RadioTest, GroupArrangesItemsInColumns) {
  // A group named rgpSort at (0, 0), 210 wide and 105 high.
  auto* g = vcl::Place<TNtRadioGroup>(form, form, "rgpSort", 0, 0, 210, 105);
  for (const char* s : {"a", "b", "c", "d", "e"}) g->Items()->Add(s);
  g->SetColumns(2);
  ASSERT_EQ(g->ButtonCount(), 5);
  // t = 12, rows 3, width (210-10)/2 = 100, free 105-12-5 = 88, height 29, margin 0+13.
  const std::array<vcl::TPoint, 5> at{{{8, 13}, {8, 42}, {8, 71}, {108, 13}, {108, 42}}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ((vcl::TPoint{g->Buttons(i)->Left(), g->Buttons(i)->Top()}),
              at[static_cast<size_t>(i)])
        << i;
    EXPECT_EQ(g->Buttons(i)->Width(), 100);
    EXPECT_EQ(g->Buttons(i)->Caption(), g->Items()->Strings(i));
  }
  // Columns is held within 1..16: 0 becomes 1 and 20 becomes 16.
  g->SetColumns(0);
  EXPECT_EQ(g->Columns(), 1);
  g->SetColumns(20);
  EXPECT_EQ(g->Columns(), 16);
}

TEST_F(RadioTest, ItemIndexClampsAndFollowsClicks) {
  auto* g = new TNtRadioGroup(form);
  g->SetParent(form);
  int clicks = 0;
  g->OnClick = [&](vcl::TObject*) { ++clicks; };
  for (const char* s : {"a", "b", "c", "d"}) g->Items()->Add(s);
  // An index past the end goes to the last item (9 becomes 3 with four items); any negative index
  // becomes -1 and unchecks every button.
  g->SetItemIndex(9);
  EXPECT_EQ(g->ItemIndex(), 3);
  EXPECT_TRUE(g->Buttons(3)->Checked());
  g->SetItemIndex(-7);
  EXPECT_EQ(g->ItemIndex(), -1);
  EXPECT_FALSE(g->Buttons(3)->Checked());
  EXPECT_EQ(clicks, 0) << "code does not click";

  // A user click sets ItemIndex to that button and raises the group's OnClick once.
  g->Buttons(2)->Click();
  EXPECT_EQ(g->ItemIndex(), 2);
  EXPECT_EQ(clicks, 1);
  g->Buttons(2)->Click();
  EXPECT_EQ(clicks, 1) << "the group's OnClick comes only with a change";
  // Deleting the checked item moves the index to the item before it and checks that button,
  // without raising OnClick.
  g->Items()->Delete(3);
  g->Items()->Delete(2);
  EXPECT_EQ(g->ItemIndex(), 1);
  EXPECT_TRUE(g->Buttons(1)->Checked());
  EXPECT_EQ(g->ButtonCount(), 2);
  EXPECT_EQ(clicks, 1);

  // Disabling the group disables its existing buttons and every button created for items added
  // later.
  g->SetEnabled(false);
  EXPECT_FALSE(g->Buttons(0)->Enabled());
  g->Items()->Add("new");
  EXPECT_FALSE(g->Buttons(2)->Enabled()) << "new buttons take the group's Enabled";
}

TEST_F(RadioTest, GroupKeysReachTheGroup) {
  auto* g = new TNtRadioGroup(form);
  g->SetParent(form);
  g->Items()->Add("a");
  std::vector<char> pressed;
  g->OnKeyPress = [&](vcl::TObject* s, char& key) {
    EXPECT_EQ(s, g);
    pressed.push_back(key);
  };
  // A character sent to a child button is passed to the group's OnKeyPress with the group as
  // sender.
  g->Buttons(0)->Perform(vcl::WM_CHAR, 'x');
  EXPECT_EQ(pressed, std::vector<char>{'x'});
}

TEST_F(RadioTest, TabsAreDrawnByRuleOrByTheHandler) {
  auto* pc = new TExtPageControl(form);
  pc->SetParent(form);
  std::vector<vcl::TTabSheet*> pages;
  for (const char* caption : {"One", "Two", "Three"}) {
    auto* ts = new vcl::TTabSheet(form);
    ts->SetPageControl(pc);
    ts->SetCaption(caption);
    pages.push_back(ts);
  }
  // With page 0 hidden, tab index 1 refers to the third page.
  pages[0]->SetTabVisible(false);
  // With no OnDrawTab handler DrawTab returns what to paint. An unselected tab gets the inactive
  // caption color and text placed 2 pixels lower.
  std::optional<TTabPaint> p = pc->DrawTab(1, vcl::Rect(0, 0, 60, 20), false);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Text, "Three") << "tabs count only visible pages";
  EXPECT_FALSE(p->Bold);
  EXPECT_EQ(p->FillColor, vcl::clInactiveCaption);
  EXPECT_EQ(p->TextRect, vcl::Rect(0, 2, 60, 20));
  // A selected tab is bold, its fill is inset by 2 on every side, and it uses the caption text
  // color.
  p = pc->DrawTab(0, vcl::Rect(0, 0, 60, 20), true);
  EXPECT_EQ(p->Text, "Two");
  EXPECT_TRUE(p->Bold);
  EXPECT_EQ(p->Fill, vcl::Rect(2, 2, 58, 18));
  EXPECT_EQ(p->TextColor, vcl::clCaptionText);

  std::vector<int> drawn;
  // Once OnDrawTab is set, DrawTab passes the tab to it and returns no paint description.
  pc->OnDrawTab = [&](vcl::TObject*, int tab, const vcl::TRect&, bool) { drawn.push_back(tab); };
  EXPECT_FALSE(pc->DrawTab(1, vcl::Rect(0, 0, 60, 20), false));
  EXPECT_EQ(drawn, std::vector<int>{1});
}

}  // namespace
}  // namespace pxq::controls
