/*
 * Converts texts between the Big5 and GB code pages for the interface and the database, and
 * restyles forms to suit. The constructor reads the code pages and the two convert modes through
 * TCorvaneIniC and loads a translator only when either mode is nonzero; without a translator every
 * conversion returns its input. Database values are first turned into bytes in the database code
 * page and then converted with the database mode, while texts going back use the reversed mode.
 * ConvertForm sets fonts and converts the published texts of each component the form owns, then
 * kind-specific contents such as list views, grids and select panels. ShowMessageDialog builds a
 * message box in the interface font.
 */
#include "lib/i18n/code_converter.h"

#include <exception>

#include "lib/config/corvane_ini.h"
#include "lib/i18n/component_kinds.h"
#include "lib/util/strings.h"
#include "lib/util/variant_text.h"
#include "platform/os/codepage.h"
#include "platform/vcl/align_grid.h"
#include "platform/vcl/font.h"
#include "platform/vcl/form.h"
#include "platform/vcl/grids.h"
#include "platform/vcl/listview.h"
#include "platform/vcl/menus.h"

namespace pxq::i18n {
namespace {

// One font name serves both character sets; ApplyFont switches only the charset between the GB and
// Big5 modes.
constexpr char kFontName[] = "SimSun";

// The type name of an enumeration property, or empty.
std::string EnumType(vcl::TObject* object, std::string_view name) {
  // Gives empty when the object publishes no such property or the property is not an enumeration,
  // so callers just compare against a type name.
  const vcl::TPropInfo* prop = vcl::GetPropInfo(object, name);
  return prop && prop->Kind == vcl::TTypeKind::Enumeration ? prop->Type() : std::string();
}

// The selected item of a combo box, kept across a change that may lose it.
class KeepItemIndex {
 public:
  // Only combo boxes are tracked; for any other component c_ is null and index_ is -1, so the
  // destructor does nothing.
  explicit KeepItemIndex(vcl::TComponent* c)
      : c_(IsComboBox(c) ? c : nullptr), index_(c_ ? vcl::GetOrdPropByName(c_, "ItemIndex") : -1) {}
  ~KeepItemIndex() {
    // Restores the saved index only if an item was selected and the index has changed; for
    // example, a saved 1 that reads -1 after the list was rewritten is set back to 1.
    if (c_ && index_ >= 0 && vcl::GetOrdPropByName(c_, "ItemIndex") != index_) {
      vcl::SetOrdPropByName(c_, "ItemIndex", index_);
    }
  }
  KeepItemIndex(const KeepItemIndex&) = delete;
  KeepItemIndex& operator=(const KeepItemIndex&) = delete;

 private:
  vcl::TComponent* c_;
  int64_t index_;
};

}  // namespace

PXQ_REGISTER_CLASS(TCodeConverter, vcl::TComponent)

void TCodeConverter::DefineClass(vcl::TClassBuilder<TCodeConverter>& c) {
  c.Enum("DesignType", &TCodeConverter::DesignType, &TCodeConverter::SetDesignType);
}

TCodeConverter::TCodeConverter(vcl::TComponent* owner)
    : TCodeConverter(owner, kTranslatorLibrary) {}

TCodeConverter::TCodeConverter(vcl::TComponent* owner, std::string_view translatorLibrary)
    : vcl::TComponent(owner) {
  // The settings are read once, at construction; later changes to the file do not reach this
  // object.
  config::TCorvaneIniC ini;
  systemCodePage_ = ini.SystemCodePage;
  uiCodePage_ = ini.UICodePage;
  dbCodePage_ = ini.DBCodePage;
  uiConvertMode_ = ini.UIConvertMode;
  dbConvertMode_ = ini.DBConvertMode;
  // The database's texts are converted in either mode, so a database in the other code page
  // needs the translator even when the interface does not.
  if (uiConvertMode_ != 0 || dbConvertMode_ != 0)
    translator_ = std::make_unique<TTranslator>(translatorLibrary);
}

TCodeConverter::~TCodeConverter() = default;

// Swaps each direction for its opposite; any other mode, including 0, gives 0, which ConvertText
// treats as no conversion.
int TCodeConverter::ReverseMode(int mode) {
  if (mode == kBig5ToGb) return kGbToBig5;
  if (mode == kGbToBig5) return kBig5ToGb;
  return 0;
}

std::string TCodeConverter::Big5ToGb(std::string_view text) const {
  // Without a translator, or for empty text, the input comes back unchanged, so callers need not
  // check for a translator.
  if (!translator_ || text.empty()) return std::string(text);
  return translator_->Big5ToGb(text);
}

std::string TCodeConverter::GbToBig5(std::string_view text) const {
  if (!translator_ || text.empty()) return std::string(text);
  return translator_->GbToBig5(text);
}

// Any code other than the two directions leaves the text as it is.
std::string TCodeConverter::Convert(int code, std::string_view text) const {
  if (code == kBig5ToGb) return Big5ToGb(text);
  if (code == kGbToBig5) return GbToBig5(text);
  return std::string(text);
}

Variant TCodeConverter::ConvertText(int code, const Variant& value) const {
  // The value is returned unchanged for a non-direction code, a missing translator or a blank
  // value; a scalar goes through its ANSI text, so the result is a string Variant.
  if ((code != kBig5ToGb && code != kGbToBig5) || !translator_ || value.IsBlank()) return value;
  if (!value.IsArray()) return Variant(Convert(code, value.ToAnsi()));
  // One or two dimensions alike: every element by these rules (nulls stay null).
  Variant result = value;
  // Elements are replaced in result one by one, each through the same rules recursively.
  for (Variant& element : result.Array().Elements()) element = ConvertText(code, element);
  return result;
}

Variant TCodeConverter::ConvertForDisplay(const Variant& value) const {
  return ConvertText(uiConvertMode_, value);
}

Variant TCodeConverter::ConvertFromDisplay(const Variant& value) const {
  try {
    // If the conversion throws, the unconverted value is returned instead of the exception
    // reaching the caller.
    return ConvertText(ReverseMode(uiConvertMode_), value);
  } catch (const std::exception&) {
    return value;
  }
}

// dbCodePage_ is parsed as a number, with 936 as the default.
int TCodeConverter::DatabaseCodePage() const { return util::StrToIntDef(dbCodePage_, 936); }

Variant TCodeConverter::DatabaseBytes(const Variant& value) const {
  // Wide strings become bytes in the database code page and arrays are encoded element by element;
  // any other value passes through unchanged.
  if (value.IsWide()) return Variant(util::WideToAnsi(value.Wide(), DatabaseCodePage()));
  return value.IsArray() ? util::VariantWideToAnsi(value, DatabaseCodePage()) : value;
}

Variant TCodeConverter::ConvertFromDatabase(const Variant& value) const {
  // Encoding comes before conversion, so, for example, a wide value from a database with code page
  // "950" is encoded as 950 bytes and only then converted with the database mode.
  return ConvertText(dbConvertMode_, DatabaseBytes(value));
}

Variant TCodeConverter::WideSystemTextForDisplay(const Variant& value) const {
  if (!value.IsWide()) return value;
  // Wide text is first encoded in the system text code page and then converted with the interface
  // mode; values that are not wide are returned unchanged.
  return ConvertForDisplay(Variant(util::WideToAnsi(value.Wide(), os::kSystemTextCodePage)));
}

std::string TCodeConverter::DatabaseToSystemText(const Variant& value) const {
  const Variant bytes = DatabaseBytes(value);
  // Arrays and blanks give an empty string; text from a database with code page "950" is turned
  // into GB, and any other is returned as bytes.
  const std::string text = bytes.IsBlank() || bytes.IsArray() ? std::string() : bytes.ToAnsi();
  return dbCodePage_ == "950" ? Big5ToGb(text) : text;
}

Variant TCodeConverter::ConvertToDatabase(const Variant& value) const {
  try {
    return ConvertText(ReverseMode(dbConvertMode_), value);
  } catch (const std::exception&) {
    return value;
  }
}

// Modes 0, 1 and 4 select GB2312 and modes 2 and 3 select Big5, both with the same font name;
// other values and a null font leave things untouched.
void TCodeConverter::ApplyFont(int mode, vcl::TFont* font) {
  if (!font) return;
  switch (mode) {
    case 0:
    case 1:
    case 4:
      font->SetName(kFontName);
      font->SetCharset(vcl::GB2312_CHARSET);
      break;
    case 2:
    case 3:
      font->SetName(kFontName);
      font->SetCharset(vcl::CHINESEBIG5_CHARSET);
      break;
    default:
      break;
  }
}

void TCodeConverter::ConvertStrProp(vcl::TObject* object, std::string_view name, int code) const {
  const vcl::TPropInfo* prop = vcl::GetPropInfo(object, name);
  // Only properties that are strings with both a getter and a setter are touched; a missing
  // property or any other kind is skipped.
  if (!prop || prop->Kind != vcl::TTypeKind::String || !prop->GetStr || !prop->SetStr) return;
  const std::string text = prop->GetStr(*object);
  // Empty text is not written back.
  if (!text.empty()) prop->SetStr(*object, Convert(code, text));
}

void TCodeConverter::ConvertStrings(vcl::TComponent* component, std::string_view name,
                                    int code) const {
  vcl::TStrings* list = vcl::GetStringsPropByName(component, name);
  if (!list || list->Count() == 0) return;
  // Rewriting the list can lose a combo box's selection; keep puts it back when this function
  // returns, after SetText.
  KeepItemIndex keep(component);
  // The whole list is converted as one block of text and written back in a single call.
  list->SetText(Convert(code, list->Text()));
}

void TCodeConverter::ConvertForm(vcl::TCustomForm* form) const {
  if (!form || !translator_ || uiConvertMode_ == 0) return;
  const int mode = uiConvertMode_;
  // On a system with code page "950" the caption is converted GB to Big5, whichever the interface
  // mode.
  if (systemCodePage_ == "950") form->SetCaption(GbToBig5(form->Caption()));
  ConvertStrProp(form, "Hint", mode);
  ConvertStrProp(form, "ButtonHint", mode);
  vcl::TScreen& screen = vcl::Screen();
  // The screen's shared fonts follow the mode, so icons, hints and menus across the application
  // change, not just this form's.
  for (vcl::TFont* font : {screen.IconFont(), screen.HintFont(), screen.MenuFont()}) {
    ApplyFont(mode, font);
  }
  // Hints take the new font once their display is switched off and back on.
  const bool showHint = vcl::Application().ShowHint();
  vcl::Application().SetShowHint(false);
  vcl::Application().SetShowHint(showHint);
  if (mode == 0) return;
  // The form's own font too: controls that take the parent's font, and pages that copy the
  // form's font later (a page laid out when first shown), must get the interface's character
  // set, not the system's.
  ApplyFont(mode, form->Font());
  // Only components owned by the form are visited, each through ConvertComponent.
  for (int i = 0; i < form->ComponentCount(); ++i) ConvertComponent(form->Components(i));
}

// Fonts, texts, lists, styles and status panels that the component publishes.
void TCodeConverter::ConvertComponent(vcl::TComponent* c) const {
  const int mode = uiConvertMode_;
  // Font and TitleFont are read by name; a component without them gives null, which ApplyFont
  // ignores.
  ApplyFont(mode, dynamic_cast<vcl::TFont*>(vcl::GetClassPropByName(c, "Font", "TFont")));
  ApplyFont(mode, dynamic_cast<vcl::TFont*>(vcl::GetClassPropByName(c, "TitleFont", "TFont")));
  for (const char* name : {"Caption", "Hint", "ButtonHint"}) ConvertStrProp(c, name, mode);
  ConvertStrings(c, "Items", mode);
  ConvertStrings(c, "Lines", mode);

  // A drop-down combo becomes owner-draw variable and a drop-down list owner-draw fixed, keeping
  // the selection across the change; a standard list box becomes owner-draw fixed.
  const std::string style = EnumType(c, "Style");
  if (style == "TComboBoxStyle") {
    KeepItemIndex keep(c);
    const std::string value = vcl::GetPropText(c, "Style");
    if (value == "csDropDown") vcl::SetPropText(c, "Style", "csOwnerDrawVariable");
    if (value == "csDropDownList") vcl::SetPropText(c, "Style", "csOwnerDrawFixed");
  } else if (style == "TListBoxStyle" && vcl::GetPropText(c, "Style") == "lbStandard") {
    vcl::SetPropText(c, "Style", "lbOwnerDrawFixed");
  }
  // Status bar panels form a collection, and each item's Text is converted like any string
  // property.
  if (const vcl::TPropInfo* prop = vcl::GetPropInfo(c, "Panels");
      prop && prop->Type() == "TStatusPanels" && prop->GetObject) {
    if (auto* panels = dynamic_cast<vcl::TCollection*>(prop->GetObject(*c))) {
      for (int i = 0; i < panels->Count(); ++i) ConvertStrProp(panels->Items(i), "Text", mode);
    }
  }

  ConvertByKind(c);
}

// What a kind of control holds beyond its published texts: converted with the interface mode
// when it is a direction; only menus change for the other modes.
void TCodeConverter::ConvertByKind(vcl::TComponent* c) const {
  const int mode = uiConvertMode_;
  // Menus become owner-drawn before the mode check, so in the non-direction modes they are the
  // only kind-specific change.
  if (auto* menu = dynamic_cast<vcl::TMenu*>(c)) menu->SetOwnerDraw(true);
  // d is the mode when it is a direction and 0 otherwise; for example, mode 4 gives 0 and the
  // function returns here.
  const int d = mode == kBig5ToGb || mode == kGbToBig5 ? mode : 0;
  if (d == 0) return;

  if (auto* list = dynamic_cast<vcl::TListView*>(c)) {
    ConvertListView(list, d);
  } else if (c->InheritsFrom("TSelectPanel")) {
    // Its parts follow: the hints go to the editors and buttons, the words to the labels.
    if (vcl::TStrings* hints = vcl::GetStringsPropByName(c, "ChildHints")) {
      for (int i = 0; i < hints->Count(); ++i) hints->Put(i, Convert(d, hints->Strings(i)));
    }
    for (const char* name : {"BeginWords", "FinalWords"}) {
      if (vcl::TStrings* words = vcl::GetStringsPropByName(c, name)) {
        // The converted words are collected in a new list and assigned through the property as a
        // whole, rather than changed in place.
        vcl::TStringList converted;
        for (int i = 0; i < words->Count(); ++i) converted.Add(Convert(d, words->Strings(i)));
        vcl::TrySetObjectProp(c, name, &converted);
      }
    }
    ConvertStrProp(c, "HintWord", d);
    // The panel's own list view is found by the owned component name ListBox and converted like
    // any list view.
    if (auto* list = dynamic_cast<vcl::TListView*>(c->FindComponent("ListBox"))) {
      ConvertListView(list, d);
    }
  } else if (c->InheritsFrom("TCustomTabSet") || c->InheritsFrom("TTabSet")) {
    if (vcl::TStrings* tabs = vcl::GetStringsPropByName(c, "Tabs"); tabs && tabs->Count() > 0) {
      // The tab index is read before the tabs are rewritten and set back afterwards, so the same
      // tab stays selected.
      const int64_t selected = vcl::GetOrdPropByName(c, "TabIndex");
      tabs->SetText(Convert(d, tabs->Text()));
      vcl::SetOrdPropByName(c, "TabIndex", selected);
    }
  } else if (IsComboBox(c)) {
    // Any combo box that is not csSimple becomes owner-draw fixed, and a combo with no selection
    // gets index 0.
    if (vcl::GetPropText(c, "Style") != "csSimple") {
      vcl::SetPropText(c, "Style", "csOwnerDrawFixed");
    }
    if (vcl::GetOrdPropByName(c, "ItemIndex") < 0) vcl::SetOrdPropByName(c, "ItemIndex", 0);
  } else if (c->InheritsFrom("TCustomDBNavigator") || c->InheritsFrom("TDBNavigator")) {
    if (vcl::TStrings* hints = vcl::GetStringsPropByName(c, "Hints")) {
      for (int i = 0; i < hints->Count(); ++i) hints->Put(i, Convert(d, hints->Strings(i)));
    }
  } else if (c->InheritsFrom("TCustomTreeView") || c->InheritsFrom("TTreeView")) {
    auto* nodes =
        dynamic_cast<vcl::TPersistent*>(vcl::GetClassPropByName(c, "Items", "TPersistent"));
    // Nodes are walked by index until IndexedItem returns null; a tree view without an Items
    // object skips the loop.
    for (int i = 0; nodes; ++i) {
      vcl::TPersistent* node = nodes->IndexedItem(i);
      if (!node) break;
      ConvertStrProp(node, "Text", d);
    }
  } else if (auto* grid = dynamic_cast<vcl::TStringAlignGrid*>(c)) {
    // Cells and cell hints, column hints and pick lists; its column fonts like any font.
    for (int row = 0; row < grid->RowCount(); ++row) {
      for (int col = 0; col < grid->ColCount(); ++col) {
        const std::string text = grid->Cells(col, row);
        // Empty cells are skipped; the others are converted and written back.
        if (!text.empty()) grid->SetCells(col, row, Convert(d, text));
      }
    }
    grid->ForEachCellHint([&](int, int, std::string& hint) { hint = Convert(d, hint); });
    for (int col = 0; col < grid->ColCount(); ++col) {
      if (const std::string hint = grid->ColHint(col); !hint.empty()) {
        grid->SetColHint(col, Convert(d, hint));
      }
    }
    grid->ForEachPickList([&](int, vcl::TStrings& list) { list.SetText(Convert(d, list.Text())); });
    // Column fonts take the interface mode itself, not d, because ApplyFont picks a charset for
    // every mode from 0 to 4.
    grid->ForEachColFont([&](int, vcl::TFont& font) { ApplyFont(uiConvertMode_, &font); });
  } else if (auto* grid = dynamic_cast<vcl::TStringGrid*>(c)) {
    // A plain string grid has only its cell texts converted.
    for (int row = 0; row < grid->RowCount(); ++row) {
      for (int col = 0; col < grid->ColCount(); ++col) {
        const std::string text = grid->Cells(col, row);
        if (!text.empty()) grid->SetCells(col, row, Convert(d, text));
      }
    }
  }
}

void TCodeConverter::ConvertListView(vcl::TListView* list, int code) const {
  vcl::TListItems* rows = list->Items();
  // Column 0 converts the item captions and column n converts sub-item n-1; for example, with
  // three columns a row holding one sub-item has its caption and that sub-item converted, and
  // nothing more.
  for (int col = 0; col < list->Columns()->Count(); ++col) {
    vcl::TListColumn* column = list->Columns()->Items(col);
    column->SetCaption(Convert(code, column->Caption()));
    for (int r = 0; r < rows->Count(); ++r) {
      vcl::TListItem* row = rows->Item(r);
      if (col == 0) {
        row->SetCaption(Convert(code, row->Caption()));
      } else if (col - 1 < row->SubItems()->Count()) {
        row->SubItems()->Put(col - 1, Convert(code, row->SubItems()->Strings(col - 1)));
      }
    }
  }
}

vcl::TModalResult TCodeConverter::ShowMessageDialog(std::string_view text, vcl::TMsgDlgType type,
                                                    vcl::TMsgDlgButtons buttons) const {
  // Empty text shows no box and returns mrNone.
  if (text.empty()) return vcl::mrNone;
  vcl::TMessageBoxRequest request;
  request.Text = std::string(text);
  // Padding that keeps the last double-byte characters clear of the dialog's edge.
  if (uiCodePage_ == "936" || systemCodePage_ == "936") request.Text += "      ";
  request.Type = type;
  request.Buttons = buttons;
  vcl::TFont font;
  // A temporary font set for the interface mode supplies the font name and charset of the request.
  ApplyFont(uiConvertMode_, &font);
  request.FontName = font.Name();
  request.FontCharset = font.Charset();
  if (auto* form = dynamic_cast<vcl::TCustomForm*>(Owner())) {
    // A minimized owner form is restored first, and its caption titles the box; an owner that is
    // not a form leaves the caption unset.
    if (form->WindowState() == vcl::wsMinimized) form->SetWindowState(vcl::wsNormal);
    request.Caption = form->Caption();
  }
  return vcl::Application().Backend().ShowMessageBox(request);
}

}  // namespace pxq::i18n
