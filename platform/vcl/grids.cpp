/*
 * A sparse string grid: cell texts and per-column and per-row sizes live in maps only for the
 * entries that have been set, and lookups fall back to empty text or the default size. The count
 * setters clamp and then call Trim, which drops entries that fall outside the grid, keeps the
 * fixed counts below the totals and pulls the current cell back into the non-fixed area.
 * SelectCell is the single path for moving the current cell; the arrow and Tab keys use it, and
 * OnSelectCell can refuse a move. Typed characters change the current cell only when goEditing is
 * set.
 */
#include "platform/vcl/grids.h"

#include <algorithm>

namespace pxq::vcl {

// Publishes these properties and the event by name, each through its getter and setter.
PXQ_REGISTER_CLASS(TStringGrid, TCustomControl)
void TStringGrid::DefineClass(TClassBuilder<TStringGrid>& c) {
  c.Int("ColCount", &TStringGrid::ColCount, &TStringGrid::SetColCount);
  c.Int("RowCount", &TStringGrid::RowCount, &TStringGrid::SetRowCount);
  c.Int("FixedCols", &TStringGrid::FixedCols, &TStringGrid::SetFixedCols);
  c.Int("FixedRows", &TStringGrid::FixedRows, &TStringGrid::SetFixedRows);
  c.Int("DefaultColWidth", &TStringGrid::DefaultColWidth, &TStringGrid::SetDefaultColWidth);
  c.Int("DefaultRowHeight", &TStringGrid::DefaultRowHeight, &TStringGrid::SetDefaultRowHeight);
  c.Set("Options", "TGridOptions", &TStringGrid::Options, &TStringGrid::SetOptions);
  c.Event("OnSelectCell", &TStringGrid::OnSelectCell, "TSelectCellEvent");
}

TStringGrid::TStringGrid(TComponent* owner) : TCustomControl(owner) {
  SetBounds(0, 0, 320, 120);
  SetTabStop(true);
  SetColor(clWindow);
}

// Runs after a count changes. Example: ColCount goes from 5 to 3 with the current column at 4.
// Cell (4,2) and any width for column 4 are dropped, and the current column is clamped to 2. The
// clamp bounds are always ordered, because the fixed count is first cut to count - 1.
void TStringGrid::Trim() {
  std::erase_if(cells_, [this](const auto& e) {
    return e.first.first >= colCount_ || e.first.second >= rowCount_;
  });
  std::erase_if(colWidths_, [this](const auto& e) { return e.first >= colCount_; });
  std::erase_if(rowHeights_, [this](const auto& e) { return e.first >= rowCount_; });
  fixedCols_ = std::min(fixedCols_, colCount_ - 1);
  fixedRows_ = std::min(fixedRows_, rowCount_ - 1);
  col_ = std::clamp(col_, fixedCols_, colCount_ - 1);
  row_ = std::clamp(row_, fixedRows_, rowCount_ - 1);
  Changed(TContentChange::Cells);
}

void TStringGrid::SetColCount(int n) {
  // A count below 1 becomes 1, so count - 1 is never negative in the clamps that follow.
  colCount_ = std::clamp(n, 1, kMaxCount);
  Trim();
}

void TStringGrid::SetRowCount(int n) {
  rowCount_ = std::clamp(n, 1, kMaxCount);
  Trim();
}

void TStringGrid::SetFixedCols(int n) {
  // Keeps at least one non-fixed column and moves the current column out of the fixed area. Unlike
  // Trim, this step announces no change.
  fixedCols_ = std::clamp(n, 0, colCount_ - 1);
  col_ = std::max(col_, fixedCols_);
}

void TStringGrid::SetFixedRows(int n) {
  fixedRows_ = std::clamp(n, 0, rowCount_ - 1);
  row_ = std::max(row_, fixedRows_);
}

std::string TStringGrid::Cells(int col, int row) const {
  auto it = cells_.find({col, row});
  return it == cells_.end() ? std::string() : it->second;
}

void TStringGrid::SetCells(int col, int row, const std::string& text) {
  if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return;
  // An empty text erases the entry, so the map holds only non-empty cells; Cells returns empty
  // text either way.
  if (text.empty()) {
    cells_.erase({col, row});
  } else {
    cells_[{col, row}] = text;
  }
  Changed(TContentChange::Cells);
}

void TStringGrid::SetDefaultColWidth(int w) { defaultColWidth_ = std::clamp(w, 0, 100000); }
void TStringGrid::SetDefaultRowHeight(int h) { defaultRowHeight_ = std::clamp(h, 0, 100000); }

int TStringGrid::ColWidths(int col) const {
  auto it = colWidths_.find(col);
  return it == colWidths_.end() ? defaultColWidth_ : it->second;
}

void TStringGrid::SetColWidths(int col, int width) {
  if (col < 0 || col >= colCount_) return;
  colWidths_[col] = std::clamp(width, 0, 100000);
  Changed(TContentChange::CellSizes);
}

int TStringGrid::RowHeights(int row) const {
  auto it = rowHeights_.find(row);
  return it == rowHeights_.end() ? defaultRowHeight_ : it->second;
}

void TStringGrid::SetRowHeights(int row, int height) {
  if (row < 0 || row >= rowCount_) return;
  rowHeights_[row] = std::clamp(height, 0, 100000);
  Changed(TContentChange::CellSizes);
}

// Refuses fixed cells and cells outside the grid. Reselecting the current cell returns true
// without asking OnSelectCell and without announcing a change.
bool TStringGrid::SelectCell(int col, int row) {
  if (col < fixedCols_ || row < fixedRows_ || col >= colCount_ || row >= rowCount_) return false;
  if (col == col_ && row == row_) return true;
  bool canSelect = true;
  OnSelectCell(this, col, row, canSelect);
  if (!canSelect) return false;
  col_ = col;
  row_ = row;
  Changed(TContentChange::Selection);
  return true;
}

// Arrow keys always go to the grid. Tab and typed characters are claimed only when the matching
// option is set; otherwise the dialog handles them.
int TStringGrid::DialogCode() const {
  int code = DLGC_WANTARROWS;
  if (options_.Contains(goTabs)) code |= DLGC_WANTTAB;
  if (options_.Contains(goEditing)) code |= DLGC_WANTCHARS;
  return code;
}

void TStringGrid::DefaultKeyDown(Word key, TShiftState shift) {
  switch (key) {
    case VK_LEFT:
      SelectCell(col_ - 1, row_);
      break;
    case VK_RIGHT:
      SelectCell(col_ + 1, row_);
      break;
    case VK_UP:
      SelectCell(col_, row_ - 1);
      break;
    case VK_DOWN:
      SelectCell(col_, row_ + 1);
      break;
    // Tab moves right and wraps to the first non-fixed column of the next row. Example with 5
    // columns, 1 fixed: from (4,1), (5,1) is refused, so the move goes to (1,2). Shift+Tab moves
    // left and wraps to the last column of the previous row. At either end of the grid both tries
    // fail and nothing moves.
    case VK_TAB:
      if (shift.Contains(ssShift)) {
        if (!SelectCell(col_ - 1, row_)) SelectCell(colCount_ - 1, row_ - 1);
      } else if (!SelectCell(col_ + 1, row_)) {
        SelectCell(fixedCols_, row_ + 1);
      }
      break;
    default:
      break;
  }
}

void TStringGrid::DefaultChar(char ch) {
  if (!options_.Contains(goEditing)) return;
  std::string text = Cells(col_, row_);
  // Backspace removes the last byte. Other control characters below 0x20 are ignored, while
  // printable bytes, including those at or above 0x80, are appended. A backspace that empties the
  // cell erases it through SetCells.
  if (ch == '\b') {
    if (!text.empty()) text.pop_back();
  } else if (static_cast<unsigned char>(ch) >= 0x20) {
    text += ch;
  } else {
    return;
  }
  SetCells(col_, row_, text);
}

}  // namespace pxq::vcl
