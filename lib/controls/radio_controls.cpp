/*
 * Implements a radio button that describes its own caption painting, a radio group that keeps one
 * such button per item, and a page control that describes its tabs for a view to paint. Each
 * change to the group's Items outside loading runs UpdateButtons. UpdateButtons adds or deletes
 * buttons to match the count, sets their captions, quietly checks the selected one and arranges
 * them. The updating_ flag shared by UpdateButtons, SetItemIndex and ButtonClicked keeps the
 * group's own checks from counting as clicks. Loaded finishes what reading skipped.
 */
#include "lib/controls/radio_controls.h"

#include <algorithm>

#include "lib/controls/text_extent.h"

namespace pxq::controls {

// --- TNtRadioButton ------------------------------------------------------------------------

PXQ_REGISTER_CLASS(TNtRadioButton, vcl::TRadioButton)
void TNtRadioButton::DefineClass(vcl::TClassBuilder<TNtRadioButton>& c) {
  c.Bool("Ctl3D", &vcl::TControl::Ctl3D, &vcl::TControl::SetCtl3D);
}

TNtRadioButton::TNtRadioButton(vcl::TComponent* owner) : vcl::TRadioButton(owner) {}

void TNtRadioButton::Ctl3DChanged() { Changed(vcl::TContentChange::Appearance); }

// The earlier value is restored rather than cleared, so a call nested in another quiet section
// does not end it.
void TNtRadioButton::SetCheckedQuietly(bool v) {
  const bool was = clicksDisabled_;
  clicksDisabled_ = true;
  SetChecked(v);
  clicksDisabled_ = was;
}

// Forwards only when unchecked, so clicking a checked button never reaches the base Click.
void TNtRadioButton::Click() {
  if (!Checked()) vcl::TRadioButton::Click();
}

// Returns the offset of the first step whose bound the size does not exceed. For example, 10
// points passes 8 and stops at 15, giving 19. Sizes below 1 or above 80 give 44.
int TNtRadioButton::CaptionOffset(int pointSize) {
  struct Step {
    int upTo;
    int offset;
  };
  static constexpr Step kSteps[] = {{8, 17},  {15, 19}, {17, 20}, {23, 21}, {29, 23},
                                    {35, 25}, {41, 27}, {43, 29}, {60, 31}, {80, 39}};
  if (pointSize < 1) return 44;
  for (const Step& s : kSteps) {
    if (pointSize <= s.upTo) return s.offset;
  }
  return 44;
}

TRadioCaptionPaint TNtRadioButton::CaptionPaint() const {
  TRadioCaptionPaint p;
  const vcl::TRect client = ClientRect();
  p.TextLeft = client.Left + CaptionOffset(Font()->Size());
  // The fill starts 4 pixels left of the caption and reaches 4 past the client rect on the other
  // sides. For example, client 0,0,120,20 at 8 points gives TextLeft 17 and Fill 13,-4,124,24.
  p.Fill = {p.TextLeft - 4, client.Top - 4, client.Right + 4, client.Bottom + 4};
  p.Color = Color();
  p.Caption = Caption();
  return p;
}

// --- TNtGroupButton ------------------------------------------------------------------------

PXQ_REGISTER_CLASS(TNtGroupButton, TNtRadioButton)
void TNtGroupButton::DefineClass(vcl::TClassBuilder<TNtGroupButton>&) {}

// The group is both owner and parent, and each button's OnClick is routed to the group's
// ButtonClicked.
TNtGroupButton::TNtGroupButton(TNtRadioGroup* group) : TNtRadioButton(group), group_(group) {
  SetParent(group);
  SetEnabled(group->Enabled());
  SetShowHint(false);
  SetParentShowHint(false);
  OnClick = vcl::Bind<&TNtRadioGroup::ButtonClicked>(group);
}

void TNtGroupButton::KeyDown(vcl::Word& key, vcl::TShiftState shift) {
  TNtRadioButton::KeyDown(key, shift);
  // A key zeroed during the button's own handling does not reach the group.
  if (group_ && key != 0) group_->OnKeyDown(group_, key, shift);
}

void TNtGroupButton::KeyPress(char& key) {
  TNtRadioButton::KeyPress(key);
  if (group_ && key != 0) group_->OnKeyPress(group_, key);
}

// --- TNtRadioGroup -------------------------------------------------------------------------

PXQ_REGISTER_CLASS(TNtRadioGroup, vcl::TGroupBox)
void TNtRadioGroup::DefineClass(vcl::TClassBuilder<TNtRadioGroup>& c) {
  c.Strings("Items", &TNtRadioGroup::Items);
  c.Int("ItemIndex", &TNtRadioGroup::ItemIndex, &TNtRadioGroup::SetItemIndex);
  c.Int("Columns", &TNtRadioGroup::Columns, &TNtRadioGroup::SetColumns);
}

TNtRadioGroup::TNtRadioGroup(vcl::TComponent* owner)
    : vcl::TGroupBox(owner), items_(std::make_unique<vcl::TStringList>()) {
  items_->OnChange = vcl::Bind<&TNtRadioGroup::ItemsChanged>(this);
}

TNtRadioGroup::~TNtRadioGroup() { items_->OnChange = nullptr; }

// While loading, the work is left to Loaded. Otherwise a selection past a shortened list moves to
// the last item, or to -1 when the list is empty.
void TNtRadioGroup::ItemsChanged(vcl::TObject*) {
  if (Loading()) return;  // done once reading ends
  if (itemIndex_ >= items_->Count()) itemIndex_ = items_->Count() - 1;
  UpdateButtons();
}

void TNtRadioGroup::UpdateButtons() {
  // Buttons are appended or removed only at the end, so existing ones keep their index. updating_
  // makes ButtonClicked ignore anything the captions and check cause.
  updating_ = true;
  const int count = items_->Count();
  while (static_cast<int>(buttons_.size()) < count) buttons_.push_back(new TNtGroupButton(this));
  while (static_cast<int>(buttons_.size()) > count) {
    TNtGroupButton* last = buttons_.back();
    // Popped before deletion so the vector never holds a deleted pointer.
    buttons_.pop_back();
    delete last;
  }
  for (int i = 0; i < count; ++i) buttons_[static_cast<size_t>(i)]->SetCaption(items_->Strings(i));
  if (itemIndex_ >= 0 && itemIndex_ < count) {
    buttons_[static_cast<size_t>(itemIndex_)]->SetCheckedQuietly(true);
  }
  updating_ = false;
  ArrangeButtons();
  Changed(vcl::TContentChange::Appearance);
}

void TNtRadioGroup::SetItemIndex(int i) {
  if (Loading()) {
    itemIndex_ = i;
    return;
  }
  // With 3 items, 7 becomes 2 and -5 becomes -1, and with no items every value becomes -1. The
  // swap of checks is quiet, so only an ItemIndex change is reported and OnClick is not raised.
  i = std::clamp(i, -1, items_->Count() - 1);
  if (i == itemIndex_) return;
  updating_ = true;
  if (itemIndex_ >= 0 && itemIndex_ < ButtonCount()) {
    buttons_[static_cast<size_t>(itemIndex_)]->SetCheckedQuietly(false);
  }
  itemIndex_ = i;
  if (i >= 0 && i < ButtonCount()) buttons_[static_cast<size_t>(i)]->SetCheckedQuietly(true);
  updating_ = false;
  Changed(vcl::TContentChange::ItemIndex);
}

void TNtRadioGroup::SetColumns(int n) {
  // For example, 0 becomes 1 and 20 becomes 16.
  n = std::clamp(n, 1, 16);
  if (n == columns_) return;
  columns_ = n;
  ArrangeButtons();
}

void TNtRadioGroup::ButtonClicked(vcl::TObject* sender) {
  // Clicks caused by the group's own updates, and senders that are not its buttons, are ignored.
  // Otherwise the clicked index becomes ItemIndex before the change is reported and OnClick is
  // raised.
  if (updating_) return;
  const auto it = std::find(buttons_.begin(), buttons_.end(), sender);
  if (it == buttons_.end()) return;
  itemIndex_ = static_cast<int>(it - buttons_.begin());
  Changed(vcl::TContentChange::ItemIndex);
  OnClick(this);
}

void TNtRadioGroup::ArrangeButtons() {
  if (buttons_.empty() || Loading()) return;
  const int count = ButtonCount();
  const int t = TextHeightOf(*Font());
  // Fills column by column. With Width 210, Height 100, a text height of 12 and 5 buttons in 2
  // columns, rows = 3, width = 100, free = 83, height = 27 and margin = 1 + 13 = 14. Button 4 then
  // lands at x 108, y 41.
  const int rows = (count + columns_ - 1) / columns_;
  const int width = (Width() - 10) / columns_;
  const int free = Height() - t - 5;
  const int height = free / rows;
  const int margin = (free % rows) / 2 + t + 1;
  for (int i = 0; i < count; ++i) {
    TNtGroupButton* b = buttons_[static_cast<size_t>(i)];
    b->SetBounds((i / rows) * width + 8, (i % rows) * height + margin, width, height);
    b->Show();
  }
}

void TNtRadioGroup::SetEnabled(bool enabled) {
  vcl::TGroupBox::SetEnabled(enabled);
  // Every button follows the group's enabled state.
  for (TNtGroupButton* b : buttons_) b->SetEnabled(enabled);
}

void TNtRadioGroup::Loaded() {
  vcl::TGroupBox::Loaded();
  const int count = items_->Count();
  // Reading stored ItemIndex unclamped and built no buttons, so both are done here against the
  // loaded Items.
  itemIndex_ = std::clamp(itemIndex_, -1, count - 1);
  UpdateButtons();
}

void TNtRadioGroup::Resize() {
  vcl::TGroupBox::Resize();
  ArrangeButtons();
}

void TNtRadioGroup::FontChanged() {
  vcl::TGroupBox::FontChanged();
  ArrangeButtons();
}

void TNtRadioGroup::Notification(vcl::TComponent* c, vcl::TOperation op) {
  vcl::TGroupBox::Notification(c, op);
  // Forgets a button removed elsewhere so later loops never reach a freed pointer.
  if (op == vcl::opRemove) std::erase(buttons_, c);
}

// --- TExtPageControl -----------------------------------------------------------------------

PXQ_REGISTER_CLASS(TExtPageControl, vcl::TPageControl)
void TExtPageControl::DefineClass(vcl::TClassBuilder<TExtPageControl>& c) {
  c.Event("OnDrawTab", &TExtPageControl::OnDrawTab, "TDrawTabEvent");
}

std::optional<TTabPaint> TExtPageControl::DrawTab(int tabIndex, const vcl::TRect& rect,
                                                  bool active) {
  // With a handler, the handler paints and nullopt tells the view to skip the tab. Otherwise an
  // active rect of 0,0,60,20 gives Fill and TextRect 2,2,58,18 in bold, while an inactive tab
  // fills its whole rect with its text lowered 2 pixels. A tab with no page keeps empty text.
  if (OnDrawTab) {
    OnDrawTab(this, tabIndex, rect, active);
    return std::nullopt;
  }
  TTabPaint p;
  if (const vcl::TTabSheet* page = PageForTab(tabIndex)) p.Text = page->Caption();
  if (active) {
    p.Fill = {rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2};
    p.FillColor = vcl::clActiveCaption;
    p.TextColor = vcl::clCaptionText;
    p.Bold = true;
    p.TextRect = p.Fill;
  } else {
    p.Fill = rect;
    p.TextRect = {rect.Left, rect.Top + 2, rect.Right, rect.Bottom};
  }
  return p;
}

}  // namespace pxq::controls
