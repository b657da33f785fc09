/*
 * Builds the name-to-value tables that let descriptions write colours, character sets, cursors and
 * modal results by name, and implements TFont. Each TFont setter stores its value and calls
 * Changed only when the value differs; Changed notifies property observers and raises OnChange.
 * Height holds pixels, and Size converts to and from points at a fixed 96 pixels per inch, so both
 * properties share one field. Assign copies all six attributes from another font and notifies
 * once.
 */
#include "platform/vcl/font.h"

#include <algorithm>
#include <cstdlib>

#include "platform/vcl/application.h"

namespace pxq::vcl {

// A function-local static is built on the first call and lives for the program, so the address
// that DefineClass stores for a property stays valid.
const TIdentInfo& ColorIdents() {
  static const TIdentInfo info{"TColor",
                               {{"clBlack", clBlack},
                                {"clMaroon", clMaroon},
                                {"clGreen", clGreen},
                                {"clOlive", clOlive},
                                {"clNavy", clNavy},
                                {"clPurple", clPurple},
                                {"clTeal", clTeal},
                                {"clGray", clGray},
                                {"clSilver", clSilver},
                                {"clRed", clRed},
                                {"clLime", clLime},
                                {"clYellow", clYellow},
                                {"clBlue", clBlue},
                                {"clFuchsia", clFuchsia},
                                {"clAqua", clAqua},
                                {"clWhite", clWhite},
                                {"clNone", clNone},
                                {"clDefault", clDefault},
                                {"clScrollBar", clScrollBar},
                                {"clBackground", clBackground},
                                {"clActiveCaption", clActiveCaption},
                                {"clInactiveCaption", clInactiveCaption},
                                {"clMenu", clMenu},
                                {"clWindow", clWindow},
                                {"clWindowFrame", clWindowFrame},
                                {"clMenuText", clMenuText},
                                {"clWindowText", clWindowText},
                                {"clCaptionText", clCaptionText},
                                {"clHighlight", clHighlight},
                                {"clHighlightText", clHighlightText},
                                {"clBtnFace", clBtnFace},
                                {"clBtnShadow", clBtnShadow},
                                {"clGrayText", clGrayText},
                                {"clBtnText", clBtnText},
                                {"clInactiveCaptionText", clInactiveCaptionText},
                                {"clBtnHighlight", clBtnHighlight},
                                {"clInfoText", clInfoText},
                                {"clInfoBk", clInfoBk}}};
  return info;
}

// Only these six character sets have names; any other byte value is still stored by SetCharset.
const TIdentInfo& CharsetIdents() {
  static const TIdentInfo info{"TFontCharset",
                               {{"ANSI_CHARSET", ANSI_CHARSET},
                                {"DEFAULT_CHARSET", DEFAULT_CHARSET},
                                {"SYMBOL_CHARSET", SYMBOL_CHARSET},
                                {"GB2312_CHARSET", GB2312_CHARSET},
                                {"CHINESEBIG5_CHARSET", CHINESEBIG5_CHARSET},
                                {"OEM_CHARSET", OEM_CHARSET}}};
  return info;
}

const TIdentInfo& CursorIdents() {
  static const TIdentInfo info{"TCursor",
                               {{"crDefault", 0},
                                {"crNone", -1},
                                {"crArrow", -2},
                                {"crCross", -3},
                                {"crIBeam", -4},
                                {"crHourGlass", -11},
                                {"crNo", -12},
                                {"crHandPoint", -21}}};
  return info;
}

const TIdentInfo& ModalResultIdents() {
  static const TIdentInfo info{"TModalResult",
                               {{"mrNone", mrNone},
                                {"mrOk", mrOk},
                                {"mrCancel", mrCancel},
                                {"mrAbort", mrAbort},
                                {"mrRetry", mrRetry},
                                {"mrIgnore", mrIgnore},
                                {"mrYes", mrYes},
                                {"mrNo", mrNo},
                                {"mrAll", mrAll},
                                {"mrNoToAll", mrNoToAll},
                                {"mrYesToAll", mrYesToAll}}};
  return info;
}

// Registers the properties a description can set; Charset and Color accept the identifier names
// from the tables above as well as numbers.
PXQ_REGISTER_CLASS(TFont, TPersistent)
void TFont::DefineClass(TClassBuilder<TFont>& c) {
  c.Str("Name", &TFont::Name, &TFont::SetName);
  c.Int("Height", &TFont::Height, &TFont::SetHeight);
  // Size and Height both write height_, so when a description sets both, whichever is applied last
  // wins.
  c.Int("Size", &TFont::Size, &TFont::SetSize);
  c.Int("Charset", &TFont::Charset, &TFont::SetCharset, &CharsetIdents());
  c.Set("Style", "TFontStyles", &TFont::Style, &TFont::SetStyle);
  c.Int("Color", &TFont::Color, &TFont::SetColor, &ColorIdents());
  c.Enum("Pitch", &TFont::Pitch, &TFont::SetPitch);
}

// Observers are told first and OnChange runs second, for every setter and for Assign.
void TFont::Changed() {
  NotifyPropertyChanged(*this, TStructureChange::Font);
  OnChange(this);
}

void TFont::SetName(const std::string& name) {
  if (name == name_) return;
  name_ = name;
  Changed();
}

void TFont::SetHeight(int height) {
  // Out-of-range heights are pinned to ±10000 before the comparison, so setting 20000 twice
  // notifies only once.
  height = std::clamp(height, -10000, 10000);
  if (height == height_) return;
  height_ = height;
  Changed();
}

int TFont::Size() const {
  // Points from pixels at 96 pixels per inch, rounded.
  const int h = -height_;
  // Adding half the divisor (48) before integer division rounds half away from zero. The default
  // height -11 gives h = 11, and (792 + 48) / 96 = 8 points; a height of 13 gives (-936 - 48) / 96
  // = -10.
  return (h * 72 + (h >= 0 ? 48 : -48)) / 96;
}

void TFont::SetSize(int points) {
  // Clamping first keeps points * 96 inside int range. The pixel result can reach 13333, which
  // SetHeight then pins to 10000.
  points = std::clamp(points, -10000, 10000);
  // Rounds by adding 36, half of 72. For example, 8 points gives (768 + 36) / 72 = 11 pixels,
  // stored as height -11.
  const int pixels = (points * 96 + (points >= 0 ? 36 : -36)) / 72;
  SetHeight(-pixels);
}

void TFont::SetCharset(uint8_t charset) {
  if (charset == charset_) return;
  charset_ = charset;
  Changed();
}

void TFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
  if (pitch == pitch_) return;
  pitch_ = pitch;
  Changed();
}

// A source that is not a TFont is passed to the base class. An equal font changes nothing and
// raises no events. OnChange itself is not copied.
void TFont::Assign(const TPersistent& source) {
  const auto* f = dynamic_cast<const TFont*>(&source);
  if (!f) return TPersistent::Assign(source);
  if (*f == *this) return;
  name_ = f->name_;
  height_ = f->height_;
  charset_ = f->charset_;
  style_ = f->style_;
  color_ = f->color_;
  pitch_ = f->pitch_;
  Changed();
}

// Compares the six stored attributes; OnChange is not part of equality.
bool TFont::operator==(const TFont& o) const {
  return name_ == o.name_ && height_ == o.height_ && charset_ == o.charset_ && style_ == o.style_ &&
         color_ == o.color_ && pitch_ == o.pitch_;
}

}  // namespace pxq::vcl
