/*
 * Keeps a list view's rows in the order its TRowOrder asks for. AddRow appends one row, then
 * sorts, pads, drops repeated neighbours and sizes the columns. Rows added between BeginUpdate and
 * EndUpdate are staged in staged_, and ApplyBatch places them at the outermost EndUpdate, with
 * batchDepth_ counting the nesting. Both paths build row keys from the same three texts (KeyOf, or
 * the same call on a staged vector) and compare them by the row-order rules. SortRows and
 * RemoveDuplicates also work on their own over the rows present.
 */
#include "lib/controls/kip_list_view.h"

#include <algorithm>

#include "lib/controls/text_extent.h"

namespace pxq::controls {

PXQ_REGISTER_CLASS(TKipListView, vcl::TListView)
void TKipListView::DefineClass(vcl::TClassBuilder<TKipListView>& c) {
  c.Bool("ColumnsAutoSize", &TKipListView::ColumnsAutoSize, &TKipListView::SetColumnsAutoSize);
}

TKipListView::TKipListView(vcl::TComponent* owner) : vcl::TListView(owner) {}

const std::string& TKipListView::CellText(const vcl::TListItem* item, int column) {
  static const std::string empty;
  // Column 0 and any negative column read the caption.
  if (column <= 0) return item->Caption();
  // Columns past the last sub-item read a static empty string, so the returned reference stays
  // valid after the call.
  return column - 1 < item->SubItemCount() ? item->SubItem(column - 1) : empty;
}

TRowKey TKipListView::KeyOf(const vcl::TListItem* item) const {
  // The key is the sort column's text, the caption and the first sub-item's text; ApplyBatch
  // builds the same key for rows not yet in the list.
  return MakeRowKey(CellText(item, order_.SortColumn), item->Caption(), CellText(item, 1));
}

void TKipListView::SetRowOrder(const TRowOrder& order) {
  // Only turning sorting on, or changing the column or the direction, sorts again; a change of
  // Duplicates alone neither sorts nor removes rows.
  const bool resort = order.Sorted && (!order_.Sorted || order.SortColumn != order_.SortColumn ||
                                       order.Ascending != order_.Ascending);
  order_ = order;
  // A negative sort column is stored as 0, the caption column.
  order_.SortColumn = std::max(order_.SortColumn, 0);
  // Inside a batch no sort is done here.
  if (resort && !Updating()) SortRows();
}

void TKipListView::AddColumnsUpTo(int count) {
  while (Columns()->Count() < count) {
    // In C++17 Add runs before the argument is evaluated, so the count already includes the new
    // column: on an empty list the first column is named Data1.
    Columns()->Add()->SetCaption("Data" + std::to_string(Columns()->Count()));
  }
}

void TKipListView::PadRows(int subItems) {
  for (int i = 0; i < Items()->Count(); ++i) {
    vcl::TListItem* item = Items()->Item(i);
    while (item->SubItemCount() < subItems) item->AddSubItem(std::string());
  }
}

// values must not be empty because values[0] is read unconditionally; AddRow rejects empty rows,
// and staged rows only come from AddRow.
vcl::TListItem* TKipListView::AppendItem(std::vector<std::string>&& values, int subItems) {
  vcl::TListItem* item = Items()->Add();
  item->SetCaption(std::move(values[0]));
  for (size_t i = 1; i < values.size(); ++i) item->AddSubItem(std::move(values[i]));
  while (item->SubItemCount() < subItems) item->AddSubItem(std::string());
  return item;
}

bool TKipListView::AddRow(std::vector<std::string> values) {
  if (values.empty()) return false;
  try {
    // Columns are added at once, even for a staged row, so the headers exist before the batch is
    // applied.
    AddColumnsUpTo(static_cast<int>(values.size()));
    if (Updating()) {
      staged_.push_back(std::move(values));
      return true;
    }
    // The row is appended unpadded; every row is padded after the sort.
    AppendItem(std::move(values), 0);
    // Sorting comes before RemoveDuplicates because that step compares only neighbouring rows.
    SortRows();
    // most is the largest sub-item count, so rows with 1 and 3 sub-items both end with 3.
    int most = 0;
    for (int i = 0; i < Items()->Count(); ++i) {
      most = std::max(most, Items()->Item(i)->SubItemCount());
    }
    PadRows(most);
    RemoveDuplicates();
    if (columnsAutoSize_) AutoSizeColumns();
    return true;
  } catch (const std::exception&) {
    // Only std::exception becomes false; other exception types propagate.
    return false;
  }
}

void TKipListView::ClearRows() {
  // Clearing staged_ also drops the rows of an open batch; batchDepth_ is unchanged, so the batch
  // stays open.
  staged_.clear();
  Items()->Clear();
}

void TKipListView::BeginUpdate() {
  // Only the outermost BeginUpdate clears staged_.
  if (batchDepth_++ == 0) staged_.clear();
  vcl::TListView::BeginUpdate();
}

void TKipListView::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate does nothing, not even the base EndUpdate.
  if (batchDepth_ == 0) return;
  if (--batchDepth_ == 0 && !staged_.empty()) {
    try {
      ApplyBatch();
    } catch (...) {
      // If ApplyBatch throws, the base update is still ended, so the base list view's begin/end
      // pairs stay balanced; then the exception continues.
      vcl::TListView::EndUpdate();
      throw;
    }
  }
  vcl::TListView::EndUpdate();
}

void TKipListView::SortRows() {
  if (!order_.Sorted || Items()->Count() < 2) return;
  CustomSort([this](vcl::TListItem* a, vcl::TListItem* b,
                    intptr_t) { return CompareRows(order_, KeyOf(a), KeyOf(b)); },
             0);
}

void TKipListView::RemoveDuplicates() {
  if (order_.Duplicates == cd_None) return;
  // Walking from the end means deleting row i leaves lower indexes unchanged. For "a","a","a", row
  // 2 goes and then row 1, leaving one. Only adjacent repeats go, so an unsorted "a","b","a" keeps
  // all three.
  for (int i = Items()->Count() - 1; i >= 1; --i) {
    if (i >= Items()->Count()) continue;
    if (SameCaption(Items()->Item(i)->Caption(), Items()->Item(i - 1)->Caption(),
                    order_.Duplicates)) {
      Items()->Delete(i);
    }
  }
}

void TKipListView::AutoSizeColumns() {
  // The width of "W" is the unit of every column width.
  const int w = TextWidthOf(*Font(), "W");
  const int columns = Columns()->Count();
  std::vector<size_t> longest(static_cast<size_t>(columns), 0);
  for (int c = 0; c < columns; ++c)
    longest[static_cast<size_t>(c)] = Columns()->Items(c)->Caption().size();
  for (int i = 0; i < Items()->Count(); ++i) {
    const vcl::TListItem* item = Items()->Item(i);
    if (columns > 0) longest[0] = std::max(longest[0], item->Caption().size());
    // Sub-items beyond the last column are not measured.
    const int n = std::min(item->SubItemCount(), columns - 1);
    for (int c = 0; c < n; ++c) {
      longest[static_cast<size_t>(c) + 1] =
          std::max(longest[static_cast<size_t>(c) + 1], item->SubItem(c).size());
    }
  }
  for (int c = 0; c < columns; ++c) {
    const size_t width =
        std::min<size_t>(longest[static_cast<size_t>(c)], 1000000 / std::max(w, 1));
    Columns()->Items(c)->SetWidth(w * static_cast<int>(width));
  }
}

// Orders the rows of the batch as adding them one at a time would have. Every row is padded
// to the most sub-items any row had. When the rows already there stay as they are, the added
// rows that remain are appended in their final order; otherwise all are appended, put in their
// final order by one stable sort on their final position (kept for the sort in the rows'
// Data), and the rows that go away, gathered at the end, are deleted from the end.
void TKipListView::ApplyBatch() {
  // The batch's rows move to a local; staged_ is cleared because a moved-from vector's contents
  // are unspecified.
  std::vector<std::vector<std::string>> staged = std::move(staged_);
  staged_.clear();
  const int existing = Items()->Count();
  int most = 0;
  for (int i = 0; i < existing; ++i) most = std::max(most, Items()->Item(i)->SubItemCount());
  // A staged row has size() - 1 sub-items because row[0] is the caption.
  for (const auto& row : staged) most = std::max(most, static_cast<int>(row.size()) - 1);
  PadRows(most);

  static const std::string empty;
  // Same as CellText for a row not yet in the list: index 0 is the caption and index n is sub-item
  // n - 1, so the column is the vector index.
  auto stagedText = [&](const std::vector<std::string>& row, int column) -> const std::string& {
    return column < static_cast<int>(row.size()) ? row[static_cast<size_t>(column)] : empty;
  };
  std::vector<TRowKey> keys;
  keys.reserve(static_cast<size_t>(existing) + staged.size());
  // Existing rows take key indexes 0 to existing - 1, then staged rows in the order added; plan
  // refers to these indexes.
  for (int i = 0; i < existing; ++i) keys.push_back(KeyOf(Items()->Item(i)));
  for (const auto& row : staged) {
    keys.push_back(MakeRowKey(stagedText(row, order_.SortColumn), row[0], stagedText(row, 1)));
  }
  // plan[p] is the key index of the row at final position p; indexes missing from plan are rows to
  // drop.
  const std::vector<int> plan = PlanAddedRows(order_, keys, existing);
  keys.clear();

  // Existing rows stay when plan starts with 0 to existing - 1. Example: with 2 existing rows and
  // plan {0,1,3}, staged[1] is appended and staged[0] is never added.
  bool existingKept = static_cast<int>(plan.size()) >= existing;
  for (int p = 0; existingKept && p < existing; ++p)
    existingKept = plan[static_cast<size_t>(p)] == p;
  if (existingKept) {
    for (size_t p = static_cast<size_t>(existing); p < plan.size(); ++p) {
      AppendItem(std::move(staged[static_cast<size_t>(plan[p] - existing)]), most);
    }
  } else {
    const int count = existing + static_cast<int>(staged.size());
    std::vector<vcl::TListItem*> rows;
    rows.reserve(static_cast<size_t>(count));
    for (int i = 0; i < existing; ++i) rows.push_back(Items()->Item(i));
    // rows keeps each item's pointer, so items can still be reached after the sort moves them.
    for (auto& row : staged) rows.push_back(AppendItem(std::move(row), most));
    // Final position of each row; rows that go away follow in their present order.
    std::vector<intptr_t> position(static_cast<size_t>(count), -1);
    for (size_t p = 0; p < plan.size(); ++p) {
      position[static_cast<size_t>(plan[p])] = static_cast<intptr_t>(p);
    }
    // Dropped rows get positions from plan.size() on, in their present order. Example: one
    // existing row, three staged rows and plan {2,0,1} give positions 1, 2 and 0, and the dropped
    // index 3 gets 3.
    intptr_t next = static_cast<intptr_t>(plan.size());
    std::vector<void*> data(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      vcl::TListItem* row = rows[static_cast<size_t>(i)];
      // The caller's Data is saved because the comparator can read the positions only through
      // Data.
      data[static_cast<size_t>(i)] = row->Data();
      if (position[static_cast<size_t>(i)] < 0) position[static_cast<size_t>(i)] = next++;
      row->SetData(reinterpret_cast<void*>(position[static_cast<size_t>(i)]));
    }
    CustomSort(
        [](vcl::TListItem* a, vcl::TListItem* b, intptr_t) {
          const auto x = reinterpret_cast<intptr_t>(a->Data());
          const auto y = reinterpret_cast<intptr_t>(b->Data());
          return x < y ? -1 : (x > y ? 1 : 0);
        },
        0);
    for (int i = 0; i < count; ++i) {
      // Data is restored through the pointers, so each row's Data follows it to its new place.
      rows[static_cast<size_t>(i)]->SetData(data[static_cast<size_t>(i)]);
    }
    // After the sort the dropped rows sit from plan.size() on; deleting from the end keeps the
    // earlier indexes valid.
    for (int i = count - 1; i >= static_cast<int>(plan.size()); --i) Items()->Delete(i);
  }
  if (columnsAutoSize_) AutoSizeColumns();
}

}  // namespace pxq::controls
