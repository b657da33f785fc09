/*
 * Tool buttons and the bar that lays them out in one row. When a button is put on a bar, it gets a
 * Left just past the rightmost other button, and then the bar runs ArrangeButtons. ArrangeButtons
 * sorts the buttons by Left and places the visible ones end to end from x = 0. Check buttons
 * toggle on Click, and a grouped check button going down puts up the other grouped check buttons
 * under the same parent. Arranging is skipped while loading, and Loaded runs it once afterwards;
 * the arranging_ flag makes a nested call return while a pass is running.
 */
#include "platform/vcl/toolbar.h"

#include <algorithm>

#include "platform/vcl/menus.h"

namespace pxq::vcl {

// --- TToolButton ---------------------------------------------------------------------------

PXQ_REGISTER_CLASS(TToolButton, TGraphicControl)
void TToolButton::DefineClass(TClassBuilder<TToolButton>& c) {
  c.Str("Caption", &TControl::Caption, &TControl::SetCaption);
  c.Int("ImageIndex", &TToolButton::ImageIndex, &TToolButton::SetImageIndex);
  c.Enum("Style", &TToolButton::Style, &TToolButton::SetStyle);
  c.Bool("Down", &TToolButton::Down, &TToolButton::SetDown);
  c.Bool("Grouped", &TToolButton::Grouped, &TToolButton::SetGrouped);
  c.Bool("AllowAllUp", &TToolButton::AllowAllUp, &TToolButton::SetAllowAllUp);
  c.Reference<TPopupMenu>("DropdownMenu", &TToolButton::DropdownMenu,
                          &TToolButton::SetDropdownMenu);
  c.Bool("Wrap", &TToolButton::Wrap, &TToolButton::SetWrap);
  c.Bool("Indeterminate", &TToolButton::Indeterminate, &TToolButton::SetIndeterminate);
  // Color, Font and Align are taken off the published properties of this class, so they cannot be
  // set by name on a tool button.
  c.Unpublish("Color");
  c.Unpublish("Font");
  c.Unpublish("Align");
}

// 23 x 22 is also the bar's default ButtonWidth x ButtonHeight, so a new button already has the
// size ArrangeButtons would give it.
TToolButton::TToolButton(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 23, 22); }

void TToolButton::SetParent(TWinControl* parent) {
  TGraphicControl::SetParent(parent);
  TToolBar* bar = ToolBar();
  // Off a bar, or while loading, the button keeps its position; TToolBar::Loaded arranges the bar
  // once loading ends.
  if (!bar || Loading()) return;
  int right = 0;
  for (int i = 0; i < bar->ControlCount(); ++i) {
    TControl* c = bar->Controls(i);
    // Hidden buttons count here too. For example, buttons spanning 0..23 and 23..46 give right =
    // 46, so the new button sorts after both.
    if (c != this && dynamic_cast<TToolButton*>(c)) right = std::max(right, c->Left() + c->Width());
  }
  SetLeft(right);
  bar->ArrangeButtons();
}

TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(Parent()); }

void TToolButton::SetImageIndex(int i) {
  if (i == imageIndex_) return;
  imageIndex_ = i;
  Changed(TContentChange::ImageIndex);
}

void TToolButton::SetStyle(TToolButtonStyle s) {
  if (s == style_) return;
  style_ = s;
  Changed(TContentChange::Style);
  if (TToolBar* bar = ToolBar()) bar->ArrangeButtons();
}

void TToolButton::SetDown(bool v) {
  if (v == down_) return;
  down_ = v;
  // Only going down touches the group. Each other grouped check button that is down is put up
  // through down_ directly, so SetDown is not re-entered, and each one gets its own State change.
  if (v && grouped_ && Parent()) {
    // The group: neighbouring grouped check buttons.
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
      auto* b = dynamic_cast<TToolButton*>(Parent()->Controls(i));
      if (b && b != this && b->grouped_ && b->style_ == tbsCheck && b->down_) {
        b->down_ = false;
        b->Changed(TContentChange::State);
      }
    }
  }
  Changed(TContentChange::State);
}

void TToolButton::SetDropdownMenu(TPopupMenu* menu) {
  if (menu == dropdownMenu_) return;
  dropdownMenu_ = menu;
}

void TToolButton::Click() {
  if (style_ == tbsCheck) {
    if (!down_) {
      SetDown(true);
    } else if (!grouped_ || allowAllUp_) {
      SetDown(false);
    }
  }
  // OnClick runs after the toggle, so handlers see the new Down.
  TControl::Click();
}

bool TToolButton::DialogChar(char ch) {
  // Returning true means the key was taken, which happens only for a showing, enabled button whose
  // caption has this accelerator.
  if (!IsAccel(ch, Caption()) || !Showing() || !Enabled()) return false;
  Click();
  return true;
}

void TToolButton::DropDown() {
  if (!dropdownMenu_) return;
  // The menu opens at the client origin moved down by the button's height, below its left edge.
  // PopupComponent is set first so the menu can tell which button opened it.
  const TPoint origin = ClientOrigin();
  dropdownMenu_->SetPopupComponent(this);
  dropdownMenu_->Popup(origin.X, origin.Y + Height());
}

// --- TToolBar ------------------------------------------------------------------------------

PXQ_REGISTER_CLASS(TToolBar, TCustomControl)
void TToolBar::DefineClass(TClassBuilder<TToolBar>& c) {
  c.Str("Caption", &TControl::Caption, &TControl::SetCaption);
  c.Int("ButtonWidth", &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth);
  c.Int("ButtonHeight", &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight);
  c.Bool("Flat", &TToolBar::Flat, &TToolBar::SetFlat);
  c.Bool("ShowCaptions", &TToolBar::ShowCaptions, &TToolBar::SetShowCaptions);
  c.Bool("List", &TToolBar::List, &TToolBar::SetList);
  c.Bool("Wrapable", &TToolBar::Wrapable, &TToolBar::SetWrapable);
  c.Reference<TComponent>("Images", &TToolBar::Images, &TToolBar::SetImages);
}

TToolBar::TToolBar(TComponent* owner) : TCustomControl(owner) {
  SetBounds(0, 0, 150, 29);
  SetAlign(alTop);
}

// Only tool buttons are collected. stable_sort keeps child order among buttons with equal Left.
std::vector<TToolButton*> TToolBar::SortedButtons() const {
  std::vector<TToolButton*> buttons;
  for (int i = 0; i < ControlCount(); ++i) {
    if (auto* b = dynamic_cast<TToolButton*>(Controls(i))) buttons.push_back(b);
  }
  std::stable_sort(buttons.begin(), buttons.end(),
                   [](TToolButton* a, TToolButton* b) { return a->Left() < b->Left(); });
  return buttons;
}

// Each call builds and sorts the list again, so looping over Buttons(i) sorts once per index.
int TToolBar::ButtonCount() const { return static_cast<int>(SortedButtons().size()); }

TToolButton* TToolBar::Buttons(int i) const {
  auto buttons = SortedButtons();
  // An index outside 0..ButtonCount()-1 throws EListError instead of returning null.
  if (i < 0 || i >= static_cast<int>(buttons.size())) {
    throw EListError("List index out of bounds (" + std::to_string(i) + ")");
  }
  return buttons[static_cast<size_t>(i)];
}

void TToolBar::SetButtonWidth(int w) {
  // Zero or negative widths become 1, and huge ones are capped at 10000; the bar is re-laid out at
  // once.
  buttonWidth_ = std::clamp(w, 1, 10000);
  ArrangeButtons();
}

void TToolBar::SetButtonHeight(int h) {
  buttonHeight_ = std::clamp(h, 1, 10000);
  ArrangeButtons();
}

void TToolBar::SetImages(TComponent* images) { images_ = images; }

void TToolBar::ArrangeButtons() {
  // Returns while a pass is running, so moving buttons cannot start a second pass.
  if (arranging_ || Loading()) return;
  arranging_ = true;
  int x = 0;
  for (TToolButton* b : SortedButtons()) {
    // Hidden buttons take no space and keep their old bounds.
    if (!b->Visible()) continue;
    const bool separator = b->Style() == tbsSeparator || b->Style() == tbsDivider;
    const int arrow = b->Style() == tbsDropDown ? TToolButton::kDropDownArrowWidth : 0;
    // For example, with ButtonWidth 23, a button, a separator and a drop-down button land at x =
    // 0, 23 and 31, and the next one starts at 68.
    const int w = separator ? 8 : buttonWidth_ + arrow;
    b->SetBounds(x, 0, w, buttonHeight_);
    x += w;
  }
  arranging_ = false;
}

void TToolBar::AlignControls(TRect& rect) {
  // Buttons are put back into their row after the base class has aligned the children.
  TCustomControl::AlignControls(rect);
  ArrangeButtons();
}

void TToolBar::Loaded() {
  TCustomControl::Loaded();
  ArrangeButtons();
}

}  // namespace pxq::vcl
