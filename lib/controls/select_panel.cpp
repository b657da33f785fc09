/*
 * A group box for entering a condition in one of two ways: as a range in begin and end edits with
 * lookup buttons, or as a list of chosen rows in a list view. The style, and the mode check box in
 * the user-choice style, pick the way. Changes to style, size, font, words or buttons all go
 * through Arrange, which measures the parts, asks LayOutSelectPanel for their rectangles and
 * places them. ConditionValue packs the active way's content into a variant array. On exit
 * OrderRange swaps begin and end when they are out of order for the value type, using
 * ParseDateText for dates.
 */
#include "lib/controls/select_panel.h"

#include <algorithm>

#include "lib/controls/lookup.h"
#include "lib/controls/text_extent.h"
#include "lib/util/strings.h"
#include "platform/os/codepage.h"
#include "platform/os/profile.h"
#include "platform/os/text.h"
#include "platform/vcl/form.h"

namespace pxq::controls {

namespace {

// The integer value of a text, 0 when it is not one.
int IntOf(std::string_view text) {
  int32_t v = 0;
  return os::ParseInt32(text, v) ? v : 0;
}

// Entry i of a word list, else its last entry, else empty.
std::string WordAt(const vcl::TStrings& words, int i) {
  if (words.Count() == 0) return {};
  // With two words, any index of 1 or more gives the second word.
  return words.Strings(std::min(i, words.Count() - 1));
}

// A number text of the float range rewritten as whole part "." fraction digits.
std::string FloatRangeText(std::string_view text) {
  // Examples: " 12.50 " gives "12.50", "3." gives "3.0", "7.x" gives "7.0", "-.5" gives "-0.5" and
  // "abc" gives "0.0".
  const std::string t = os::Trim(text);
  const size_t dot = t.find('.');
  std::string whole = dot == std::string::npos ? t : os::Trim(t.substr(0, dot));
  std::string fraction = dot == std::string::npos ? std::string() : os::Trim(t.substr(dot + 1));
  const bool negative = !whole.empty() && whole[0] == '-';
  const int w = IntOf(whole);
  bool digits = !fraction.empty();
  for (char c : fraction) digits = digits && c >= '0' && c <= '9';
  // Parsing "-0" or "-" yields 0 and loses the sign, so the sign is put back by hand.
  std::string result = negative && w == 0 ? "-0" : std::to_string(w);
  return result + "." + (digits ? fraction : "0");
}

}  // namespace

util::DateDays ParseDateText(std::string_view text, std::string_view sign, TDateType type,
                             std::string_view blankText) {
  std::string t = os::Trim(text);
  // An empty text, the mask's blank text, or an empty sign all mean no date, 0.
  if (t.empty() || t == os::Trim(blankText) || sign.empty()) return 0;
  int signs = 0;
  // Counts occurrences of the sign that do not overlap; one sign means the day is missing, two
  // mean a full date.
  for (size_t p = t.find(sign); p != std::string::npos; p = t.find(sign, p + sign.size())) ++signs;
  if (signs < 1 || signs > 2) return 0;
  const std::string s(sign);
  if (signs == 1) {
    switch (type) {
      case dt_YYYYMMDD:
      case dt_YYMMDD:
      case dt_YYYMMDD:
        // A year-first text "Y/M" (sign "/") becomes "Y/M/01", giving the missing day the value 1.
        t += s + "01";
        break;
      case dt_MMDDYYYY:
        // The first two characters are taken as the month: "MM/YYYY" becomes "MM/01/YYYY". A
        // one-digit month does not fit this split.
        t = t.substr(0, std::min<size_t>(2, t.size())) + s + "01" +
            (t.size() > 2 ? t.substr(2) : std::string());
        break;
      case dt_DDMMYYYY:
        // A day-first text "MM/YYYY" becomes "01/MM/YYYY".
        t = "01" + s + t;
        break;
      case dt_NoneCare:
        break;
    }
  }
  std::vector<int64_t> parts;
  size_t start = 0;
  for (;;) {
    const size_t p = t.find(s, start);
    // Each piece is trimmed; an empty or non-numeric piece makes the whole text 0.
    const std::string piece = os::Trim(t.substr(start, p == std::string::npos ? p : p - start));
    int32_t v = 0;
    if (!os::ParseInt32(piece, v)) return 0;
    parts.push_back(v);
    if (p == std::string::npos) break;
    start = p + s.size();
  }
  if (parts.size() != 3) return 0;
  int64_t y = 0, m = 0, d = 0;
  switch (type) {
    case dt_YYYYMMDD:
      y = parts[0], m = parts[1], d = parts[2];
      break;
    case dt_MMDDYYYY:
      y = parts[2], m = parts[0], d = parts[1];
      break;
    case dt_DDMMYYYY:
      y = parts[2], m = parts[1], d = parts[0];
      break;
    case dt_YYMMDD:
    case dt_YYYMMDD:
      // The year part is offset by 1911, so a year part of 100 becomes 2011.
      y = parts[0] + 1911, m = parts[1], d = parts[2];
      break;
    default:
      return 0;
  }
  // Only this coarse range check happens here; a day up to 31 passes for every month.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return 0;
  return util::EncodeDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
}

// --- TKipMaskEdit ----------------------------------------------------------------------------

PXQ_REGISTER_CLASS(TKipMaskEdit, vcl::TMaskEdit)
void TKipMaskEdit::DefineClass(vcl::TClassBuilder<TKipMaskEdit>&) {}

void TKipMaskEdit::Change() {
  // While NoChangeEvent is set, text changes made by code raise no OnChange.
  if (!NoChangeEvent) vcl::TMaskEdit::Change();
}

// --- TSelectPanel ----------------------------------------------------------------------------

namespace {

// A string-list property whose writes go through the panel's setter.
template <class Get, class Set>
void WordsProperty(vcl::TClassBuilder<TSelectPanel>& c, std::string_view name, Get get, Set set) {
  vcl::TPropInfo& p = c.Add(name, vcl::TTypeKind::StringList, "TStrings");
  p.ObjectClass = &vcl::TStrings::StaticClass;
  p.GetObject = [get](const vcl::TObject& o) -> vcl::TObject* {
    return std::invoke(get, static_cast<const TSelectPanel&>(o));
  };
  p.SetObject = [set](vcl::TObject& o, vcl::TObject* v) {
    // Writing anything that is not a string list is refused by returning false.
    auto* source = dynamic_cast<vcl::TStrings*>(v);
    if (!source) return false;
    std::invoke(set, static_cast<TSelectPanel&>(o), source);
    return true;
  };
}

}  // namespace

PXQ_REGISTER_CLASS(TSelectPanel, vcl::TGroupBox)
void TSelectPanel::DefineClass(vcl::TClassBuilder<TSelectPanel>& c) {
  // These entries are the streamed properties; each one reads and writes through the panel's
  // getter and setter.
  c.Enum("Style", &TSelectPanel::Style, &TSelectPanel::SetStyle);
  c.Bool("UserChoice", &TSelectPanel::UserChoice, &TSelectPanel::SetUserChoice);
  c.Enum("ValueType", &TSelectPanel::ValueType, &TSelectPanel::SetValueType);
  c.Enum("DateType", &TSelectPanel::DateType, &TSelectPanel::SetDateType);
  c.Str("DateSign", &TSelectPanel::DateSign, &TSelectPanel::SetDateSign);
  c.Bool("AutoChangeDateSite", &TSelectPanel::AutoChangeDateSite,
         &TSelectPanel::SetAutoChangeDateSite);
  c.Str("EditMask", &TSelectPanel::EditMask, &TSelectPanel::SetEditMask);
  c.Bool("UseDiscard", &TSelectPanel::UseDiscard, &TSelectPanel::SetUseDiscard);
  c.Str("Discard", &TSelectPanel::Discard, &TSelectPanel::SetDiscard);
  WordsProperty(c, "BeginWords", &TSelectPanel::BeginWords, &TSelectPanel::SetBeginWords);
  WordsProperty(c, "FinalWords", &TSelectPanel::FinalWords, &TSelectPanel::SetFinalWords);
  c.Str("HintWord", &TSelectPanel::HintWord, &TSelectPanel::SetHintWord);
  WordsProperty(c, "ChildHints", &TSelectPanel::ChildHints, &TSelectPanel::SetChildHints);
  c.Bool("CanOpenWin", &TSelectPanel::CanOpenWin, &TSelectPanel::SetCanOpenWin);
  c.Int("GlyphIndex", &TSelectPanel::GlyphIndex, &TSelectPanel::SetGlyphIndex);
  c.Bool("UseVertical", &TSelectPanel::UseVertical, &TSelectPanel::SetUseVertical);
  c.Int("OtherWidth", &TSelectPanel::OtherWidth, &TSelectPanel::SetOtherWidth);
  c.Int("OtherHeight", &TSelectPanel::OtherHeight, &TSelectPanel::SetOtherHeight);
  c.Enum("CheckDuplicate", &TSelectPanel::CheckDuplicate, &TSelectPanel::SetCheckDuplicate);
  c.Bool("SortListBox", &TSelectPanel::SortListBox, &TSelectPanel::SetSortListBox);
  {
    // Items has a getter only: the list is changed through the object it returns.
    vcl::TPropInfo& p = c.Add("Items", vcl::TTypeKind::Class, "TListItems");
    p.ObjectClass = &vcl::TListItems::StaticClass;
    p.GetObject = [](const vcl::TObject& o) -> vcl::TObject* {
      return static_cast<const TSelectPanel&>(o).Items();
    };
  }
  {
    vcl::TPropInfo& p = c.Add("Columns", vcl::TTypeKind::Class, "TListColumns");
    p.ObjectClass = &vcl::TListColumns::StaticClass;
    p.GetObject = [](const vcl::TObject& o) -> vcl::TObject* {
      return static_cast<const TSelectPanel&>(o).Columns();
    };
  }
  {
    // Read: the captions as a list; changing that list (or writing one) replaces the columns.
    vcl::TPropInfo& p = c.Add("ColumnCaptions", vcl::TTypeKind::StringList, "TStrings");
    p.ObjectClass = &vcl::TStrings::StaticClass;
    p.GetObject = [](const vcl::TObject& o) -> vcl::TObject* {
      return static_cast<const TSelectPanel&>(o).ColumnCaptionList();
    };
    p.SetObject = [](vcl::TObject& o, vcl::TObject* v) {
      auto* source = dynamic_cast<vcl::TStrings*>(v);
      if (!source) return false;
      static_cast<TSelectPanel&>(o).SetColumnCaptions(source->ToVector());
      return true;
    };
  }
  c.Bool("ShowColumnHeader", &TSelectPanel::ShowColumnHeader, &TSelectPanel::SetShowColumnHeader);
  c.Bool("HideSelection", &TSelectPanel::HideSelection, &TSelectPanel::SetHideSelection);
  c.Bool("ColumnsAutoSize", &TSelectPanel::ColumnsAutoSize, &TSelectPanel::SetColumnsAutoSize);
  c.Event("OnOpenWinClick", &TSelectPanel::OnOpenWinClick, "TOpenWinEvent");
  c.Event("OnClearClick", &TSelectPanel::OnClearClick);
  c.Event("OnDeleteClick", &TSelectPanel::OnDeleteClick, "TDeleteClickEvent");
  c.Event("OnTypeClick", &TSelectPanel::OnTypeClick);
  c.Event("OnStyleChanging", &TSelectPanel::OnStyleChanging, "TStyleChangingEvent");
  c.Event("OnStyleChange", &TSelectPanel::OnStyleChange, "TStyleChangeEvent");
  c.Event("OnItemSelect", &TSelectPanel::OnItemSelect, "TItemSelectEvent");
  c.Event("OnItemChange", &TSelectPanel::OnItemChange, "TLVChangeEvent");
  c.Event("OnItemChanging", &TSelectPanel::OnItemChanging, "TItemChangingEvent");
}

TSelectPanel::TSelectPanel(vcl::TComponent* owner)
    : vcl::TGroupBox(owner),
      beginWords_(std::make_unique<vcl::TStringList>()),
      finalWords_(std::make_unique<vcl::TStringList>()),
      childHints_(std::make_unique<vcl::TStringList>()),
      columnCaptions_(std::make_unique<vcl::TStringList>()) {
  arranging_ = true;  // no layout until every part exists
  // Default size of a new panel, 353 wide and 45 high.
  SetBounds(Left(), Top(), 353, 45);
  CreateParts();
  const std::string begin = os::SystemText("起");
  const std::string final = os::SystemText("止");
  // Begin and end words each get two entries; Arrange picks which one a label shows through
  // RangeWordIndex.
  for (int i = 0; i < 2; ++i) {
    beginWords_->Add(begin);
    finalWords_->Add(final);
  }
  // The nine hints follow the order of the nine parts in HintsChanged.
  for (const char* hint : {"用户自定输入方式", "区间选择-起始信息", "区间选择-起始信息开窗",
                           "区间选择-截止信息", "区间选择-截止信息开窗", "多选-己选择的信息",
                           "多选-信息开窗", "多选-删除一笔信息", "多选-删除己选信息"}) {
    childHints_->Add(os::SystemText(hint));
  }
  // The handlers are hooked only after the lists are filled, so the fills above call none of them.
  beginWords_->OnChange = vcl::Bind<&TSelectPanel::WordsChanged>(this);
  finalWords_->OnChange = vcl::Bind<&TSelectPanel::WordsChanged>(this);
  childHints_->OnChange = vcl::Bind<&TSelectPanel::HintsChanged>(this);
  // refreshingCaptions_ is set while ColumnCaptionList refills this list on a read, so a read does
  // not rebuild the columns.
  columnCaptions_->OnChange = [this](vcl::TObject*) {
    if (!refreshingCaptions_) SetColumnCaptions(columnCaptions_->ToVector());
  };
  // The hints were added before the hook existed, so they are applied to the parts by hand once.
  HintsChanged(this);
  SetHintWord(os::SystemText("区间选择"));
  arranging_ = false;
  // Visibility is applied first, then the single layout now that arranging_ is clear.
  ApplyVisibility(style_);
  Arrange();
}

TSelectPanel::~TSelectPanel() {
  // Detaches the handlers before the lists are destroyed with the panel's members.
  beginWords_->OnChange = nullptr;
  finalWords_->OnChange = nullptr;
  childHints_->OnChange = nullptr;
  columnCaptions_->OnChange = nullptr;
}

void TSelectPanel::CreateParts() {
  // In the designer the mode box starts checked, and userChoice_ mirrors it.
  const bool designing = Owner() && Owner()->ComponentState().Contains(vcl::csDesigning);
  auto named = [](auto* c, const char* name) {
    c->SetName(name);
    return c;
  };
  chkUserChoice = named(new TKipCheckBox(this), "chkUserChoice");
  chkUserChoice->SetParent(this);
  chkUserChoice->SetChecked(designing);
  userChoice_ = designing;
  chkUserChoice->OnClick = vcl::Bind<&TSelectPanel::ModeBoxClick>(this);

  auto innerPanel = [this, &named](const char* name) {
    vcl::TPanel* p = named(new vcl::TPanel(this), name);
    p->SetParent(this);
    p->SetBevelInner(vcl::bvNone);
    p->SetBevelOuter(vcl::bvNone);
    p->SetCaption(" ");
    return p;
  };
  auto lookupButton = [this, &named](const char* name, vcl::TWinControl* parent) {
    TF2Button* b = named(new TF2Button(this), name);
    b->SetParent(parent);
    b->SetFlat(true);
    b->SetBounds(0, 0, 23, 23);
    // Lookup buttons take the panel's glyph index at creation; SetGlyphIndex keeps all three in
    // step later.
    b->SetGlyphIndex(glyphIndex_);
    b->OnClick = vcl::Bind<&TSelectPanel::LookupClick>(this);
    return b;
  };
  pnlRange = innerPanel("pnlRange");
  lblBegin = named(new vcl::TLabel(this), "lblBegin");
  lblBegin->SetParent(pnlRange);
  lblBegin->SetAutoSize(true);
  edBegin = named(new TKipMaskEdit(this), "edBegin");
  edBegin->SetParent(pnlRange);
  edBegin->SetHeight(24);
  btnBegin = lookupButton("btnBegin", pnlRange);
  lblFinal = named(new vcl::TLabel(this), "lblFinal");
  lblFinal->SetParent(pnlRange);
  lblFinal->SetAutoSize(true);
  edFinal = named(new TKipMaskEdit(this), "edFinal");
  edFinal->SetParent(pnlRange);
  // The end edit copies the begin edit's height so the two range rows match.
  edFinal->SetHeight(edBegin->Height());
  btnFinal = lookupButton("btnFinal", pnlRange);

  pnlList = innerPanel("pnlList");
  ListBox = named(new TKipListView(this), "ListBox");
  ListBox->SetParent(pnlList);
  ListBox->SetViewStyle(vcl::vsReport);
  ListBox->SetMultiSelect(true);
  ListBox->SetRowSelect(true);
  ListBox->SetReadOnly(true);
  ListBox->SetShowColumnHeaders(false);
  ListBox->SetHideSelection(false);
  ListBox->SetCursor(-21);  // crHandPoint
  ListBox->SetSortType(vcl::stNone);
  btnList = lookupButton("btnList", pnlList);
  btnDelete = named(new TGSpeedButton(this), "btnDelete");
  btnClear = named(new TGSpeedButton(this), "btnClear");
  for (TGSpeedButton* b : {btnDelete, btnClear}) {
    b->SetParent(pnlList);
    b->SetFlat(true);
    b->SetBounds(0, 0, 23, 23);
  }
  btnDelete->SetGlyphIndex(47);
  btnDelete->SetNumGlyphs(1);
  btnClear->SetGlyphIndex(4);
  btnClear->SetNumGlyphs(2);
  btnDelete->OnClick = vcl::Bind<&TSelectPanel::DeleteClick>(this);
  btnClear->OnClick = vcl::Bind<&TSelectPanel::ClearClick>(this);
  ListBox->OnColumnClick = vcl::Bind<&TSelectPanel::ColumnClick>(this);
  // Forwarding is hooked last because it captures the part pointers made above.
  ForwardEvents();
}

// --- value -------------------------------------------------------------------------------

bool TSelectPanel::InRangeMode() const {
  // Range mode is the range style, or the user-choice style with the mode box checked.
  return style_ == sp_Range || (style_ == sp_UserChoice && chkUserChoice->Checked());
}

Variant TSelectPanel::ConditionValue() const {
  // The first element is a one-character tag that tells the two shapes apart. A range gives [tag,
  // begin text, end text]; a list of two rows gives [tag, [caption, sub-items...], [caption,
  // sub-items...]].
  std::vector<Variant> elements;
  if (InRangeMode()) {
    elements = {Variant(std::string(1, '\x04')), Variant(edBegin->Text()),
                Variant(edFinal->Text())};
  } else {
    elements.push_back(Variant(std::string(1, '\x05')));
    for (int i = 0; i < Items()->Count(); ++i) {
      const vcl::TListItem* item = Items()->Item(i);
      std::vector<Variant> row{Variant(item->Caption())};
      for (int s = 0; s < item->SubItemCount(); ++s) row.emplace_back(item->SubItem(s));
      elements.emplace_back(VarArray::Of(std::move(row)));
    }
  }
  return Variant(VarArray::Of(std::move(elements)));
}

// --- style, mode box, size ----------------------------------------------------------------

void TSelectPanel::ApplyVisibility(TSelectStyle s) {
  // Does nothing while designing, leaving the parts' visibility as it is.
  if (Designing()) return;
  chkUserChoice->SetVisible(s == sp_UserChoice);
  // Reads the box's Visible just set above, so the box's checked state counts only in the
  // user-choice style.
  const bool range = s == sp_Range || (chkUserChoice->Visible() && chkUserChoice->Checked());
  pnlRange->SetVisible(range);
  pnlList->SetVisible(!range);
}

void TSelectPanel::SetStyle(TSelectStyle style) {
  TSelectStyle n = style;
  bool accept = true;
  // The handler sees the current and the asked-for style and may replace the new style or refuse
  // the change.
  if (!Designing()) OnStyleChanging(this, style_, n, accept);
  if (!accept) return;
  ApplyVisibility(n);
  // Sizes are swapped only when the style enters or leaves the range style, and only in the
  // horizontal layout.
  if (n != style_ && (n == sp_Range || style_ == sp_Range) && !useVertical_) ExchangeSize();
  // Laid out for the new style because style_ is set only at the end. OnStyleChange thus still
  // sees the old style in style_.
  Arrange(n);
  if (!Designing()) OnStyleChange(this, style_, n);
  style_ = n;
}

void TSelectPanel::SetUserChoice(bool v) {
  // Ignored outside the user-choice style; otherwise it takes the same path as a click on the box.
  if (style_ != sp_UserChoice) return;
  chkUserChoice->SetChecked(v);
  ModeBoxClick(chkUserChoice);
}

void TSelectPanel::ModeBoxClick(vcl::TObject*) {
  if (style_ != sp_UserChoice) return;
  userChoice_ = chkUserChoice->Checked();
  // Layout runs for the user-choice style before visibility so the parts are placed before they
  // are shown.
  Arrange(sp_UserChoice);
  ApplyVisibility(style_);
  if (!Designing()) OnTypeClick(this);
}

// Swaps the current size with the stored other size. A 353 by 45 panel whose other size is 200 by
// 90 becomes 200 by 90 and stores 353 by 45, so a second call restores it.
void TSelectPanel::ExchangeSize() {
  if (Loading()) return;
  if (const vcl::TComponent* parent = Parent()) {
    const vcl::TComponentState s = parent->ComponentState();
    // No swap while the parent is in exactly one of these loading and reading states, so a
    // streamed size is kept.
    if (s == vcl::TComponentState{vcl::csLoading, vcl::csReading} ||
        s == vcl::TComponentState{vcl::csLoading, vcl::csReading, vcl::csDesigning,
                                  vcl::csAncestor}) {
      return;
    }
  }
  const int w = Width(), h = Height();
  SetBounds(Left(), Top(), otherWidth_, otherHeight_);
  otherWidth_ = w;
  otherHeight_ = h;
}

void TSelectPanel::SetUseVertical(bool v) {
  // Only acts in the range style and only on a real change; the size swap follows the new
  // direction.
  if (v == useVertical_ || style_ != sp_Range) return;
  useVertical_ = v;
  ExchangeSize();
  Arrange();
}

// --- layout ------------------------------------------------------------------------------

void TSelectPanel::SizeModeBox() {
  // The box is sized from its caption text, keeping its position.
  const vcl::TSize size =
      ModeBoxSize(TextExtentOf(*chkUserChoice->Font(), chkUserChoice->Caption()));
  chkUserChoice->SetBounds(chkUserChoice->Left(), chkUserChoice->Top(), size.cx, size.cy);
}

void TSelectPanel::Arrange() { Arrange(style_); }

void TSelectPanel::Arrange(TSelectStyle s) {
  // Placing parts can resize this panel and call Arrange again through Resize; arranging_ stops
  // that recursion.
  if (arranging_) return;
  arranging_ = true;
  // The labels' captions first: their widths are part of the metrics.
  if (const auto words = RangeWordIndex(s, useVertical_)) {
    lblBegin->SetCaption(WordAt(*beginWords_, *words));
    lblFinal->SetCaption(WordAt(*finalWords_, *words));
  }
  auto size = [](const vcl::TControl* c) { return vcl::TSize{c->Width(), c->Height()}; };
  TSelectPanelMetrics m;
  m.Size = size(this);
  m.CaptionHeight = TextExtentOf(*Font(), Caption()).cy;
  m.Style = s;
  m.UserChoice = userChoice_;
  m.Vertical = useVertical_;
  m.CanOpenWin = canOpenWin_;
  m.ModeBoxText = TextExtentOf(*chkUserChoice->Font(), chkUserChoice->Caption());
  m.ModeBoxAt = {chkUserChoice->Left(), chkUserChoice->Top()};
  m.LabelBegin = size(lblBegin);
  m.LabelFinal = size(lblFinal);
  m.EditBeginHeight = edBegin->Height();
  m.EditFinalHeight = edFinal->Height();
  m.ButtonBegin = size(btnBegin);
  m.ButtonFinal = size(btnFinal);
  m.ListLeft = ListBox->Left();
  m.ButtonList = size(btnList);
  m.ButtonDelete = size(btnDelete);
  m.ButtonClear = size(btnClear);
  const TSelectPanelLayout layout = LayOutSelectPanel(m);

  auto place = [](vcl::TControl* c, const vcl::TRect& r) {
    c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  };
  // The box is hidden whenever the layout leaves it out, but shown only outside the designer.
  if (!layout.ModeBoxShown) {
    chkUserChoice->Hide();
  } else if (!Designing()) {
    chkUserChoice->Show();
  }
  place(chkUserChoice, layout.ModeBox);
  // Both inner panels get the same rectangle; the one in front is raised and the other stays
  // behind it.
  vcl::TPanel* front = layout.RangeInFront ? pnlRange : pnlList;
  vcl::TPanel* back = layout.RangeInFront ? pnlList : pnlRange;
  place(front, layout.Panels);
  front->BringToFront();
  place(back, layout.Panels);
  if (layout.Range) {
    const TSelectPanelRangeRows& r = *layout.Range;
    place(lblBegin, r.LabelBegin);
    place(edBegin, r.EditBegin);
    // When the layout gives no rectangle for a lookup button, that button keeps its bounds.
    if (r.ButtonBegin) place(btnBegin, *r.ButtonBegin);
    place(lblFinal, r.LabelFinal);
    place(edFinal, r.EditFinal);
    if (r.ButtonFinal) place(btnFinal, *r.ButtonFinal);
  }
  if (layout.List) {
    place(ListBox, layout.List->List);
    place(btnList, layout.List->ButtonList);
    place(btnDelete, layout.List->ButtonDelete);
    place(btnClear, layout.List->ButtonClear);
  }
  arranging_ = false;
}

void TSelectPanel::Resize() {
  vcl::TGroupBox::Resize();
  // Every size change lays out again; FontChanged and Loaded do the same, since text extents and
  // loaded properties change the metrics.
  Arrange();
}

void TSelectPanel::FontChanged() {
  vcl::TGroupBox::FontChanged();
  Arrange();
}

void TSelectPanel::Loaded() {
  vcl::TGroupBox::Loaded();
  Arrange();
}

// --- other properties --------------------------------------------------------------------

void TSelectPanel::SetEditMask(const std::string& mask) {
  editMask_ = mask;
  const std::string kept = edBegin->Text();
  // Clearing the text before the new mask makes edBegin show the mask's empty form. That form is
  // stored as blankText_, which date parsing and ordering use to recognise empty input.
  edBegin->NoChangeEvent = true;
  edBegin->SetText(std::string());
  edBegin->SetEditMask(mask);
  edFinal->SetEditMask(mask);
  blankText_ = edBegin->Text();
  // Only the begin edit's text is kept and put back; NoChangeEvent keeps these writes from raising
  // OnChange.
  edBegin->SetText(kept);
  edBegin->NoChangeEvent = false;
}

void TSelectPanel::SetWords(vcl::TStrings& list, vcl::TLabel* label, const vcl::TStrings* words) {
  // settingWords_ stops WordsChanged from laying out on each Add; one Arrange runs at the end.
  settingWords_ = true;
  list.BeginUpdate();
  list.Clear();
  // A null or empty list clears the words. One word is used as is; of two or more, only the first
  // two are kept, and the label shows the second in the user-choice style.
  if (words && words->Count() == 1) {
    list.Add(words->Strings(0));
    label->SetCaption(words->Strings(0));
  } else if (words && words->Count() >= 2) {
    list.Add(words->Strings(0));
    list.Add(words->Strings(1));
    label->SetCaption(words->Strings(style_ == sp_UserChoice ? 1 : 0));
  }
  list.EndUpdate();
  settingWords_ = false;
  Arrange();
}

void TSelectPanel::SetBeginWords(const vcl::TStrings* words) {
  SetWords(*beginWords_, lblBegin, words);
}
void TSelectPanel::SetFinalWords(const vcl::TStrings* words) {
  SetWords(*finalWords_, lblFinal, words);
}

void TSelectPanel::WordsChanged(vcl::TObject* sender) {
  if (settingWords_) return;
  // Lists with fewer than two entries do not trigger a layout here.
  if (auto* list = dynamic_cast<vcl::TStrings*>(sender); list && list->Count() >= 2) Arrange();
}

void TSelectPanel::SetHintWord(const std::string& v) {
  chkUserChoice->SetCaption(v);
  // A new caption changes the box's text extent, so it is resized at once.
  SizeModeBox();
}

void TSelectPanel::SetChildHints(const vcl::TStrings* hints) {
  // Assigning the list to itself is skipped; Assign raises its OnChange, which reapplies the
  // hints.
  if (hints && hints != childHints_.get()) childHints_->Assign(*hints);
}

void TSelectPanel::HintsChanged(vcl::TObject*) {
  vcl::TControl* parts[] = {chkUserChoice, edBegin, btnBegin,  edFinal, btnFinal,
                            ListBox,       btnList, btnDelete, btnClear};
  // At most nine hints are used; with fewer, the remaining parts keep their hints.
  const int n = std::min<int>(childHints_->Count(), 9);
  for (int i = 0; i < n; ++i) parts[i]->SetHint(childHints_->Strings(i));
}

void TSelectPanel::SetCanOpenWin(bool v) {
  // Equal values do nothing; the lookup buttons show and hide together, then the layout reruns for
  // the changed width.
  if (v == canOpenWin_) return;
  canOpenWin_ = v;
  btnList->SetVisible(v);
  btnBegin->SetVisible(v);
  btnFinal->SetVisible(v);
  Arrange();
}

void TSelectPanel::SetGlyphIndex(int n) {
  if (n == glyphIndex_) return;
  try {
    btnBegin->SetGlyphIndex(n);
    // The other buttons copy the index that btnBegin accepted, not the one asked for.
    btnFinal->SetGlyphIndex(btnBegin->GlyphIndex());
    btnList->SetGlyphIndex(btnBegin->GlyphIndex());
    glyphIndex_ = n;
  } catch (const std::exception&) {
    // When a button throws on the index, all three fall back to 0 and glyphIndex_ keeps its old
    // value.
    for (TF2Button* b : {btnBegin, btnFinal, btnList}) b->SetGlyphIndex(0);
  }
}

void TSelectPanel::SetCheckDuplicate(TCheckDuplicate v) {
  TRowOrder order = ListBox->RowOrder();
  // Any duplicate check turns sorting on; switching back to cd_None leaves sorting as it was.
  if (v != cd_None) order.Sorted = true;
  order.Duplicates = v;
  ListBox->SetRowOrder(order);
  // Existing repeated rows are dropped now, but only in list mode.
  if (!InRangeMode()) RemoveDuplicates();
}

void TSelectPanel::SetSortListBox(bool v) {
  TRowOrder order = ListBox->RowOrder();
  order.Sorted = v;
  ListBox->SetRowOrder(order);
}

std::vector<std::string> TSelectPanel::ColumnCaptions() const {
  std::vector<std::string> captions;
  for (int i = 0; i < Columns()->Count(); ++i) captions.push_back(Columns()->Items(i)->Caption());
  return captions;
}

vcl::TStrings* TSelectPanel::ColumnCaptionList() const {
  // The flag keeps the refill from reaching SetColumnCaptions through the list's OnChange.
  refreshingCaptions_ = true;
  columnCaptions_->Clear();
  for (const std::string& s : ColumnCaptions()) columnCaptions_->Add(s);
  refreshingCaptions_ = false;
  return columnCaptions_.get();
}

void TSelectPanel::SetColumnCaptions(const std::vector<std::string>& captions) {
  // Rebuilds the columns from scratch, so an empty list removes them all, then fits their widths.
  Columns()->Clear();
  for (const std::string& caption : captions) Columns()->Add()->SetCaption(caption);
  ListBox->AutoSizeColumns();
}

void TSelectPanel::SetEnabled(bool enabled) {
  vcl::TGroupBox::SetEnabled(enabled);
  panelEnabled_ = enabled;
  // Walks every nested control with an explicit stack, so controls inside the inner panels are
  // also switched.
  std::vector<vcl::TWinControl*> containers{this};
  while (!containers.empty()) {
    vcl::TWinControl* w = containers.back();
    containers.pop_back();
    for (int i = 0; i < w->ControlCount(); ++i) {
      vcl::TControl* c = w->Controls(i);
      c->SetEnabled(enabled);
      if (auto* inner = dynamic_cast<vcl::TWinControl*>(c)) containers.push_back(inner);
    }
  }
}

void TSelectPanel::SetFocus() {
  vcl::TGroupBox::SetFocus();
  // In list mode focus then moves on to the list itself when it can take it.
  if (!InRangeMode() && ListBox->CanFocus()) ListBox->SetFocus();
}

// --- ordering on exit --------------------------------------------------------------------

util::DateDays TSelectPanel::ParseDateText(std::string_view text) const {
  return pxq::controls::ParseDateText(text, dateSign_, dateType_, blankText_);
}

void TSelectPanel::OrderRange() {
  // Unless the mask begins with '!', both texts are trimmed first.
  if (edBegin->EditMask().empty() || edBegin->EditMask()[0] != '!') {
    edBegin->SetText(os::Trim(edBegin->Text()));
    edFinal->SetText(os::Trim(edFinal->Text()));
  }
  std::string b = edBegin->Text();
  std::string f = edFinal->Text();
  // If either end is empty the range is left as typed.
  if (b.empty() || f.empty()) return;
  // A range that has the mask's blank text, or the discard value when UseDiscard is on, is not
  // reordered.
  auto excluded = [&] {
    if (b == blankText_ || f == blankText_) return true;
    return useDiscard_ && (os::Trim(b) == discard_ || os::Trim(f) == discard_);
  };
  bool swap = false;
  switch (valueType_) {
    case vt_String:
    case vt_Time:
      // Strings and times compare byte by byte: "10:00" and "09:00" are swapped.
      swap = !excluded() && b > f;
      break;
    case vt_Number:
      // Numbers compare as integers, with non-numbers as 0: "20" and "3" are swapped, though as
      // strings they are in order.
      swap = IntOf(b) > IntOf(f);
      break;
    case vt_Date:
      if (!autoChangeDateSite_ || excluded()) break;
      // Dates are reordered only with AutoChangeDateSite; an unparseable date counts as 0 and
      // sorts first.
      swap = dateType_ == dt_NoneCare ? b > f : ParseDateText(b) > ParseDateText(f);
      break;
    case vt_Float:
      // Float texts are rewritten even when no swap follows: "5" and "1.25" become "5.0" and
      // "1.25" and are then swapped.
      b = FloatRangeText(b);
      f = FloatRangeText(f);
      edBegin->SetText(b);
      edFinal->SetText(f);
      swap = util::StrToFloatDef(b, 0) > util::StrToFloatDef(f, 0);
      break;
    case vt_OtherMask:
      break;
  }
  if (swap) {
    edBegin->SetText(f);
    edFinal->SetText(b);
  }
}

void TSelectPanel::DoExit() {
  // The range is ordered before the base exit handling, so that handling sees the ordered texts.
  OrderRange();
  vcl::TGroupBox::DoExit();
}

// --- buttons -----------------------------------------------------------------------------

void TSelectPanel::LookupClick(vcl::TObject* sender) {
  if (Designing()) return;
  // Each lookup button targets its own edit; the list button targets the list.
  vcl::TWinControl* target = sender == btnBegin   ? static_cast<vcl::TWinControl*>(edBegin)
                             : sender == btnFinal ? static_cast<vcl::TWinControl*>(edFinal)
                                                  : static_cast<vcl::TWinControl*>(ListBox);
  // Focus moves to the target before the lookup opens, and the handler is told which part it is
  // for.
  if (target->CanFocus()) target->SetFocus();
  SendOpenLookup(target);
  OnOpenWinClick(this, target);
}

void TSelectPanel::DeleteClick(vcl::TObject*) {
  bool accept = true;
  if (!Designing()) OnDeleteClick(this, accept);
  if (!accept) return;
  // Runs from the end so each Delete leaves the indexes still to visit valid; the bound is checked
  // against the current count.
  for (int i = Items()->Count() - 1; i >= 0; --i) {
    if (i < Items()->Count() && Items()->Item(i)->Selected()) Items()->Delete(i);
  }
}

void TSelectPanel::ClearClick(vcl::TObject*) {
  ListBox->ClearRows();
  if (ListBox->CanFocus()) ListBox->SetFocus();
  if (!Designing()) OnClearClick(this);
}

void TSelectPanel::ColumnClick(vcl::TObject*, vcl::TListColumn* column) {
  if (!column) return;
  TRowOrder order = ListBox->RowOrder();
  const int index = column->Index();
  // Clicking the sorted column again flips its direction; a new column starts ascending.
  if (order.SortColumn == index) {
    order.Ascending = !order.Ascending;
  } else {
    order.SortColumn = index;
    order.Ascending = true;
  }
  ListBox->SetRowOrder(order);
  ListBox->SortRows();
}

// --- event forwarding --------------------------------------------------------------------

vcl::TPoint TSelectPanel::ToPanel(const vcl::TControl* part, int x, int y) const {
  // Adds each part's offset up the parent chain: a label at (5, 3) inside pnlRange at (10, 20)
  // turns point (2, 2) into (17, 25).
  for (const vcl::TControl* c = part; c && c != this; c = c->Parent()) {
    x += c->Left();
    y += c->Top();
  }
  return {x, y};
}

void TSelectPanel::ForwardEvents() {
  // Edits and the list are the senders of their own events; other parts speak as the panel.
  for (vcl::TWinControl* part :
       {static_cast<vcl::TWinControl*>(edBegin), static_cast<vcl::TWinControl*>(edFinal),
        static_cast<vcl::TWinControl*>(ListBox)}) {
    // Events from edits and the list reach the panel's handlers unchanged, with the part as
    // sender.
    part->OnClick = [this](vcl::TObject* s) { OnClick(s); };
    part->OnDblClick = [this](vcl::TObject* s) { OnDblClick(s); };
    part->OnMouseDown = [this](vcl::TObject* s, vcl::TMouseButton b, vcl::TShiftState sh, int x,
                               int y) { OnMouseDown(s, b, sh, x, y); };
    part->OnMouseUp = [this](vcl::TObject* s, vcl::TMouseButton b, vcl::TShiftState sh, int x,
                             int y) { OnMouseUp(s, b, sh, x, y); };
    part->OnMouseMove = [this](vcl::TObject* s, vcl::TShiftState sh, int x, int y) {
      OnMouseMove(s, sh, x, y);
    };
    part->OnKeyDown = [this](vcl::TObject* s, vcl::Word& key, vcl::TShiftState sh) {
      OnKeyDown(s, key, sh);
    };
    part->OnKeyUp = [this](vcl::TObject* s, vcl::Word& key, vcl::TShiftState sh) {
      OnKeyUp(s, key, sh);
    };
    part->OnKeyPress = [this](vcl::TObject* s, char& key) { OnKeyPress(s, key); };
  }
  for (vcl::TControl* part :
       {static_cast<vcl::TControl*>(pnlRange), static_cast<vcl::TControl*>(pnlList),
        static_cast<vcl::TControl*>(lblBegin), static_cast<vcl::TControl*>(lblFinal)}) {
    // Panels and labels speak as the panel, with mouse points converted into panel coordinates.
    part->OnClick = [this](vcl::TObject*) { OnClick(this); };
    part->OnDblClick = [this](vcl::TObject*) { OnDblClick(this); };
    part->OnMouseDown = [this, part](vcl::TObject*, vcl::TMouseButton b, vcl::TShiftState sh, int x,
                                     int y) {
      const vcl::TPoint p = ToPanel(part, x, y);
      OnMouseDown(this, b, sh, p.X, p.Y);
    };
    part->OnMouseUp = [this, part](vcl::TObject*, vcl::TMouseButton b, vcl::TShiftState sh, int x,
                                   int y) {
      const vcl::TPoint p = ToPanel(part, x, y);
      OnMouseUp(this, b, sh, p.X, p.Y);
    };
    part->OnMouseMove = [this, part](vcl::TObject*, vcl::TShiftState sh, int x, int y) {
      const vcl::TPoint p = ToPanel(part, x, y);
      OnMouseMove(this, sh, p.X, p.Y);
    };
  }
  ListBox->OnSelectItem = [this](vcl::TObject* s, vcl::TListItem* item, bool selected) {
    // The item's index is passed along, -1 when there is no item.
    OnItemSelect(s, item, item ? item->Index() : -1, selected);
  };
  ListBox->OnChanging = [this](vcl::TObject* s, vcl::TListItem* item, vcl::TItemChange change,
                               bool& allow) { OnItemChanging(s, item, change, allow); };
  ListBox->OnChange = [this](vcl::TObject* s, vcl::TListItem* item, vcl::TItemChange change) {
    OnItemChange(s, item, change);
  };
}

}  // namespace pxq::controls
