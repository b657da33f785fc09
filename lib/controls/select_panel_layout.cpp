/*
 * Computes the rectangles of a selection panel's parts from a TSelectPanelMetrics alone, without
 * touching any control. LayOutSelectPanel places the mode box and the area shared by the range and
 * list panels. Then, by style, it lays out the range on one row or two and the list with its
 * column of buttons. sp_Discrete gets no range rectangles and sp_Range gets no list rectangles.
 */
#include "lib/controls/select_panel_layout.h"

#include <algorithm>

namespace pxq::controls {
namespace {

using namespace select_panel_layout;

// Negative widths and heights are clamped to zero, so a panel too small for its fixed parts yields
// empty rectangles rather than inverted ones.
vcl::TRect Box(int left, int top, int width, int height) {
  return vcl::Bounds(left, top, std::max(width, 0), std::max(height, 0));
}

vcl::TRect Box(int left, int top, vcl::TSize size) { return Box(left, top, size.cx, size.cy); }

// Begin and final side by side: label, edit, [button], label, edit, [button], both edits of
// one width sharing what the labels and buttons leave.
TSelectPanelRangeRows OneRow(const TSelectPanelMetrics& m, vcl::TSize panel) {
  TSelectPanelRangeRows r;
  // Centres the row vertically; a 30-high panel with a 21-high edit gives top 4, since integer
  // division drops the half pixel.
  const int top = (panel.cy - m.EditBeginHeight) / 2;
  r.LabelBegin = Box(kLabelLeft, top, m.LabelBegin);
  int fixed = kLabelLeft + m.LabelBegin.cx + kGap + m.LabelFinal.cx + kGap;
  if (m.CanOpenWin) fixed += m.ButtonBegin.cx + kGap + m.ButtonFinal.cx + kGap;
  // Each edit gets half of what the labels, gaps and buttons leave, less one; a 400-wide panel
  // with fixed 100 gives edits of 149.
  const int edit = (panel.cx - fixed) / 2 - 1;
  r.EditBegin = Box(r.LabelBegin.Right + 1, top, edit, m.EditBeginHeight);
  if (m.CanOpenWin) {
    r.ButtonBegin = Box(r.EditBegin.Right + kGap, top, m.ButtonBegin);
    r.LabelFinal = Box(r.ButtonBegin->Right + kGap, top, m.LabelFinal);
  } else {
    // Without lookup buttons, two gaps separate the begin edit from the final label.
    r.LabelFinal = Box(r.EditBegin.Right + 2 * kGap, top, m.LabelFinal);
  }
  r.EditFinal = Box(r.LabelFinal.Right + kGap, top, edit, m.EditFinalHeight);
  if (m.CanOpenWin) r.ButtonFinal = Box(r.EditFinal.Right + kGap, top, m.ButtonFinal);
  return r;
}

// Begin above final, the free height shared in three equal gaps; the edits fill the width.
TSelectPanelRangeRows TwoRows(const TSelectPanelMetrics& m, vcl::TSize panel) {
  TSelectPanelRangeRows r;
  // Panel 60 high with two 21-high edits gives gap 6; any remainder of the division stays at the
  // bottom.
  const int gap = (panel.cy - m.EditBeginHeight - m.EditFinalHeight) / 3;
  r.LabelBegin = Box(kLabelLeft, gap, m.LabelBegin);
  const int editLeft = r.LabelBegin.Right + kGap;
  int width = panel.cx - kLabelLeft - m.LabelBegin.cx - kGap;
  if (m.CanOpenWin) width -= m.ButtonBegin.cx + kGap;
  r.EditBegin = Box(editLeft, gap, width, m.EditBeginHeight);
  if (m.CanOpenWin) r.ButtonBegin = Box(r.EditBegin.Right + 1, gap, m.ButtonBegin);
  // The final row starts one gap below the begin edit: 6 + 6 + 21 = 33 in the example above.
  const int top = gap + r.LabelBegin.Top + r.EditBegin.Height();
  r.LabelFinal = Box(r.LabelBegin.Left, top, m.LabelFinal);
  r.EditFinal = Box(r.EditBegin.Left, top, r.EditBegin.Width(), m.EditFinalHeight);
  if (m.CanOpenWin) r.ButtonFinal = Box(r.ButtonBegin->Left, top, m.ButtonFinal);
  return r;
}

// The list fills the panel but for a column of buttons at its right.
TSelectPanelListParts ListParts(const TSelectPanelMetrics& m, vcl::TSize panel) {
  TSelectPanelListParts l;
  l.List = Box(m.ListLeft, 0, panel.cx - m.ListLeft - m.ButtonList.cx - kListButtonRoom, panel.cy);
  l.ButtonList = Box(l.List.Width() + kGap, l.List.Top, m.ButtonList);
  // Delete and clear buttons stack directly under the list button, with no gap.
  l.ButtonDelete = Box(l.ButtonList.Left, l.ButtonList.Bottom, m.ButtonDelete);
  l.ButtonClear = Box(l.ButtonList.Left, l.ButtonDelete.Bottom, m.ButtonClear);
  return l;
}

}  // namespace

// Picks the range layout: 0 for one row, 1 for two rows, none when the style has no range.
// sp_UserChoice always uses two rows, whatever `vertical` says.
std::optional<int> RangeWordIndex(TSelectStyle style, bool vertical) {
  switch (style) {
    case sp_Range:
      return vertical ? 1 : 0;
    case sp_UserChoice:
      return 1;
    case sp_Discrete:
      break;
  }
  return std::nullopt;
}

TSelectPanelLayout LayOutSelectPanel(const TSelectPanelMetrics& m) {
  TSelectPanelLayout out;
  const vcl::TSize modeBox = ModeBoxSize(m.ModeBoxText);
  // This position from ModeBoxAt stands unless the style is sp_UserChoice, the only style that
  // shows the mode box.
  out.ModeBox = Box(m.ModeBoxAt.X, m.ModeBoxAt.Y, modeBox);
  if (m.Style == sp_UserChoice) {
    out.ModeBoxShown = true;
    out.ModeBox = Box(kModeBoxLeft, m.CaptionHeight + kModeBoxBelowCaption, modeBox);
    const int top = out.ModeBox.Top + m.ModeBoxText.cy + kBelowModeBox;
    out.Panels = Box(kPanelLeft, top, m.Size.cx - kPanelLeft - kChoicePanelRight,
                     m.Size.cy - top - kChoicePanelRight);
    // In user-choice style the range panel is in front only while the mode box is checked.
    out.RangeInFront = m.UserChoice;
  } else {
    const int top = m.CaptionHeight + kBelowCaption;
    out.Panels =
        Box(kPanelLeft, top, m.Size.cx - kPanelLeft - kPanelRight, m.Size.cy - top - kPanelRight);
    out.RangeInFront = m.Style == sp_Range;
  }
  const vcl::TSize panel{out.Panels.Width(), out.Panels.Height()};
  if (const auto words = RangeWordIndex(m.Style, m.Vertical)) {
    out.Range = *words == 0 ? OneRow(m, panel) : TwoRows(m, panel);
  }
  if (m.Style != sp_Range) out.List = ListParts(m, panel);
  return out;
}

}  // namespace pxq::controls
