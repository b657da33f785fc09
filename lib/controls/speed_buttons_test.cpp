/*
 * Checks both speed buttons in a headless application that collects message boxes, on a form that
 * records the lookup requests it receives. Each test gets a fresh form holding one edit at (10,
 * 20, 100, 21), with the glyph folder taken from the data directory. Tear-down frees the form
 * together with the controls it owns and clears the folder. The tests cover glyph numbers and
 * captions, a bitmap that cannot be read, alignment beside the edit, refusing a second button for
 * one control, and the lookup a click requests.
 */
#include "lib/controls/speed_buttons.h"

#include <gtest/gtest.h>

#include "lib/controls/glyphs.h"
#include "lib/controls/test_forms.h"
#include "platform/os/codepage.h"
#include "platform/vcl/headless_test.h"
#include "testing/testing.h"

namespace pxq::controls {
namespace {

class SpeedButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetGlyphFolder(std::filesystem::path(PXQ_DATA_DIR) / "glyphs");
    form = vcl::CreateForm<testing::TLookupForm>(nullptr);
    edit = new vcl::TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 20, 100, 21);
  }
  void TearDown() override {
    delete form;
    // Clearing the folder keeps a folder set by one test from reaching the next.
    SetGlyphFolder({});
  }
  vcl::testing::HeadlessApp app;
  testing::TLookupForm* form = nullptr;
  vcl::TEdit* edit = nullptr;
};

TEST_F(SpeedButtonTest, GlyphNumbersPicturesAndCaptions) {
  auto* b = new TGSpeedButton(form);
  EXPECT_EQ(b->GlyphIndex(), 0);
  EXPECT_TRUE(b->Flat());
  b->SetGlyphIndex(4);
  EXPECT_EQ(b->Caption(), "");
  EXPECT_EQ(b->NumGlyphs(), 2) << "a 32 x 16 glyph has two frames";
  b->SetGlyphIndex(8);
  EXPECT_EQ(b->NumGlyphs(), 1);
  EXPECT_EQ(b->Glyph().Width(), 16);
  b->SetGlyphIndex(0);
  EXPECT_EQ(b->Caption(), "0");
  EXPECT_TRUE(b->Glyph().Empty());
  for (int n : {82, 5, -3}) {
    b->SetGlyphIndex(8);  // a picture first: a number without one must not keep it
    b->SetGlyphIndex(n);
    EXPECT_EQ(b->Caption(), std::to_string(n));
    EXPECT_EQ(b->GlyphIndex(), n);
    EXPECT_TRUE(b->Glyph().Empty()) << n;
  }
  EXPECT_TRUE(app->Boxes().empty());
}

TEST_F(SpeedButtonTest, UnreadableGlyphShowsTheMessage) {
  pxq::testing::TempDir dir;
  // The "BM" start looks like a bitmap header but the rest cannot be read; beside it, a good copy
  // of glyph 8 is stored as number 2.
  pxq::testing::WriteFile(dir / "3.bmp", "BM broken");
  pxq::testing::WriteFile(
      dir / "2.bmp",
      pxq::testing::ReadFile(std::filesystem::path(PXQ_DATA_DIR) / "glyphs" / "8.bmp"));
  SetGlyphFolder(dir.path());
  auto* b = new TGSpeedButton(form);
  b->SetGlyphIndex(2);
  ASSERT_FALSE(b->Glyph().Empty());
  // A good picture is loaded first, so the check shows that a failed load clears the glyph instead
  // of keeping the old one.
  b->SetGlyphIndex(3);
  ASSERT_EQ(app->Boxes().size(), 1u);
  EXPECT_EQ(app->Boxes()[0].Request.Text, os::SystemText("读取 BMP 发生错误"));
  EXPECT_EQ(b->GlyphIndex(), 3);
  // The caption comes from the number written before the load was tried.
  EXPECT_EQ(b->Caption(), "3");
  EXPECT_TRUE(b->Glyph().Empty()) << "the previous picture is gone";
}

TEST_F(SpeedButtonTest, F2ButtonAlignsBesideItsControl) {
  auto* b = new TF2Button(form);
  b->SetParent(form);
  EXPECT_EQ(b->GlyphIndex(), 8);
  EXPECT_EQ(b->Gap(), 2);
  b->SetF2Control(edit);
  // Left is 10 + 100 + 2 = 112, the top is the edit's 20, and width and height are both the edit's
  // height of 21.
  EXPECT_EQ(b->BoundsRect(), vcl::Bounds(112, 20, 21, 21));
  edit->SetLeft(0);
  b->SetGap(2);
  EXPECT_EQ(b->Left(), 112) << "an unchanged gap does not re-align";
  b->SetAutoAlign(true);
  // The edit now starts at 0, so the left is 0 + 100 + 2 = 102.
  EXPECT_EQ(b->Left(), 102) << "AutoAlign always re-aligns";
  EXPECT_TRUE(vcl::SetPropText(b, "Gap", "5"));
  // The gap text 5 gives 0 + 100 + 5 = 105.
  EXPECT_EQ(b->Left(), 105);
  // 300 does not fit the uint8_t gap, so the text is refused and the button stays at 105.
  EXPECT_FALSE(vcl::SetPropText(b, "Gap", "300"));
  b->SetAutoAlign(false);
  b->SetGap(9);
  // With AutoAlign off, a new gap is stored but the button does not move.
  EXPECT_EQ(b->Left(), 105);
}

TEST_F(SpeedButtonTest, SecondButtonForTheSameControlIsRefused) {
  auto* first = new TF2Button(form);
  first->SetParent(form);
  auto* second = new TF2Button(form);
  second->SetParent(form);
  auto* edit2 = new vcl::TEdit(form);
  edit2->SetParent(form);
  first->SetF2Control(edit);
  second->SetF2Control(edit2);
  // The second button is already bound to edit2; asking for the first button's control is refused
  // with one message.
  second->SetF2Control(edit);
  EXPECT_EQ(second->F2Control(), edit2) << "keeps its binding";
  ASSERT_EQ(app->Boxes().size(), 1u);
  EXPECT_EQ(app->Boxes()[0].Request.Text, os::Ansi("不能同时有两个 F2Button 指到同一个 Edit."));
  first->SetF2Control(edit);
  EXPECT_EQ(app->Boxes().size(), 1u) << "rebinding the same control is silent";
  // A null binding skips the duplicate check and is always accepted.
  EXPECT_TRUE(vcl::TrySetObjectProp(second, "F2Control", nullptr));
  EXPECT_EQ(second->F2Control(), nullptr);
  delete edit;
  edit = nullptr;
  EXPECT_EQ(first->F2Control(), nullptr) << "lets go of a control that is freed";
}

TEST_F(SpeedButtonTest, ClickAsksForTheLookupOfAFocusableControl) {
  auto* b = new TF2Button(form);
  b->SetParent(form);
  b->SetF2Control(edit);
  int clicks = 0;
  b->OnClick = [&](vcl::TObject*) { ++clicks; };
  form->Show();
  // The edit is enabled and visible: the focus moves and the form records one lookup carrying the
  // edit.
  b->Click();
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(form->Lookups, std::vector<vcl::TControl*>{edit});
  edit->SetEnabled(false);
  // The ordinary click still runs (clicks reaches 2), but a disabled control gets neither the
  // focus nor a lookup.
  b->Click();
  EXPECT_EQ(form->Lookups.size(), 1u);
  EXPECT_EQ(clicks, 2);
  edit->SetEnabled(true);
  edit->SetVisible(false);
  b->Click();
  EXPECT_EQ(form->Lookups.size(), 1u) << "a control that cannot take the focus gets no lookup";
}

}  // namespace
}  // namespace pxq::controls
