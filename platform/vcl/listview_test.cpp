/*
 * Exercises the list view through its public calls inside a headless application: sorting by
 * caption, by OnCompare and by CustomSort, refusals from OnChanging, single selection and the
 * in-place edit of a caption, batched notifications and property paths, sub-item texts, and
 * owner-data mode, where OnData fills rows only when they are asked for. The ListView fixture
 * builds a form holding a view with the rows "b", "C" and "a", each with one sub-item, and
 * TearDown deletes only the form. A page-control test and an image-list reference test also live
 * here.
 */
#include "platform/vcl/listview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/extctrls.h"
#include "platform/vcl/form.h"
#include "platform/vcl/headless_test.h"
#include "platform/vcl/input.h"
#include "platform/vcl/pagecontrol.h"

namespace pxq::vcl {
namespace {

// Reads each row in index order; in owner-data mode each Item(i) may make the row through OnData.
std::vector<std::string> Captions(const TListView& lv) {
  std::vector<std::string> v;
  for (int i = 0; i < lv.Items()->Count(); ++i) v.push_back(lv.Items()->Item(i)->Caption());
  return v;
}

class ListView : public ::testing::Test {
 protected:
  testing::HeadlessApp app;
  // The form is the view's owner and, after SetUp, its parent, so deleting the form is the only
  // cleanup.
  TForm* form = new TForm(nullptr);
  TListView* lv = new TListView(form);

  void SetUp() override {
    lv->SetParent(form);
    // The captions sort differently with and without case: case-insensitive gives a, b, C, while
    // byte order puts 'C' before both lowercase letters.
    for (const char* c : {"b", "C", "a"}) {
      TListItem* item = lv->Items()->Add();
      item->SetCaption(c);
      item->SubItems()->Add(std::string("sub ") + c);
    }
  }
  void TearDown() override { delete form; }
};

TEST_F(ListView, SortsByCaptionOrByOnCompareAndStaysSorted) {
  // No OnCompare is set yet, so AlphaSort compares captions without regard to case.
  lv->AlphaSort();
  EXPECT_EQ(Captions(*lv), (std::vector<std::string>{"a", "b", "C"}));

  lv->OnCompare = [](TObject*, TListItem* x, TListItem* y, intptr_t, int& result) {
    // Reversed byte comparison: "b" comes before "a", and both come before "C" because uppercase
    // bytes are smaller.
    result = y->Caption().compare(x->Caption());  // byte order, descending
  };
  // Setting a sort type sorts at once with OnCompare, as the next expectation shows.
  lv->SetSortType(stText);
  EXPECT_EQ(Captions(*lv), (std::vector<std::string>{"b", "a", "C"}));
  TListItem* added = lv->Items()->Add();
  added->SubItems()->Add("sub c");
  // Setting the caption re-sorts the row into place, so "c" goes first. The sub-item is added
  // before that so the CustomSort below can read it.
  added->SetCaption("c");  // a sorted list keeps its order
  EXPECT_EQ(Captions(*lv), (std::vector<std::string>{"c", "b", "a", "C"}));

  // A data of 1 keeps the comparison ascending by first sub-item in byte order, so "sub C" comes
  // first; -1 would reverse it.
  lv->CustomSort(
      [](TListItem* x, TListItem* y, intptr_t data) {
        return static_cast<int>(data) *
               x->SubItems()->Strings(0).compare(y->SubItems()->Strings(0));
      },
      1);
  EXPECT_EQ(lv->Items()->Item(0)->SubItems()->Strings(0), "sub C");
}

TEST_F(ListView, OnChangingMayRefuseACaptionPictureOrSelectionChange) {
  std::vector<std::string> asked;
  std::vector<TItemChange> changed;
  bool allow = false;
  // Records caption plus the change's enum name, e.g. "b" and ctText give "bctText".
  lv->OnChanging = [&](TObject*, TListItem* item, TItemChange change, bool& allowChange) {
    asked.push_back(item->Caption() +
                    std::string(EnumInfoOf(static_cast<TItemChange*>(nullptr)).Values[change]));
    allowChange = allow;
  };
  lv->OnChange = [&](TObject*, TListItem*, TItemChange change) { changed.push_back(change); };
  // Row 0 is "b" because this test does not sort.
  TListItem* b = lv->Items()->Item(0);
  b->SetCaption("x");
  b->SetImageIndex(3);
  b->SetSelected(true);
  EXPECT_EQ(asked, (std::vector<std::string>{"bctText", "bctImage", "bctState"}));
  EXPECT_TRUE(changed.empty());
  EXPECT_EQ(b->Caption(), "b");
  EXPECT_EQ(b->ImageIndex(), -1);
  EXPECT_EQ(lv->SelCount(), 0);

  // The image index is not set again, so OnChange sees only ctText and then ctState.
  allow = true;
  b->SetCaption("x");
  b->SetSelected(true);
  EXPECT_EQ(b->Caption(), "x");
  EXPECT_TRUE(b->Selected());
  EXPECT_EQ(changed, (std::vector<TItemChange>{ctText, ctState}));

  // A refused deselection keeps the old row selected and the new one unselected.
  allow = false;
  lv->Items()->Item(1)->SetSelected(true);
  EXPECT_EQ(lv->Selected(), b);
}

TEST_F(ListView, SelectionAndInPlaceEditOfACaption) {
  std::vector<std::string> selections;
  lv->OnSelectItem = [&](TObject*, TListItem* item, bool selected) {
    selections.push_back(item->Caption() + (selected ? "+" : "-"));
  };
  // Selecting "C", then "a", unselects "C" before "a" is selected, so OnSelectItem reports C+, C-,
  // a+ in that order.
  lv->SetItemIndex(1);
  lv->Items()->Item(2)->SetSelected(true);  // single selection: the other one goes
  EXPECT_EQ(lv->ItemIndex(), 2);
  EXPECT_EQ(lv->SelCount(), 1);
  EXPECT_EQ(selections, (std::vector<std::string>{"C+", "C-", "a+"}));

  // OnEditing refuses only row "b"; OnEdited appends "!", so committing "renamed" stores
  // "renamed!".
  lv->OnEditing = [](TObject*, TListItem* item, bool& allow) { allow = item->Caption() != "b"; };
  lv->OnEdited = [](TObject*, TListItem*, std::string& s) { s += "!"; };
  EXPECT_FALSE(lv->Items()->Item(0)->EditCaption());
  // The selected row is row 2, "a".
  ASSERT_TRUE(lv->Selected()->EditCaption());
  EXPECT_TRUE(lv->IsEditing());
  lv->EndEditCaption("renamed");
  EXPECT_EQ(lv->Items()->Item(2)->Caption(), "renamed!");
  ASSERT_TRUE(lv->BeginEditCaption(lv->Items()->Item(1)));
  // With accept false the text is dropped and the caption stays "C".
  lv->EndEditCaption("dropped", false);
  EXPECT_EQ(lv->Items()->Item(1)->Caption(), "C");

  // Deleting the row being edited ends the edit.
  lv->BeginEditCaption(lv->Items()->Item(1));
  lv->Items()->Delete(1);
  EXPECT_FALSE(lv->IsEditing());
  // No edit is in progress any more, so this changes no caption.
  lv->EndEditCaption("late");
  EXPECT_EQ(Captions(*lv), (std::vector<std::string>{"b", "renamed!"}));
}

TEST_F(ListView, UpdatesAreAnnouncedOnceAndRowsReachedByPath) {
  // Counts the Items content changes seen by an application-wide observer; the five Adds inside
  // BeginUpdate/EndUpdate must give exactly one.
  struct Counter : TModelObserver {
    int items = 0;
    void PropertyChanged(TPersistent&, TChange change) override {
      items += change == TContentChange::Items;
    }
  } counter;
  Application().AddObserver(&counter);
  lv->Items()->BeginUpdate();
  for (int i = 0; i < 5; ++i) lv->Items()->Add()->SetCaption("x");
  lv->Items()->EndUpdate();
  Application().RemoveObserver(&counter);
  EXPECT_EQ(counter.items, 1);

  // A column is added so that the path Columns[0] resolves.
  lv->Columns()->Add()->SetCaption("Name");
  EXPECT_TRUE(SetPropText(lv, "Items[0].Caption", "first"));
  // Row 0 has one sub-item, so setting index 1 appends a second, giving a count of 2.
  EXPECT_TRUE(SetPropText(lv, "Items[0].SubItems[1]", "second sub"));
  EXPECT_EQ(lv->Items()->Item(0)->Caption(), "first");
  EXPECT_EQ(lv->Items()->Item(0)->SubItems()->Count(), 2);
  EXPECT_EQ(GetStrPropByName(lv, "Columns[0].Caption"), "Name");
  // An index past the columns makes SetPropText return false.
  EXPECT_FALSE(SetPropText(lv, "Columns[9].Caption", "none"));
}

TEST_F(ListView, SubItemsReadAlikeAsTextsAndAsTheirList) {
  int changes = 0;
  // Counts only ctText changes; each AddSubItem announces one.
  lv->OnChange = [&](TObject*, TListItem*, TItemChange change) { changes += change == ctText; };
  TListItem* item = lv->Items()->Add();
  item->AddSubItem("one");
  item->AddSubItem("two");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(item->SubItemCount(), 2);
  EXPECT_EQ(item->SubItem(1), "two");
  // An index equal to the count is out of bounds.
  EXPECT_THROW(item->SubItem(2), EListError);

  TStrings* list = item->SubItems();  // the texts move into the list, made once
  EXPECT_EQ(list->Text(), "one\r\ntwo\r\n");
  EXPECT_EQ(item->SubItems(), list);
  // Put on the list and the AddSubItem after it each announce ctText, taking the count from 2 to
  // 4.
  list->Put(0, "first");
  item->AddSubItem("three");
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(item->SubItemCount(), 3);
  EXPECT_EQ(item->SubItem(0), "first");
  EXPECT_EQ(list->Strings(2), "three");
  EXPECT_THROW(item->SubItem(-1), EListError);
}

// Owner-data mode: ten thousand rows kept by the owner; only the rows asked for are made.
struct OwnerRows {
  std::vector<std::string> names;
  int filled = 0;
  // Switches to owner-data mode first, which drops the fixture's rows, then installs OnData and
  // sets the count. OnData reads names by Index(), so names.at throws if the count ever exceeds
  // names.
  void Attach(TListView& lv) {
    lv.SetOwnerData(true);
    lv.OnData = [this](TObject*, TListItem* item) {
      // The number of OnData calls shows how many rows were made.
      ++filled;
      item->SetCaption(names.at(static_cast<size_t>(item->Index())));
      item->SubItems()->Add("sub " + item->Caption());
      item->SetImageIndex(0);
    };
    lv.Items()->SetCount(static_cast<int>(names.size()));
  }
};

TEST_F(ListView, OwnerDataRowsAreMadeWhenAskedForAndSelectedByIndex) {
  OwnerRows rows;
  for (int i = 0; i < 10000; ++i) rows.names.push_back("row " + std::to_string(i));
  std::vector<std::string> selections;
  lv->OnSelectItem = [&](TObject*, TListItem* item, bool selected) {
    selections.push_back(item->Caption() + (selected ? "+" : "-"));
  };
  rows.Attach(*lv);  // the three rows of the fixture are gone
  EXPECT_EQ(lv->Items()->Count(), 10000);
  // Setting the count makes no row.
  EXPECT_EQ(rows.filled, 0);
  EXPECT_THROW(lv->Items()->Add(), EListError);
  EXPECT_THROW(lv->Items()->Item(10000), EListError);

  TListItem* last = lv->Items()->Item(9999);
  EXPECT_EQ(last->Caption(), "row 9999");
  EXPECT_EQ(last->SubItems()->Strings(0), "sub row 9999");
  EXPECT_EQ(last->Index(), 9999);
  // Asking again returns the same row without another OnData call, so filled stays 1.
  EXPECT_EQ(lv->Items()->Item(9999), last);  // made once, kept
  EXPECT_EQ(rows.filled, 1);
  EXPECT_EQ(lv->AlphaSort(), false);  // the owner keeps the order

  // Selection is by index: selecting 9999 unselects 9998 first, even though only made rows are
  // reported.
  lv->SetItemIndex(9998);
  last->SetSelected(true);
  EXPECT_EQ(lv->ItemIndex(), 9999);
  EXPECT_EQ(lv->SelCount(), 1);
  EXPECT_FALSE(lv->Items()->Item(9998)->Selected());
  EXPECT_EQ(selections, (std::vector<std::string>{"row 9998+", "row 9998-", "row 9999+"}));
  // Keys move by index.
  form->Show();
  lv->SetFocus();
  // Home moves to index 0; End then moves to the last row and Up to the one before it.
  PressKey(*form, VK_HOME);
  EXPECT_EQ(lv->ItemIndex(), 0);
  PressKey(*form, VK_END);
  PressKey(*form, VK_UP);
  EXPECT_EQ(lv->Selected()->Caption(), "row 9998");

  // The owner changes its rows: the made rows show the new data; rows past the new count go
  // with their selection.
  rows.names.erase(rows.names.begin() + 5000);
  // After the erase, names shift down from index 5000. SetCount asks OnData again for the kept
  // rows, so row 9998 now reads "row 9999". The selection stays at index 9998.
  lv->Items()->SetCount(9999);
  EXPECT_EQ(lv->Items()->Item(9998)->Caption(), "row 9999");
  EXPECT_EQ(lv->Selected()->Caption(), "row 9999");
  rows.names.pop_back();
  // Index 9998 is now past the count, so the row and its selection go.
  lv->Items()->SetCount(9998);
  EXPECT_EQ(lv->Selected(), nullptr);
  // Only the rows touched were made, not ten thousand.
  EXPECT_LT(rows.filled, 20);
  // Leaving owner-data mode drops every row, and Add works again.
  lv->SetOwnerData(false);
  EXPECT_EQ(lv->Items()->Count(), 0);
  lv->Items()->Add()->SetCaption("own row");
  EXPECT_EQ(Captions(*lv), (std::vector<std::string>{"own row"}));
}

TEST_F(ListView, OwnerDataEditHandsTheTextToTheOwner) {
  OwnerRows rows;
  rows.names = {"a", "b", "c"};
  rows.Attach(*lv);
  // The owner renames and moves the row to the end.
  lv->OnEdited = [&](TObject*, TListItem* item, std::string& text) {
    rows.names.erase(rows.names.begin() + item->Index());
    rows.names.push_back(text);
    // Refilling every row makes row 0 read "b" and row 2 read the new text.
    lv->UpdateItems(0, lv->Items()->Count() - 1);
  };
  ASSERT_TRUE(lv->Items()->Item(0)->EditCaption());
  lv->EndEditCaption("z");
  EXPECT_EQ(Captions(*lv), (std::vector<std::string>{"b", "c", "z"}));
  // Ending the edit of a row that went away does nothing.
  ASSERT_TRUE(lv->Items()->Item(2)->EditCaption());
  rows.names.pop_back();
  // The edited row 2 is past the new count, so the edit ends.
  lv->Items()->SetCount(2);
  EXPECT_FALSE(lv->IsEditing());
  lv->EndEditCaption("late");
  EXPECT_EQ(Captions(*lv), (std::vector<std::string>{"b", "c"}));
}

// The first page added becomes active and visible, and the other pages are hidden.
TEST(PageControl, RemovingOrHidingPagesKeepsAVisiblePage) {
  testing::HeadlessApp app;
  auto* form = new TForm(nullptr);
  auto* pg = new TPageControl(form);
  pg->SetParent(form);
  auto* ts1 = new TTabSheet(form);
  auto* ts2 = new TTabSheet(form);
  auto* ts3 = new TTabSheet(form);
  for (TTabSheet* ts : {ts1, ts2, ts3}) ts->SetPageControl(pg);
  EXPECT_EQ(pg->ActivePage(), ts1);
  EXPECT_TRUE(ts1->Visible());
  EXPECT_FALSE(ts2->Visible());

  // Hiding ts2's tab moves ts3 from tab position 2 to 1; PageForTab maps tab positions to pages
  // with visible tabs.
  ts2->SetTabVisible(false);
  EXPECT_EQ(ts3->TabIndex(), 1);
  EXPECT_EQ(pg->PageForTab(1), ts3);
  pg->SelectNextPage(true);  // skips the hidden tab
  EXPECT_EQ(pg->ActivePage(), ts3);
  // With the second argument false, moving back from ts3 lands on ts2, whose tab is hidden.
  pg->SelectNextPage(false, false);
  EXPECT_EQ(pg->ActivePage(), ts2);

  delete ts2;  // the active page goes: the next page shows
  EXPECT_EQ(pg->PageCount(), 2);
  EXPECT_EQ(pg->ActivePage(), ts3);
  EXPECT_TRUE(ts3->Visible());
  // Moves ts3 to the front of the page order.
  ts3->SetPageIndex(0);
  EXPECT_EQ(pg->Pages(0), ts3);
  delete form;
}

// The image-list references clear themselves when their list goes, whoever owns it, and let go
// of a list they no longer name.
TEST_F(ListView, ImageListReferencesClearWhenTheirListIsFreed) {
  // formList is owned by the form, foreignList by nobody.
  auto* formList = new TCustomImageList(form);
  auto* foreignList = new TCustomImageList(nullptr);
  lv->SetLargeImages(foreignList);
  lv->SetSmallImages(foreignList);
  delete foreignList;
  EXPECT_EQ(lv->LargeImages(), nullptr);
  EXPECT_EQ(lv->SmallImages(), nullptr);

  auto* other = new TCustomImageList(nullptr);
  lv->SetLargeImages(other);
  lv->SetSmallImages(formList);
  lv->SetLargeImages(formList);  // no longer names `other`
  delete other;
  EXPECT_EQ(lv->LargeImages(), formList);
  // Small images are cleared first, so only the large-image reference is left to clear when
  // formList is deleted.
  lv->SetSmallImages(nullptr);
  delete formList;
  EXPECT_EQ(lv->LargeImages(), nullptr);
}

}  // namespace
}  // namespace pxq::vcl
