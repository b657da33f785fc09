// TBitCheckBox: the check box of the condition dialogs. It draws itself: a small picture per
// state (built-in 19 x 14 pictures unless others are given) and the caption beside it.
// TKipCheckBox is the same control under the name the selection panel uses for its mode box.
//
// The model does not paint; PaintLayout() computes what a view paints (rectangles, colours,
// picture frame) so that the painting rules live here, in one place.
#pragma once

#include <optional>
#include <string>

#include "platform/vcl/bitmap.h"
#include "platform/vcl/control.h"
#include "platform/vcl/stdctrls.h"

namespace pxq::controls {

// What a view paints for a bit check box, in client coordinates.
struct TBitCheckBoxPaint {
  vcl::TRect Client;
  vcl::TColor Background = vcl::clBtnFace;
  std::string Caption;  // drawn on one line, vertically centred in TextRect ("&" marks a key)
  vcl::TRect TextRect;
  vcl::TColor TextColor = vcl::clWindowText;
  bool ShadowText = false;  // disabled with Ctl3D: the text first at +1,+1 in clBtnHighlight
  std::optional<vcl::TRect> FocusRect;
  const vcl::TBitmap* Picture = nullptr;
  int FrameWidth = 0;
  int Frame = 0;          // which frame of the picture
  vcl::TPoint PictureAt;  // top-left corner of the frame
};

class TBitCheckBox : public vcl::TCustomControl {
  PXQ_CLASS(TBitCheckBox)
 public:
  explicit TBitCheckBox(vcl::TComponent* owner);

  vcl::TCheckBoxState State() const { return state_; }
  void SetState(vcl::TCheckBoxState s);
  bool Checked() const { return state_ == vcl::cbChecked; }
  void SetChecked(bool v) { SetState(v ? vcl::cbChecked : vcl::cbUnchecked); }
  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool v) { allowGrayed_ = v; }
  vcl::TLeftRight Alignment() const { return alignment_; }
  void SetAlignment(vcl::TLeftRight a);

  // Pictures per state; an empty bitmap loads the built-in picture of that state. A picture
  // whose width is an exact multiple of its height sets the state's frame count (1..2).
  const vcl::TBitmap& Glyph(vcl::TCheckBoxState s) const { return glyphs_[s]; }
  void SetGlyph(vcl::TCheckBoxState s, const vcl::TBitmap& picture);
  const vcl::TBitmap& CheckedGlyph() const { return glyphs_[vcl::cbChecked]; }
  void SetCheckedGlyph(const vcl::TBitmap& b) { SetGlyph(vcl::cbChecked, b); }
  const vcl::TBitmap& GrayedGlyph() const { return glyphs_[vcl::cbGrayed]; }
  void SetGrayedGlyph(const vcl::TBitmap& b) { SetGlyph(vcl::cbGrayed, b); }
  const vcl::TBitmap& UncheckedGlyph() const { return glyphs_[vcl::cbUnchecked]; }
  void SetUncheckedGlyph(const vcl::TBitmap& b) { SetGlyph(vcl::cbUnchecked, b); }
  int NumGlyphs(vcl::TCheckBoxState s) const { return numGlyphs_[s]; }
  void SetNumGlyphs(vcl::TCheckBoxState s, int n);
  int CheckedNumGlyphs() const { return numGlyphs_[vcl::cbChecked]; }
  void SetCheckedNumGlyphs(int n) { SetNumGlyphs(vcl::cbChecked, n); }
  int GrayedNumGlyphs() const { return numGlyphs_[vcl::cbGrayed]; }
  void SetGrayedNumGlyphs(int n) { SetNumGlyphs(vcl::cbGrayed, n); }
  int UncheckedNumGlyphs() const { return numGlyphs_[vcl::cbUnchecked]; }
  void SetUncheckedNumGlyphs(int n) { SetNumGlyphs(vcl::cbUnchecked, n); }

  // Unchecked -> grayed (with AllowGrayed) or checked; checked -> unchecked; grayed -> checked.
  void Toggle();
  // The user's click (mouse or space): toggle, OnClick, then take the focus when possible.
  void Click() override;
  // The caption's accelerator: true when `key` is it (the box is then focused and, once
  // focused, toggled without OnClick).
  bool DialogChar(char key) override;

  // What a view paints now.
  TBitCheckBoxPaint PaintLayout() const;
  // The built-in 19 x 14 picture of a state.
  static const vcl::TBitmap& BuiltInGlyph(vcl::TCheckBoxState s);

 protected:
  void DefaultChar(char ch) override;
  void TextChanged() override;
  void EnabledChanged() override;
  void Ctl3DChanged() override;
  void FontChanged() override;
  void DoEnter() override;
  void DoExit() override;

 private:
  vcl::TCheckBoxState state_ = vcl::cbUnchecked;
  bool allowGrayed_ = false;
  vcl::TLeftRight alignment_ = vcl::lrRightJustify;
  vcl::TBitmap glyphs_[3];
  int numGlyphs_[3] = {1, 1, 1};
};

class TKipCheckBox : public TBitCheckBox {
  PXQ_CLASS(TKipCheckBox)
 public:
  using TBitCheckBox::TBitCheckBox;
};

}  // namespace pxq::controls
