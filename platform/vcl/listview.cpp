/*
 * A list view with columns and rows that works in one of two modes. Normally the rows are
 * TListItem objects stored in order by TListItems. In owner-data mode the view keeps only a row
 * count and a sorted vector of selected indexes. Row objects are made on first access, cached by
 * index, and filled by OnData. Row setters ask CanChange, which lets OnChanging refuse, and then
 * report through ItemChanged, which sorts and announces at once or only records the change inside
 * BeginUpdate/EndUpdate. The filling_ flag silences both while OnData runs, and removing a row
 * clears the view's editing_ and focusedItem_ pointers to it.
 */
#include "platform/vcl/listview.h"

#include <algorithm>
#include <utility>

#include "platform/os/text.h"
#include "platform/vcl/application.h"

namespace pxq::vcl {

PXQ_REGISTER_CLASS(TIconOptions, TPersistent)
void TIconOptions::DefineClass(TClassBuilder<TIconOptions>& c) {
  c.Enum("Arrangement", &TIconOptions::Arrangement, &TIconOptions::SetArrangement);
  c.Bool("AutoArrange", &TIconOptions::AutoArrange, &TIconOptions::SetAutoArrange);
  c.Bool("WrapText", &TIconOptions::WrapText, &TIconOptions::SetWrapText);
}

// Copies the three settings from another TIconOptions; any other source type goes to
// TPersistent::Assign.
void TIconOptions::Assign(const TPersistent& source) {
  const auto* o = dynamic_cast<const TIconOptions*>(&source);
  if (!o) return TPersistent::Assign(source);
  arrangement_ = o->arrangement_;
  autoArrange_ = o->autoArrange_;
  wrapText_ = o->wrapText_;
}

// --- Columns -------------------------------------------------------------------------------

PXQ_REGISTER_CLASS(TListColumn, TCollectionItem)
void TListColumn::DefineClass(TClassBuilder<TListColumn>& c) {
  c.Str("Caption", &TListColumn::Caption, &TListColumn::SetCaption);
  c.Int("Width", &TListColumn::Width, &TListColumn::SetWidth);
  c.Enum("Alignment", &TListColumn::Alignment, &TListColumn::SetAlignment);
  c.Bool("AutoSize", &TListColumn::AutoSize, &TListColumn::SetAutoSize);
  c.Int("MinWidth", &TListColumn::MinWidth, &TListColumn::SetMinWidth);
  c.Int("MaxWidth", &TListColumn::MaxWidth, &TListColumn::SetMaxWidth);
  c.Int("ImageIndex", &TListColumn::ImageIndex, &TListColumn::SetImageIndex);
  c.Int("Tag", &TListColumn::Tag, &TListColumn::SetTag);
}

void TListColumn::SetCaption(const std::string& c) {
  if (c == caption_) return;
  caption_ = c;
  Changed();
}

void TListColumn::SetWidth(int w) {
  w = std::clamp(w, -2, 100000);  // -1 and -2: sized to the contents or the header
  if (w == width_) return;
  width_ = w;
  Changed();
}

void TListColumn::SetAlignment(TAlignment a) {
  if (a == alignment_) return;
  alignment_ = a;
  Changed();
}

PXQ_REGISTER_CLASS(TListColumns, TCollection)
void TListColumns::DefineClass(TClassBuilder<TListColumns>&) {}

// --- Items ---------------------------------------------------------------------------------

PXQ_REGISTER_CLASS(TListItem, TPersistent)
void TListItem::DefineClass(TClassBuilder<TListItem>& c) {
  c.Str("Caption", &TListItem::Caption, &TListItem::SetCaption);
  c.Strings("SubItems", &TListItem::SubItems);
  c.Int("ImageIndex", &TListItem::ImageIndex, &TListItem::SetImageIndex);
  c.Bool("Selected", &TListItem::Selected, &TListItem::SetSelected);
  c.Bool("Checked", &TListItem::Checked, &TListItem::SetChecked);
}

TListItem::TListItem(TListItems* owner) : owner_(owner) {}

TListItem::~TListItem() = default;

// Sub-item texts start in the plain vector subTexts_. The first call here moves them into a
// TStringList, and from then on every read and write goes through the list, whose OnChange reports
// ctText to the view.
TStrings* TListItem::SubItems() const {
  if (!subItems_) {
    // Made on demand; the row itself is not changed by it, hence the mutable members.
    TListItem* self = const_cast<TListItem*>(this);
    auto list = std::make_unique<TStringList>();
    for (const std::string& text : subTexts_) list->Add(text);
    // Swapping with an empty vector also releases its capacity, which clear would keep.
    std::vector<std::string>().swap(subTexts_);  // the texts now live in the list
    list->OnChange = [self](TObject*) {
      if (TListView* lv = self->ListView()) lv->ItemChanged(self, ctText);
    };
    subItems_ = std::move(list);
  }
  return subItems_.get();
}

int TListItem::SubItemCount() const {
  return subItems_ ? subItems_->Count() : static_cast<int>(subTexts_.size());
}

// Out-of-range indexes throw here only in vector mode; once the list exists, the check is left to
// its Strings.
const std::string& TListItem::SubItem(int i) const {
  if (subItems_) return subItems_->Strings(i);
  if (i < 0 || i >= static_cast<int>(subTexts_.size()))
    throw EListError("List index out of bounds (" + std::to_string(i) + ")");
  return subTexts_[static_cast<size_t>(i)];
}

void TListItem::AddSubItem(std::string text) {
  if (subItems_) {
    // The list's OnChange reports this change, so no ItemChanged call is needed here.
    subItems_->Add(text);
    return;
  }
  subTexts_.push_back(std::move(text));
  if (TListView* lv = ListView()) lv->ItemChanged(this, ctText);
}

// An equal caption does nothing. Otherwise OnChanging may refuse the change; if it allows it, the
// caption is set and the change is reported.
void TListItem::SetCaption(const std::string& c) {
  if (c == caption_) return;
  TListView* view = ListView();
  if (view && !view->CanChange(this, ctText)) return;
  caption_ = c;
  if (TListView* lv = ListView()) lv->ItemChanged(this, ctText);
}

void TListItem::SetImageIndex(int i) {
  if (i == imageIndex_) return;
  if (TListView* lv = ListView(); lv && !lv->CanChange(this, ctImage)) return;
  imageIndex_ = i;
  if (TListView* lv = ListView()) lv->ItemChanged(this, ctImage);
}

void TListItem::SetSelected(bool v) {
  if (v == selected_) return;
  TListView* lv = ListView();
  if (lv && !lv->CanChange(this, ctState)) return;
  // In single selection, the other stored rows are cleared through their own SetSelected, so each
  // one asks OnChanging and fires its events. Owner-data rows are not in items_; SelectionChanged
  // clears them.
  if (v && lv && !lv->MultiSelect()) {
    for (auto& other : owner_->items_) {
      if (other.get() != this && other->selected_) other->SetSelected(false);
    }
  }
  selected_ = v;
  if (lv) lv->SelectionChanged(this, v);
}

int TListItem::Index() const { return owner_ ? owner_->IndexOf(this) : -1; }

TListView* TListItem::ListView() const { return owner_ ? owner_->Owner() : nullptr; }

bool TListItem::EditCaption() {
  TListView* lv = ListView();
  return lv && lv->BeginEditCaption(this);
}

void TListItem::Delete() {
  if (owner_) owner_->Delete(Index());
}

PXQ_REGISTER_CLASS(TListItems, TPersistent)
void TListItems::DefineClass(TClassBuilder<TListItems>& c) { c.Int("Count", &TListItems::Count); }

TListItems::~TListItems() = default;

bool TListItems::OwnerData() const { return owner_ && owner_->OwnerData(); }

int TListItems::Count() const {
  return OwnerData() ? ownerCount_ : static_cast<int>(items_.size());
}

// In owner-data mode a row object is made on its first access. It is cached in made_ by index and
// in madeIndex_ by pointer, takes its selection from the sorted ownerSelection_, and is then
// filled by OnData through Refill.
TListItem* TListItems::Item(int i) const {
  if (i < 0 || i >= Count())
    throw EListError("List index out of bounds (" + std::to_string(i) + ")");
  if (!OwnerData()) return items_[static_cast<size_t>(i)].get();
  auto& slot = made_[i];
  if (slot) return slot.get();
  slot = std::make_unique<TListItem>(const_cast<TListItems*>(this));
  TListItem* item = slot.get();
  madeIndex_[item] = i;
  const auto& selection = owner_->ownerSelection_;
  item->selected_ = std::binary_search(selection.begin(), selection.end(), i);
  const_cast<TListItems*>(this)->Refill(i, i);
  return item;
}

// The Filling guard sets the view's filling_ for the whole loop, so setters called from OnData
// neither ask OnChanging nor report changes, and the flag is cleared even if OnData throws. Each
// made row in range is reset first. Sub-items are cleared only when some exist, which avoids
// making their list.
void TListItems::Refill(int first, int last) {
  struct Filling {
    bool& flag;
    explicit Filling(bool& f) : flag(f) { flag = true; }
    ~Filling() { flag = false; }
  } filling{owner_->filling_};
  for (auto& [index, item] : made_) {
    if (index < first || index > last) continue;
    item->caption_.clear();
    if (item->SubItemCount() > 0) item->SubItems()->Clear();
    item->imageIndex_ = -1;
    owner_->OnData(owner_, item.get());
  }
}

// Marks a made row unselected without any event and returns it, or returns nullptr when that index
// has no row object yet.
TListItem* TListItems::Unselect(int index) {
  auto it = made_.find(index);
  if (it == made_.end()) return nullptr;
  it->second->selected_ = false;
  return it->second.get();
}

// Example: count 10 → 4 with selection {2,7}. Rows 4 to 9 are dropped, the selection becomes {2},
// and the remaining made rows are filled again. A negative count is treated as 0, and Refill(0,
// -1) then matches nothing.
void TListItems::SetCount(int count) {
  if (!OwnerData()) return;
  count = std::max(count, 0);
  for (auto it = made_.begin(); it != made_.end();) {
    if (it->first < count) {
      ++it;
      continue;
    }
    TListItem* item = it->second.get();
    // Clears the view's pointers before the row is destroyed, so none of them is left pointing at
    // the freed row.
    if (owner_->editing_ == item) owner_->editing_ = nullptr;
    if (owner_->focusedItem_ == item) owner_->focusedItem_ = nullptr;
    madeIndex_.erase(item);
    it = made_.erase(it);
  }
  std::erase_if(owner_->ownerSelection_, [count](int i) { return i >= count; });
  ownerCount_ = count;
  Refill(0, count - 1);
  owner_->ItemChanged(nullptr, ctState);
}

TListItem* TListItems::Add() { return Insert(Count()); }

TListItem* TListItems::Insert(int i) {
  if (OwnerData()) throw EListError("The rows of an owner-data list view are its owner's");
  // Out-of-range positions are clamped: a negative position inserts at the front, and one past the
  // end appends.
  i = std::clamp(i, 0, Count());
  items_.insert(items_.begin() + i, std::make_unique<TListItem>(this));
  TListItem* item = items_[static_cast<size_t>(i)].get();
  if (owner_) owner_->ItemChanged(item, ctState);
  return item;
}

void TListItems::Delete(int i) {
  if (OwnerData()) throw EListError("The rows of an owner-data list view are its owner's");
  // Item throws on a bad index before anything is removed. OnDeletion, reached through
  // ItemDeleting, runs while the row is still in the list; the row is taken out of the vector
  // before it is destroyed.
  TListItem* item = Item(i);
  if (owner_) owner_->ItemDeleting(item);
  auto doomed = std::move(items_[static_cast<size_t>(i)]);
  items_.erase(items_.begin() + i);
  doomed.reset();
  if (owner_) owner_->ItemChanged(nullptr, ctState);
}

// Rows are deleted from the end inside one update, so the view sorts and announces once at
// EndUpdate instead of once per row. In owner-data mode this is SetCount(0).
void TListItems::Clear() {
  if (OwnerData()) return SetCount(0);
  if (items_.empty()) return;
  BeginUpdate();
  while (!items_.empty()) Delete(Count() - 1);
  EndUpdate();
}

// In owner-data mode only made rows have an index; a row object that is not cached, or a null
// pointer, gives -1.
int TListItems::IndexOf(const TListItem* item) const {
  if (OwnerData()) {
    auto it = madeIndex_.find(item);
    return it == madeIndex_.end() ? -1 : it->second;
  }
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].get() == item) return static_cast<int>(i);
  }
  return -1;
}

void TListItems::BeginUpdate() {
  if (owner_) owner_->BeginUpdate();
}

void TListItems::EndUpdate() {
  if (owner_) owner_->EndUpdate();
}

TPersistent* TListItems::IndexedItem(int index) {
  return index >= 0 && index < Count() ? Item(index) : nullptr;
}

// --- TListView -----------------------------------------------------------------------------

PXQ_REGISTER_CLASS(TListView, TCustomControl)
void TListView::DefineClass(TClassBuilder<TListView>& c) {
  c.Object<TListColumns>("Columns", &TListView::Columns);
  c.Object<TListItems>("Items", &TListView::Items);
  c.Int("ItemIndex", &TListView::ItemIndex, &TListView::SetItemIndex);
  c.Enum("ViewStyle", &TListView::ViewStyle, &TListView::SetViewStyle);
  c.Enum("SortType", &TListView::SortType, &TListView::SetSortType);
  c.Bool("MultiSelect", &TListView::MultiSelect, &TListView::SetMultiSelect);
  c.Bool("RowSelect", &TListView::RowSelect, &TListView::SetRowSelect);
  c.Bool("ReadOnly", &TListView::ReadOnly, &TListView::SetReadOnly);
  c.Bool("ShowColumnHeaders", &TListView::ShowColumnHeaders, &TListView::SetShowColumnHeaders);
  c.Bool("HideSelection", &TListView::HideSelection, &TListView::SetHideSelection);
  c.Bool("ColumnClick", &TListView::ColumnClick, &TListView::SetColumnClick);
  c.Bool("GridLines", &TListView::GridLines, &TListView::SetGridLines);
  c.Bool("Checkboxes", &TListView::Checkboxes, &TListView::SetCheckboxes);
  c.Object<TIconOptions>("IconOptions", &TListView::IconOptions);
  c.Reference<TComponent>("LargeImages", &TListView::LargeImages, &TListView::SetLargeImages);
  c.Reference<TComponent>("SmallImages", &TListView::SmallImages, &TListView::SetSmallImages);
  c.Event("OnCompare", &TListView::OnCompare, "TLVCompareEvent");
  c.Event("OnEdited", &TListView::OnEdited, "TLVEditedEvent");
  c.Event("OnEditing", &TListView::OnEditing, "TLVEditingEvent");
  c.Event("OnSelectItem", &TListView::OnSelectItem, "TLVSelectItemEvent");
  c.Event("OnChanging", &TListView::OnChanging, "TLVChangingEvent");
  c.Event("OnChange", &TListView::OnChange, "TLVChangeEvent");
  c.Event("OnColumnClick", &TListView::OnColumnClick, "TLVColumnClickEvent");
  c.Event("OnDeletion", &TListView::OnDeletion, "TLVDeletedEvent");
  c.Bool("OwnerData", &TListView::OwnerData, &TListView::SetOwnerData);
  c.Event("OnData", &TListView::OnData, "TLVOwnerDataEvent");
}

TListView::TListView(TComponent* owner)
    : TCustomControl(owner),
      columns_(std::make_unique<TListColumns>()),
      items_(std::make_unique<TListItems>(this)) {
  SetBounds(0, 0, 250, 150);
  SetTabStop(true);
  SetColor(clWindow);
  columns_->OnUpdate = [this](TCollection*, TCollectionItem*) { Changed(TContentChange::Columns); };
}

TListItem* TListView::Selected() const {
  // In owner-data mode this is the lowest selected index, and reading it may make its row object.
  if (ownerData_) return ownerSelection_.empty() ? nullptr : items_->Item(ownerSelection_.front());
  for (const auto& item : items_->items_) {
    if (item->Selected()) return item.get();
  }
  return nullptr;
}

// Items of another view are ignored. In owner-data mode each selected index is cleared through its
// row object, which is made if needed. The whole change runs in one update, so the view announces
// it once.
void TListView::SetSelected(TListItem* item) {
  if (item && item->ListView() != this) return;
  BeginUpdate();
  if (ownerData_) {
    // Iterates over a copy, because clearing a row erases its index from ownerSelection_ inside
    // SelectionChanged.
    for (int i : std::vector<int>(ownerSelection_)) {
      if (TListItem* other = items_->Item(i); other != item) other->SetSelected(false);
    }
  }
  for (const auto& other : items_->items_) {
    if (other.get() != item) other->SetSelected(false);
  }
  if (item) {
    item->SetSelected(true);
    focusedItem_ = item;
  }
  EndUpdate();
}

int TListView::ItemIndex() const {
  if (ownerData_) return ownerSelection_.empty() ? -1 : ownerSelection_.front();
  TListItem* item = Selected();
  return item ? item->Index() : -1;
}

void TListView::SetItemIndex(int i) {
  // An index outside the rows clears the selection.
  SetSelected(i >= 0 && i < items_->Count() ? items_->Item(i) : nullptr);
}

int TListView::SelCount() const {
  if (ownerData_) return static_cast<int>(ownerSelection_.size());
  return static_cast<int>(std::count_if(items_->items_.begin(), items_->items_.end(),
                                        [](const auto& item) { return item->Selected(); }));
}

std::vector<int> TListView::SelectedIndexes() const {
  if (ownerData_) return ownerSelection_;
  std::vector<int> indexes;
  for (size_t i = 0; i < items_->items_.size(); ++i)
    if (items_->items_[i]->Selected()) indexes.push_back(static_cast<int>(i));
  return indexes;
}

void TListView::ClearSelection() { SetSelected(nullptr); }

// Compares captions without regard to case, starting at start, or at 0 when start is negative. In
// owner-data mode every row visited is made and filled.
TListItem* TListView::FindCaption(int start, std::string_view caption) const {
  for (int i = std::max(start, 0); i < items_->Count(); ++i) {
    TListItem* item = items_->Item(i);
    if (os::EqualsIgnoreCase(item->Caption(), caption)) return item;
  }
  return nullptr;
}

void TListView::SetViewStyle(TViewStyle v) {
  if (v == viewStyle_) return;
  viewStyle_ = v;
  Changed(TContentChange::ViewStyle);
}

void TListView::SetSortType(TSortType s) {
  if (s == sortType_) return;
  sortType_ = s;
  SortIfNeeded();
}

bool TListView::AlphaSort() { return CustomSort(nullptr, 0); }

// Returns false during a sort already running, such as one started from a compare callback, and in
// owner-data mode. The order is decided by the given callback, else OnCompare, else the
// ASCII-uppercased captions. stable_sort keeps rows that compare equal in their current order.
bool TListView::CustomSort(const TLVCompare& compare, intptr_t data) {
  if (sorting_ || ownerData_) return false;  // an owner keeps its own rows in order
  sorting_ = true;
  auto less = [&](const std::unique_ptr<TListItem>& a, const std::unique_ptr<TListItem>& b) {
    int result = 0;
    if (compare) {
      result = compare(a.get(), b.get(), data);
    } else if (OnCompare) {
      OnCompare(this, a.get(), b.get(), data, result);
    } else {
      const std::string ua = os::UpperAscii(a->Caption());
      const std::string ub = os::UpperAscii(b->Caption());
      result = ua < ub ? -1 : (ua == ub ? 0 : 1);
    }
    return result < 0;
  };
  std::stable_sort(items_->items_.begin(), items_->items_.end(), less);
  sorting_ = false;
  Changed(TContentChange::Items);
  return true;
}

void TListView::SortIfNeeded() {
  // Inside an update the sort waits for EndUpdate; it is also skipped while loading.
  if (sortType_ == stNone || updateCount_ > 0 || sorting_ || ownerData_ || Loading()) return;
  AlphaSort();
}

void TListView::BeginUpdate() {
  // Updates nest: only the outermost BeginUpdate resets the changed flag.
  if (updateCount_++ == 0) changedInUpdate_ = false;
}

void TListView::EndUpdate() {
  // Only the outermost EndUpdate, and only after a change, sorts and announces, once. An EndUpdate
  // without a matching BeginUpdate is ignored.
  if (updateCount_ > 0 && --updateCount_ == 0 && changedInUpdate_) {
    changedInUpdate_ = false;
    SortIfNeeded();
    Changed(TContentChange::Items);
  }
}

bool TListView::CanChange(TListItem* item, TItemChange change) {
  // While OnData is filling rows or the view is being destroyed, every change is allowed without
  // asking OnChanging.
  if (filling_ || ComponentState().Contains(csDestroying)) return true;
  bool allow = true;
  OnChanging(this, item, change, allow);
  return allow;
}

void TListView::ItemChanged(TListItem* item, TItemChange change) {
  if (filling_ || ComponentState().Contains(csDestroying)) return;
  // Inside an update the change is only recorded, but OnChange below still fires for each item at
  // once. A null item, as after a count change or a deletion, gets no OnChange.
  if (updateCount_ > 0) {
    changedInUpdate_ = true;
  } else {
    if (change == ctText) SortIfNeeded();
    Changed(TContentChange::Items);
  }
  if (item) OnChange(this, item, change);
}

void TListView::ItemDeleting(TListItem* item) {
  if (item == editing_) editing_ = nullptr;
  if (item == focusedItem_) focusedItem_ = nullptr;
  if (!ComponentState().Contains(csDestroying)) OnDeletion(this, item);
}

// The focused row follows the row just selected. In owner-data mode ownerSelection_ stays sorted
// with no duplicates, and lower_bound finds an index's place. Example in multi-select: {2,5} plus
// 4 gives {2,4,5}. In single select the set becomes just {index}. The other made rows are
// unselected with OnSelectItem(false); indexes without a row object are simply dropped.
void TListView::SelectionChanged(TListItem* item, bool selected) {
  if (selected) focusedItem_ = item;
  if (ComponentState().Contains(csDestroying)) return;
  if (ownerData_) {
    const int index = items_->IndexOf(item);
    auto at = std::lower_bound(ownerSelection_.begin(), ownerSelection_.end(), index);
    if (!selected && at != ownerSelection_.end() && *at == index) ownerSelection_.erase(at);
    if (selected && !multiSelect_) {
      // One selected row: the others, made or not, lose their selection.
      for (int other : std::exchange(ownerSelection_, {index})) {
        if (other == index) continue;
        if (TListItem* made = items_->Unselect(other)) OnSelectItem(this, made, false);
      }
    } else if (selected && (at == ownerSelection_.end() || *at != index)) {
      ownerSelection_.insert(at, index);
    }
  }
  OnSelectItem(this, item, selected);
  ItemChanged(item, ctState);
}

// Refuses a null item, an item of another view, a read-only view and a disabled view; OnEditing
// may refuse too. The row being edited is remembered for EndEditCaption.
bool TListView::BeginEditCaption(TListItem* item) {
  if (!item || item->ListView() != this || readOnly_ || !Enabled()) return false;
  bool allow = true;
  OnEditing(this, item, allow);
  if (!allow) return false;
  editing_ = item;
  return true;
}

void TListView::EndEditCaption(const std::string& text, bool accept) {
  TListItem* item = editing_;
  // Cleared first, so a cancelled edit, or one whose row was deleted, leaves no edit in progress.
  editing_ = nullptr;
  if (!item || !accept) return;
  std::string s = text;
  OnEdited(this, item, s);
  // An index of -1 means the row is no longer in the list, so the edited text is dropped.
  const int index = items_->IndexOf(item);
  if (index < 0) return;
  // An owner-data row shows what its owner keeps: the owner took the text in OnEdited.
  if (ownerData_) {
    UpdateItems(index, index);
  } else {
    item->SetCaption(s);
  }
}

void TListView::SetOwnerData(bool v) {
  if (v == ownerData_) return;
  // Clear runs while the old mode is still set: normal rows are deleted one by one with
  // OnDeletion, owner-data rows through SetCount(0). The owner-data state is reset only after
  // that.
  items_->Clear();
  ownerData_ = v;
  ownerSelection_.clear();
  items_->made_.clear();
  items_->madeIndex_.clear();
  items_->ownerCount_ = 0;
  editing_ = focusedItem_ = nullptr;
  Changed(TContentChange::Items);
}

void TListView::UpdateItems(int first, int last) {
  if (!ownerData_) return;
  // Runs OnData again for the made rows in range and announces a text change. In owner-data mode
  // that never sorts.
  items_->Refill(first, last);
  ItemChanged(nullptr, ctText);
}

void TListView::FetchMore() {
  if (ownerData_ && moreRows_) OnFetchMore(this);
}

void TListView::ClickColumn(int index) {
  if (!columnClick_ || index < 0 || index >= columns_->Count()) return;
  OnColumnClick(this, columns_->Items(index));
}

void TListView::DefaultKeyDown(Word key, TShiftState) {
  // Moving past the last row fetches more (owner-data rows fetched in parts); End fetches all.
  if ((key == VK_DOWN || key == VK_RIGHT) && ItemIndex() == items_->Count() - 1) FetchMore();
  // End fetches until moreRows_ is cleared or a fetch adds no rows. The count starts at -1, so
  // there is at least one fetch.
  for (int count = -1; key == VK_END && moreRows_ && count != items_->Count();) {
    count = items_->Count();
    FetchMore();
  }
  const int n = items_->Count();
  if (n == 0) return;
  int i = ItemIndex();
  switch (key) {
    case VK_DOWN:
    case VK_RIGHT:
      // With no selection (i is -1), Down selects row 0, and Up also gives row 0 through max(-2,
      // 0).
      SetItemIndex(std::min(i + 1, n - 1));
      break;
    case VK_UP:
    case VK_LEFT:
      SetItemIndex(std::max(i - 1, 0));
      break;
    case VK_HOME:
      SetItemIndex(0);
      break;
    case VK_END:
      SetItemIndex(n - 1);
      break;
    case VK_F2:
      // F2 starts editing the selected row's caption, subject to the checks in BeginEditCaption.
      if (TListItem* item = Selected()) BeginEditCaption(item);
      break;
    default:
      break;
  }
}

}  // namespace pxq::vcl
