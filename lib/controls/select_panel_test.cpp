/*
 * Drives a TSelectPanel placed on a form in a headless application, checking the bounds it gives
 * its parts, style changes and the size exchange with OtherWidth and OtherHeight. It also covers
 * the mode box, the ordering of the range texts when focus leaves, date-text parsing, and the list
 * view's rows, duplicates and sorting. Further tests check that events and the Enabled state pass
 * between the panel and its parts, properties set and read by name, and creation by class name.
 * Every expected pixel value relies on the headless font set up in the fixture.
 */
#include "lib/controls/select_panel.h"

#include <gtest/gtest.h>

#include <array>

#include "lib/controls/glyphs.h"
#include "lib/controls/register.h"
#include "lib/controls/test_forms.h"
#include "platform/os/codepage.h"
#include "platform/vcl/headless_test.h"
#include "testing/testing.h"

namespace pxq::controls {
namespace {

using Bounds4 = std::array<int, 4>;
// A control's left, top, width and height, the form in which these tests state bounds, unlike the
// Left, Top, Right, Bottom rects of the layout test.
Bounds4 B(const vcl::TControl* c) { return {c->Left(), c->Top(), c->Width(), c->Height()}; }

// Rows as texts: caption then sub-items.
std::vector<std::vector<std::string>> Rows(const TKipListView* list) {
  // Lets a test compare the list's whole contents in one expectation.
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < list->Items()->Count(); ++i) {
    const vcl::TListItem* item = list->Items()->Item(i);
    std::vector<std::string> row{item->Caption()};
    for (int s = 0; s < item->SubItems()->Count(); ++s) row.push_back(item->SubItems()->Strings(s));
    rows.push_back(row);
  }
  return rows;
}

class SelectPanelTest : public ::testing::Test {
 protected:
  // The glyph folder under the test data lets the buttons load their pictures, the extra edit
  // gives the focus somewhere to go outside the panel, and the -11 font height fixes the text
  // metrics that the expected numbers are traced from.
  void SetUp() override {
    SetGlyphFolder(std::filesystem::path(PXQ_DATA_DIR) / "glyphs");
    form = vcl::CreateForm<testing::TLookupForm>(nullptr);
    form->SetBounds(0, 0, 600, 400);
    other = new vcl::TEdit(form);
    other->SetParent(form);
    panel = new TSelectPanel(form);
    panel->SetParent(form);
    panel->Font()->SetHeight(-11);  // headless text: 6 pixels a byte, 11 high
  }
  void TearDown() override {
    delete form;
    // Clears the glyph folder so no later test inherits it.
    SetGlyphFolder({});
  }
  // Moves the focus into the panel's begin edit and out again.
  void EnterAndLeave() {
    form->Show();
    panel->edBegin->SetFocus();
    other->SetFocus();
  }

  // Being a member, the headless application exists before SetUp runs and outlives TearDown.
  vcl::testing::HeadlessApp app;
  testing::TLookupForm* form = nullptr;
  vcl::TEdit* other = nullptr;
  TSelectPanel* panel = nullptr;
};

TEST_F(SelectPanelTest, CreatesItsPartsWithDefaults) {
  // The default size is 353 x 45 and the alternate size 200 x 105; style changes swap the two
  // pairs.
  EXPECT_EQ(panel->Width(), 353);
  EXPECT_EQ(panel->Height(), 45);
  EXPECT_EQ(panel->OtherWidth(), 200);
  EXPECT_EQ(panel->OtherHeight(), 105);
  EXPECT_EQ(panel->Style(), sp_Range);
  EXPECT_TRUE(panel->InRangeMode());
  EXPECT_EQ(panel->GlyphIndex(), 8);
  EXPECT_EQ(panel->btnBegin->GlyphIndex(), 8);
  EXPECT_EQ(panel->btnDelete->GlyphIndex(), 47);
  EXPECT_EQ(panel->btnClear->NumGlyphs(), 2);
  EXPECT_EQ(panel->BeginWords()->Count(), 2);
  EXPECT_EQ(panel->lblBegin->Caption(), os::Ansi("起"));
  EXPECT_EQ(panel->chkUserChoice->Caption(), os::Ansi("区间选择"));
  EXPECT_EQ(panel->ListBox->Hint(), os::Ansi("多选-己选择的信息"));
  EXPECT_EQ(panel->btnClear->Hint(), os::Ansi("多选-删除己选信息"));
  EXPECT_FALSE(panel->ListBox->ShowColumnHeaders());
  EXPECT_TRUE(panel->ListBox->MultiSelect());
  EXPECT_FALSE(panel->chkUserChoice->Visible());
  EXPECT_TRUE(panel->pnlRange->Visible());
  EXPECT_FALSE(panel->pnlList->Visible());
  EXPECT_EQ(panel->edBegin->Height(), 24);
}

TEST_F(SelectPanelTest, OneRowRangeLayout) {
  // In range style the range panel is 353 - 2 - 3 = 348 wide, starts at 11 + 3 = 14 and is 45 - 14
  // - 3 = 28 high; the 24-pixel edits sit at (28 - 24) / 2 = 2. The list panel shares the same
  // bounds.
  panel->Arrange();
  EXPECT_EQ(B(panel->pnlRange), (Bounds4{2, 14, 348, 28}));
  EXPECT_EQ(B(panel->pnlList), (Bounds4{2, 14, 348, 28}));
  EXPECT_EQ(B(panel->lblBegin), (Bounds4{2, 2, 12, 11}));
  EXPECT_EQ(B(panel->edBegin), (Bounds4{15, 2, 133, 24}));
  EXPECT_EQ(B(panel->btnBegin), (Bounds4{150, 2, 23, 23}));
  EXPECT_EQ(B(panel->lblFinal), (Bounds4{175, 2, 12, 11}));
  EXPECT_EQ(B(panel->edFinal), (Bounds4{189, 2, 133, 24}));
  EXPECT_EQ(B(panel->btnFinal), (Bounds4{324, 2, 23, 23}));

  // Without the pick buttons the two edits take the freed width.
  panel->SetCanOpenWin(false);
  EXPECT_FALSE(panel->btnBegin->Visible());
  // The same split as in the layout: (348 - 2 - 12 - 2 - 12 - 2) / 2 - 1 = 158; the final label
  // starts 4 past the begin edit and its edit 2 past the label.
  const int e = (348 - 2 - 12 - 2 - 12 - 2) / 2 - 1;
  EXPECT_EQ(B(panel->edBegin), (Bounds4{15, 2, e, 24}));
  EXPECT_EQ(panel->lblFinal->Left(), 15 + e + 4);
  EXPECT_EQ(panel->edFinal->Left(), 15 + e + 4 + 12 + 2);
}

TEST_F(SelectPanelTest, StyleChangesExchangeTheSizeOnlyToAndFromRange) {
  // Leaving sp_Range swaps Width and Height with OtherWidth and OtherHeight. The list panel is
  // then 200 - 2 - 3 = 195 by 105 - 14 - 3 = 88, and the list is 195 - 23 - 3 = 169 wide, with its
  // 23-pixel buttons stacked at 171.
  panel->SetStyle(sp_Discrete);
  EXPECT_EQ(panel->Width(), 200);
  EXPECT_EQ(panel->Height(), 105);
  EXPECT_EQ(panel->OtherWidth(), 353);
  EXPECT_FALSE(panel->InRangeMode());
  EXPECT_TRUE(panel->pnlList->Visible());
  EXPECT_EQ(B(panel->pnlList), (Bounds4{2, 14, 195, 88}));
  EXPECT_EQ(B(panel->ListBox), (Bounds4{0, 0, 169, 88}));
  EXPECT_EQ(B(panel->btnList), (Bounds4{171, 0, 23, 23}));
  EXPECT_EQ(B(panel->btnDelete), (Bounds4{171, 23, 23, 23}));
  EXPECT_EQ(B(panel->btnClear), (Bounds4{171, 46, 23, 23}));

  // The mode box shows a caption of 8 bytes at 6 pixels each, giving 48 + 24 = 72 by 11 + 2, at
  // top 11 + 1 = 12. The panels start at 12 + 11 + 2 = 25 and end 2 from the right and bottom,
  // giving 196 x 78. The two rows split (78 - 48) / 3 = 10, so the final label stands at 10 + 24 +
  // 10 = 44.
  panel->SetStyle(sp_UserChoice);
  EXPECT_EQ(panel->Width(), 200) << "no exchange between list and user choice";
  EXPECT_TRUE(panel->chkUserChoice->Visible());
  EXPECT_EQ(B(panel->chkUserChoice), (Bounds4{16, 12, 8 * 6 + 24, 13}));
  EXPECT_EQ(B(panel->pnlList), (Bounds4{2, 25, 196, 78}));
  EXPECT_EQ(B(panel->edBegin), (Bounds4{16, 10, 155, 24}));
  EXPECT_EQ(B(panel->lblFinal), (Bounds4{2, 44, 12, 11}));
  EXPECT_EQ(B(panel->ListBox), (Bounds4{0, 0, 170, 78}));
  EXPECT_FALSE(panel->InRangeMode()) << "the mode box starts unchecked";
  EXPECT_FALSE(panel->UserChoice());

  // Back to sp_Range swaps the sizes again.
  panel->SetStyle(sp_Range);
  EXPECT_EQ(panel->Width(), 353);
  EXPECT_EQ(panel->Height(), 45);
}

TEST_F(SelectPanelTest, ModeBoxSwitchesBetweenRangeAndList) {
  int typeClicks = 0;
  panel->OnTypeClick = [&](vcl::TObject* s) {
    EXPECT_EQ(s, panel);
    ++typeClicks;
  };
  // Outside sp_UserChoice the value stays false and no OnTypeClick is raised.
  panel->SetUserChoice(true);
  EXPECT_FALSE(panel->UserChoice()) << "ignored outside sp_UserChoice";
  EXPECT_EQ(typeClicks, 0);

  panel->SetStyle(sp_UserChoice);
  // A click checks the box, puts the range panel in front and raises OnTypeClick with the panel as
  // sender.
  panel->chkUserChoice->Click();
  EXPECT_TRUE(panel->UserChoice());
  EXPECT_TRUE(panel->InRangeMode());
  EXPECT_TRUE(panel->pnlRange->Visible());
  EXPECT_FALSE(panel->pnlList->Visible());
  EXPECT_EQ(typeClicks, 1);

  // Setting the property by its text takes the same path: box unchecked, list in front, a second
  // OnTypeClick.
  EXPECT_TRUE(vcl::SetPropText(panel, "UserChoice", "False"));
  EXPECT_FALSE(panel->chkUserChoice->Checked());
  EXPECT_TRUE(panel->pnlList->Visible());
  EXPECT_EQ(typeClicks, 2);
}

TEST_F(SelectPanelTest, UseVerticalOnlyInRangeStyle) {
  panel->SetStyle(sp_Discrete);
  // Refused outside sp_Range, with no change of size.
  panel->SetUseVertical(true);
  EXPECT_FALSE(panel->UseVertical());
  EXPECT_EQ(panel->Width(), 200);

  panel->SetStyle(sp_Range);
  // Here turning vertical rows on takes the 200 x 105 size. The rows split (88 - 48) / 3 = 13, so
  // the final row stands at 13 + 24 + 13 = 50, and the edits start at 2 + 12 + 2 = 16.
  panel->SetUseVertical(true);
  EXPECT_TRUE(panel->UseVertical());
  EXPECT_EQ(panel->Width(), 200);
  EXPECT_EQ(panel->Height(), 105);
  EXPECT_EQ(B(panel->pnlRange), (Bounds4{2, 14, 195, 88}));
  EXPECT_EQ(B(panel->lblBegin), (Bounds4{2, 13, 12, 11}));
  EXPECT_EQ(B(panel->edBegin), (Bounds4{16, 13, 154, 24}));
  EXPECT_EQ(B(panel->btnBegin), (Bounds4{171, 13, 23, 23}));
  EXPECT_EQ(B(panel->lblFinal), (Bounds4{2, 50, 12, 11}));
  EXPECT_EQ(B(panel->edFinal), (Bounds4{16, 50, 154, 24}));
  EXPECT_EQ(B(panel->btnFinal), (Bounds4{171, 50, 23, 23}));

  // A vertical range already has the alternate size, so no swap happens.
  panel->SetStyle(sp_Discrete);
  EXPECT_EQ(panel->Width(), 200) << "a vertical range keeps its size";
}

TEST_F(SelectPanelTest, StyleChangingMayRefuseOrRedirect) {
  std::vector<std::pair<TSelectStyle, TSelectStyle>> changes;
  // OnStyleChange runs while Style still holds the old value.
  panel->OnStyleChange = [&](vcl::TObject*, TSelectStyle from, TSelectStyle to) {
    EXPECT_EQ(panel->Style(), from);
    changes.emplace_back(from, to);
  };
  // A veto leaves the style, the size and the part bounds as they were, and raises no
  // OnStyleChange.
  panel->OnStyleChanging = [](vcl::TObject*, TSelectStyle, TSelectStyle&, bool& accept) {
    accept = false;
  };
  const Bounds4 edBefore = B(panel->edBegin);
  panel->SetStyle(sp_Discrete);
  EXPECT_EQ(panel->Style(), sp_Range);
  EXPECT_EQ(panel->Width(), 353);
  EXPECT_EQ(B(panel->edBegin), edBefore);
  EXPECT_TRUE(changes.empty());

  // The handler replaces the requested target. Leaving sp_Range swaps the size, and the single
  // OnStyleChange reports the replacement target.
  panel->OnStyleChanging = [](vcl::TObject*, TSelectStyle now, TSelectStyle& next, bool&) {
    EXPECT_EQ(now, sp_Range);
    next = sp_UserChoice;
  };
  EXPECT_TRUE(vcl::SetPropText(panel, "Style", "sp_Discrete"));
  EXPECT_EQ(panel->Style(), sp_UserChoice);
  EXPECT_EQ(panel->Width(), 200);
  EXPECT_EQ(changes,
            (std::vector<std::pair<TSelectStyle, TSelectStyle>>{{sp_Range, sp_UserChoice}}));
}

// ParseDateText returns a day number, or 0 for text it cannot read: a month out of range, a
// non-digit, no separators, extra or empty parts, an overflowing year, dt_NoneCare or an empty
// separator. A missing day gives the first of the month, and surrounding spaces are ignored. The
// two short-year layouts are pinned to the same 2002 date.
TEST(ParseDateTextTest, ReadsEachLayout) {
  struct Case {
    const char* text;
    TDateType type;
    util::DateDays expected;
  };
  const Case cases[] = {
      {"2002/05/07", dt_YYYYMMDD, util::EncodeDate(2002, 5, 7)},
      {" 2002/05 ", dt_YYYYMMDD, util::EncodeDate(2002, 5, 1)},
      {"2002/13/01", dt_YYYYMMDD, 0},
      {"91/1/1", dt_YYMMDD, util::EncodeDate(2002, 1, 1)},
      {"091/01", dt_YYYMMDD, util::EncodeDate(2002, 1, 1)},
      {"05/07/2002", dt_MMDDYYYY, util::EncodeDate(2002, 5, 7)},
      {"05/2002", dt_MMDDYYYY, util::EncodeDate(2002, 5, 1)},
      {"07/05/2002", dt_DDMMYYYY, util::EncodeDate(2002, 5, 7)},
      {"05/2002", dt_DDMMYYYY, util::EncodeDate(2002, 5, 1)},
      {"2002/05/07", dt_NoneCare, 0},
      {"2002/x5/07", dt_YYYYMMDD, 0},
      {"20020507", dt_YYYYMMDD, 0},
      {"2002/05/07/01", dt_YYYYMMDD, 0},
      {"", dt_YYYYMMDD, 0},
      {"2147483647/1/1", dt_YYMMDD, 0},
      {"2002//07", dt_YYYYMMDD, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseDateText(c.text, "/", c.type), c.expected) << c.text;
  }
  // Text equal to the given blank text gives 0.
  EXPECT_EQ(ParseDateText("    /  /  ", "/", dt_YYYYMMDD, "    /  /  "), 0);
  EXPECT_EQ(ParseDateText("2002-05-07", "-", dt_YYYYMMDD), util::EncodeDate(2002, 5, 7));
  EXPECT_EQ(ParseDateText("2002/05/07", "", dt_YYYYMMDD), 0);
}

TEST_F(SelectPanelTest, LeavingThePanelOrdersTheRange) {
  struct Case {
    TValueType type;
    TDateType dateType;
    const char* begin;
    const char* final;
    const char* wantBegin;
    const char* wantFinal;
  };
  // Each case swaps the texts when the begin comes after the final in the value type's order.
  // Strings compare by bytes, so "B" comes before "a", and " A " is trimmed even though it needs
  // no swap. An unreadable date sorts first, a date missing its day counts as the first of its
  // month, and vt_OtherMask keeps the entered order. For vt_Float both texts are rewritten, as
  // "x.5" to "0.5" and "12" to "12.0".
  const Case cases[] = {
      {vt_String, dt_NoneCare, "B002", "A001", "A001", "B002"},
      {vt_String, dt_NoneCare, "a", "B", "B", "a"},
      {vt_String, dt_NoneCare, " A ", "B", "A", "B"},
      {vt_String, dt_NoneCare, "B", "", "B", ""},
      {vt_Time, dt_NoneCare, "12:00", "08:00", "08:00", "12:00"},
      {vt_Number, dt_NoneCare, "10", "9", "9", "10"},
      {vt_Number, dt_NoneCare, "x", "-1", "-1", "x"},
      {vt_Date, dt_YYYYMMDD, "2002/01/01", "2002/13/01", "2002/13/01", "2002/01/01"},
      {vt_Date, dt_YYYYMMDD, "2002/05", "2002/04/30", "2002/04/30", "2002/05"},
      {vt_Date, dt_YYMMDD, "91/1/2", "91/1/1", "91/1/1", "91/1/2"},
      {vt_Date, dt_NoneCare, "b", "a", "a", "b"},
      {vt_Float, dt_NoneCare, "2.5", "1.05", "1.05", "2.5"},
      {vt_Float, dt_NoneCare, "12", "x.5", "0.5", "12.0"},
      {vt_Float, dt_NoneCare, "-0.5", "-1.25", "-1.25", "-0.5"},
      {vt_OtherMask, dt_NoneCare, "b", "a", "b", "a"},
  };
  for (const Case& c : cases) {
    // Value and date types are set anew for each case, as one panel serves all of them.
    panel->SetValueType(c.type);
    panel->SetDateType(c.dateType);
    panel->edBegin->SetText(c.begin);
    panel->edFinal->SetText(c.final);
    panel->OrderRange();
    EXPECT_EQ(panel->edBegin->Text(), c.wantBegin) << c.begin << " .. " << c.final;
    EXPECT_EQ(panel->edFinal->Text(), c.wantFinal) << c.begin << " .. " << c.final;
  }
}

TEST_F(SelectPanelTest, BlankAndDiscardTextsAreNotOrdered) {
  panel->SetEditMask("9999/99/99;1; ");
  // Without a blank text, the first check would only compare empty texts.
  ASSERT_FALSE(panel->BlankText().empty());
  panel->edFinal->SetText("2001/01/01");
  // A begin text equal to the mask's blank text is not swapped with the final.
  panel->OrderRange();
  EXPECT_EQ(panel->edBegin->Text(), panel->BlankText());
  EXPECT_EQ(panel->edFinal->Text(), "2001/01/01");

  panel->SetEditMask("");
  // A begin text equal to the discard text stays in place, and so does a later date with
  // AutoChangeDateSite off.
  panel->SetUseDiscard(true);
  panel->SetDiscard("ZZZ");
  panel->edBegin->SetText("ZZZ");
  panel->edFinal->SetText("AAA");
  panel->OrderRange();
  EXPECT_EQ(panel->edBegin->Text(), "ZZZ");

  panel->SetValueType(vt_Date);
  panel->SetAutoChangeDateSite(false);
  panel->edBegin->SetText("2002/02/02");
  panel->edFinal->SetText("2001/01/01");
  panel->OrderRange();
  EXPECT_EQ(panel->edBegin->Text(), "2002/02/02");
}

TEST_F(SelectPanelTest, FocusLeavingThePanelOrdersThenRaisesOnExit) {
  std::vector<std::string> seen;
  panel->OnExit = [&](vcl::TObject* s) {
    EXPECT_EQ(s, panel);
    seen.push_back(panel->edBegin->Text());
  };
  panel->edBegin->SetText("B");
  panel->edFinal->SetText("A");
  // The texts are ordered before OnExit runs, so the handler sees "A" as the begin text.
  EnterAndLeave();
  EXPECT_EQ(seen, std::vector<std::string>{"A"});
}

TEST_F(SelectPanelTest, EditMaskKeepsTheBeginTextWithoutChangeEvents) {
  int changes = 0;
  panel->edBegin->OnChange = [&](vcl::TObject*) { ++changes; };
  panel->edBegin->SetText("20020101");
  changes = 0;
  // The mask reaches both edits without raising OnChange, and the begin text is kept rather than
  // blanked.
  panel->SetEditMask("9999/99/99;1; ");
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(panel->edBegin->EditMask(), "9999/99/99;1; ");
  EXPECT_EQ(panel->edFinal->EditMask(), "9999/99/99;1; ");
  EXPECT_NE(panel->edBegin->Text(), panel->BlankText());
}

TEST_F(SelectPanelTest, WordListsAndHints) {
  vcl::TStringList one{"From"};
  // A one-row layout takes word 0 as the begin caption.
  panel->SetBeginWords(&one);
  EXPECT_EQ(panel->BeginWords()->Count(), 1);
  EXPECT_EQ(panel->lblBegin->Caption(), "From");
  vcl::TStringList three{"A", "B", "C"};
  panel->SetStyle(sp_UserChoice);
  // FinalWords keeps at most two entries; sp_UserChoice uses the two-row word, "B".
  panel->SetFinalWords(&three);
  EXPECT_EQ(panel->FinalWords()->ToVector(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(panel->lblFinal->Caption(), "B");
  panel->SetBeginWords(nullptr);
  EXPECT_EQ(panel->BeginWords()->Count(), 0);
  panel->Arrange();  // a layout with no words shows empty labels
  EXPECT_EQ(panel->lblBegin->Caption(), "");

  vcl::TStringList hints{"h0", "h1"};
  // The hints go to the parts in order, mode box first and begin edit second. Parts past the end
  // of the list keep their own hints until an entry added through ChildHints() reaches them.
  // Entries beyond the last part have no part to go to.
  panel->SetChildHints(&hints);
  EXPECT_EQ(panel->chkUserChoice->Hint(), "h0");
  EXPECT_EQ(panel->edBegin->Hint(), "h1");
  EXPECT_EQ(panel->btnBegin->Hint(), os::Ansi("区间选择-起始信息开窗")) << "kept";
  panel->ChildHints()->Add("h2");
  EXPECT_EQ(panel->btnBegin->Hint(), "h2");
  for (int i = 0; i < 10; ++i) panel->ChildHints()->Add("more");  // beyond the parts
  panel->SetChildHints(nullptr);

  // The hint word becomes the mode box caption, which is 5 * 6 + 24 wide.
  panel->SetHintWord("Range");
  EXPECT_EQ(panel->chkUserChoice->Width(), 5 * 6 + 24);
}

TEST_F(SelectPanelTest, GlyphIndexGoesToTheThreeLookupButtons) {
  panel->SetGlyphIndex(9);
  EXPECT_EQ(panel->GlyphIndex(), 9);
  for (TF2Button* b : {panel->btnBegin, panel->btnFinal, panel->btnList}) {
    EXPECT_EQ(b->GlyphIndex(), 9);
    EXPECT_EQ(b->Caption(), "");
  }
  // Glyph 500 does not exist, so its number shows as the caption instead.
  panel->SetGlyphIndex(500);
  EXPECT_EQ(panel->btnList->Caption(), "500") << "no such glyph: the number shows";
}

TEST_F(SelectPanelTest, AddRowCreatesColumnsAndPadsRows) {
  TKipListView* list = panel->ListBox;
  // An empty row is refused.
  EXPECT_FALSE(list->AddRow({}));
  EXPECT_TRUE(list->AddRow({"A", "x", "y"}));
  // The first row creates one column per text, named Data1 to Data3.
  EXPECT_EQ(panel->ColumnCaptions(), (std::vector<std::string>{"Data1", "Data2", "Data3"}));
  EXPECT_TRUE(list->AddRow({"B"}));
  EXPECT_EQ(Rows(list), (std::vector<std::vector<std::string>>{{"A", "x", "y"}, {"B", "", ""}}));
  // A wider row adds a column and pads the earlier rows, so row 0 gets 3 sub-items.
  EXPECT_TRUE(list->AddRow({"C", "1", "2", "a very long fourth text"}));
  EXPECT_EQ(list->Items()->Item(0)->SubItems()->Count(), 3);
  EXPECT_EQ(panel->Columns()->Count(), 4);
  // "W" is 6 pixels wide: widths follow the longest text of each column.
  EXPECT_EQ(panel->Columns()->Items(0)->Width(), 6 * 5);  // "Data1"
  EXPECT_EQ(panel->Columns()->Items(3)->Width(), 6 * 23);
  // A 300000-byte text still gives a positive width.
  list->AddRow({std::string(300000, 'x')});
  EXPECT_GT(panel->Columns()->Items(0)->Width(), 0);
}

TEST_F(SelectPanelTest, DuplicatesByCaseRule) {
  panel->SetStyle(sp_Discrete);
  panel->SetCheckDuplicate(cd_CheckCase);
  // Setting a duplicate check turns sorting on.
  EXPECT_TRUE(panel->SortListBox()) << "checking duplicates sorts";
  TKipListView* list = panel->ListBox;
  list->AddRow({"B"});
  list->AddRow({"A"});
  list->AddRow({"a"});
  // Under cd_CheckCase only the exact repeat "B" is dropped, and "A" and "a" both stay.
  list->AddRow({"B"});
  EXPECT_EQ(Rows(list), (std::vector<std::vector<std::string>>{{"A"}, {"a"}, {"B"}}));
  // Switching to cd_CaseInsensitive removes the existing "a" and keeps "A".
  panel->SetCheckDuplicate(cd_CaseInsensitive);
  EXPECT_EQ(Rows(list), (std::vector<std::vector<std::string>>{{"A"}, {"B"}}));
  EXPECT_EQ(vcl::GetPropText(panel, "CheckDuplicate"), "cd_CaseInsensitive");
}

TEST_F(SelectPanelTest, CaseRuleLeavesDoubleByteCharactersAlone) {
  // The second byte of these characters is an ASCII letter; only single-byte letters fold, and
  // the characters sort by their bytes.
  struct Case {
    int codePage;
    const char16_t *one, *other;  // `one` sorts first
  } cases[] = {
      {950, u"乙", u"兀"},  // Big5 A4 41, A4 61
      {936, u"淵", u"測"},  // GBK 9C 59, 9C 79
  };
  for (const Case& c : cases) {
    pxq::testing::ScopedCodePage codePage(c.codePage);
    // The multibyte texts come from converting the wide texts with each case's code page.
    const std::string one = *os::WideToMultiByte(c.codePage, c.one);
    const std::string other = *os::WideToMultiByte(c.codePage, c.other);
    panel->SetStyle(sp_Discrete);
    panel->SetCheckDuplicate(cd_CaseInsensitive);
    TKipListView* list = panel->ListBox;
    list->ClearRows();
    list->AddRow({other + "a"});
    list->AddRow({one + "A"});
    list->AddRow({one + "a"});  // a repeat but for the case of its single-byte letter
    EXPECT_EQ(Rows(list), (std::vector<std::vector<std::string>>{{one + "A"}, {other + "a"}}))
        << c.codePage;
  }
}

TEST_F(SelectPanelTest, SortingTieBreaksAndColumnClicks) {
  panel->SetSortListBox(true);
  TKipListView* list = panel->ListBox;
  // The caption order folds case, and ties break by the next column: "a 1" before "a 2", "B 1"
  // before "b 2".
  for (auto row : std::vector<std::vector<std::string>>{
           {"b", "2", "x"}, {"a", "2", "y"}, {"B", "1", "x"}, {"a", "1", "x"}}) {
    list->AddRow(row);
  }
  EXPECT_EQ(Rows(list), (std::vector<std::vector<std::string>>{
                            {"a", "1", "x"}, {"a", "2", "y"}, {"B", "1", "x"}, {"b", "2", "x"}}));
  list->ClickColumn(1);  // by column 1, then caption
  EXPECT_EQ(panel->SortColumn(), 1);
  EXPECT_EQ(Rows(list), (std::vector<std::vector<std::string>>{
                            {"a", "1", "x"}, {"B", "1", "x"}, {"a", "2", "y"}, {"b", "2", "x"}}));
  list->ClickColumn(1);  // descending
  EXPECT_FALSE(panel->SortAscending());
  EXPECT_EQ(list->Items()->Item(0)->Caption(), "b");
  // A newly clicked column starts ascending again.
  list->ClickColumn(2);  // by column 2, then caption, then column 1
  EXPECT_TRUE(panel->SortAscending());
  EXPECT_EQ(Rows(list), (std::vector<std::vector<std::string>>{
                            {"a", "1", "x"}, {"B", "1", "x"}, {"b", "2", "x"}, {"a", "2", "y"}}));
}

TEST_F(SelectPanelTest, DeleteAndClearButtons) {
  panel->SetStyle(sp_Discrete);
  TKipListView* list = panel->ListBox;
  for (const char* c : {"A", "B", "C"}) list->AddRow({c});
  list->Items()->Item(0)->SetSelected(true);
  list->Items()->Item(2)->SetSelected(true);
  // The veto keeps every row.
  panel->OnDeleteClick = [&](vcl::TObject* s, bool& accept) {
    EXPECT_EQ(s, panel);
    accept = false;
  };
  panel->btnDelete->Click();
  EXPECT_EQ(list->Items()->Count(), 3);
  panel->OnDeleteClick = nullptr;
  // Without a handler, the selected rows 0 and 2 are deleted.
  panel->btnDelete->Click();
  EXPECT_EQ(Rows(list), (std::vector<std::vector<std::string>>{{"B"}}));

  int clears = 0;
  panel->OnClearClick = [&](vcl::TObject*) { ++clears; };
  // The form is shown so that focus can move; clearing empties the list, raises OnClearClick once
  // and focuses the list.
  form->Show();
  panel->btnClear->Click();
  EXPECT_EQ(list->Items()->Count(), 0);
  EXPECT_EQ(clears, 1);
  EXPECT_TRUE(list->Focused());
}

TEST_F(SelectPanelTest, LookupButtonsAskTheOwningForm) {
  std::vector<vcl::TObject*> opened;
  panel->OnOpenWinClick = [&](vcl::TObject* parent, vcl::TObject* target) {
    EXPECT_EQ(parent, panel);
    opened.push_back(target);
  };
  form->Show();
  // A lookup button focuses its edit, records its target in the form's Lookups and raises
  // OnOpenWinClick with the panel and that target.
  panel->btnFinal->Click();
  EXPECT_TRUE(panel->edFinal->Focused());
  panel->SetStyle(sp_Discrete);
  // In list mode the list button's target is the list.
  panel->btnList->Click();
  EXPECT_EQ(form->Lookups, (std::vector<vcl::TControl*>{panel->edFinal, panel->ListBox}));
  EXPECT_EQ(opened, (std::vector<vcl::TObject*>{panel->edFinal, panel->ListBox}));
}

TEST_F(SelectPanelTest, EnabledReachesEveryPart) {
  // Disabling reaches the nested list panel and its list, and setting "True" by text enables them
  // again.
  panel->SetEnabled(false);
  for (vcl::TControl* c :
       {static_cast<vcl::TControl*>(panel->edBegin), static_cast<vcl::TControl*>(panel->btnClear),
        static_cast<vcl::TControl*>(panel->pnlList), static_cast<vcl::TControl*>(panel->ListBox)}) {
    EXPECT_FALSE(c->Enabled()) << c->Name();
  }
  EXPECT_TRUE(vcl::SetPropText(panel, "Enabled", "True"));
  EXPECT_TRUE(panel->ListBox->Enabled());
}

TEST_F(SelectPanelTest, FocusGoesToTheListInListMode) {
  form->Show();
  panel->SetStyle(sp_Discrete);
  // In list mode the panel hands its focus to the list.
  panel->SetFocus();
  EXPECT_TRUE(panel->ListBox->Focused());
}

TEST_F(SelectPanelTest, EventsOfThePartsArriveAsThePanels) {
  std::vector<std::pair<vcl::TObject*, vcl::TPoint>> downs;
  panel->OnMouseDown = [&](vcl::TObject* s, vcl::TMouseButton, vcl::TShiftState, int x, int y) {
    downs.push_back({s, {x, y}});
  };
  std::vector<vcl::Word> keys;
  panel->OnKeyDown = [&](vcl::TObject*, vcl::Word& key, vcl::TShiftState) { keys.push_back(key); };
  form->Show();
  // An edit's mouse down arrives with the edit as sender and the edit's own coordinates.
  panel->edBegin->OnMouseDown(panel->edBegin, vcl::mbLeft, {}, 3, 4);
  // A label's mouse down arrives as the panel's, moved by the label's offset (2, 2) and the range
  // panel's offset (2, 14).
  panel->lblBegin->OnMouseDown(panel->lblBegin, vcl::mbLeft, {}, 1, 1);
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[0].first, panel->edBegin);
  EXPECT_EQ(downs[0].second, (vcl::TPoint{3, 4}));
  EXPECT_EQ(downs[1].first, panel);
  EXPECT_EQ(downs[1].second, (vcl::TPoint{2 + 2 + 1, 14 + 2 + 1}));
  panel->edBegin->SetFocus();
  // A key pressed in the focused begin edit reaches the panel's OnKeyDown.
  panel->edBegin->Perform(vcl::WM_KEYDOWN, vcl::VK_F2);
  EXPECT_EQ(keys, std::vector<vcl::Word>{vcl::VK_F2});
}

TEST_F(SelectPanelTest, ItemChangingVetoKeepsTheRow) {
  panel->ListBox->AddRow({"A1", "one"});
  std::vector<vcl::TItemChange> asked;
  panel->OnItemChanging = [&](vcl::TObject* sender, vcl::TListItem*, vcl::TItemChange change,
                              bool& allow) {
    // The list itself is the sender here, not the panel.
    EXPECT_EQ(sender, panel->ListBox);
    asked.push_back(change);
    allow = false;
  };
  vcl::TListItem* row = panel->ListBox->Items()->Item(0);
  row->SetCaption("B2");
  row->SetSelected(true);
  // Both the caption change and the selection change are asked for, and the veto keeps the caption
  // and the unselected state.
  EXPECT_EQ(asked, (std::vector<vcl::TItemChange>{vcl::ctText, vcl::ctState}));
  EXPECT_EQ(row->Caption(), "A1");
  EXPECT_FALSE(row->Selected());
}

TEST_F(SelectPanelTest, ConditionValueInBothModes) {
  panel->edBegin->SetText("1001");
  panel->edFinal->SetText("2000");
  Variant v = panel->ConditionValue();
  // In range mode the value is a three-element array whose last element is the final text; the
  // first element differs between the modes.
  ASSERT_TRUE(v.IsArray());
  EXPECT_EQ(v.Array().Length(), 3);
  EXPECT_EQ(v.Array()[0].Narrow(), "\x04");
  EXPECT_EQ(v.Array()[2].Narrow(), "2000");

  panel->SetStyle(sp_Discrete);
  panel->ListBox->AddRow({"A", "x"});
  v = panel->ConditionValue();
  EXPECT_EQ(v.Array()[0].Narrow(), "\x05");
  // In list mode the added row's sub-item is reached through elements 1 and 1.
  EXPECT_EQ(v.Array()[1].Array()[1].Narrow(), "x");
}

TEST_F(SelectPanelTest, PropertiesByName) {
  EXPECT_EQ(vcl::GetPropText(panel, "Style"), "sp_Range");
  EXPECT_TRUE(vcl::SetPropText(panel, "ValueType", "vt_Date"));
  EXPECT_EQ(panel->ValueType(), vt_Date);
  EXPECT_TRUE(vcl::SetPropText(panel, "DateType", "dt_YYMMDD"));
  // After the date type is set, DateSign reads "/".
  EXPECT_EQ(vcl::GetStrPropByName(panel, "DateSign"), "/");
  // An unknown enum name is refused.
  EXPECT_FALSE(vcl::SetPropText(panel, "Style", "sp_Nothing"));
  // Column captions round-trip as CRLF-separated text.
  vcl::SetStrPropByName(panel, "ColumnCaptions", "One\r\nTwo\r\n");
  EXPECT_EQ(panel->ColumnCaptions(), (std::vector<std::string>{"One", "Two"}));
  EXPECT_EQ(vcl::GetStrPropByName(panel, "ColumnCaptions"), "One\r\nTwo\r\n");
  vcl::SetStrPropByName(panel, "BeginWords", "X\r\nY\r\nZ\r\n");
  // The three-line text leaves at least two begin words.
  EXPECT_GE(panel->BeginWords()->Count(), 2);
  // OtherWidth takes -5 as given; the style switch then gives an empty panel and stores the
  // current 353 as the alternate width.
  EXPECT_TRUE(vcl::SetPropText(panel, "OtherWidth", "-5"));
  EXPECT_EQ(panel->OtherWidth(), -5);
  panel->SetStyle(sp_Discrete);
  EXPECT_EQ(panel->Width(), 0) << "a negative alternate size becomes an empty panel";
  EXPECT_EQ(panel->OtherWidth(), 353);
}

TEST_F(SelectPanelTest, CreatedByNameFromADescription) {
  // After registration the class is found by name and creates a TSelectPanel with no owner.
  RegisterControlClasses();
  const vcl::TMetaClass* cls = vcl::FindClass("TSelectPanel");
  ASSERT_NE(cls, nullptr);
  std::unique_ptr<vcl::TComponent> made(cls->Create(nullptr));
  EXPECT_NE(dynamic_cast<TSelectPanel*>(made.get()), nullptr);
}

}  // namespace
}  // namespace pxq::controls
