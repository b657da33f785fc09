// What a change of the model touched, as its views need to know it. Controls announce their
// changes with Changed(...) (control.h); observers hear them in TModelObserver::PropertyChanged.
//
// Structural changes alter where and how a control stands on its form: its place, its
// visibility, its enabled state, its font and colours, its hint, its order among its siblings.
// Content changes alter what the control shows: its text, its items, its state, its pictures.
// A view handles each structural change on its own and redraws the content after any content
// change. A change of a published property written by name (a form description, a language
// file) may touch anything: it arrives as TChange::Any().
#pragma once

#include <cstdint>
#include <optional>

namespace pxq::vcl {

enum class TStructureChange : uint8_t {
  Bounds,  // position or size
  Align,   // the alignment in the parent (the new bounds follow as Bounds)
  Visible,
  Enabled,
  Font,  // also the character set by which the view decodes the control's texts
  Color,
  Hint,    // the hint text or whether hints are shown
  ZOrder,  // the order among the siblings (which one lies above)
  TabOrder,
  TabStop,
  Name,
};

enum class TContentChange : uint8_t {
  Text,        // caption or text (one text in the model)
  Items,       // the entries of a list, combo box, menu or list view
  ItemIndex,   // the chosen entry
  State,       // checked, grayed, pressed down
  Cells,       // the texts of a grid
  CellSizes,   // column widths and row heights of a grid
  Selection,   // the selected cells of a grid
  Columns,     // the columns of a list view
  ViewStyle,   // how a list view shows its rows
  Pages,       // the pages of a page control
  Tabs,        // which pages show a tab
  ActivePage,  // the page shown
  Glyph,       // a button's picture or its number of frames
  Picture,     // an image's picture
  ImageIndex,  // the picture a tool button takes from its image list
  Style,       // the kind of a combo box or tool button
  ReadOnly,
  EditMask,
  Alignment,   // the alignment of a caption
  Appearance,  // anything else the control draws itself (3D look, flat look, layout)
  Animation,   // an animation runs or stops
  WindowState,
  Menu,  // the menu bar of a form
};

// One change: structural, content, or any (everything may have changed).
class TChange {
 public:
  enum class Kind : uint8_t { Any, Structure, Content };

  constexpr TChange(TStructureChange c) : kind_(Kind::Structure), value_(static_cast<uint8_t>(c)) {}
  constexpr TChange(TContentChange c) : kind_(Kind::Content), value_(static_cast<uint8_t>(c)) {}
  static constexpr TChange Any() { return TChange(); }

  constexpr Kind GetKind() const { return kind_; }
  constexpr std::optional<TStructureChange> Structure() const {
    if (kind_ != Kind::Structure) return std::nullopt;
    return static_cast<TStructureChange>(value_);
  }
  constexpr std::optional<TContentChange> Content() const {
    if (kind_ != Kind::Content) return std::nullopt;
    return static_cast<TContentChange>(value_);
  }
  constexpr bool operator==(const TChange&) const = default;

 private:
  constexpr TChange() = default;
  Kind kind_ = Kind::Any;
  uint8_t value_ = 0;
};

}  // namespace pxq::vcl
