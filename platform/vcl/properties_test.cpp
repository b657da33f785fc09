/*
 * Exercises the name-based property access from properties.h against a form with an edit, a combo
 * box, a button and a small TGauge component. The fixture builds these fresh for each test. Each
 * test writes values through SetPropText or the typed ...ByName and Try... functions, then reads
 * them back through the same path or through the controls' own getters. Failure cases check that
 * refused input leaves the earlier value in place, and the event tests check that handlers
 * round-trip through TMethod by identity.
 */
#include "platform/vcl/properties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/bitmap.h"
#include "platform/vcl/form.h"
#include "platform/vcl/headless_test.h"
#include "platform/vcl/stdctrls.h"

namespace pxq::vcl {

// A component with the kinds the standard controls do not cover: a float, a collection and a
// picture.
class TGauge : public TComponent {
  PXQ_CLASS(TGauge)
 public:
  class TBand : public TCollectionItem {
    PXQ_CLASS(TBand)
   public:
    using TCollectionItem::TCollectionItem;
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& c) { caption_ = c; }

   private:
    std::string caption_;
  };
  // Its DefineClass is empty, so everything it publishes comes from the TCollection it is
  // registered under.
  class TBands : public TOwnedCollection<TBand> {
    PXQ_CLASS(TBands)
  };

  using TComponent::TComponent;
  double Ratio() const { return ratio_; }
  void SetRatio(double r) { ratio_ = r; }
  TBands* Bands() const { return bands_.get(); }
  const TBitmap& Picture() const { return picture_; }
  void SetPicture(const TBitmap& b) { picture_ = b; }

 private:
  double ratio_ = 0.5;
  TBitmap picture_;
  // Created with the gauge and never replaced; Bands is registered with Object and no setter, so
  // paths such as "Bands[1].Caption" reach the items held here.
  std::unique_ptr<TBands> bands_ = std::make_unique<TBands>();
};

PXQ_REGISTER_CLASS(TGauge, TComponent)
void TGauge::DefineClass(TClassBuilder<TGauge>& c) {
  c.Float("Ratio", &TGauge::Ratio, &TGauge::SetRatio);
  // Object<T> takes only a getter; writing the property assigns values into this collection rather
  // than replacing the pointer.
  c.Object<TBands>("Bands", &TGauge::Bands);
  c.Bitmap("Picture", &TGauge::Picture, &TGauge::SetPicture);
}
PXQ_REGISTER_CLASS(TGauge::TBand, TCollectionItem)
void TGauge::TBand::DefineClass(TClassBuilder<TBand>& c) {
  c.Str("Caption", &TBand::Caption, &TBand::SetCaption);
}
PXQ_REGISTER_CLASS(TGauge::TBands, TCollection)
void TGauge::TBands::DefineClass(TClassBuilder<TBands>&) {}

namespace {

class Properties : public ::testing::Test {
 protected:
  // Declared first, so it is constructed before the form and controls and destroyed after them.
  testing::HeadlessApp app;
  TForm form{nullptr};
  // Created with the form as owner and never deleted here.
  TEdit* edit = new TEdit(&form);
  TComboBox* combo = new TComboBox(&form);
  TButton* button = new TButton(&form);
  TGauge* gauge = new TGauge(&form);

  // Only the three controls get the form as parent; the gauge is a plain component with no parent.
  void SetUp() override {
    edit->SetParent(&form);
    combo->SetParent(&form);
    button->SetParent(&form);
  }
};

TEST_F(Properties, EachKindIsReadAndWrittenByName) {
  struct Case {
    TObject* object;
    const char* path;
    const char* text;
    const char* readBack;
  };
  // Order matters: Items is set to two lines before Items[3] is written. readBack differs from
  // text where the value is normalised: "$AFFFFF" is hexadecimal 0xAFFFFF = 11534335, " False " is
  // trimmed and matched in any case, and the set loses its blank after the comma.
  const std::vector<Case> cases = {
      {edit, "Left", "17", "17"},                   // integer
      {edit, "Color", "clBtnFace", "-2147483633"},  // integer by constant name
      {edit, "Color", "$AFFFFF", "11534335"},       // hexadecimal
      {edit, "Align", "alClient", "alClient"},      // enumeration
      {edit, "visible", " False ", "False"},        // Boolean, any case, trimmed
      {edit, "Font.Style", "[fsBold, fsItalic]", "[fsBold,fsItalic]"},  // set through a path
      {edit, "Font.Name", "Tahoma", "Tahoma"},                          // string through a path
      {edit, "Font.Charset", "GB2312_CHARSET", "134"},
      {gauge, "Ratio", "0.25", "0.25"},              // float
      {combo, "Items", "a\r\nb\r\n", "a\r\nb\r\n"},  // string list as one text
      {combo, "Items[3]", "d", "d"},                 // a line; missing lines are added
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_TRUE(SetPropText(c.object, c.path, c.text));
    EXPECT_EQ(GetPropText(c.object, c.path), c.readBack);
  }
  EXPECT_EQ(combo->Items()->Count(), 4);
  EXPECT_EQ(combo->Items()->Strings(2), "");
  EXPECT_EQ(GetOrdPropByName(edit, "Align"), alClient);
  // The expected mask 3 means fsBold and fsItalic map to bits 0 and 1.
  EXPECT_EQ(GetOrdPropByName(edit, "Font.Style"), 3);
  EXPECT_DOUBLE_EQ(GetFloatPropByName(gauge, "Ratio"), 0.25);
}

TEST_F(Properties, PicturesAreReadAndWrittenByNameAndAsHexText) {
  TBitmap picture(3, 2);
  picture.SetPixel(1, 0, clRed);
  picture.SetPixelFormat(TPixelFormat::pf24bit);
  EXPECT_TRUE(TrySetBitmapProp(gauge, "picture", picture));
  ASSERT_NE(GetBitmapPropByName(gauge, "Picture"), nullptr);
  EXPECT_EQ(GetBitmapPropByName(gauge, "Picture")->Pixel(1, 0), clRed);

  const std::string hex = GetPropText(gauge, "Picture");
  // The text form is exactly the hexadecimal digits of SaveToBytes.
  EXPECT_EQ(hex, BytesToHex(picture.SaveToBytes()));
  // An empty text is accepted and leaves an empty picture.
  ASSERT_TRUE(SetPropText(gauge, "Picture", ""));
  EXPECT_TRUE(gauge->Picture().Empty());
  ASSERT_TRUE(SetPropText(gauge, "Picture", hex));
  EXPECT_EQ(gauge->Picture().Pixel(1, 0), clRed);

  // Odd digits, a stray character, and digits that are no BMP leave the picture as it is.
  for (const char* bad : {"0A0", "0A0Z", "424D00"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(SetPropText(gauge, "Picture", bad));
    EXPECT_EQ(gauge->Picture().Width(), 3);
  }
  EXPECT_EQ(GetBitmapPropByName(edit, "Text"), nullptr);
  EXPECT_FALSE(TrySetBitmapProp(edit, "Text", picture));
  // Lower-case digits are accepted, and the blank and CR LF between pairs are skipped, giving
  // three bytes.
  EXPECT_EQ(HexToBytes("0a ff\r\n10"), std::string("\x0a\xff\x10", 3));
}

TEST_F(Properties, BadNamesAndValuesLeaveThePropertyUnchanged) {
  edit->SetText("kept");
  edit->SetLeft(5);
  struct Case {
    const char* path;
    const char* text;
  };
  // Each text is refused for a different reason: not a number, out of range for the property's
  // value type, an unknown value name, an enumeration index past the last value, a path segment
  // under a string, an empty segment or path, an index on a property that takes none, or an edit
  // that has no Items.
  const std::vector<Case> cases = {
      {"NoSuchProperty", "1"},
      {"Left", "abc"},
      {"Left", "99999999999"},
      {"Align", "alMiddle"},
      {"Align", "7"},
      {"Font.Charset", "300"},
      {"Font.Style", "[fsBold,fsHuge]"},
      {"Text.Length", "3"},
      {"Font.", "x"},
      {"", "x"},
      {"Items[1]", "x"},
      {"Font[0].Name", "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_FALSE(SetPropText(edit, c.path, c.text));
  }
  // The ...ByName setters report nothing, so the checks below show that none of these writes took
  // effect: wrong kind, 2 outside False/True, and a null object.
  SetStrPropByName(edit, "Left", "12");  // wrong kind: silently ignored
  SetOrdPropByName(edit, "Text", 3);
  SetOrdPropByName(edit, "Visible", 2);
  SetStrPropByName(nullptr, "Text", "x");
  EXPECT_EQ(edit->Text(), "kept");
  EXPECT_EQ(edit->Left(), 5);
  EXPECT_TRUE(edit->Visible());
  // Reading with the wrong kind or an unknown name gives the empty value, "" or 0.
  EXPECT_EQ(GetStrPropByName(edit, "Left"), "");
  EXPECT_EQ(GetOrdPropByName(edit, "NoSuch"), 0);
  EXPECT_TRUE(HasProperty(edit, "font.name"));
  EXPECT_FALSE(HasProperty(edit, "Caption"));  // an edit publishes Text, not Caption
  EXPECT_FALSE(HasProperty(button, "Color"));  // buttons do not publish their colour
  EXPECT_TRUE(HasProperty(combo, "ItemIndex"));
}

TEST_F(Properties, CollectionItemsAreReachedByIndex) {
  // Two bands give indexes 0 and 1, so index 2 below is out of range and refused.
  gauge->Bands()->Add();
  gauge->Bands()->Add();
  EXPECT_TRUE(SetPropText(gauge, "Bands[1].Caption", "second"));
  EXPECT_EQ(gauge->Bands()->Items(1)->Caption(), "second");
  EXPECT_FALSE(SetPropText(gauge, "Bands[2].Caption", "none"));
  EXPECT_EQ(GetStrPropByName(gauge, "Bands[1].Caption"), "second");
}

TEST_F(Properties, HandlersAreRecordedAndRestoredByIdentity) {
  int first = 0;
  int second = 0;
  button->OnClick = [&](TObject*) { ++first; };
  // The saved TMethod compares equal to the event's own method, so restoring it later brings back
  // the first lambda.
  TMethod saved = GetMethodPropByName(button, "OnClick");
  EXPECT_TRUE(saved.Assigned());
  EXPECT_EQ(saved, button->OnClick.Method());

  button->OnClick = [&](TObject*) { ++second; };
  EXPECT_FALSE(GetMethodPropByName(button, "OnClick") == saved);
  // This click runs only the second handler and the one after the restore runs only the first, so
  // each counter ends at 1.
  button->Click();
  SetMethodPropByName(button, "OnClick", saved);
  EXPECT_TRUE(GetMethodPropByName(button, "OnClick") == saved);
  button->Click();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);

  // A handler of another event type is refused; an empty one clears.
  TKeyEvent key = [](TObject*, Word&, TShiftState) {};
  // Assign refuses a handler of another event type, so OnClick still holds saved.
  EXPECT_FALSE(TrySetMethodProp(button, "OnClick", key.Method()));
  EXPECT_TRUE(GetMethodPropByName(button, "OnClick") == saved);
  SetMethodPropByName(button, "OnClick", TMethod{});
  EXPECT_FALSE(button->OnClick);
}

// Gives Bind a member function and an object; two instances show that equality depends on the
// object as well as the method.
struct Target {
  int clicks = 0;
  void Clicked(TObject*) { ++clicks; }
};

TEST_F(Properties, BoundMethodsCompareByMethodAndObject) {
  Target a;
  Target b;
  TNotifyEvent ea = Bind<&Target::Clicked>(&a);
  EXPECT_EQ(ea, Bind<&Target::Clicked>(&a));
  EXPECT_FALSE(ea == Bind<&Target::Clicked>(&b));
  EXPECT_EQ(ea.Data(), &a);
  ea(nullptr);
  EXPECT_EQ(a.clicks, 1);
}

TEST_F(Properties, SimulateClickPressesAndReleasesTheLeftButton) {
  std::vector<std::string> log;
  button->SetBounds(0, 0, 75, 25);
  button->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
    log.push_back("down " + std::to_string(x) + "," + std::to_string(y));
  };
  button->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
    log.push_back("up " + std::to_string(x) + "," + std::to_string(y));
  };
  button->OnClick = [&](TObject*) { log.push_back("click"); };
  SimulateClick(button, 10, 12);
  button->SetEnabled(false);
  // The disabled button and the null control add nothing, so the log holds exactly one down, up
  // and click, with the click after the release.
  SimulateClick(button, 10, 12);
  SimulateClick(nullptr, 0, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"down 10,12", "up 10,12", "click"}));
}

TEST(TypedLookups, AnswerOnlyForTheirKind) {
  // Built without an owner and without the fixture; only its published properties are looked up.
  TComboBox combo(nullptr);
  struct Case {
    const char* name;
    const char* className;
    bool strings, object;
  } cases[] = {
      {"Items", "TPersistent", true, false},  // a string list is not a class property
      {"Font", "TFont", false, true},
      {"Font", "TPersistent", false, true},  // a base class of the property's class
      {"Font", "TStrings", false, false},
      {"Text", "TObject", false, false},
      {"Items[0]", "TObject", false, false},  // one line, not the list
      {"Missing", "TObject", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetStringsPropByName(&combo, c.name) != nullptr, c.strings) << c.name;
    EXPECT_EQ(GetClassPropByName(&combo, c.name, c.className) != nullptr, c.object)
        << c.name << " " << c.className;
  }
  // The typed look-ups return the very objects the combo holds.
  EXPECT_EQ(GetStringsPropByName(&combo, "Items"), combo.Items());
  EXPECT_EQ(GetClassPropByName(&combo, "Font", "TFont"), combo.Font());
}

}  // namespace
}  // namespace pxq::vcl
