// The selection panel's layout as a pure function: the sizes of its parts in, their rectangles
// out. TSelectPanel measures its parts, calls LayOutSelectPanel and applies the result.
#pragma once

#include <optional>

#include "platform/vcl/enum_names.h"
#include "platform/vcl/graphics_types.h"

namespace pxq::controls {

// A range, a list, or a choice between them through the mode box.
PXQ_ENUM(TSelectStyle, uint8_t, sp_Range, sp_Discrete, sp_UserChoice);

// The numbers of the layout, in pixels.
namespace select_panel_layout {
inline constexpr int kPanelLeft = 2;         // inner panels' left edge
inline constexpr int kPanelRight = 3;        // room right of and below the inner panels
inline constexpr int kChoicePanelRight = 2;  // the same with the mode box shown
inline constexpr int kBelowCaption = 3;      // inner panels' top below the caption
inline constexpr int kModeBoxLeft = 16;      // mode box in the caption line
inline constexpr int kModeBoxBelowCaption = 1;
inline constexpr int kBelowModeBox = 2;       // inner panels' top below the mode box's text
inline constexpr int kModeBoxGlyphRoom = 24;  // mode box width beyond its text (picture, gap)
inline constexpr int kModeBoxExtraHeight = 2;
inline constexpr int kLabelLeft = 2;       // range labels inside the range panel
inline constexpr int kGap = 2;             // between a label, an edit and its button
inline constexpr int kListButtonRoom = 3;  // right of the list's buttons
}  // namespace select_panel_layout

// What the layout depends on: the panel's size, text sizes and the parts' own sizes.
struct TSelectPanelMetrics {
  vcl::TSize Size;        // the panel's width and height
  int CaptionHeight = 0;  // the panel caption's text height
  TSelectStyle Style = sp_Range;
  bool UserChoice = false;            // the mode box's state (range rows in front)
  bool Vertical = false;              // range rows one above the other
  bool CanOpenWin = false;            // pick buttons beside the range edits
  vcl::TSize ModeBoxText;             // text extent of the mode box's caption
  vcl::TPoint ModeBoxAt;              // where the mode box stands now (kept while it is hidden)
  vcl::TSize LabelBegin, LabelFinal;  // the range labels with their captions for this layout
  int EditBeginHeight = 0, EditFinalHeight = 0;
  vcl::TSize ButtonBegin, ButtonFinal;
  int ListLeft = 0;
  vcl::TSize ButtonList, ButtonDelete, ButtonClear;
};

// Range rows, in the range panel's coordinates; the buttons only with CanOpenWin.
struct TSelectPanelRangeRows {
  vcl::TRect LabelBegin, EditBegin, LabelFinal, EditFinal;
  std::optional<vcl::TRect> ButtonBegin, ButtonFinal;
};

// The list and its buttons, in the list panel's coordinates.
struct TSelectPanelListParts {
  vcl::TRect List, ButtonList, ButtonDelete, ButtonClear;
};

struct TSelectPanelLayout {
  vcl::TRect ModeBox;
  bool ModeBoxShown = false;
  vcl::TRect Panels;  // range and list panels share one place; one of them is in front
  bool RangeInFront = true;
  std::optional<TSelectPanelRangeRows> Range;  // nullopt: the range rows are not arranged
  std::optional<TSelectPanelListParts> List;   // nullopt: the list is not arranged
};

// The mode box's size for the text extent of its caption.
constexpr vcl::TSize ModeBoxSize(vcl::TSize text) {
  return {text.cx + select_panel_layout::kModeBoxGlyphRoom,
          text.cy + select_panel_layout::kModeBoxExtraHeight};
}

// Which range-label captions a layout uses: the one-row words (index 0) or the two-row words
// (index 1); nullopt when the layout does not arrange the range rows.
std::optional<int> RangeWordIndex(TSelectStyle style, bool vertical);

// Sizes below zero become zero, as controls take them.
TSelectPanelLayout LayOutSelectPanel(const TSelectPanelMetrics& m);

}  // namespace pxq::controls
