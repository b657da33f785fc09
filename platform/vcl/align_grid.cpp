/*
 * Extends the string grid with settings per column (alignment, editor kind, pick list, font, hint)
 * and per cell (hint), each kept in a map keyed by column or by (column, row), so only columns
 * given a value take space. Getters fall back to a default when a key is missing, and setters
 * ignore columns or cells outside the grid. The editor outcome methods check that editing is on
 * and the cell is not fixed, then write the text through SetCells. That is how check-box cells
 * come to hold "Y" or "N" and pick-list cells take only a line of their list.
 */
#include "platform/vcl/align_grid.h"

#include <algorithm>
#include <vector>

namespace pxq::vcl {

// Registers the class under its base and declares OnEditButtonClick as a TNotifyEvent event of the
// class.
PXQ_REGISTER_CLASS(TStringAlignGrid, TStringGrid)
void TStringAlignGrid::DefineClass(TClassBuilder<TStringAlignGrid>& c) {
  c.Event("OnEditButtonClick", &TStringAlignGrid::OnEditButtonClick, "TNotifyEvent");
}

TStringAlignGrid::TStringAlignGrid(TComponent* owner) : TStringGrid(owner) {}
TStringAlignGrid::~TStringAlignGrid() = default;

namespace {

// Returns the map's value for key, or fallback when the key is absent; it uses find and never
// inserts, so const getters can call it.
template <class M>
auto ValueOr(const M& map, int key, typename M::mapped_type fallback) {
  auto it = map.find(key);
  return it == map.end() ? fallback : it->second;
}

}  // namespace

TAlignment TStringAlignGrid::ColAlignment(int col) const {
  return ValueOr(alignments_, col, taLeftJustify);
}

void TStringAlignGrid::SetColAlignment(int col, TAlignment alignment) {
  if (col < 0 || col >= ColCount()) return;
  alignments_[col] = alignment;
  Changed(TContentChange::Cells);
}

TCellEditorKind TStringAlignGrid::ColEditor(int col) const {
  return ValueOr(editors_, col, ekText);
}

void TStringAlignGrid::SetColEditor(int col, TCellEditorKind kind) {
  if (col < 0 || col >= ColCount()) return;
  editors_[col] = kind;
  Changed(TContentChange::Cells);
}

// Unlike PickListOf, this creates an empty list the first time a column inside the grid asks, so
// callers can fill it directly; PickListOf never creates one and returns nullptr until then.
TStrings* TStringAlignGrid::PickList(int col) {
  if (col < 0 || col >= ColCount()) return nullptr;
  auto& list = pickLists_[col];
  if (!list) list = std::make_unique<TStringList>();
  return list.get();
}

const TStrings* TStringAlignGrid::PickListOf(int col) const {
  auto it = pickLists_.find(col);
  return it == pickLists_.end() ? nullptr : it->second.get();
}

TFont* TStringAlignGrid::ColFont(int col) {
  if (col < 0 || col >= ColCount()) return nullptr;
  // A column font starts from the grid's font through Assign when it is first created.
  auto& font = colFonts_[col];
  if (!font) {
    font = std::make_unique<TFont>();
    font->Assign(*Font());
  }
  return font.get();
}

TFont* TStringAlignGrid::ColFontOf(int col) const {
  auto it = colFonts_.find(col);
  return it == colFonts_.end() ? nullptr : it->second.get();
}

std::string TStringAlignGrid::ColHint(int col) const {
  return ValueOr(colHints_, col, std::string());
}

void TStringAlignGrid::SetColHint(int col, const std::string& hint) {
  if (col < 0 || col >= ColCount()) return;
  colHints_[col] = hint;
}

std::string TStringAlignGrid::CellHint(int col, int row) const {
  auto it = cellHints_.find({col, row});
  return it == cellHints_.end() ? std::string() : it->second;
}

// An empty hint erases the entry instead of storing it, so ForEachCellHint visits only cells with
// text and ShownHint falls back to the column hint.
void TStringAlignGrid::SetCellHint(int col, int row, const std::string& hint) {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return;
  if (hint.empty()) {
    cellHints_.erase({col, row});
  } else {
    cellHints_[{col, row}] = hint;
  }
}

std::string TStringAlignGrid::ShownHint(int col, int row) const {
  std::string hint = CellHint(col, row);
  return hint.empty() ? ColHint(col) : hint;
}

bool TStringAlignGrid::EditorShown() const {
  return Options().Contains(goEditing) && Options().Contains(goAlwaysShowEditor) &&
         !Options().Contains(goRowSelect) && Row() >= FixedRows() && Col() >= FixedCols();
}

// Check-box and pick-list columns change only through ToggleCheck and PickItem, so text typed into
// them is dropped.
void TStringAlignGrid::SetEditText(int col, int row, const std::string& text) {
  if (!Options().Contains(goEditing) || row < FixedRows() || col < FixedCols()) return;
  const TCellEditorKind kind = ColEditor(col);
  if (kind == ekCheckBox || kind == ekPickList) return;
  SetCells(col, row, text);
}

void TStringAlignGrid::PickItem(int col, int row, int index) {
  if (!Options().Contains(goEditing) || row < FixedRows() || col < FixedCols()) return;
  const TStrings* list = PickListOf(col);
  // The index must name an existing line of this column's list; a pick-list column whose list was
  // never created takes nothing.
  if (ColEditor(col) != ekPickList || !list || index < 0 || index >= list->Count()) return;
  SetCells(col, row, list->Strings(index));
}

void TStringAlignGrid::ToggleCheck(int col, int row) {
  if (!Options().Contains(goEditing) || row < FixedRows() || col < FixedCols()) return;
  if (ColEditor(col) != ekCheckBox) return;
  // Any text other than "Y", including an empty cell, counts as unchecked and becomes "Y".
  SetCells(col, row, Checked(col, row) ? "N" : "Y");
}

void TStringAlignGrid::ClickEditButton() {
  // Acts on the current cell; in a fixed row the event never fires.
  if (ColEditor(Col()) == ekEllipsis && Row() >= FixedRows()) OnEditButtonClick(this);
}

void TStringAlignGrid::SizeColumn(int col, int width) {
  if (Options().Contains(goColSizing)) SetColWidths(col, width);
}

void TStringAlignGrid::DeleteRow(int row) {
  if (row < FixedRows() || row >= RowCount()) return;
  const int cols = ColCount();
  // Copies each following row's text and cell hint one row up. Example: with 1 fixed row and 4
  // rows, deleting row 1 moves rows 2 and 3 to rows 1 and 2.
  for (int r = row; r + 1 < RowCount(); ++r) {
    for (int c = 0; c < cols; ++c) {
      SetCells(c, r, Cells(c, r + 1));
      SetCellHint(c, r, CellHint(c, r + 1));
    }
  }
  // The last row's hints are cleared before shrinking, because SetCellHint ignores rows at or past
  // RowCount and the map entries for that row would otherwise stay.
  if (RowCount() - 1 > FixedRows()) {
    for (int c = 0; c < cols; ++c) SetCellHint(c, RowCount() - 1, std::string());
    SetRowCount(RowCount() - 1);
  } else {
    // Here the grid has exactly one data row and row is that row, so it is emptied instead of
    // removed.
    for (int c = 0; c < cols; ++c) {
      SetCells(c, row, std::string());
      SetCellHint(c, row, std::string());
    }
  }
}

void TStringAlignGrid::DefaultChar(char ch) {
  // A check cell flips on the space bar; a pick-list cell takes no typing.
  switch (ColEditor(Col())) {
    case ekCheckBox:
      if (ch == ' ') ToggleCheck(Col(), Row());
      return;
    case ekPickList:
      return;
    default:
      // Text and ellipsis columns take typed characters as the plain grid does.
      TStringGrid::DefaultChar(ch);
  }
}

}  // namespace pxq::vcl
