/*
 * Pins LayOutSelectPanel and RangeWordIndex to exact rectangles for one fixed set of part sizes,
 * so a change to any layout constant or formula shows up as a failing number. Each test builds
 * metrics with Panel, lays them out and compares the range rows, the list parts, the mode box and
 * the shared panel place. A last sweep shrinks the panel to 10 x 10 and checks that no rectangle
 * gets a negative width or height.
 */
#include "lib/controls/select_panel_layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace pxq::controls {

// gtest finds this overload to print a TRect in a failed comparison, as Left, Top, Right, Bottom.
void PrintTo(const vcl::TRect& r, std::ostream* os) {
  *os << "{" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << "}";
}

namespace {

// A 300 x 80 panel with a 12-pixel caption; labels 24 and 12 wide, 20-pixel edits and buttons.
TSelectPanelMetrics Panel(TSelectStyle style, bool vertical, bool canOpenWin) {
  TSelectPanelMetrics m;
  m.Size = {300, 80};
  m.CaptionHeight = 12;
  m.Style = style;
  m.Vertical = vertical;
  m.CanOpenWin = canOpenWin;
  m.ModeBoxText = {40, 12};
  m.ModeBoxAt = {5, 6};
  m.LabelBegin = {24, 12};
  m.LabelFinal = {12, 12};
  m.EditBeginHeight = m.EditFinalHeight = 20;
  m.ButtonBegin = m.ButtonFinal = m.ButtonList = {20, 20};
  m.ButtonDelete = m.ButtonClear = {20, 18};
  return m;
}

// One expected layout of the range rows; a button given as an empty rect means no button, and the
// loop matches it through value_or.
struct RangeCase {
  const char* name;
  TSelectPanelMetrics metrics;
  vcl::TRect panels;
  vcl::TRect labelBegin, editBegin, buttonBegin, labelFinal, editFinal, buttonFinal;  // empty: none
};

TEST(SelectPanelLayout, RangeRows) {
  // Without the mode box the panel place is {2, 15, 297, 77}: left kPanelLeft, top 12 +
  // kBelowCaption, right 300 - 3 and bottom 80 - 3, so 62 high; one row centres its 20-pixel edits
  // at (62 - 20) / 2 = 21. With the mode box the top is 13 + 12 + kBelowModeBox = 27, the right
  // 300 - kChoicePanelRight = 298, and two rows split (51 - 40) / 3 = 3, putting the second row at
  // 3 + 20 + 3 = 26.
  const RangeCase cases[] = {
      {"one row",
       Panel(sp_Range, false, false),
       {2, 15, 297, 77},
       // Both edits share the width the labels leave: (295 - 42) / 2 - 1.
       {2, 21, 26, 33},
       {27, 21, 152, 41},
       {},
       {156, 21, 168, 33},
       {170, 21, 295, 41},
       {}},
      {"one row with buttons",
       Panel(sp_Range, false, true),
       {2, 15, 297, 77},
       {2, 21, 26, 33},
       {27, 21, 130, 41},
       {132, 21, 152, 41},
       {154, 21, 166, 33},
       {168, 21, 271, 41},
       {273, 21, 293, 41}},
      {"two rows with buttons",
       Panel(sp_Range, true, true),
       {2, 15, 297, 77},
       // Three equal gaps of (62 - 40) / 3 around the rows.
       {2, 7, 26, 19},
       {28, 7, 273, 27},
       {274, 7, 294, 27},
       {2, 34, 14, 46},
       {28, 34, 273, 54},
       {274, 34, 294, 54}},
      {"mode box shown: two rows under it",
       Panel(sp_UserChoice, false, false),
       {2, 27, 298, 78},
       {2, 3, 26, 15},
       {28, 3, 296, 23},
       {},
       {2, 26, 14, 38},
       {28, 26, 296, 46},
       {}},
  };
  // SCOPED_TRACE names the failing case, and ASSERT_TRUE stops the test before Range is
  // dereferenced.
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TSelectPanelLayout l = LayOutSelectPanel(c.metrics);
    EXPECT_EQ(l.Panels, c.panels);
    ASSERT_TRUE(l.Range);
    EXPECT_EQ(l.Range->LabelBegin, c.labelBegin);
    EXPECT_EQ(l.Range->EditBegin, c.editBegin);
    EXPECT_EQ(l.Range->ButtonBegin.value_or(vcl::TRect{}), c.buttonBegin);
    EXPECT_EQ(l.Range->LabelFinal, c.labelFinal);
    EXPECT_EQ(l.Range->EditFinal, c.editFinal);
    EXPECT_EQ(l.Range->ButtonFinal.value_or(vcl::TRect{}), c.buttonFinal);
  }
}

TEST(SelectPanelLayout, ListModeBoxAndFront) {
  // sp_Discrete arranges only the list, puts it in front and hides the mode box, whose rect still
  // stands at ModeBoxAt (5, 6) with ModeBoxSize 40 + 24 by 12 + 2. The list is 295 - 20 -
  // kListButtonRoom = 272 wide, and its buttons stack down from 0 with heights 20, 18 and 18.
  const TSelectPanelLayout list = LayOutSelectPanel(Panel(sp_Discrete, false, true));
  EXPECT_FALSE(list.Range);
  EXPECT_FALSE(list.RangeInFront);
  EXPECT_FALSE(list.ModeBoxShown);
  EXPECT_EQ(list.ModeBox, (vcl::TRect{5, 6, 69, 20}));  // sized to its text where it stands
  ASSERT_TRUE(list.List);
  EXPECT_EQ(list.List->List, (vcl::TRect{0, 0, 272, 62}));
  EXPECT_EQ(list.List->ButtonList, (vcl::TRect{274, 0, 294, 20}));
  EXPECT_EQ(list.List->ButtonDelete, (vcl::TRect{274, 20, 294, 38}));
  EXPECT_EQ(list.List->ButtonClear, (vcl::TRect{274, 38, 294, 56}));

  // sp_Range leaves the list unarranged.
  EXPECT_FALSE(LayOutSelectPanel(Panel(sp_Range, false, true)).List);

  TSelectPanelMetrics choice = Panel(sp_UserChoice, false, false);
  // The shown mode box stands at kModeBoxLeft and 12 + kModeBoxBelowCaption = 13 whether checked
  // or not; only RangeInFront follows its state, and the list is 296 - 20 - 3 = 273 wide.
  for (const bool checked : {false, true}) {
    choice.UserChoice = checked;
    const TSelectPanelLayout l = LayOutSelectPanel(choice);
    EXPECT_TRUE(l.ModeBoxShown);
    EXPECT_EQ(l.ModeBox, (vcl::TRect{16, 13, 80, 27}));
    EXPECT_EQ(l.RangeInFront, checked);
    ASSERT_TRUE(l.List);
    EXPECT_EQ(l.List->List, (vcl::TRect{0, 0, 273, 51}));
  }
}

TEST(SelectPanelLayout, SmallPanelsGiveNoNegativeSizes) {
  for (const TSelectStyle style : {sp_Range, sp_Discrete, sp_UserChoice}) {
    for (const bool vertical : {false, true}) {
      // CanOpenWin is set, so ButtonBegin and ButtonFinal are present whenever Range is, as the
      // dereferences below need.
      TSelectPanelMetrics m = Panel(style, vertical, true);
      m.Size = {10, 10};
      const TSelectPanelLayout l = LayOutSelectPanel(m);
      std::vector<vcl::TRect> rects = {l.ModeBox, l.Panels};
      if (l.Range) {
        rects.insert(rects.end(), {l.Range->LabelBegin, l.Range->EditBegin, *l.Range->ButtonBegin,
                                   l.Range->LabelFinal, l.Range->EditFinal, *l.Range->ButtonFinal});
      }
      if (l.List) {
        rects.insert(rects.end(),
                     {l.List->List, l.List->ButtonList, l.List->ButtonDelete, l.List->ButtonClear});
      }
      for (const vcl::TRect& r : rects) {
        EXPECT_GE(r.Width(), 0) << style << vertical;
        EXPECT_GE(r.Height(), 0) << style << vertical;
      }
    }
  }
}

TEST(SelectPanelLayout, RangeWordsFollowTheRows) {
  // Only a horizontal sp_Range takes the one-row words; sp_UserChoice takes the two-row words even
  // when not vertical, and sp_Discrete has no range labels.
  EXPECT_EQ(RangeWordIndex(sp_Range, false), 0);
  EXPECT_EQ(RangeWordIndex(sp_Range, true), 1);
  EXPECT_EQ(RangeWordIndex(sp_UserChoice, false), 1);
  EXPECT_EQ(RangeWordIndex(sp_Discrete, false), std::nullopt);
}

}  // namespace
}  // namespace pxq::controls
