/*
 * Implements visual controls on top of components. TControl keeps its bounds, visibility and
 * enabled state, and the font, colour and hint it can take from its parent; it also turns mouse
 * messages into click and mouse events. TWinControl adds a child list whose order is the z order,
 * a separate tab list, focus handling through the parent form, key routing with form key preview
 * and dialog keys, and layout of aligned children. Parent and owner are independent: freeing a
 * windowed control deletes its child controls whoever owns them. Changes reach observers through
 * Changed, and RequestAlign asks the parent to lay out again.
 */
#include "platform/vcl/control.h"

#include <algorithm>
#include <tuple>

#include "platform/vcl/application.h"
#include "platform/vcl/form.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/pagecontrol.h"

namespace pxq::vcl {

namespace {
// Positions are clamped to ±1000000 and sizes to 0..1000000. A width of -5 becomes 0, and a left
// of 2000000 becomes 1000000.
constexpr int kMaxPos = 1000000;
int ClampPos(int v) { return std::clamp(v, -kMaxPos, kMaxPos); }
int ClampSize(int v) { return std::clamp(v, 0, kMaxPos); }
}  // namespace

// --- TControl ------------------------------------------------------------------------------

PXQ_REGISTER_CLASS(TControl, TComponent)
void TControl::DefineClass(TClassBuilder<TControl>& c) {
  c.Int("Left", &TControl::Left, &TControl::SetLeft);
  c.Int("Top", &TControl::Top, &TControl::SetTop);
  c.Int("Width", &TControl::Width, &TControl::SetWidth);
  c.Int("Height", &TControl::Height, &TControl::SetHeight);
  c.Enum("Align", &TControl::Align, &TControl::SetAlign);
  c.Set("Anchors", "TAnchors", &TControl::Anchors, &TControl::SetAnchors);
  c.Bool("Visible", &TControl::Visible, &TControl::SetVisible);
  c.Bool("Enabled", &TControl::Enabled, &TControl::SetEnabled);
  c.Str("Hint", &TControl::Hint, &TControl::SetHint);
  c.Bool("ShowHint", &TControl::ShowHint, &TControl::SetShowHint);
  c.Bool("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint);
  // As an object property, a value read from a description is assigned into the existing TFont
  // rather than replacing it.
  c.Object<TFont>("Font", &TControl::Font);
  c.Bool("ParentFont", &TControl::ParentFont, &TControl::SetParentFont);
  c.Int("Color", &TControl::Color, &TControl::SetColor, &ColorIdents());
  c.Bool("ParentColor", &TControl::ParentColor, &TControl::SetParentColor);
  c.Int("Cursor", &TControl::Cursor, &TControl::SetCursor, &CursorIdents());
  c.Bool("Ctl3D", &TControl::Ctl3D, &TControl::SetCtl3D);
  c.Bool("ParentCtl3D", &TControl::ParentCtl3D, &TControl::SetParentCtl3D);
  c.Int("HelpContext", &TControl::HelpContext, &TControl::SetHelpContext);
  // The setter accepts null; a value that is not a TPopupMenu is rejected.
  c.Reference<TPopupMenu>("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
  c.Event("OnClick", &TControl::OnClick);
  c.Event("OnDblClick", &TControl::OnDblClick);
  c.Event("OnMouseDown", &TControl::OnMouseDown, "TMouseEvent");
  c.Event("OnMouseUp", &TControl::OnMouseUp, "TMouseEvent");
  c.Event("OnMouseMove", &TControl::OnMouseMove, "TMouseMoveEvent");
  c.Event("OnResize", &TControl::OnResize);
}

TControl::TControl(TComponent* owner) : TComponent(owner), font_(std::make_unique<TFont>()) {
  // Every edit to the font goes through FontChanged, which ends font inheritance for this control
  // and passes the new font on to children that follow it.
  font_->OnChange = [this](TObject*) { FontChanged(); };
  // A control paints in its parent's colour until it is given a colour of its own.
  parentColor_ = true;
}

TControl::~TControl() {
  // Runs only if the control is still parented at this point.
  if (parent_) parent_->RemoveControl(this);
}

void TControl::BeforeDestruction() {
  // When a parent or owner being freed has already run Destroying, only the component cleanup
  // remains. Otherwise the control is marked first and then leaves its parent after the cleanup.
  if (ComponentState().Contains(csDestroying)) return TComponent::BeforeDestruction();
  Destroying();
  TComponent::BeforeDestruction();
  SetParent(nullptr);
}

TComponent* TControl::GetParentComponent() const { return parent_; }

void TControl::SetParentComponent(TComponent* parent) {
  // A parent that is not windowed is ignored without an error.
  if (auto* w = dynamic_cast<TWinControl*>(parent)) SetParent(w);
}

TCustomForm* TControl::ParentForm() const { return GetParentForm(this); }

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  // ContainsControl walks up the chain from the proposed parent. With a box inside a form, calling
  // form->SetParent(box) throws.
  if (parent && (parent == this || (dynamic_cast<TWinControl*>(this) &&
                                    static_cast<TWinControl*>(this)->ContainsControl(parent)))) {
    throw EInvalidOperation("A control cannot have itself as its parent");
  }
  TWinControl* old = parent_;
  if (old) {
    // The focus moves away before the control leaves its parent, because afterwards GetParentForm
    // could no longer reach the form.
    if (auto* w = dynamic_cast<TWinControl*>(this)) {
      if (TCustomForm* form = GetParentForm(this); form && form != this)
        form->DefocusControl(w, true);
    }
    old->RemoveControl(this);
  }
  if (parent) {
    parent->InsertControl(this);
    // The flags are cleared and then set again through the setters, so the new parent's font and
    // colour are actually copied; the setters return early when nothing changes.
    if (parentFont_) {
      parentFont_ = false;
      SetParentFont(true);
    }
    if (parentColor_) {
      parentColor_ = false;
      SetParentColor(true);
    }
  }
  // Observers receive the old parent, which is null the first time a control is given a parent.
  Application().Notify([&](TModelObserver& o) { o.ParentChanged(*this, old); });
}

void TControl::SetBounds(int left, int top, int width, int height) {
  left = ClampPos(left);
  top = ClampPos(top);
  width = ClampSize(width);
  height = ClampSize(height);
  // The comparison uses the clamped values, so a call that clamps to the current bounds sends no
  // notification.
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  const bool resized = width != width_ || height != height_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Changed(TStructureChange::Bounds);
  // OnResize fires only when the size changes and not while loading; a move alone does not fire
  // it. The parent is still asked to lay out in either case.
  if (resized && !Loading()) Resize();
  RequestAlign();
}

TPoint TControl::ClientOrigin() const {
  TPoint p{left_, top_};
  // The topmost ancestor's offset is left out, so coordinates are relative to the top-level
  // control. For an edit at (5,6) in a box at (10,20) on a form, the result is (15,26).
  for (const TWinControl* w = parent_; w && w->parent_; w = w->parent_) {
    p.X += w->left_;
    p.Y += w->top_;
  }
  if (dynamic_cast<const TCustomForm*>(this)) return {0, 0};
  return p;
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  Changed(TStructureChange::Align);
  RequestAlign();
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  VisibleChanged();
  Changed(TStructureChange::Visible);
  RequestAlign();
}

void TControl::VisibleChanged() {}

bool TControl::Showing() const {
  // True only when this control and every ancestor are visible.
  for (const TControl* c = this; c; c = c->parent_) {
    if (!c->visible_) return false;
  }
  return true;
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  EnabledChanged();
  Changed(TStructureChange::Enabled);
}

void TControl::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  Changed(TContentChange::Text);
  TextChanged();
}

void TControl::SetHint(const std::string& hint) {
  if (hint == hint_) return;
  hint_ = hint;
  Changed(TStructureChange::Hint);
}

bool TControl::ShowHint() const {
  // While following its parent, the control takes the parent's answer, which can recurse up the
  // chain. Without a parent it uses its own flag.
  return parentShowHint_ && parent_ ? parent_->ShowHint() : showHint_;
}

void TControl::SetShowHint(bool v) {
  // An explicit value always stops following the parent, even when the value is the same.
  showHint_ = v;
  parentShowHint_ = false;
  HintShownChanged();
}

void TControl::SetParentShowHint(bool v) {
  if (v == parentShowHint_) return;
  parentShowHint_ = v;
  HintShownChanged();
}

void TControl::HintShownChanged() {
  Changed(TStructureChange::Hint);
  if (auto* w = dynamic_cast<TWinControl*>(this)) {
    // Children that follow this control are told as well, so observers hear of each control whose
    // answer changed.
    for (TControl* c : w->controls_) {
      if (c->parentShowHint_) c->HintShownChanged();
    }
  }
}

void TControl::SetParentFont(bool v) {
  if (v == parentFont_) return;
  // Without a parent only the flag is set; SetParent copies the font once the control is parented.
  if (v && parent_) {
    font_->Assign(*parent_->Font());  // FontChanged clears the flag; set it after
  }
  parentFont_ = v;
}

void TControl::FontChanged() {
  parentFont_ = false;
  Changed(TStructureChange::Font);
  if (auto* w = dynamic_cast<TWinControl*>(this)) {
    for (TControl* c : w->controls_) {
      // The child's own FontChanged, triggered by Assign, clears its flag. The flag is set again
      // afterwards, and the child passes the font on to its own children.
      if (c->parentFont_) {
        c->font_->Assign(*font_);
        c->parentFont_ = true;
      }
    }
  }
}

void TControl::SetColor(TColor color) {
  // Any explicit colour stops following the parent, even an unchanged one.
  parentColor_ = false;
  if (color == color_) return;
  color_ = color;
  Changed(TStructureChange::Color);
  if (auto* w = dynamic_cast<TWinControl*>(this)) {
    for (TControl* c : w->controls_) {
      if (c->parentColor_) {
        // The recursive call clears the child's flag, so it is restored afterwards; following
        // descendants are updated the same way.
        c->SetColor(color);
        c->parentColor_ = true;
      }
    }
  }
}

void TControl::SetParentColor(bool v) {
  if (v == parentColor_) return;
  // SetColor clears the flag, so the flag is assigned only afterwards.
  if (v && parent_) SetColor(parent_->Color());
  parentColor_ = v;
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
  if (menu == popupMenu_) return;
  popupMenu_ = menu;
}

LRESULT TControl::Perform(uint32_t msg, WPARAM wParam, LPARAM lParam) {
  // The message is handled at once; the result is 0 unless WndProc sets one.
  TMessage m{msg, wParam, lParam, 0};
  WndProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage& msg) {
  // The words are read as signed values, so a position left of or above the control stays
  // negative.
  const int x = LoWordSigned(msg.LParam);
  const int y = HiWordSigned(msg.LParam);
  switch (msg.Msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      if (!enabled_) return;
      const bool left = msg.Msg == WM_LBUTTONDOWN;
      // Windowed controls that take part in tabbing take the focus when pressed; when the
      // focus could not move there (an exit check kept it), the press goes no further.
      if (auto* w = dynamic_cast<TWinControl*>(this); w && left && w->TabStop() && w->CanFocus()) {
        if (!w->Focused()) w->SetFocus();
        if (!w->Focused()) return;
      }
      // Only a left press is captured. A click needs a captured press and a release inside the
      // bounds; with a width of 100, a release at x=100 does not click.
      if (left) mouseCaptured_ = true;
      MouseDown(left ? mbLeft : mbRight, MouseKeysToShiftState(msg.WParam), x, y);
      return;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      const bool left = msg.Msg == WM_LBUTTONUP;
      const bool captured = mouseCaptured_;
      // The capture is cleared even when the control is disabled, so a later release cannot click.
      if (left) mouseCaptured_ = false;
      if (!enabled_) return;
      MouseUp(left ? mbLeft : mbRight, MouseKeysToShiftState(msg.WParam), x, y);
      if (left && captured && x >= 0 && y >= 0 && x < width_ && y < height_) Click();
      return;
    }
    case WM_LBUTTONDBLCLK:
      if (enabled_) DblClick();
      return;
    case WM_MOUSEMOVE:
      if (enabled_) MouseMove(MouseKeysToShiftState(msg.WParam), x, y);
      return;
    default:
      return;
  }
}

void TControl::Click() { OnClick(this); }
void TControl::DblClick() { OnDblClick(this); }

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  OnMouseDown(this, button, shift, x, y);
}
void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  OnMouseUp(this, button, shift, x, y);
}
void TControl::MouseMove(TShiftState shift, int x, int y) { OnMouseMove(this, shift, x, y); }

void TControl::Resize() { OnResize(this); }

void TControl::BringToFront() {
  if (!parent_) return;
  // Only the parent's control list, which holds the z order, is changed; the tab list is separate
  // and unaffected.
  auto& list = parent_->controls_;
  std::erase(list, this);
  list.push_back(this);
  Changed(TStructureChange::ZOrder);
}

void TControl::SendToBack() {
  if (!parent_) return;
  auto& list = parent_->controls_;
  std::erase(list, this);
  list.insert(list.begin(), this);
  Changed(TStructureChange::ZOrder);
}

void TControl::Changed(TChange change) { NotifyPropertyChanged(*this, change); }

void TControl::RequestAlign() {
  // Only an aligned control, or a change made while the parent is aligning, asks the parent to lay
  // out again. Realign's aligning_ guard stops re-entry.
  if (parent_ && (align_ != alNone || parent_->aligning_)) parent_->Realign();
}

// --- TGraphicControl, TWinControl ----------------------------------------------------------

PXQ_REGISTER_CLASS(TGraphicControl, TControl)
void TGraphicControl::DefineClass(TClassBuilder<TGraphicControl>&) {}

PXQ_REGISTER_CLASS(TWinControl, TControl)
void TWinControl::DefineClass(TClassBuilder<TWinControl>& c) {
  c.Int("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
  c.Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop);
  c.Event("OnEnter", &TWinControl::OnEnter);
  c.Event("OnExit", &TWinControl::OnExit);
  c.Event("OnKeyDown", &TWinControl::OnKeyDown, "TKeyEvent");
  c.Event("OnKeyPress", &TWinControl::OnKeyPress, "TKeyPressEvent");
  c.Event("OnKeyUp", &TWinControl::OnKeyUp, "TKeyEvent");
}

PXQ_REGISTER_CLASS(TCustomControl, TWinControl)
void TCustomControl::DefineClass(TClassBuilder<TCustomControl>&) {}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

// The loop only unlinks the children; it does not free them.
TWinControl::~TWinControl() {
  while (!controls_.empty()) RemoveControl(controls_.back());
  if (handle_) Application().ReleaseHandle(handle_);
}

void TWinControl::BeforeDestruction() {
  if (!ComponentState().Contains(csDestroying)) {
    Destroying();
    if (TCustomForm* form = GetParentForm(this); form && form != this)
      form->DefocusControl(this, true);
  }
  // Child controls go with their parent, whoever owns them.
  while (!controls_.empty()) {
    TControl* c = controls_.back();
    RemoveControl(c);
    delete c;
  }
  TControl::BeforeDestruction();
  if (handle_) {
    Application().ReleaseHandle(handle_);
    handle_ = 0;
  }
}

TControl* TWinControl::Controls(int i) const {
  if (i < 0 || i >= ControlCount()) {
    throw EListError("List index out of bounds (" + std::to_string(i) + ")");
  }
  return controls_[static_cast<size_t>(i)];
}

bool TWinControl::ContainsControl(const TControl* c) const {
  // Walks up from c; it also returns true when c is this control itself.
  for (; c; c = c->Parent()) {
    if (c == this) return true;
  }
  return false;
}

HWND TWinControl::Handle() const {
  // The handle is allocated when it is first asked for, and released during destruction.
  if (!handle_) handle_ = Application().AllocateHandle(const_cast<TWinControl*>(this));
  return handle_;
}

void TWinControl::InsertControl(TControl* c) {
  controls_.push_back(c);
  c->parent_ = this;
  // A windowed child joins the end of the tab list; graphic controls never enter it.
  if (auto* w = dynamic_cast<TWinControl*>(c)) tabList_.push_back(w);
  c->RequestAlign();
}

void TWinControl::RemoveControl(TControl* c) {
  std::erase(controls_, c);
  if (auto* w = dynamic_cast<TWinControl*>(c)) std::erase(tabList_, w);
  c->parent_ = nullptr;
  // Removing an aligned child triggers a new layout, except while this control is being destroyed.
  if (c->align_ != alNone && !ComponentState().Contains(csDestroying)) Realign();
}

int TWinControl::TabOrder() const {
  // While loading, the value that was read is reported until FixupTabList applies it.
  if (loadedTabOrder_ >= 0) return loadedTabOrder_;
  if (!Parent()) return -1;
  const auto& list = Parent()->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order) {
  // While loading, the order is only stored; values below -1 become -1.
  if (Loading()) {
    loadedTabOrder_ = std::max(order, -1);
    return;
  }
  if (!Parent()) return;
  auto& list = Parent()->tabList_;
  std::erase(list, this);
  const int n = static_cast<int>(list.size());
  // An order out of range places the control last. With 3 others, an order of 10 becomes index 3.
  if (order < 0 || order > n) order = n;
  list.insert(list.begin() + order, this);
  Changed(TStructureChange::TabOrder);
}

void TWinControl::FixupTabList() {
  // Controls read with a TabOrder take that place (before a control that only kept its old
  // place); the others keep their order.
  struct Entry {
    int order;
    int implicit;
    size_t index;
    TWinControl* control;
  };
  std::vector<Entry> entries;
  for (size_t i = 0; i < tabList_.size(); ++i) {
    TWinControl* w = tabList_[i];
    const bool explicitOrder = w->loadedTabOrder_ >= 0;
    entries.push_back(
        {explicitOrder ? w->loadedTabOrder_ : static_cast<int>(i), explicitOrder ? 0 : 1, i, w});
    w->loadedTabOrder_ = -1;
  }
  // Sorting is by order, then explicit before implicit, then old position. For [A,B,C] where only
  // C read TabOrder 0, the entries are A(0,1), B(1,1), C(0,0), and the result is [C,A,B].
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return std::tie(a.order, a.implicit, a.index) < std::tie(b.order, b.implicit, b.index);
  });
  for (size_t i = 0; i < entries.size(); ++i) tabList_[i] = entries[i].control;
}

void TWinControl::SetTabStop(bool v) {
  if (v == tabStop_) return;
  tabStop_ = v;
  Changed(TStructureChange::TabStop);
}

std::vector<TWinControl*> TWinControl::GetTabOrderList() const {
  std::vector<TWinControl*> list;
  // Depth first: each windowed control is followed by its own tab list.
  for (TWinControl* w : tabList_) {
    list.push_back(w);
    auto inner = w->GetTabOrderList();
    list.insert(list.end(), inner.begin(), inner.end());
  }
  return list;
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) const {
  std::vector<TWinControl*> list = GetTabOrderList();
  if (list.empty()) return nullptr;
  const int n = static_cast<int>(list.size());
  auto it = std::find(list.begin(), list.end(), current);
  // When current is not in the list, going forward starts from the first entry and going back
  // starts from the last. The search stops after one full lap or on returning to current.
  int start = it == list.end() ? (goForward ? n - 1 : 0) : static_cast<int>(it - list.begin());
  int i = start;
  for (int step = 0; step < n; ++step) {
    i = goForward ? (i + 1) % n : (i + n - 1) % n;
    TWinControl* c = list[static_cast<size_t>(i)];
    if (c == current) break;
    // checkParent limits the answer to direct children; every candidate must also be able to take
    // the focus.
    if ((!checkTabStop || c->TabStop()) && (!checkParent || c->Parent() == this) && c->CanFocus()) {
      return c;
    }
  }
  return nullptr;
}

void TWinControl::SelectFirst() {
  TCustomForm* form = GetParentForm(this);
  TWinControl* c = FindNextControl(nullptr, true, true, false);
  // A control with TabStop is preferred; otherwise any control that can take the focus.
  if (!c) c = FindNextControl(nullptr, true, false, false);
  if (form && c) form->FocusControl(c);
}

bool TWinControl::CanFocus() const {
  TCustomForm* form = GetParentForm(this);
  if (!form) return false;
  // Every control from this one up to the form, but not including the form, must be visible and
  // enabled; the form itself only has to be enabled.
  for (const TControl* c = this; c && c != form; c = c->Parent()) {
    if (!c->Visible() || !c->Enabled()) return false;
  }
  return form->Enabled();
}

bool TWinControl::Focused() const {
  TCustomForm* form = GetParentForm(this);
  return form && form->ActiveControl() == this;
}

void TWinControl::SetFocus() {
  if (TCustomForm* form = GetParentForm(this)) {
    if (form == this) {
      form->FocusControl(form);
    } else {
      form->SetActiveControl(this);
    }
  }
}

void TWinControl::EnableAlign() {
  // Calls are counted, and layout runs only when the count falls to zero; a call when the count is
  // already zero does nothing.
  if (alignDisabled_ > 0 && --alignDisabled_ == 0) Realign();
}

void TWinControl::Realign() {
  // Layout is skipped during re-entry, while disabled, while loading and while destroying; Loaded
  // runs it once reading is done.
  if (aligning_ || alignDisabled_ > 0 || Loading() || ComponentState().Contains(csDestroying))
    return;
  aligning_ = true;
  TRect rect = ClientRect();
  AlignControls(rect);
  aligning_ = false;
}

namespace {
// Aligned controls take their place when visible; a page of a page control keeps the page area
// while hidden too, so that its size is right the moment it shows (its OnShow lays it out).
bool AlignedNow(const TControl& c) {
  return c.Visible() || dynamic_cast<const TTabSheet*>(&c) != nullptr;
}
}  // namespace

void TWinControl::AlignControls(TRect& rect) {
  // Top and bottom controls take the full width first; left and right then share the remaining
  // height, and client controls get what is left.
  static constexpr TAlign kOrder[] = {alTop, alBottom, alLeft, alRight, alClient};
  for (TAlign align : kOrder) {
    std::vector<TControl*> list;
    for (TControl* c : controls_) {
      if (AlignedNow(*c) && c->Align() == align) list.push_back(c);
    }
    // Bottom and right controls are sorted by their far edge, descending, so the one nearest that
    // edge is placed first. A stable sort keeps list order when positions are equal.
    std::stable_sort(list.begin(), list.end(), [align](TControl* a, TControl* b) {
      switch (align) {
        case alTop:
          return a->Top() < b->Top();
        case alBottom:
          return a->Top() + a->Height() > b->Top() + b->Height();
        case alLeft:
          return a->Left() < b->Left();
        case alRight:
          return a->Left() + a->Width() > b->Left() + b->Width();
        default:
          return false;
      }
    });
    for (TControl* c : list) {
      const int w = std::max(rect.Width(), 0);
      const int h = std::max(rect.Height(), 0);
      switch (align) {
        case alTop:
          c->SetBounds(rect.Left, rect.Top, w, c->Height());
          // Shrinking by at most the space left keeps the rectangle from turning inside out. With
          // 100 rows, a top control of 30 moves Top to 30; a bottom control of 80 then removes
          // only 70.
          rect.Top += std::min(c->Height(), h);
          break;
        case alBottom:
          c->SetBounds(rect.Left, rect.Bottom - c->Height(), w, c->Height());
          rect.Bottom -= std::min(c->Height(), h);
          break;
        case alLeft:
          c->SetBounds(rect.Left, rect.Top, c->Width(), h);
          rect.Left += std::min(c->Width(), w);
          break;
        case alRight:
          c->SetBounds(rect.Right - c->Width(), rect.Top, c->Width(), h);
          rect.Right -= std::min(c->Width(), w);
          break;
        default:
          // Each client-aligned control receives the same remaining rectangle.
          c->SetBounds(rect.Left, rect.Top, w, h);
          break;
      }
    }
  }
}

void TWinControl::Resize() {
  // Children are laid out again before OnResize fires.
  Realign();
  TControl::Resize();
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // Clears csLoading, applies the tab orders that were read, and then performs the layout that was
  // skipped during loading.
  FixupTabList();
  Realign();
}

void TWinControl::VisibleChanged() {
  if (!Visible()) {
    if (TCustomForm* form = GetParentForm(this); form && form != this) {
      // A control that is hidden, or disabled in the method below, loses the focus; the form
      // itself is exempt.
      form->DefocusControl(this, false);
    }
  }
}

void TWinControl::EnabledChanged() {
  if (!Enabled()) {
    if (TCustomForm* form = GetParentForm(this); form && form != this) {
      form->DefocusControl(this, false);
    }
  }
}

void TWinControl::DoEnter() { OnEnter(this); }
void TWinControl::DoExit() { OnExit(this); }

void TWinControl::KeyDown(Word& key, TShiftState shift) { OnKeyDown(this, key, shift); }
void TWinControl::KeyPress(char& key) { OnKeyPress(this, key); }
void TWinControl::KeyUp(Word& key, TShiftState shift) { OnKeyUp(this, key, shift); }

bool TWinControl::DoKeyDown(Word& key, TShiftState shift) {
  TCustomForm* form = GetParentForm(this);
  // With KeyPreview set, the form sees the key first; setting key to 0 consumes it. True means the
  // key was consumed.
  if (form && form != this && form->KeyPreview()) {
    form->KeyDown(key, shift);
    if (key == 0) return true;
  }
  KeyDown(key, shift);
  return key == 0;
}

bool TWinControl::DoKeyPress(char& key) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview()) {
    form->KeyPress(key);
    if (key == 0) return true;
  }
  KeyPress(key);
  return key == 0;
}

bool TWinControl::DoKeyUp(Word& key, TShiftState shift) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview()) {
    form->KeyUp(key, shift);
    if (key == 0) return true;
  }
  KeyUp(key, shift);
  return key == 0;
}

void TWinControl::WndProc(TMessage& msg) {
  switch (msg.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      Word key = static_cast<Word>(msg.WParam);
      const TShiftState shift = KeyDataToShiftState(msg.LParam);
      // A result of 1 means the key was handled elsewhere; only default processing resets it to 0.
      msg.Result = 1;
      if (DoKeyDown(key, shift)) return;
      // Alt with a letter or digit is offered to the form as an accelerator.
      if (shift.Contains(ssAlt) && ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))) {
        TCustomForm* form = GetParentForm(this);
        if (form && form->DialogChar(static_cast<char>(key))) return;
      }
      int mask = 0;
      if (key == VK_TAB) mask = DLGC_WANTTAB;
      if (key == VK_RETURN || key == VK_ESCAPE) mask = DLGC_WANTALLKEYS;
      if (key >= VK_LEFT && key <= VK_DOWN) mask = DLGC_WANTARROWS;
      // Tab, Enter, Escape and the arrow keys go to the form as dialog keys unless DialogCode says
      // this control wants them.
      if (mask && !(DialogCode() & mask)) {
        TCustomForm* form = GetParentForm(this);
        if (form && form->Perform(CM_DIALOGKEY, key, msg.LParam) != 0) return;
      }
      DefaultKeyDown(key, shift);
      msg.Result = 0;
      return;
    }
    case WM_CHAR: {
      char ch = static_cast<char>(msg.WParam);
      msg.Result = 1;
      if (DoKeyPress(ch)) return;
      // A control that does not take characters lets them act as accelerators.
      if (!(DialogCode() & DLGC_WANTCHARS) && static_cast<unsigned char>(ch) > ' ') {
        TCustomForm* form = GetParentForm(this);
        if (form && form != this && form->DialogChar(ch)) return;
      }
      if (Enabled()) DefaultChar(ch);
      msg.Result = 0;
      return;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      Word key = static_cast<Word>(msg.WParam);
      DoKeyUp(key, KeyDataToShiftState(msg.LParam));
      return;
    }
    case CM_ENTER:
      DoEnter();
      return;
    case CM_EXIT:
      DoExit();
      return;
    default:
      TControl::WndProc(msg);
  }
}

bool IsAccel(char ch, std::string_view caption) {
  // The first single '&' marks the accelerator, and "&&" is a literal ampersand. "Save &As"
  // matches 'a'; "R&&D" has no accelerator; a trailing '&' is ignored.
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    // Only ASCII letters are upper-cased here.
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    return upper(caption[i + 1]) == upper(ch);
  }
  return false;
}

TCustomForm* GetParentForm(const TControl* control) {
  if (!control) return nullptr;
  while (control->Parent()) control = control->Parent();
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(control));
}

TWinControl* FindControl(HWND handle) { return Application().FindControl(handle); }

}  // namespace pxq::vcl
