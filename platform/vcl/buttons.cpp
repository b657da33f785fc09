/*
 * Implements the bitmap button and the speed button, and registers the published properties each
 * one exposes for reading and writing by name. TBitBtn's Kind setter takes a standard caption,
 * modal result and default/cancel role from a table indexed by the kind, and a bkClose click
 * closes the parent form. TSpeedButton finds its group by scanning its parent's controls for speed
 * buttons with the same non-zero GroupIndex. Putting one button down raises the rest of its group.
 * Both glyph setters work out the frame count from the bitmap's shape.
 */
#include "platform/vcl/buttons.h"

#include <algorithm>

#include "platform/vcl/form.h"

namespace pxq::vcl {

// --- TBitBtn -------------------------------------------------------------------------------

PXQ_REGISTER_CLASS(TBitBtn, TButton)
void TBitBtn::DefineClass(TClassBuilder<TBitBtn>& c) {
  c.Enum("Kind", &TBitBtn::Kind, &TBitBtn::SetKind);
  c.Bitmap(
      "Glyph", [](const TBitBtn& b) -> const TBitmap& { return b.Glyph(); }, &TBitBtn::SetGlyph);
  c.Int("NumGlyphs", &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs);
  c.Enum("Layout", &TBitBtn::Layout, &TBitBtn::SetLayout);
  c.Int("Margin", &TBitBtn::Margin, &TBitBtn::SetMargin);
  c.Int("Spacing", &TBitBtn::Spacing, &TBitBtn::SetSpacing);
}

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner) {}

void TBitBtn::SetKind(TBitBtnKind kind) {
  // Setting the same kind again returns early, so it does not overwrite a caption or modal result
  // changed since.
  if (kind == kind_) return;
  kind_ = kind;
  // bkCustom keeps the current caption, modal result, default and cancel roles.
  if (kind == bkCustom) return;
  struct Standard {
    const char* caption;
    TModalResult result;
  };
  static constexpr Standard kStandard[] = {
      {"", mrNone},        {"OK", mrOk},          {"Cancel", mrCancel}, {"&Help", mrNone},
      {"&Yes", mrYes},     {"&No", mrNo},         {"&Close", mrNone},   {"Abort", mrAbort},
      {"&Retry", mrRetry}, {"&Ignore", mrIgnore}, {"&All", mrAll}};
  // The table is indexed by the enum value, so its rows must follow the declaration order of
  // TBitBtnKind: bkRetry (8) gives "&Retry" and mrRetry.
  const Standard& s = kStandard[kind];
  // Every standard kind resets both roles: bkHelp, for example, clears Default and Cancel.
  SetDefault(kind == bkOK || kind == bkYes);
  SetCancel(kind == bkCancel || kind == bkNo);
  // A description gives its own caption; the standard one fills an empty caption only.
  if (!Loading() || Caption().empty()) SetCaption(s.caption);
  SetModalResult(s.result);
}

void TBitBtn::SetGlyph(const TBitmap& glyph) {
  glyph_ = glyph;
  // The frame count is taken only when the width is a whole multiple of the height. A 64x16 bitmap
  // gives 4 frames, while a 40x16 one leaves NumGlyphs as it was. A height of 0 is skipped before
  // the division.
  if (glyph_.Height() > 0 && glyph_.Width() % glyph_.Height() == 0) {
    SetNumGlyphs(glyph_.Width() / glyph_.Height());
  }
  Changed(TContentChange::Glyph);
}

void TBitBtn::SetNumGlyphs(int n) {
  // Out-of-range counts are pulled into 1..4: 0 becomes 1, and 80x16 (5) becomes 4.
  n = std::clamp(n, 1, 4);
  if (n == numGlyphs_) return;
  numGlyphs_ = n;
  Changed(TContentChange::Glyph);
}

void TBitBtn::Click() {
  if (kind_ == bkClose) {
    if (TCustomForm* form = ParentForm()) {
      form->Close();
      // With a parent form, TButton::Click is bypassed and only the base click handling runs after
      // the close. Without a form, the click falls through to TButton::Click.
      TControl::Click();
      return;
    }
  }
  TButton::Click();
}

// --- TSpeedButton --------------------------------------------------------------------------

PXQ_REGISTER_CLASS(TSpeedButton, TGraphicControl)
void TSpeedButton::DefineClass(TClassBuilder<TSpeedButton>& c) {
  c.Str("Caption", &TControl::Caption, &TControl::SetCaption);
  c.Int("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex);
  c.Bool("Down", &TSpeedButton::Down, &TSpeedButton::SetDown);
  c.Bool("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp);
  c.Bool("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat);
  c.Int("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs);
  c.Enum("Layout", &TSpeedButton::Layout, &TSpeedButton::SetLayout);
  c.Int("Margin", &TSpeedButton::Margin, &TSpeedButton::SetMargin);
  c.Int("Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing);
  c.Bool("Transparent", &TSpeedButton::Transparent, &TSpeedButton::SetTransparent);
  // Hides the inherited Color property from the name-based property list.
  c.Unpublish("Color");
}

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 23, 22); }

void TSpeedButton::ForEachInGroup(const std::function<void(TSpeedButton*)>& f) {
  // A button with no parent, or with GroupIndex 0, has no group, so `f` is never called.
  if (!Parent() || groupIndex_ == 0) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    auto* b = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
    if (b && b != this && b->groupIndex_ == groupIndex_) f(b);
  }
}

void TSpeedButton::SetGroupIndex(int g) {
  if (g == groupIndex_) return;
  groupIndex_ = g;
  // Leaving all groups forces the button up directly, with no State change announced.
  if (g == 0) down_ = false;
}

void TSpeedButton::SetDown(bool v) {
  if (groupIndex_ == 0) v = false;
  if (v == down_) return;
  // While loading, this check is skipped, so a form description can set Down on the members in any
  // order.
  if (down_ && !allowAllUp_ && !Loading()) return;  // the group keeps one button down
  down_ = v;
  if (v) {
    // The other members are raised through their fields rather than SetDown, so their own
    // AllowAllUp check cannot refuse. Each one then announces its State change.
    ForEachInGroup([](TSpeedButton* b) {
      b->down_ = false;
      b->Changed(TContentChange::State);
    });
  }
  Changed(TContentChange::State);
}

void TSpeedButton::SetAllowAllUp(bool v) {
  allowAllUp_ = v;
  // AllowAllUp is kept the same across the group: the new value is copied into every other member.
  ForEachInGroup([v](TSpeedButton* b) { b->allowAllUp_ = v; });
}

void TSpeedButton::SetFlat(bool v) {
  if (v == flat_) return;
  flat_ = v;
  Changed(TContentChange::Appearance);
}

void TSpeedButton::SetGlyph(const TBitmap& glyph) {
  glyph_ = glyph;
  if (glyph_.Height() > 0 && glyph_.Width() % glyph_.Height() == 0) {
    SetNumGlyphs(glyph_.Width() / glyph_.Height());
  }
  Changed(TContentChange::Glyph);
}

void TSpeedButton::SetNumGlyphs(int n) {
  n = std::clamp(n, 1, 4);
  if (n == numGlyphs_) return;
  numGlyphs_ = n;
  Changed(TContentChange::Glyph);
}

bool TSpeedButton::DialogChar(char ch) {
  // Returning false leaves the key to other controls when the accelerator does not match, or when
  // the button is hidden or disabled.
  if (!IsAccel(ch, Caption()) || !Showing() || !Enabled()) return false;
  Click();
  return true;
}

void TSpeedButton::Click() {
  // A down button goes up only when AllowAllUp is set. An up button goes down and raises the
  // others. OnClick follows in every case, grouped or not.
  if (groupIndex_ != 0) {
    if (down_) {
      if (allowAllUp_) SetDown(false);
    } else {
      SetDown(true);
    }
  }
  TControl::Click();
}

}  // namespace pxq::vcl
