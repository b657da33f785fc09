/*
 * Tests TCodeConverter against a client configuration that each test sets up with an Installation,
 * and sometimes with a ScopedCodePage for the system's code page. The Installation has to exist
 * before MakeConverter runs, because the constructor reads the code pages and modes at creation.
 * The tests cover reading the configuration, narrowing wide database texts, translator load
 * failures, ConvertText on texts and nested arrays, fonts per mode, and whole-form conversion.
 * They also cover a round trip of the GB2312 level-1 characters through Big5, and the message
 * dialog run by a HeadlessApp.
 */
#include "lib/i18n/code_converter.h"

#include <gtest/gtest.h>

#include <memory>

#include "lib/controls/select_panel.h"
#include "lib/i18n/test_support.h"
#include "platform/os/codepage.h"
#include "platform/vcl/form.h"
#include "platform/vcl/grids.h"
#include "platform/vcl/headless_test.h"
#include "platform/vcl/listview.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"

namespace pxq::i18n {
namespace {

using testing::Installation;

using testing::Big5;
using testing::Gb;

// A converter reading the installation's configuration, with the translator built here.
std::unique_ptr<TCodeConverter> MakeConverter(vcl::TComponent* owner = nullptr) {
  // Uses the constructor that names the library, so the translator comes from NTLANGUAGE_LIBRARY.
  // With a non-null owner the converter is also a component of that owner, which is why the dialog
  // test releases the pointer.
  return std::unique_ptr<TCodeConverter>(new TCodeConverter(owner, NTLANGUAGE_LIBRARY));
}

// Each case sets the system's code page and the interface and database code pages, then expects
// the stored code pages and modes. For example, a 936 system with a 950 interface gives mode 2,
// which is GB2312 to Big5.
TEST(TCodeConverter, CreationReadsTheClientConfiguration) {
  struct Case {
    int systemCodePage;
    const char *ui, *db, *system;
    int uiMode, dbMode;
  } cases[] = {
      {936, "936", "936", "936", 0, 0},
      {936, "950", "936", "936", 2, 2},
      {950, "936", "950", "950", 4, 1},
      {936, "936", "950", "936", 0, 1},  // the database alone needs the translator
      {1252, "437", "936", "437", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ui);
    pxq::testing::ScopedCodePage codePage(c.systemCodePage);
    Installation installation(c.ui, std::string("DBCodePage=") + c.db + "\n");
    auto converter = MakeConverter();
    EXPECT_EQ(converter->UICodePage(), c.ui);
    EXPECT_EQ(converter->DBCodePage(), c.db);
    EXPECT_EQ(converter->SystemCodePage(), c.system);
    EXPECT_EQ(converter->UIConvertMode(), c.uiMode);
    EXPECT_EQ(converter->DBConvertMode(), c.dbMode);
    // A translator is loaded exactly when either mode is non-zero; the fourth case shows that a
    // 950 database alone is enough.
    EXPECT_EQ(converter->HasTranslator(), c.uiMode != 0 || c.dbMode != 0);
  }
}

// The server answers wide texts: they are narrowed in the database's code page, whatever the
// system's, and then converted to the interface's; as a system text (a caption) they end in
// GB2312.
TEST(TCodeConverter, WideTextsFromTheDatabaseAreNarrowedInItsCodePage) {
  struct Case {
    int system;
    // wide is the server's text written as UTF-8, shown is the expected display text in the
    // interface's code page, and systemText is always expected in GB2312.
    const char *ui, *db, *wide, *shown, *systemText;
  } cases[] = {
      {936, "936", "936", "采购计划", "采购计划", "采购计划"},
      {936, "936", "950", "採購計劃", "采购计划", "采购计划"},
      {950, "950", "936", "采购计划", "採購計劃", "采购计划"},
      {950, "950", "950", "採購計劃", "採購計劃", "采购计划"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.system) + " " + c.ui + " " + c.db);
    pxq::testing::ScopedCodePage codePage(c.system);
    Installation installation(c.ui, std::string("DBCodePage=") + c.db + "\n");
    auto converter = MakeConverter();
    const Variant wide(os::Utf8ToWide(c.wide));
    // The expected display bytes follow the interface's code page: Big5 for "950" and GB2312
    // otherwise.
    const std::string shown = std::string(c.ui) == "950" ? Big5(c.shown) : Gb(c.shown);
    EXPECT_EQ(converter->ConvertFromDatabase(wide), Variant(shown));
    // A null element inside an array comes back as null, next to the converted text.
    EXPECT_EQ(converter->ConvertFromDatabase(VarArray::Of({wide, Variant::Null()})),
              Variant(VarArray::Of({Variant(shown), Variant::Null()})));
    // In the 950/950/950 case the traditional wide text is narrowed in 950 to Big5 bytes and then
    // converted from Big5. So the caption text is GB2312 even on a Big5 system.
    EXPECT_EQ(converter->DatabaseToSystemText(wide), Gb(c.systemText));
  }
}

// A 950 interface on the default system needs the translator, so a library that cannot be loaded,
// or that lacks the conversion procedures, makes the constructor throw TranslatorError with the
// message checked here.
TEST(TCodeConverter, AMissingTranslatorLibraryFailsTheCreation) {
  Installation installation("950");
  vcl::TComponent owner(nullptr);
  struct Case {
    const char *library, *error;
  } cases[] = {
      {"NoSuchTranslator.dll", "Load Library NoSuchTranslator.dll Error!"},
      {"libm.so.6", "Get Library Procedure Address Error!"},  // no conversion procedures
  };
  for (const Case& c : cases) {
    try {
      new TCodeConverter(&owner, c.library);
      // Reaching this line means the creation did not throw.
      ADD_FAILURE() << "created with " << c.library;
    } catch (const TranslatorError& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
  // A failed creation leaves no component registered with the owner.
  EXPECT_EQ(owner.ComponentCount(), 0);
  // Without conversion no translator is needed.
  Installation plain("936");
  // With a 936 interface both modes are 0, so the library is never loaded and its bad name raises
  // nothing.
  TCodeConverter converter(&owner, "NoSuchTranslator.dll");
  EXPECT_FALSE(converter.HasTranslator());
}

TEST(TCodeConverter, ConvertTextConvertsTextsAndArraysAndKeepsBlanks) {
  // Interface 950 over a 936 database, so the interface mode is 2 and the database mode is 1.
  Installation installation("950", "DBCodePage=936\n");
  auto converter = MakeConverter();
  const Variant gb = Gb("采购计划"), big5 = Big5("採購計劃");

  VarArray inner = VarArray::Of({gb, Variant::Null()});
  // A two-dimensional array that At indexes with 0..1 and 1..2. One cell holds a nested array to
  // check recursion, and one cell is never assigned.
  VarArray table(0, 1, 1, 2);
  table.At(0, 1) = gb;
  table.At(1, 1) = Variant::Null();
  table.At(0, 2) = Variant(inner);
  VarArray innerBig5 = VarArray::Of({big5, Variant::Null()});
  VarArray tableBig5(0, 1, 1, 2);
  tableBig5.At(0, 1) = big5;
  tableBig5.At(1, 1) = Variant::Null();
  tableBig5.At(0, 2) = Variant(innerBig5);

  // The cases show the following. A number becomes the narrow text "5". Null, empty and "" stay as
  // they are. A byte that is not GB2312, or a cut Big5 character, becomes '?'. Codes 0, 3 and 4
  // are no direction, so the value is returned unchanged.
  struct Case {
    int code;
    Variant in, out;
  } cases[] = {
      {kGbToBig5, gb, big5},
      {kGbToBig5, Variant(os::Utf8ToWide("采购")), Variant(Big5("採購"))},  // becomes narrow
      {kGbToBig5, Variant(5), Variant("5")},
      {kGbToBig5, Variant::Null(), Variant::Null()},
      {kGbToBig5, Variant(), Variant()},
      {kGbToBig5, Variant(""), Variant("")},
      {kGbToBig5,
       Variant("a\xFF"
               "b"),
       Variant("a?b")},                            // not GB2312
      {kBig5ToGb, Variant("\xA4"), Variant("?")},  // a cut Big5 character
      {kGbToBig5, Variant(VarArray::Of({gb, Variant(inner)}, 1)),
       Variant(VarArray::Of({big5, Variant(innerBig5)}, 1))},
      {kGbToBig5, Variant(table), Variant(tableBig5)},
      {kBig5ToGb, Variant(tableBig5), Variant(table)},
      {0, gb, gb},
      {3, gb, gb},
      {4, gb, gb},
  };
  for (const Case& c : cases) {
    // Dump prints the input value when a case fails.
    EXPECT_EQ(converter->ConvertText(c.code, c.in), c.out) << c.in.Dump();
  }
  // Interface 950 over a 936 database: display in Big5, back in GB2312, both ways for data.
  EXPECT_EQ(converter->ConvertForDisplay(gb), big5);
  EXPECT_EQ(converter->ConvertFromDisplay(big5), gb);
  EXPECT_EQ(converter->ConvertFromDatabase(gb), big5);
  EXPECT_EQ(converter->ConvertToDatabase(big5), gb);
  // An object cannot be turned into text: the display and database writers keep the value.
  const Variant object{AutoRef{}};
  // ConvertForDisplay lets the VariantError out. The two writers catch it and return the whole
  // value, including an array that holds the object.
  EXPECT_THROW(converter->ConvertForDisplay(object), VariantError);
  EXPECT_EQ(converter->ConvertFromDisplay(object), object);
  EXPECT_EQ(converter->ConvertToDatabase(VarArray::Of({object})), VarArray::Of({object}));

  // The converter created after this Installation reads a 936 interface, so it has no translator.
  // Both ConvertText and GbToBig5 therefore return their input.
  Installation none("936");
  auto plain = MakeConverter();
  EXPECT_EQ(plain->ConvertText(kGbToBig5, gb), gb);
  EXPECT_EQ(plain->GbToBig5(gb.Narrow()), gb.Narrow());
}

TEST(TCodeConverter, ApplyFontByMode) {
  struct Case {
    int mode;
    const char* name;
    int charset;
  } cases[] = {{0, "SimSun", 134}, {1, "SimSun", 134}, {4, "SimSun", 134},
               {2, "SimSun", 136}, {3, "SimSun", 136}, {5, "Arial", 0}};
  for (const Case& c : cases) {
    vcl::TFont font;
    font.SetName("Arial");
    font.SetCharset(0);
    TCodeConverter::ApplyFont(c.mode, &font);
    EXPECT_EQ(font.Name(), c.name) << c.mode;
    EXPECT_EQ(font.Charset(), c.charset) << c.mode;
  }
  // A null font must be accepted without a crash.
  TCodeConverter::ApplyFont(2, nullptr);
}

// A form with one control of each kind the conversion knows.
struct SampleForm {
  // The form owns every control; Make also parents each control to the form, while the popup menu
  // is only owned.
  std::unique_ptr<vcl::TForm> form{vcl::CreateForm<vcl::TForm>(nullptr)};
  vcl::TLabel* label = Make<vcl::TLabel>();
  vcl::TEdit* edit = Make<vcl::TEdit>();
  vcl::TMemo* memo = Make<vcl::TMemo>();
  vcl::TComboBox* combo = Make<vcl::TComboBox>();
  vcl::TComboBox* emptyCombo = Make<vcl::TComboBox>();
  vcl::TListView* list = Make<vcl::TListView>();
  vcl::TStringGrid* grid = Make<vcl::TStringGrid>();
  vcl::TPopupMenu* menu = new vcl::TPopupMenu(form.get());

  // text encodes each literal, and the tests pass Gb, so every text starts as GB2312.
  explicit SampleForm(const std::function<std::string(std::string_view)>& text) {
    form->SetCaption(text("采购计划"));
    label->SetCaption(text("料号"));
    label->SetHint(text("物料编号"));
    edit->SetText(text("供应商"));
    memo->Lines()->SetText(text("第一行\r\n第二行"));
    combo->Items()->SetText(text("按料号\r\n按日期"));
    combo->SetStyle(vcl::csDropDownList);
    // A drop-down list with a chosen item, to check that the conversion keeps ItemIndex.
    combo->SetItemIndex(1);
    list->Columns()->Add()->SetCaption(text("料号"));
    list->Columns()->Add()->SetCaption(text("品名"));
    list->Columns()->Add()->SetCaption(text("规格"));
    vcl::TListItem* row = list->Items()->Add();
    row->SetCaption(text("螺丝"));
    // The conversion must cope with a row that has fewer sub-items than the list has columns.
    row->SubItems()->Add(text("钢制"));  // no sub-item for the third column
    grid->SetColCount(2);
    grid->SetRowCount(1);
    grid->SetCells(1, 0, text("数量"));
  }
  template <class T>
  T* Make() {
    auto* c = new T(form.get());
    c->SetParent(form.get());
    return c;
  }
};

TEST(TCodeConverter, ConvertFormForABig5Interface) {
  // The interface is 950, so mode 2 and Big5 fonts.
  Installation installation("950");  // on a 936 system: mode 2
  testing::ScopedScreenFonts screenFonts;
  auto converter = MakeConverter();
  SampleForm f(Gb);
  converter->ConvertForm(f.form.get());
  // Every font that ScopedScreenFonts::Fonts lists is expected to be SimSun with the Big5
  // character set after the conversion.
  for (vcl::TFont* font : testing::ScopedScreenFonts::Fonts()) {
    EXPECT_EQ(font->Name(), "SimSun");
    EXPECT_EQ(font->Charset(), vcl::CHINESEBIG5_CHARSET);
  }
  EXPECT_TRUE(vcl::Application().ShowHint());

  EXPECT_EQ(f.form->Caption(), Gb("采购计划"));  // only a 950 system converts the caption
  EXPECT_EQ(f.label->Caption(), Big5("料號"));
  EXPECT_EQ(f.label->Hint(), Big5("物料編號"));
  EXPECT_EQ(f.label->Font()->Name(), "SimSun");
  EXPECT_EQ(f.label->Font()->Charset(), vcl::CHINESEBIG5_CHARSET);
  EXPECT_EQ(f.edit->Text(), Gb("供应商"));  // plain Text is left alone
  EXPECT_EQ(f.memo->Lines()->ToVector(),
            (std::vector<std::string>{Big5("第一行"), Big5("第二行")}));
  EXPECT_EQ(f.combo->Items()->ToVector(),
            (std::vector<std::string>{Big5("按料號"), Big5("按日期")}));
  EXPECT_EQ(f.combo->ItemIndex(), 1);
  // Both combo boxes become owner-drawn fixed, including the one with no items, and the selected
  // index is kept.
  EXPECT_EQ(f.combo->Style(), vcl::csOwnerDrawFixed);
  EXPECT_EQ(f.emptyCombo->Style(), vcl::csOwnerDrawFixed);
  EXPECT_EQ(f.emptyCombo->ItemIndex(), -1);
  EXPECT_EQ(f.list->Columns()->Items(1)->Caption(), Big5("品名"));
  EXPECT_EQ(f.list->Columns()->Items(2)->Caption(), Big5("規格"));
  EXPECT_EQ(f.list->Items()->Item(0)->Caption(), Big5("螺絲"));
  EXPECT_EQ(f.list->Items()->Item(0)->SubItems()->ToVector(),
            std::vector<std::string>{Big5("鋼製")});
  EXPECT_EQ(f.grid->Cells(1, 0), Big5("數量"));
  // The popup menu, which has no parent, is switched to owner drawing as well.
  EXPECT_TRUE(f.menu->OwnerDraw());
  // What takes the form's font after the conversion (a control placed later, a page that copies
  // the form's font when it is first shown) gets the interface's character set too.
  EXPECT_EQ(f.Make<vcl::TLabel>()->Font()->Charset(), vcl::CHINESEBIG5_CHARSET);
  f.label->Font()->Assign(*f.form->Font());
  EXPECT_EQ(f.label->Font()->Charset(), vcl::CHINESEBIG5_CHARSET);
}

TEST(TCodeConverter, ConvertFormForAGbInterfaceOnABig5System) {
  pxq::testing::ScopedCodePage codePage(950);
  // A 936 interface on a 950 system gives mode 4. Controls keep their GB2312 texts and get GB2312
  // fonts, while the form caption becomes Big5.
  Installation installation("936");  // mode 4
  testing::ScopedScreenFonts screenFonts;
  auto converter = MakeConverter();
  SampleForm f(Gb);
  converter->ConvertForm(f.form.get());

  EXPECT_EQ(f.form->Caption(), Big5("採購計劃"));
  EXPECT_EQ(f.label->Caption(), Gb("料号"));
  EXPECT_EQ(f.combo->Items()->Strings(0), Gb("按料号"));
  EXPECT_EQ(f.list->Columns()->Items(0)->Caption(), Gb("料号"));
  EXPECT_EQ(f.label->Font()->Name(), "SimSun");
  EXPECT_EQ(f.label->Font()->Charset(), vcl::GB2312_CHARSET);
  EXPECT_EQ(f.combo->Style(), vcl::csOwnerDrawFixed);
  // Unlike the Big5 interface, here the empty combo box becomes owner-drawn variable while the
  // filled one becomes fixed.
  EXPECT_EQ(f.emptyCombo->Style(), vcl::csOwnerDrawVariable);
  EXPECT_TRUE(f.menu->OwnerDraw());
}

// Interface 936 on a 936 system gives mode 0. The texts, fonts, combo style and menu drawing all
// keep their defaults.
TEST(TCodeConverter, WithoutConversionTheFormIsUnchanged) {
  Installation installation("936");
  testing::ScopedScreenFonts screenFonts;
  auto converter = MakeConverter();
  SampleForm f(Gb);
  converter->ConvertForm(f.form.get());
  EXPECT_EQ(f.label->Caption(), Gb("料号"));
  EXPECT_EQ(f.label->Font()->Name(), vcl::TFont().Name());
  EXPECT_EQ(f.combo->Style(), vcl::csDropDownList);
  EXPECT_FALSE(f.menu->OwnerDraw());
}

// Checks that the panel's own lists reach its parts: the first child hint goes to chkUserChoice's
// hint, and the begin and final words go to lblBegin and lblFinal.
TEST(TCodeConverter, ConvertFormConvertsASelectionPanelAndItsParts) {
  Installation installation("950");
  testing::ScopedScreenFonts screenFonts;
  auto converter = MakeConverter();
  std::unique_ptr<vcl::TForm> form(vcl::CreateForm<vcl::TForm>(nullptr));
  auto* panel = new controls::TSelectPanel(form.get());
  panel->SetParent(form.get());
  vcl::TStringList hints{Gb("起始料号"), Gb("开窗")};
  panel->SetChildHints(&hints);
  vcl::TStringList begin{Gb("从"), Gb("起始")}, final{Gb("到")};
  panel->SetBeginWords(&begin);
  panel->SetFinalWords(&final);
  panel->SetHintWord(Gb("区间选择"));
  panel->SetColumnCaptions({Gb("料号"), Gb("品名")});
  vcl::TListItem* row = panel->Items()->Add();
  row->SetCaption(Gb("螺丝"));
  row->SubItems()->Add(Gb("钢制"));

  converter->ConvertForm(form.get());
  EXPECT_EQ(panel->ChildHints()->ToVector(),
            (std::vector<std::string>{Big5("起始料號"), Big5("開窗")}));
  EXPECT_EQ(panel->chkUserChoice->Hint(), Big5("起始料號"));
  EXPECT_EQ(panel->BeginWords()->ToVector(), (std::vector<std::string>{Big5("從"), Big5("起始")}));
  EXPECT_EQ(panel->lblBegin->Caption(), Big5("從"));
  EXPECT_EQ(panel->lblFinal->Caption(), Big5("到"));
  EXPECT_EQ(panel->HintWord(), Big5("區間選擇"));
  EXPECT_EQ(panel->ColumnCaptions(), (std::vector<std::string>{Big5("料號"), Big5("品名")}));
  EXPECT_EQ(panel->Items()->Item(0)->Caption(), Big5("螺絲"));
  EXPECT_EQ(panel->Items()->Item(0)->SubItems()->Strings(0), Big5("鋼製"));
}

// The GB2312 level-1 characters (3755) that go to Big5 and come back unchanged one by one.
std::vector<std::string> RoundTripCharacters(const TCodeConverter& converter) {
  std::vector<std::string> chars;
  // Rows 16 to 55 give lead bytes 0xB0 to 0xD7, and cells give trail bytes 0xA1 up to 0xFE. Row 55
  // stops at cell 89, so there are 39 × 94 + 89 = 3755 characters.
  for (int row = 16; row <= 55; ++row) {
    for (int cell = 1; cell <= (row == 55 ? 89 : 94); ++cell) {
      std::string gb{static_cast<char>(0xA0 + row), static_cast<char>(0xA0 + cell)};
      // A character is kept only if converting it to Big5 and back gives the same bytes.
      if (converter.Big5ToGb(converter.GbToBig5(gb)) == gb) chars.push_back(gb);
    }
  }
  return chars;
}

TEST(TCodeConverter, FormAndSelectionDataRoundTripThroughBig5) {
  Installation installation("950");
  testing::ScopedScreenFonts screenFonts;
  auto converter = MakeConverter();
  const std::vector<std::string> chars = RoundTripCharacters(*converter);
  // At least 3700 of the 3755 characters are expected to survive the round trip.
  ASSERT_GE(chars.size(), 3700u);

  // Texts of 40 characters each, separated like stored field lists so that no phrases form.
  std::vector<std::string> texts;
  // Groups of 40 characters; the last group takes what is left.
  for (size_t i = 0; i < chars.size(); i += 40) {
    std::string text;
    for (size_t j = i; j < chars.size() && j < i + 40; ++j) text += chars[j] + "\x03";
    texts.push_back(text);
  }
  vcl::TForm* form = vcl::CreateForm<vcl::TForm>(nullptr);
  std::unique_ptr<vcl::TForm> owner(form);
  auto* panel = new controls::TSelectPanel(form);
  auto* combo = new vcl::TComboBox(form);
  panel->SetColumnCaptions({"code"});
  // One row of texts, indexed At(0, i) for i from 0 to the text count minus one.
  VarArray data(0, 0, 0, static_cast<int>(texts.size()) - 1);
  for (size_t i = 0; i < texts.size(); ++i) {
    auto* label = new vcl::TLabel(form);
    label->SetCaption(texts[i]);
    panel->Items()->Add()->SetCaption(texts[i]);
    combo->Items()->Add(texts[i]);
    data.At(0, static_cast<int>(i)) = texts[i];
  }
  // The form and the array go through separate paths: ConvertForm for the controls and
  // ConvertForDisplay for the data.
  converter->ConvertForm(form);
  const Variant shown = converter->ConvertForDisplay(Variant(data));

  size_t labels = 0;
  for (int i = 0; i < form->ComponentCount(); ++i) {
    if (auto* label = dynamic_cast<vcl::TLabel*>(form->Components(i))) {
      // Each caption must differ after the conversion and must come back byte for byte. Labels are
      // counted as they are met, so the i-th label is compared with texts[i].
      EXPECT_NE(label->Caption(), texts[labels]);
      EXPECT_EQ(converter->ConvertFromDisplay(label->Caption()), texts[labels]);
      ++labels;
    }
  }
  ASSERT_EQ(labels, texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    const int n = static_cast<int>(i);
    EXPECT_EQ(converter->ConvertFromDisplay(panel->Items()->Item(n)->Caption()), texts[i]);
    EXPECT_EQ(converter->ConvertFromDisplay(combo->Items()->Strings(n)), texts[i]);
  }
  // The whole array must convert back to the original data.
  EXPECT_EQ(converter->ConvertFromDisplay(shown), Variant(data));
}

TEST(TCodeConverter, ShowMessageDialog) {
  vcl::testing::HeadlessApp app;
  Installation installation("936");
  std::unique_ptr<vcl::TForm> form(vcl::CreateForm<vcl::TForm>(nullptr));
  form->SetCaption("Plan");
  form->SetWindowState(vcl::wsMinimized);
  // The form becomes the converter's owner, so the unique_ptr gives it up. Components(0) then
  // finds it as the form's only component.
  auto converter = MakeConverter(form.get());
  converter.release();  // owned by the form

  auto* owned = static_cast<TCodeConverter*>(form->Components(0));
  // An empty text returns mrNone and shows no box.
  EXPECT_EQ(owned->ShowMessageDialog("", vcl::mtError, {vcl::mbOK}), vcl::mrNone);
  EXPECT_TRUE(app->Boxes().empty());

  // The headless app answers the next box with mrNo.
  app->AnswerNext(vcl::mrNo);
  EXPECT_EQ(owned->ShowMessageDialog("Delete?", vcl::mtConfirmation, {vcl::mbYes, vcl::mbNo}),
            vcl::mrNo);
  ASSERT_EQ(app->Boxes().size(), 1u);
  const vcl::TMessageBoxRequest& box = app->Boxes()[0].Request;
  EXPECT_EQ(box.Text, "Delete?      ");  // blanks after the text on a 936 interface
  EXPECT_EQ(box.Caption, "Plan");
  EXPECT_EQ(box.FontName, "SimSun");
  EXPECT_EQ(box.FontCharset, vcl::GB2312_CHARSET);
  EXPECT_EQ(box.Type, vcl::mtConfirmation);
  EXPECT_EQ(box.Buttons, (vcl::TMsgDlgButtons{vcl::mbYes, vcl::mbNo}));
  // The owning form was minimized before the dialog and is expected to be back in the normal state
  // after it.
  EXPECT_EQ(form->WindowState(), vcl::wsNormal);

  pxq::testing::ScopedCodePage codePage(950);
  Installation big5("950");
  auto unowned = MakeConverter();
  // Without an owner the caption is empty. On a 950 interface the text gets no trailing blanks,
  // and the box uses the Big5 character set.
  unowned->ShowMessageDialog("x", vcl::mtInformation, {vcl::mbOK});
  EXPECT_EQ(app->Boxes().back().Request.Text, "x");
  EXPECT_EQ(app->Boxes().back().Request.Caption, "");
  EXPECT_EQ(app->Boxes().back().Request.FontCharset, vcl::CHINESEBIG5_CHARSET);
}

}  // namespace
}  // namespace pxq::i18n
