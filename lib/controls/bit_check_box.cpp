/*
 * Implements the self-drawn check box. The control registers its properties by name, keeps one
 * picture and one frame count for each state, and cycles its state on click, space or accelerator.
 * It also computes the paint layout. Each change that alters what is shown calls Changed with a
 * kind so views can repaint. The built-in pictures are drawn once into a static array, and each
 * new box copies them.
 */
#include "lib/controls/bit_check_box.h"

#include <algorithm>

#include "lib/controls/text_extent.h"
#include "platform/vcl/form.h"

namespace pxq::controls {

namespace {

// Draws a built-in picture: a 13 x 13 box on a transparent (magenta) 19 x 14 field.
vcl::TBitmap MakeBuiltIn(vcl::TCheckBoxState s) {
  // The magenta fill covers everything outside the 13 x 13 box (x 3..15, y 0..12); the face sits
  // one pixel inside the grey border.
  vcl::TBitmap b(19, 14);
  b.Fill(vcl::clFuchsia);
  const vcl::TColor face = s == vcl::cbGrayed ? vcl::clSilver : vcl::clWhite;
  const vcl::TColor mark = s == vcl::cbGrayed ? vcl::clGray : vcl::clBlack;
  b.FillRect(vcl::Rect(3, 0, 16, 13), vcl::clGray);
  b.FillRect(vcl::Rect(4, 1, 15, 12), face);
  if (s != vcl::cbUnchecked) {
    // A tick: down from (6,5) to (8,7), then up to (13,2), three pixels thick.
    for (int d = 0; d < 3; ++d) {
      // The tick is drawn as two strokes: (6,5) (7,6) (8,7), then (8,7) up to (13,2). Each stroke
      // is repeated at d = 0..2 rows lower, so the lowest pixel lands at y 9, inside the face.
      for (int i = 0; i <= 2; ++i) b.SetPixel(6 + i, 5 + i + d, mark);
      for (int i = 0; i <= 5; ++i) b.SetPixel(8 + i, 7 - i + d, mark);
    }
  }
  b.SetPixelFormat(vcl::TPixelFormat::pf4bit);
  b.SetTransparent(true);
  return b;
}

// A "&&" pair is a literal ampersand and is skipped. The first single "&" decides the match, which
// ignores case only for ASCII letters. "&Print" with 'p' gives true; "A&&B" with 'b' gives false;
// a trailing "&" is never matched.
bool HasAccel(const std::string& caption, char key) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return upper(caption[i + 1]) == upper(key);
  }
  return false;
}

}  // namespace

// These names are what GetPropText, SetPropText and form descriptions use to reach the getters and
// setters.
PXQ_REGISTER_CLASS(TBitCheckBox, vcl::TCustomControl)
void TBitCheckBox::DefineClass(vcl::TClassBuilder<TBitCheckBox>& c) {
  c.Str("Caption", &vcl::TControl::Caption, &vcl::TControl::SetCaption);
  c.Enum("State", &TBitCheckBox::State, &TBitCheckBox::SetState);
  c.Bool("Checked", &TBitCheckBox::Checked, &TBitCheckBox::SetChecked);
  c.Bool("AllowGrayed", &TBitCheckBox::AllowGrayed, &TBitCheckBox::SetAllowGrayed);
  c.Enum("Alignment", &TBitCheckBox::Alignment, &TBitCheckBox::SetAlignment);
  c.Bool("Ctl3D", &vcl::TControl::Ctl3D, &vcl::TControl::SetCtl3D);
  c.Bitmap("CheckedGlyph", &TBitCheckBox::CheckedGlyph, &TBitCheckBox::SetCheckedGlyph);
  c.Bitmap("GrayedGlyph", &TBitCheckBox::GrayedGlyph, &TBitCheckBox::SetGrayedGlyph);
  c.Bitmap("UncheckedGlyph", &TBitCheckBox::UncheckedGlyph, &TBitCheckBox::SetUncheckedGlyph);
  c.Int("CheckedNumGlyphs", &TBitCheckBox::CheckedNumGlyphs, &TBitCheckBox::SetCheckedNumGlyphs);
  c.Int("GrayedNumGlyphs", &TBitCheckBox::GrayedNumGlyphs, &TBitCheckBox::SetGrayedNumGlyphs);
  c.Int("UncheckedNumGlyphs", &TBitCheckBox::UncheckedNumGlyphs,
        &TBitCheckBox::SetUncheckedNumGlyphs);
}

// TKipCheckBox adds no properties of its own; it inherits those of TBitCheckBox.
PXQ_REGISTER_CLASS(TKipCheckBox, TBitCheckBox)
void TKipCheckBox::DefineClass(vcl::TClassBuilder<TKipCheckBox>&) {}

const vcl::TBitmap& TBitCheckBox::BuiltInGlyph(vcl::TCheckBoxState s) {
  // The pictures are built on the first call only. A state value above 2 falls back to the grayed
  // picture.
  static const vcl::TBitmap pictures[3] = {MakeBuiltIn(vcl::cbUnchecked),
                                           MakeBuiltIn(vcl::cbChecked), MakeBuiltIn(vcl::cbGrayed)};
  return pictures[std::min<int>(s, 2)];
}

TBitCheckBox::TBitCheckBox(vcl::TComponent* owner) : vcl::TCustomControl(owner) {
  SetBounds(0, 0, 97, 17);
  SetTabStop(true);
  // Each box holds its own copies, so SetGlyph can replace one without touching the shared
  // pictures.
  for (int s = 0; s < 3; ++s) glyphs_[s] = BuiltInGlyph(static_cast<vcl::TCheckBoxState>(s));
}

void TBitCheckBox::SetState(vcl::TCheckBoxState s) {
  // An unchanged state sends no notification. Setting the state never raises OnClick.
  if (s == state_) return;
  state_ = s;
  Changed(vcl::TContentChange::State);
}

void TBitCheckBox::SetAlignment(vcl::TLeftRight a) {
  if (a == alignment_) return;
  alignment_ = a;
  Changed(vcl::TContentChange::Alignment);
}

void TBitCheckBox::Ctl3DChanged() { Changed(vcl::TContentChange::Appearance); }

void TBitCheckBox::SetGlyph(vcl::TCheckBoxState s, const vcl::TBitmap& picture) {
  vcl::TBitmap& g = glyphs_[s];
  if (picture.Empty()) {
    // The built-in pictures have one frame.
    g = BuiltInGlyph(s);
    numGlyphs_[s] = 1;
  } else {
    g = picture;
    g.SetTransparent(true);
  }
  // 38 x 19 gives 2 frames, and 30 x 10 gives 3, clamped to 2. A user picture whose width is not a
  // multiple of its height keeps the state's previous count.
  if (g.Height() > 0 && g.Width() % g.Height() == 0) SetNumGlyphs(s, g.Width() / g.Height());
  Changed(vcl::TContentChange::Glyph);
}

void TBitCheckBox::SetNumGlyphs(vcl::TCheckBoxState s, int n) {
  numGlyphs_[s] = std::clamp(n, 1, 2);
  Changed(vcl::TContentChange::Glyph);
}

void TBitCheckBox::Toggle() { SetState(vcl::NextCheckBoxState(state_, allowGrayed_)); }

// The state changes before OnClick, so handlers read the new state.
void TBitCheckBox::Click() {
  Toggle();
  vcl::TCustomControl::Click();
  if (CanFocus() && !Focused()) SetFocus();
}

// Returns true for a matching key even when focusing fails. In that case nothing is toggled.
// OnClick is never raised here.
bool TBitCheckBox::DialogChar(char key) {
  if (!HasAccel(Caption(), key) || !Enabled() || !CanFocus()) return false;
  SetFocus();
  if (Focused()) Toggle();
  return true;
}

void TBitCheckBox::DefaultChar(char ch) {
  // Space goes through Click, so unlike the accelerator it raises OnClick.
  if (ch == ' ') Click();
}

void TBitCheckBox::TextChanged() { Changed(vcl::TContentChange::Appearance); }
void TBitCheckBox::EnabledChanged() {
  vcl::TCustomControl::EnabledChanged();
  Changed(vcl::TContentChange::Appearance);
}
void TBitCheckBox::FontChanged() {
  vcl::TCustomControl::FontChanged();
  Changed(vcl::TContentChange::Appearance);
}
void TBitCheckBox::DoEnter() {
  vcl::TCustomControl::DoEnter();
  Changed(vcl::TContentChange::Appearance);
}
void TBitCheckBox::DoExit() {
  vcl::TCustomControl::DoExit();
  Changed(vcl::TContentChange::Appearance);
}

TBitCheckBoxPaint TBitCheckBox::PaintLayout() const {
  TBitCheckBoxPaint p;
  p.Client = ClientRect();
  p.Background = Color();
  p.Caption = Caption();
  const vcl::TBitmap& picture = glyphs_[state_];
  const int n = numGlyphs_[state_];
  p.Picture = &picture;
  // With the built-in picture and one frame, this is 19 / 1 = 19.
  p.FrameWidth = picture.Width() / n;
  const int f = p.FrameWidth;

  const vcl::TSize text = TextExtentOf(*Font(), Caption());
  int textWidth = text.cx;
  // Only one "&" width is taken off, however many the caption holds.
  if (Caption().find('&') != std::string::npos) textWidth -= TextWidthOf(*Font(), "&");
  const int textHeight = TextHeightOf(*Font());
  vcl::TRect r;
  // Right-justified text sits after the picture: with f = 19 it starts at 23. Left-justified text
  // starts at 1.
  r.Left = alignment_ == vcl::lrRightJustify ? f + 4 : 1;
  r.Right = r.Left + textWidth;
  // A tall font can make Top negative; the intersection below clips it to the client area.
  r.Top = (ClientHeight() - textHeight) / 2 - 2;
  r.Bottom = r.Top + textHeight + 3;
  p.TextRect = r.Intersect(p.Client);

  if (Enabled()) {
    p.TextColor = Font()->Color();
  } else {
    p.ShadowText = Ctl3D();
    p.TextColor = vcl::clGrayText;
  }
  if (Focused()) {
    vcl::TRect fr = p.TextRect;
    // The focus rectangle grows one pixel on each side but stays inside the client area. The
    // exception is Right, which always grows.
    if (fr.Left > 0) --fr.Left;
    if (fr.Top > 0) --fr.Top;
    ++fr.Right;
    if (fr.Bottom < ClientHeight()) ++fr.Bottom;
    p.FocusRect = fr;
  }
  // The picture is vertically centred. In a 17-high box, the 14-high built-in sits at y (17 - 14)
  // / 2 = 1. Left-justified, it sits at x 97 - 19 = 78.
  p.PictureAt = {alignment_ == vcl::lrRightJustify ? 0 : ClientWidth() - f,
                 (ClientHeight() - picture.Height()) / 2};
  // The second frame is shown only for a disabled box whose picture holds two frames.
  p.Frame = !Enabled() && n == 2 ? 1 : 0;
  return p;
}

}  // namespace pxq::controls
