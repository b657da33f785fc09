/*
 * Exercises TBitCheckBox headlessly with a box on a form and an OnClick counter. The tests cover
 * creation defaults, the click cycle and by-name property access. They also cover space and
 * accelerator keys, frame counts taken from picture shape, and paint layout in each alignment and
 * state. Finally they check pictures read from form descriptions and creating the derived class by
 * name.
 */
#include "lib/controls/bit_check_box.h"

#include <gtest/gtest.h>

#include "lib/controls/register.h"
#include "lib/controls/text_extent.h"
#include "platform/vcl/form.h"
#include "platform/vcl/form_description.h"
#include "platform/vcl/headless_test.h"

namespace pxq::controls {
namespace {

class BitCheckBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = vcl::CreateForm<vcl::TForm>(nullptr);
    // The form is the owner, so TearDown deletes only the form.
    box = new TBitCheckBox(form);
    box->SetParent(form);
    box->OnClick = [this](vcl::TObject*) { ++clicks; };
  }
  void TearDown() override { delete form; }
  vcl::testing::HeadlessApp app;
  vcl::TForm* form = nullptr;
  TBitCheckBox* box = nullptr;
  int clicks = 0;
};

TEST_F(BitCheckBoxTest, CreationDefaults) {
  EXPECT_EQ(box->Width(), 97);
  EXPECT_EQ(box->Height(), 17);
  EXPECT_TRUE(box->TabStop());
  EXPECT_EQ(box->State(), vcl::cbUnchecked);
  EXPECT_EQ(box->Alignment(), vcl::lrRightJustify);
  for (auto s : {vcl::cbUnchecked, vcl::cbChecked, vcl::cbGrayed}) {
    EXPECT_EQ(box->Glyph(s).Width(), 19);
    EXPECT_EQ(box->Glyph(s).Height(), 14);
    EXPECT_EQ(box->NumGlyphs(s), 1);
  }
}

// Without grayed, two clicks go unchecked, checked, unchecked. With grayed, three more clicks go
// grayed, checked, unchecked. OnClick is counted 2 + 3 = 5 times.
TEST_F(BitCheckBoxTest, ClickCycleWithAndWithoutGrayed) {
  box->Click();
  box->Click();
  EXPECT_EQ(box->State(), vcl::cbUnchecked);
  EXPECT_EQ(clicks, 2);

  box->SetAllowGrayed(true);
  std::vector<vcl::TCheckBoxState> seen;
  for (int i = 0; i < 3; ++i) {
    box->Click();
    seen.push_back(box->State());
  }
  EXPECT_EQ(seen,
            (std::vector<vcl::TCheckBoxState>{vcl::cbGrayed, vcl::cbChecked, vcl::cbUnchecked}));
  EXPECT_EQ(clicks, 5);
}

// Checks that state writes, whether direct or by property text, leave the click counter at 0.
TEST_F(BitCheckBoxTest, StateWritesAndCheckedReads) {
  box->SetState(vcl::cbGrayed);
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(vcl::GetPropText(box, "State"), "cbGrayed");
  EXPECT_TRUE(vcl::SetPropText(box, "Checked", "True"));
  EXPECT_EQ(box->State(), vcl::cbChecked);
  EXPECT_EQ(clicks, 0) << "setting the state is not a click";
}

TEST_F(BitCheckBoxTest, SpaceAndAcceleratorKey) {
  // The form is shown so that SetFocus and the accelerator's focusing can succeed.
  form->Show();
  box->SetCaption("&Print");
  box->SetFocus();
  box->Perform(vcl::WM_CHAR, ' ');
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(box->DialogChar('x'));
  // 'p' matches "&Print" ignoring case. The accelerator unchecks the box again without raising
  // OnClick, so clicks stays 1.
  EXPECT_TRUE(box->DialogChar('p'));
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(clicks, 1) << "the accelerator toggles without OnClick";
}

TEST_F(BitCheckBoxTest, PictureFramesFollowTheirShape) {
  vcl::TBitmap two(38, 19);
  box->SetGlyph(vcl::cbChecked, two);
  EXPECT_EQ(box->NumGlyphs(vcl::cbChecked), 2);
  vcl::TBitmap three(30, 10);
  box->SetGlyph(vcl::cbGrayed, three);
  // 30 x 10 is three frames by shape, but the count is clamped to 2.
  EXPECT_EQ(box->NumGlyphs(vcl::cbGrayed), 2) << "frame counts are clamped to 1..2";
  box->SetGlyph(vcl::cbChecked, vcl::TBitmap());
  EXPECT_EQ(box->Glyph(vcl::cbChecked), TBitCheckBox::BuiltInGlyph(vcl::cbChecked));
  EXPECT_EQ(box->NumGlyphs(vcl::cbChecked), 1);
  // A count of 0 is clamped up to 1.
  box->SetUncheckedNumGlyphs(0);
  EXPECT_EQ(box->UncheckedNumGlyphs(), 1);
}

TEST_F(BitCheckBoxTest, PaintLayoutRightAndLeftJustified) {
  box->SetCaption("Ab&c");
  const vcl::TFont& font = *box->Font();
  // The expected width takes off one "&", as PaintLayout does.
  const int tw = TextWidthOf(font, "Ab&c") - TextWidthOf(font, "&");
  const int th = TextHeightOf(font);

  TBitCheckBoxPaint p = box->PaintLayout();
  EXPECT_EQ(p.FrameWidth, 19);
  // 23 is the 19-wide frame plus 4.
  EXPECT_EQ(p.TextRect.Left, 23);
  EXPECT_EQ(p.TextRect.Right, 23 + tw);
  // max mirrors the clipping of a negative top to the client area.
  EXPECT_EQ(p.TextRect.Top, std::max(0, (17 - th) / 2 - 2));
  EXPECT_EQ(p.PictureAt, (vcl::TPoint{0, (17 - 14) / 2}));
  EXPECT_FALSE(p.FocusRect);

  box->SetAlignment(vcl::lrLeftJustify);
  p = box->PaintLayout();
  EXPECT_EQ(p.TextRect.Left, 1);
  EXPECT_EQ(p.PictureAt.X, 97 - 19);
}

TEST_F(BitCheckBoxTest, PaintLayoutDisabledAndFocused) {
  vcl::TBitmap two(38, 19);
  // A 38 x 19 picture holds two frames, so a disabled box should show frame 1.
  box->SetGlyph(vcl::cbUnchecked, two);
  box->SetCaption("Print");
  box->SetEnabled(false);
  TBitCheckBoxPaint p = box->PaintLayout();
  EXPECT_EQ(p.Frame, 1);
  // Shadowed text is expected because Ctl3D is still on at this point.
  EXPECT_TRUE(p.ShadowText);
  EXPECT_EQ(p.TextColor, vcl::clGrayText);
  vcl::TControl* base = box;  // the answer does not depend on the pointer's type
  base->SetCtl3D(false);
  EXPECT_FALSE(box->Ctl3D());
  EXPECT_FALSE(box->PaintLayout().ShadowText);
  EXPECT_EQ(vcl::GetPropText(box, "Ctl3D"), "False");

  box->SetEnabled(true);
  form->Show();
  box->SetFocus();
  p = box->PaintLayout();
  EXPECT_EQ(p.Frame, 0);
  ASSERT_TRUE(p.FocusRect);
  // Both sides grow by one because the text rectangle starts at 23, away from the client's edge.
  EXPECT_EQ(p.FocusRect->Left, p.TextRect.Left - 1);
  EXPECT_EQ(p.FocusRect->Right, p.TextRect.Right + 1);
}

// A one-colour picture as a form description writes it: the hexadecimal digits of a BMP.
std::string PictureHex(int width, int height, vcl::TColor color) {
  vcl::TBitmap b(width, height);
  b.Fill(color);
  b.SetPixelFormat(vcl::TPixelFormat::pf24bit);
  return vcl::BytesToHex(b.SaveToBytes());
}

TEST_F(BitCheckBoxTest, GlyphsAreSetByNameAndPainted) {
  const struct {
    const char* name;
    vcl::TCheckBoxState state;
    vcl::TColor color;
  } glyphs[] = {{"CheckedGlyph", vcl::cbChecked, vcl::clRed},
                {"GrayedGlyph", vcl::cbGrayed, vcl::clGreen},
                {"UncheckedGlyph", vcl::cbUnchecked, vcl::clBlue}};
  for (const auto& g : glyphs) {
    SCOPED_TRACE(g.name);
    // A 20 x 10 picture holds two frames, so FrameWidth must be 10 whatever the state.
    ASSERT_TRUE(vcl::SetPropText(box, g.name, PictureHex(20, 10, g.color)));
    box->SetState(g.state);
    const TBitCheckBoxPaint p = box->PaintLayout();
    ASSERT_NE(p.Picture, nullptr);
    EXPECT_EQ(p.Picture->Pixel(0, 0), g.color);
    EXPECT_EQ(p.FrameWidth, 10) << "20 x 10 holds two frames";
    // The by-name lookup must return the box's own stored picture, not a copy.
    EXPECT_EQ(vcl::GetBitmapPropByName(box, g.name), &box->Glyph(g.state));
  }
  // No picture brings back the built-in one.
  ASSERT_TRUE(vcl::SetPropText(box, "GrayedGlyph", ""));
  EXPECT_EQ(box->Glyph(vcl::cbGrayed), TBitCheckBox::BuiltInGlyph(vcl::cbGrayed));
}

TEST_F(BitCheckBoxTest, GlyphsAreReadFromAFormDescription) {
  RegisterControlClasses();
  // The description covers both ways a picture is written, "CheckedGlyph.Data = {...}" and
  // "UncheckedGlyph = {...}". GrayedGlyph is left out, so it must stay built-in.
  const std::string text = "object f: TForm\n  object chk: TBitCheckBox\n    Checked = True\n" +
                           std::string("    CheckedGlyph.Data = {\n      ") +
                           PictureHex(19, 14, vcl::clRed) + "\n    }\n    UncheckedGlyph = {" +
                           PictureHex(19, 14, vcl::clBlue) + "}\n  end\nend\n";
  auto* f = new vcl::TForm(nullptr);
  vcl::ReadDescription(f, text);
  auto* chk = dynamic_cast<TBitCheckBox*>(f->FindComponent("chk"));
  ASSERT_NE(chk, nullptr);
  EXPECT_EQ(chk->PaintLayout().Picture->Pixel(5, 5), vcl::clRed);
  // Unchecking switches the painted picture to the blue one.
  chk->SetChecked(false);
  EXPECT_EQ(chk->PaintLayout().Picture->Pixel(5, 5), vcl::clBlue);
  EXPECT_EQ(chk->Glyph(vcl::cbGrayed), TBitCheckBox::BuiltInGlyph(vcl::cbGrayed));
  delete f;

  // Digits that are no picture are refused with the property's name and line.
  f = new vcl::TForm(nullptr);
  try {
    vcl::ReadDescription(f,
                         "object f: TForm\n object chk: TBitCheckBox\n  GrayedGlyph.Data = {424D}\n"
                         " end\nend");
    ADD_FAILURE() << "no error";
  } catch (const vcl::EReadError& e) {
    EXPECT_NE(std::string(e.what()).find("Line 3: invalid picture for property GrayedGlyph"),
              std::string::npos)
        << e.what();
  }
  delete f;
}

TEST_F(BitCheckBoxTest, KipCheckBoxIsCreatedByName) {
  // Registration must make the derived name creatable, and the object it creates must be a
  // TBitCheckBox.
  RegisterControlClasses();
  const vcl::TMetaClass* cls = vcl::FindClass("TKipCheckBox");
  ASSERT_NE(cls, nullptr);
  vcl::TComponent* c = cls->Create(form);
  EXPECT_NE(dynamic_cast<TBitCheckBox*>(c), nullptr);
}

}  // namespace
}  // namespace pxq::controls
