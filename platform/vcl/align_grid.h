// The string grid with per-column settings: alignment, an in-cell editor kind (plain text, text
// with an ellipsis button, a drop-down pick list or a check box), a hint and a font per column,
// and a hint per cell. Check-box cells hold "Y" when checked and "N" (or nothing) otherwise.
//
// With goEditing and goAlwaysShowEditor the view keeps the editor of the current cell open;
// the editor hands its outcome back through SetEditText, PickItem, ToggleCheck and
// ClickEditButton, so that keyboard and mouse input go through the model alone.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/vcl/classes.h"
#include "platform/vcl/enum_names.h"
#include "platform/vcl/font.h"
#include "platform/vcl/grids.h"

namespace pxq::vcl {

PXQ_ENUM(TCellEditorKind, uint8_t, ekText, ekEllipsis, ekPickList, ekCheckBox);

class TStringAlignGrid : public TStringGrid {
  PXQ_CLASS(TStringAlignGrid)
 public:
  explicit TStringAlignGrid(TComponent* owner);
  ~TStringAlignGrid() override;

  TAlignment ColAlignment(int col) const;
  void SetColAlignment(int col, TAlignment alignment);
  TCellEditorKind ColEditor(int col) const;
  void SetColEditor(int col, TCellEditorKind kind);
  // The lines a pick-list column offers (created on first use; nullptr outside the grid).
  TStrings* PickList(int col);
  const TStrings* PickListOf(int col) const;
  // The font of a column, when it has one of its own (nullptr otherwise); ColFont creates it
  // from the grid's font.
  TFont* ColFont(int col);
  TFont* ColFontOf(int col) const;
  std::string ColHint(int col) const;
  void SetColHint(int col, const std::string& hint);
  // The hint of a cell; a cell without its own shows its column's.
  std::string CellHint(int col, int row) const;
  void SetCellHint(int col, int row, const std::string& hint);
  std::string ShownHint(int col, int row) const;

  // Every column, pick list and font the grid has its own, for code that converts them all.
  template <class F>
  void ForEachPickList(F f) {
    for (auto& [col, list] : pickLists_) f(col, *list);
  }
  template <class F>
  void ForEachColFont(F f) {
    for (auto& [col, font] : colFonts_) f(col, *font);
  }
  template <class F>
  void ForEachCellHint(F f) {
    for (auto& [cell, hint] : cellHints_) f(cell.first, cell.second, hint);
  }

  bool Checked(int col, int row) const { return Cells(col, row) == "Y"; }
  // The editor of the current cell is open (goEditing with goAlwaysShowEditor, not on a fixed
  // cell).
  bool EditorShown() const;

  // --- Outcome of the cell editor (and of the user on a check cell)
  // Typed text of an editable cell; ignored on check-box and pick-list cells.
  void SetEditText(int col, int row, const std::string& text);
  // The pick-list line `index` chosen in a pick-list cell.
  void PickItem(int col, int row, int index);
  // Flips a check-box cell between "Y" and "N".
  void ToggleCheck(int col, int row);
  // The ellipsis button of the current cell was pressed: OnEditButtonClick.
  void ClickEditButton();
  // The user dragged a column border (only with goColSizing).
  void SizeColumn(int col, int width);

  // Removes a data row and moves the rows below it up; the last data row is emptied instead
  // (a grid keeps one row below its fixed rows).
  void DeleteRow(int row);

  TNotifyEvent OnEditButtonClick;

 protected:
  void DefaultChar(char ch) override;

 private:
  std::map<int, TAlignment> alignments_;
  std::map<int, TCellEditorKind> editors_;
  std::map<int, std::unique_ptr<TStringList>> pickLists_;
  std::map<int, std::unique_ptr<TFont>> colFonts_;
  std::map<int, std::string> colHints_;
  std::map<std::pair<int, int>, std::string> cellHints_;
};

}  // namespace pxq::vcl
