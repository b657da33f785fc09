/*
 * Input controls that keep companion controls in step with themselves. TEditLabel creates a
 * caption label owned by its edit and re-places it whenever the edit's bounds, parent, Enabled or
 * Visible change; TNtEdit and TNtDBEdit route those changes to it through one macro. TNtBtnDBEdit
 * adds a speed button at its right that calls OnDialog or sends a lookup request. TDBLabel aligns
 * itself to its FocusControl, and TNtSpinEdit trims signs typed after the first character before
 * passing a change on.
 */
#include "lib/controls/labelled_edits.h"

#include <algorithm>
#include <vector>

#include "lib/controls/lookup.h"
#include "lib/controls/neighbours.h"
#include "platform/os/codepage.h"
#include "platform/os/text.h"
#include "platform/vcl/application.h"

namespace pxq::controls {

// --- TEditLabel ----------------------------------------------------------------------------

TEditLabel::TEditLabel(vcl::TWinControl* edit) : edit_(edit) {
  // The edit owns the label, so the label is destroyed with it.
  label_ = new vcl::TLabel(edit);
  label_->SetName("EditLabel");
  label_->SetFocusControl(edit);
}

void TEditLabel::SetCaption(const std::string& caption) {
  // Does nothing when label_ holds no label.
  if (!label_) return;
  label_->SetCaption(caption);
  // The label is placed again because the left and above positions depend on its size.
  Place();
}

void TEditLabel::SetPosition(TLabelPosition p) {
  position_ = p;
  Place();
}

void TEditLabel::SetSpacing(int s) {
  // Zero is accepted and puts the label flush against the edit.
  if (s < 0) return;
  spacing_ = s;
  Place();
}

void TEditLabel::Place() {
  if (!label_) return;
  const int l = edit_->Left(), t = edit_->Top(), w = edit_->Width(), h = edit_->Height();
  const int lw = label_->Width(), lh = label_->Height();
  switch (position_) {
    case lpAbove:
      label_->SetBounds(l, t - lh - spacing_, lw, lh);
      break;
    case lpBelow:
      label_->SetBounds(l, t + h + spacing_, lw, lh);
      break;
    case lpLeft:
      // Example: edit at left 80, label 30 wide, spacing 4 gives a label left of 46; with h 21 and
      // lh 13 the label sits 4 below the edit's top.
      label_->SetBounds(l - lw - spacing_, t + (h - lh) / 2, lw, lh);
      break;
    case lpRight:
      label_->SetBounds(l + w + spacing_, t + (h - lh) / 2, lw, lh);
      break;
  }
}

void TEditLabel::ParentChanged() {
  if (!label_) return;
  // The label becomes a sibling under the edit's parent, so Place works in the parent's
  // coordinates.
  label_->SetParent(edit_->Parent());
  Place();
}

void TEditLabel::EnabledChanged() {
  if (label_) label_->SetEnabled(edit_->Enabled());
}

void TEditLabel::VisibleChanged() {
  if (label_) label_->SetVisible(edit_->Visible());
}

// The edits forward bounds, parent, Enabled and Visible to their label.
#define PXQ_LABELLED_EDIT_HOOKS(Cls, Base)                        \
  void Cls::SetBounds(int left, int top, int width, int height) { \
    Base::SetBounds(left, top, width, height);                    \
    label_.Place();                                               \
  }                                                               \
  void Cls::SetParent(vcl::TWinControl* parent) {                 \
    Base::SetParent(parent);                                      \
    label_.ParentChanged();                                       \
  }                                                               \
  void Cls::SetVisible(bool visible) {                            \
    Base::SetVisible(visible);                                    \
    label_.VisibleChanged();                                      \
  }                                                               \
  void Cls::EnabledChanged() {                                    \
    Base::EnabledChanged();                                       \
    label_.EnabledChanged();                                      \
  }

// Maps the description's Caption to the label's caption rather than to the edit's text.
template <class C>
void DefineLabelledEdit(vcl::TClassBuilder<C>& c) {
  c.Str("Caption", &C::LabelCaption, &C::SetLabelCaption);
  c.Enum("LabelPosition", &C::LabelPosition, &C::SetLabelPosition);
  c.Int("LabelSpacing", &C::LabelSpacing, &C::SetLabelSpacing);
}

// --- TNtEdit, TNtDBEdit, TNtBtnDBEdit ------------------------------------------------------

PXQ_REGISTER_CLASS(TNtEdit, vcl::TEdit)
void TNtEdit::DefineClass(vcl::TClassBuilder<TNtEdit>& c) { DefineLabelledEdit(c); }
// label_ receives this, so the label exists as soon as the edit is constructed.
TNtEdit::TNtEdit(vcl::TComponent* owner) : vcl::TEdit(owner), label_(this) {}
PXQ_LABELLED_EDIT_HOOKS(TNtEdit, vcl::TEdit)

PXQ_REGISTER_CLASS(TNtDBEdit, vcl::TCustomEdit)
void TNtDBEdit::DefineClass(vcl::TClassBuilder<TNtDBEdit>& c) {
  DefineLabelledEdit(c);
  c.Str("DataField", &TNtDBEdit::DataField, &TNtDBEdit::SetDataField);
}
TNtDBEdit::TNtDBEdit(vcl::TComponent* owner) : vcl::TCustomEdit(owner), label_(this) {}
PXQ_LABELLED_EDIT_HOOKS(TNtDBEdit, vcl::TCustomEdit)

PXQ_REGISTER_CLASS(TNtBtnDBEdit, TNtDBEdit)
void TNtBtnDBEdit::DefineClass(vcl::TClassBuilder<TNtBtnDBEdit>& c) {
  c.Int("ButtonSpacing", &TNtBtnDBEdit::ButtonSpacing, &TNtBtnDBEdit::SetButtonSpacing);
  c.Int("GlyphIndex", &TNtBtnDBEdit::GlyphIndex, &TNtBtnDBEdit::SetGlyphIndex);
  c.Str("ButtonHint", &TNtBtnDBEdit::ButtonHint, &TNtBtnDBEdit::SetButtonHint);
  c.Event("OnDialog", &TNtBtnDBEdit::OnDialog);
}

TNtBtnDBEdit::TNtBtnDBEdit(vcl::TComponent* owner) : TNtDBEdit(owner) {
  // The edit owns the button; glyph 8 stays until a GlyphIndex from the description replaces it.
  button_ = new TGSpeedButton(this);
  button_->SetName("F2Button");
  button_->SetFlat(true);
  button_->SetGlyphIndex(8);
  button_->OnClick = [this](vcl::TObject*) { ButtonClick(); };
  // Placed at once, so the button has bounds before any SetBounds call.
  PlaceButton();
}

void TNtBtnDBEdit::PlaceButton() {
  if (!button_) return;
  // A square with the edit's height as its side, at the edit's right plus buttonSpacing_; ed03 at
  // left 80 and width 100 puts it at 182.
  button_->SetBounds(Left() + Width() + buttonSpacing_, Top(), Height(), Height());
}

void TNtBtnDBEdit::SetButtonSpacing(int s) {
  buttonSpacing_ = s;
  PlaceButton();
}

void TNtBtnDBEdit::SetGlyphIndex(int n) {
  if (button_) button_->SetGlyphIndex(n);
}

void TNtBtnDBEdit::SetButtonHint(const std::string& hint) {
  if (button_) button_->SetHint(hint);
}

void TNtBtnDBEdit::ButtonClick() {
  // OnDialog replaces the lookup request entirely.
  if (OnDialog) {
    OnDialog(this);
    return;
  }
  if (CanFocus()) SetFocus();
  // The request goes out only when the edit actually has focus, so an edit that cannot be focused
  // sends none.
  if (Focused()) SendOpenLookup(this);
}

void TNtBtnDBEdit::SetBounds(int left, int top, int width, int height) {
  TNtDBEdit::SetBounds(left, top, width, height);
  PlaceButton();
}

void TNtBtnDBEdit::SetParent(vcl::TWinControl* parent) {
  TNtDBEdit::SetParent(parent);
  // The button shares the edit's parent, so Left() + Width() are in the same coordinates as the
  // button's position.
  if (button_) button_->SetParent(parent);
  PlaceButton();
}

void TNtBtnDBEdit::SetVisible(bool visible) {
  TNtDBEdit::SetVisible(visible);
  if (button_) button_->SetVisible(visible);
}

void TNtBtnDBEdit::EnabledChanged() {
  TNtDBEdit::EnabledChanged();
  if (button_) button_->SetEnabled(Enabled());
}

// --- TDBLabel ------------------------------------------------------------------------------

PXQ_REGISTER_CLASS(TDBLabel, vcl::TLabel)
void TDBLabel::DefineClass(vcl::TClassBuilder<TDBLabel>& c) {
  c.Bool("AutoAlign", &TDBLabel::AutoAlign, &TDBLabel::SetAutoAlign);
  c.Bool("AutoCaption", &TDBLabel::AutoCaption, &TDBLabel::SetAutoCaption);
  c.Enum("Pos", &TDBLabel::Pos, &TDBLabel::SetPos);
  c.Int("Gap", &TDBLabel::Gap, &TDBLabel::SetGap);
}

TDBLabel::TDBLabel(vcl::TComponent* owner) : vcl::TLabel(owner) {
  SetCaption(os::SystemText("挂靠标签"));
}

void TDBLabel::SetFocusControl(vcl::TWinControl* c) {
  if (c) {
    // Searches the neighbouring labels, this one included, for one already attached to c.
    for (TDBLabel* l : Neighbours<TDBLabel>(this)) {
      if (l->FocusControl() != c) continue;
      // Another label holding c gets an error message, while this label holding it returns
      // silently; either way the focus control is left unchanged and Refresh is skipped.
      if (l != this) {
        vcl::MessageDlg(os::SystemText("不能同时有两个 DBLabel 指到同一个 Control."), vcl::mtError,
                        {vcl::mbOK});
      }
      return;
    }
  }
  // A null control passes without the search.
  vcl::TLabel::SetFocusControl(c);
  Refresh();
}

void TDBLabel::SetAutoAlign(bool v) {
  autoAlign_ = v;
  Refresh();
}

void TDBLabel::SetAutoCaption(bool v) {
  autoCaption_ = v;
  Refresh();
}

void TDBLabel::SetPos(TPos p) {
  if (p == pos_) return;
  pos_ = p;
  Refresh();
}

void TDBLabel::SetGap(uint8_t g) {
  if (g == gap_) return;
  gap_ = g;
  Refresh();
}

void TDBLabel::Refresh() {
  // The caption step reads the display label of the control's data field; the dialogs'
  // controls are bound to no data set, so the caption stays as it is.
  const vcl::TWinControl* control = FocusControl();
  if (!autoAlign_ || !control) return;
  const int l = control->Left(), t = control->Top(), w = control->Width(), h = control->Height();
  const int lw = Width(), lh = Height();
  // Equal heights share the top; otherwise the label is centred. Example: top 190, height 21 and
  // label height 13 give 190 + 10 - 6 = 194. The result is clamped at 0.
  const int beside = std::max(0, lh == h ? t : t + h / 2 - lh / 2);
  switch (pos_) {
    case psTop:
      SetBounds(l, std::max(0, t - lh - gap_), lw, lh);
      break;
    case psLeft:
      // The left is clamped at 0, so a label that would cross the parent's left edge is pinned
      // there instead of ending gap_ before the control.
      SetBounds(std::max(0, l - lw - gap_), beside, lw, lh);
      break;
    case psRight:
      SetBounds(std::max(0, l + w + gap_), beside, lw, lh);
      break;
    case psBottom:
      SetBounds(l, std::max(0, t + h + gap_), lw, lh);
      break;
  }
}

void TDBLabel::Loaded() {
  // Aligning here uses the control's bounds after the whole description is read; in the form test
  // lbl04 names se04, which is described after it.
  vcl::TLabel::Loaded();
  Refresh();
}

// --- TNtSpinEdit ---------------------------------------------------------------------------

PXQ_REGISTER_CLASS(TNtSpinEdit, vcl::TSpinEdit)
void TNtSpinEdit::DefineClass(vcl::TClassBuilder<TNtSpinEdit>&) {}

void TNtSpinEdit::Change() {
  // SetText below fires Change again; adjusting_ makes that nested call return at once, so the
  // rule and the base Change run only in the outer call.
  if (adjusting_) return;
  // The rule applies to the text it leaves as well, until nothing changes ("1+2" ends as "1").
  std::string text = Text();
  for (bool again = true; again;) {
    again = false;
    for (char sign : {'+', '-'}) {
      // The search starts at index 1, so a leading sign as in "-5" and a lone "+" stay. The last
      // character is removed, not the sign: "5+" becomes "5".
      if (text.size() > 1 && text.find(sign, 1) != std::string::npos) {
        text.pop_back();
        again = true;
      }
    }
  }
  if (text != Text()) {
    adjusting_ = true;
    SetText(text);
    adjusting_ = false;
  }
  // A blank text skips the base Change.
  if (!os::Trim(Text()).empty()) vcl::TSpinEdit::Change();
}

}  // namespace pxq::controls
