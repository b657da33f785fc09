/*
 * Implements two speed buttons: one whose picture is picked by number and loaded as a bitmap, and
 * one bound to a windowed control beside it. Both register their properties by name, so the form
 * description's text can set them. The bound button moves beside its control whenever the binding,
 * AutoAlign or the gap changes. Its click runs the ordinary click, then focuses the control and
 * asks the form to open that control's lookup.
 */
#include "lib/controls/speed_buttons.h"

#include <string>
#include <vector>

#include "lib/controls/glyphs.h"
#include "lib/controls/lookup.h"
#include "lib/controls/neighbours.h"
#include "platform/os/codepage.h"
#include "platform/vcl/application.h"
#include "platform/vcl/form.h"

namespace pxq::controls {

PXQ_REGISTER_CLASS(TGSpeedButton, vcl::TSpeedButton)
void TGSpeedButton::DefineClass(vcl::TClassBuilder<TGSpeedButton>& c) {
  c.Int("GlyphIndex", &TGSpeedButton::GlyphIndex, &TGSpeedButton::SetGlyphIndex);
  c.Int("HintIndex", &TGSpeedButton::HintIndex, &TGSpeedButton::SetHintIndex);
}

TGSpeedButton::TGSpeedButton(vcl::TComponent* owner) : vcl::TSpeedButton(owner) { SetFlat(true); }

void TGSpeedButton::SetGlyphIndex(int n) {
  if (n == glyphIndex_) return;
  glyphIndex_ = n;
  // The number goes into the caption first and is cleared only once a picture loads, so 0, a
  // number above the library's range and a failed load all leave the number showing.
  SetCaption(std::to_string(n));
  try {
    if (n == 0 || n > GetMaxBmpID()) {
      SetGlyph(vcl::TBitmap());
      return;
    }
    vcl::TBitmap glyph;
    if (LoadBmp(glyph, n)) {
      SetGlyph(glyph);
      SetCaption(std::string());
      // Frames sit side by side: a 32 x 16 bitmap gives 32 / 16 = 2 frames; a zero height keeps
      // the previous count.
      if (glyph.Height() > 0) SetNumGlyphs(glyph.Width() / glyph.Height());
    } else {
      SetGlyph(vcl::TBitmap());  // a number without a picture shows the number alone
    }
  } catch (const std::exception&) {
    SetGlyph(vcl::TBitmap());
    vcl::MessageDlg(os::SystemText("读取 BMP 发生错误"), vcl::mtError, {vcl::mbOK});
  }
}

PXQ_REGISTER_CLASS(TF2Button, TGSpeedButton)
void TF2Button::DefineClass(vcl::TClassBuilder<TF2Button>& c) {
  c.Reference<vcl::TWinControl>("F2Control", &TF2Button::F2Control, &TF2Button::SetF2Control);
  c.Bool("AutoAlign", &TF2Button::AutoAlign, &TF2Button::SetAutoAlign);
  c.Int("Gap", &TF2Button::Gap, &TF2Button::SetGap);
}

TF2Button::TF2Button(vcl::TComponent* owner) : TGSpeedButton(owner) { SetGlyphIndex(8); }

void TF2Button::SetF2Control(vcl::TWinControl* c) {
  if (c) {
    // Finding `c` already held by any button here ends the call without rebinding, and silently
    // when this button is the holder.
    for (TF2Button* b : Neighbours<TF2Button>(this)) {
      if (b->f2Control_ != c) continue;
      if (b != this) {
        vcl::MessageDlg(os::SystemText("不能同时有两个 F2Button 指到同一个 Edit."), vcl::mtError,
                        {vcl::mbOK});
      }
      return;
    }
  }
  f2Control_ = c;
  if (c) Realign();
}

void TF2Button::SetAutoAlign(bool v) {
  autoAlign_ = v;
  Realign();
}

void TF2Button::SetGap(uint8_t gap) {
  if (gap == gap_) return;
  gap_ = gap;
  Realign();
}

void TF2Button::Realign() {
  if (!autoAlign_ || !f2Control_) return;
  const vcl::TWinControl* c = f2Control_;
  // An edit at left 10, width 100, top 20, height 21 with gap 2 gives bounds (112, 20, 21, 21): a
  // square as high as the control.
  SetBounds(c->Left() + c->Width() + gap_, c->Top(), c->Height(), c->Height());
}

void TF2Button::Click() {
  TGSpeedButton::Click();
  vcl::TWinControl* c = f2Control_;
  if (!c || !c->Enabled()) return;
  if (c->CanFocus()) c->SetFocus();
  // The lookup is asked for only when the focus really arrived, so a control that refused it gets
  // none.
  if (c->Focused()) SendOpenLookup(c);
}

}  // namespace pxq::controls
