/*
 * Implements the standard controls. Each class's DefineClass publishes its properties and events
 * so form descriptions can read and write them, and each constructor sets default bounds. The
 * edits keep their text, cursor and selection in the MaskEditor editor_, and every edit runs
 * through EditorChanged, which compares the result with the cached text_ before raising Changed
 * and the virtual Change. The memo mirrors the editor into its Lines list, with syncing_ guarding
 * each direction against echo. The buttons raise OnClick through RaiseClick, and the combo box
 * keeps itemIndex_ and its text consistent.
 */
#include "platform/vcl/stdctrls.h"

#include <algorithm>

#include "platform/os/text.h"
#include "platform/vcl/application.h"
#include "platform/vcl/form.h"

namespace pxq::vcl {

// --- TLabel --------------------------------------------------------------------------------

PXQ_REGISTER_CLASS(TLabel, TGraphicControl)
void TLabel::DefineClass(TClassBuilder<TLabel>& c) {
  // Each entry binds a published name to a getter and setter; Caption reuses TControl's accessors.
  c.Str("Caption", &TControl::Caption, &TControl::SetCaption);
  c.Bool("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize);
  // A reference property: the description names another control, which is stored in focusControl_.
  c.Reference<TWinControl>("FocusControl", &TLabel::FocusControl, &TLabel::SetFocusControl);
  c.Enum("Alignment", &TLabel::Alignment, &TLabel::SetAlignment);
  c.Enum("Layout", &TLabel::Layout, &TLabel::SetLayout);
  c.Bool("Transparent", &TLabel::Transparent, &TLabel::SetTransparent);
  c.Bool("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap);
  c.Bool("ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::SetShowAccelChar);
}

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
  // Starts at 65x17; AdjustBounds then resizes to the caption, since AutoSize defaults to on.
  SetBounds(0, 0, 65, 17);
  AdjustBounds();
}

void TLabel::SetAutoSize(bool v) {
  autoSize_ = v;
  AdjustBounds();
}

void TLabel::AdjustBounds() {
  // Nothing happens when AutoSize is off, while the component is loading (Loaded catches up later)
  // or when word wrap is on, so those labels keep their bounds.
  if (!autoSize_ || Loading() || wordWrap_) return;
  std::string text = Caption();
  if (showAccelChar_) {
    // "&" marks the accelerator and is not shown ("&&" shows one).
    std::string shown;
    // This strips accelerator marks before measuring. For example, "&File" becomes "File" and
    // "a&&b" becomes "a&b". A trailing '&' is kept because no byte follows it.
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '&' && i + 1 < text.size()) ++i;
      shown += text[i];
    }
    text = shown;
  }
  // The caption is measured with the current font; only width and height change, and Left and Top
  // stay put.
  TSize size = Application().Backend().TextExtent(*Font(), text);
  SetBounds(Left(), Top(), size.cx, size.cy);
}

void TLabel::SetFocusControl(TWinControl* c) { focusControl_ = c; }

void TLabel::TextChanged() { AdjustBounds(); }

bool TLabel::DialogChar(char ch) {
  // Returns false when accelerators are off, there is no target, the key does not match or the
  // target cannot take focus; the key then goes on to other controls.
  if (!showAccelChar_ || !focusControl_ || !IsAccel(ch, Caption()) || !focusControl_->CanFocus())
    return false;
  focusControl_->SetFocus();
  return true;
}

void TLabel::FontChanged() {
  // The base class handles the font first, then the label is resized to the new text extent.
  TGraphicControl::FontChanged();
  AdjustBounds();
}

void TLabel::Loaded() {
  // Performs the resize that AdjustBounds skipped while loading.
  TGraphicControl::Loaded();
  AdjustBounds();
}

// --- TCustomEdit ---------------------------------------------------------------------------

PXQ_REGISTER_CLASS(TCustomEdit, TWinControl)
void TCustomEdit::DefineClass(TClassBuilder<TCustomEdit>& c) {
  c.Str("Text", &TCustomEdit::Text, &TCustomEdit::SetText);
  c.Int("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength);
  c.Bool("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly);
  // PasswordChar is published as an integer, although the accessors use char.
  c.Int("PasswordChar", &TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar);
  c.Bool("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect);
  c.Enum("CharCase", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase);
  c.Str("ImeName", &TCustomEdit::ImeName, &TCustomEdit::SetImeName);
  c.Enum("ImeMode", &TCustomEdit::ImeMode, &TCustomEdit::SetImeMode);
  c.Bool("AutoSize", &TCustomEdit::AutoSize, &TCustomEdit::SetAutoSize);
  c.Enum("BorderStyle", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle);
  c.Event("OnChange", &TCustomEdit::OnChange);
}

// TEdit publishes nothing of its own; it inherits every TCustomEdit property.
PXQ_REGISTER_CLASS(TEdit, TCustomEdit)
void TEdit::DefineClass(TClassBuilder<TEdit>&) {}

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  // An edit defaults to 121x21, takes tab stops and uses the window color.
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
  SetColor(clWindow);
}

// The text comes from the engine. For a masked edit this is the stored text, not EditText.
std::string TCustomEdit::Text() const { return editor_.Text(); }

void TCustomEdit::SetText(const std::string& text) {
  // Character case is applied before the engine stores the text; EditorChanged then notifies only
  // if the edit text really differs.
  editor_.SetText(ApplyCharCase(text));
  EditorChanged();
}

void TCustomEdit::SetMaxLength(int n) { editor_.SetMaxLength(n); }

void TCustomEdit::SetReadOnly(bool v) {
  // A repeated value returns early, so Changed fires only on a real change.
  if (v == readOnly_) return;
  readOnly_ = v;
  Changed(TContentChange::ReadOnly);
}

void TCustomEdit::SetCharCase(TEditCharCase c) {
  charCase_ = c;
  // Re-setting the current text converts it to the new case. Switching back to ecNormal leaves the
  // text as it is.
  if (c != ecNormal) SetText(Text());
}

std::string TCustomEdit::ApplyCharCase(std::string text) const {
  if (charCase_ == ecUpperCase) return os::UpperAscii(text);
  if (charCase_ == ecLowerCase) return os::LowerAscii(text);
  return text;
}

// The selection spans the whole edit text, including any mask literals.
void TCustomEdit::SelectAll() { editor_.SetSel(0, static_cast<int>(editor_.EditText().size())); }

void TCustomEdit::EditorChanged() {
  // This compares with the cached text_, so a call after an edit that changed nothing raises no
  // events.
  if (editor_.EditText() == text_) return;
  text_ = editor_.EditText();
  Changed(TContentChange::Text);
  // Change is virtual; TMemo overrides it to copy the text into Lines before OnChange.
  Change();
}

void TCustomEdit::Change() { OnChange(this); }

void TCustomEdit::DoEnter() {
  // The select-all happens before the base enter handling.
  if (autoSelect_) SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::DefaultKeyDown(Word key, TShiftState) {
  const int size = static_cast<int>(editor_.EditText().size());
  switch (key) {
    case VK_DELETE:
      // Delete is ignored when read-only, while the cursor keys below still move the cursor.
      if (readOnly_) return;
      editor_.Delete();
      modified_ = true;
      EditorChanged();
      return;
    case VK_LEFT:
      // Left collapses the selection one place before its start: SelStart 3 with SelLength 2 puts
      // the cursor at 2. Right puts it one past the selection's end, at 6 in the same case.
      // Positions out of range are passed to SetSel unchanged.
      editor_.SetSel(editor_.SelStart() - 1, 0);
      return;
    case VK_RIGHT:
      editor_.SetSel(editor_.SelStart() + editor_.SelLength() + 1, 0);
      return;
    case VK_HOME:
      editor_.SetSel(0, 0);
      return;
    case VK_END:
      editor_.SetSel(size, 0);
      return;
    default:
      return;
  }
}

void TCustomEdit::DefaultChar(char ch) {
  // A read-only edit drops every typed character, backspace included.
  if (readOnly_) return;
  const auto b = static_cast<unsigned char>(ch);
  if (ch == '\b') {
    // Backspace also throws away a half-typed double-byte character.
    pendingLead_.clear();
    editor_.Backspace();
  } else if (!pendingLead_.empty()) {
    // The held lead byte and this trail byte go in as one character, without any case conversion.
    std::string both = pendingLead_ + ch;
    pendingLead_.clear();
    editor_.InputChar(both);
  } else if (IsLeadByte(ch)) {
    // Wait for the trail byte: the two bytes go in together.
    pendingLead_ = std::string(1, ch);
    // Returns without setting modified_ or notifying, because nothing has been inserted yet.
    return;
  } else if (b >= 0x20 && b != 0x7F) {
    editor_.InputChar(ApplyCharCase(std::string(1, ch)));
  } else {
    return;
  }
  // Reached only after an insertion or a backspace.
  modified_ = true;
  EditorChanged();
}

// --- TMaskEdit -----------------------------------------------------------------------------

PXQ_REGISTER_CLASS(TMaskEdit, TCustomEdit)
void TMaskEdit::DefineClass(TClassBuilder<TMaskEdit>& c) {
  c.Str("EditMask", &TMaskEdit::EditMask, &TMaskEdit::SetEditMask);
  c.Str("EditText", &TMaskEdit::EditText, &TMaskEdit::SetEditText);
}

TMaskEdit::TMaskEdit(TComponent* owner) : TCustomEdit(owner) {}

void TMaskEdit::SetEditMask(const std::string& mask) {
  // An unchanged mask does nothing. Otherwise the engine gets the new mask and EditorChanged runs,
  // since the edit text may now be laid out differently.
  if (mask == EditMask()) return;
  editor_.SetMask(mask);
  Changed(TContentChange::EditMask);
  EditorChanged();
}

void TMaskEdit::SetEditText(const std::string& text) {
  // The text is given as the user sees it, literals included.
  editor_.SetEditText(text);
  EditorChanged();
}

bool TMaskEdit::ValidateEdit() {
  const int pos = editor_.Validate();
  // A negative position means every required position is filled; otherwise the cursor is put on
  // the first empty one.
  if (pos < 0) return true;
  editor_.SetSel(pos, 0);
  return false;
}

void TMaskEdit::DoExit() {
  // A changed masked edit whose required positions are not all filled keeps the focus.
  if (IsMasked() && Modified() && !ValidateEdit()) {
    MessageDlg("Invalid input value.  Use escape key to abandon changes", mtError, {mbOK});
    // Focus comes back here and the base DoExit is skipped, so normal exit handling does not run.
    // A button's accelerator then sees that it did not get the focus.
    SetFocus();
    return;
  }
  TCustomEdit::DoExit();
}

// --- TMemo ---------------------------------------------------------------------------------

PXQ_REGISTER_CLASS(TMemo, TCustomEdit)
void TMemo::DefineClass(TClassBuilder<TMemo>& c) {
  c.Strings("Lines", &TMemo::Lines);
  c.Bool("WantReturns", &TMemo::WantReturns, &TMemo::SetWantReturns);
  c.Bool("WantTabs", &TMemo::WantTabs, &TMemo::SetWantTabs);
  c.Bool("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap);
  // The memo's text is stored only through Lines, not as a Text property.
  c.Unpublish("Text");
}

// The memo owns its Lines list. Its default size is 185x89 and AutoSelect is off.
TMemo::TMemo(TComponent* owner) : TCustomEdit(owner), lines_(std::make_unique<TStringList>()) {
  SetBounds(0, 0, 185, 89);
  SetAutoSelect(false);
  lines_->OnChange = [this](TObject*) {
    // This is set while Change copies the editor into Lines, so that copy does not come back here.
    if (syncing_) return;
    std::string text = lines_->Text();
    // The list's text ends every line with a two-character line end, and only the final one is
    // cut. A single empty line therefore gives "", and an empty list stays "".
    if (text.size() >= 2) text.resize(text.size() - 2);  // no line end after the last line
    // The guard stays up during EditorChanged so that Change does not write the same text back
    // into Lines.
    syncing_ = true;
    editor_.SetText(text);
    EditorChanged();
    syncing_ = false;
  };
}

std::string TMemo::Text() const { return editor_.Text(); }

void TMemo::SetText(const std::string& text) {
  // Unlike TCustomEdit::SetText, no character case is applied here.
  editor_.SetText(text);
  EditorChanged();
}

int TMemo::DialogCode() const {
  int code = TCustomEdit::DialogCode();
  // These flags tell key dispatch that the memo keeps Return (all keys) and Tab when the matching
  // option is on.
  if (wantReturns_) code |= DLGC_WANTALLKEYS;
  if (wantTabs_) code |= DLGC_WANTTAB;
  return code;
}

void TMemo::DefaultChar(char ch) {
  // Return inserts a two-character line end and Tab inserts a tab, each replacing the selection.
  // Read-only memos ignore both without falling through.
  if ((ch == '\r' && wantReturns_) || (ch == '\t' && wantTabs_)) {
    if (ReadOnly()) return;
    std::string text = editor_.EditText();
    const int start = editor_.SelStart();
    const std::string insert = ch == '\r' ? "\r\n" : "\t";
    text.replace(static_cast<size_t>(start), static_cast<size_t>(editor_.SelLength()), insert);
    // A result longer than a positive MaxLength drops the whole insertion. For example, "ab" with
    // the cursor at 1 becomes "a\r\nb", length 4: MaxLength 4 allows it, while 3 refuses it.
    if (MaxLength() > 0 && static_cast<int>(text.size()) > MaxLength()) return;
    editor_.SetEditText(text);
    // The cursor goes after the insertion, at 3 in that example.
    editor_.SetSel(start + static_cast<int>(insert.size()), 0);
    SetModified(true);
    EditorChanged();
    return;
  }
  // Everything else uses the edit handling. A Return or Tab that the memo does not want is below
  // 0x20 and is ignored there.
  TCustomEdit::DefaultChar(ch);
}

void TMemo::Change() {
  if (!syncing_) {
    syncing_ = true;
    // This copies the editor into Lines unless the change came from Lines; the guard stops Lines'
    // OnChange from echoing it back.
    lines_->SetText(editor_.Text());
    syncing_ = false;
  }
  TCustomEdit::Change();
}

// --- Buttons -------------------------------------------------------------------------------

PXQ_REGISTER_CLASS(TButtonControl, TWinControl)
void TButtonControl::DefineClass(TClassBuilder<TButtonControl>& c) {
  c.Str("Caption", &TControl::Caption, &TControl::SetCaption);
}

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }

bool TButtonControl::DialogChar(char ch) {
  if (!IsAccel(ch, Caption()) || !CanFocus()) return false;
  SetFocus();
  // The click happens only if focus really arrived, for example not when a masked edit refused to
  // let go. The key counts as handled either way.
  if (Focused()) Click();
  return true;
}

void TButtonControl::DefaultChar(char ch) {
  // Space calls the virtual Click, so a check box toggles and a radio button checks itself.
  if (ch == ' ') Click();
}

void TButtonControl::RaiseClick() {
  // TControl::Click is called directly, bypassing overrides such as TCheckBox::Click. This is why
  // SetState can raise OnClick without toggling again.
  if (!clicksDisabled_) TControl::Click();
}

PXQ_REGISTER_CLASS(TButton, TButtonControl)
void TButton::DefineClass(TClassBuilder<TButton>& c) {
  // The identifier table lets descriptions name ModalResult values instead of giving numbers.
  c.Int("ModalResult", &TButton::ModalResult, &TButton::SetModalResult, &ModalResultIdents());
  c.Bool("Default", &TButton::Default, &TButton::SetDefault);
  c.Bool("Cancel", &TButton::Cancel, &TButton::SetCancel);
  c.Unpublish("Color");
}

TButton::TButton(TComponent* owner) : TButtonControl(owner) { SetBounds(0, 0, 75, 25); }

void TButton::Click() {
  if (modalResult_ != mrNone) {
    // The parent form's ModalResult is set before OnClick runs. Without a form, or with mrNone,
    // only OnClick is raised.
    if (TCustomForm* form = ParentForm()) form->SetModalResult(modalResult_);
  }
  TControl::Click();
}

PXQ_REGISTER_CLASS(TCheckBox, TButtonControl)
void TCheckBox::DefineClass(TClassBuilder<TCheckBox>& c) {
  c.Enum("State", &TCheckBox::State, &TCheckBox::SetState);
  c.Bool("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked);
  c.Bool("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed);
  c.Enum("Alignment", &TCheckBox::Alignment, &TCheckBox::SetAlignment);
}

TCheckBox::TCheckBox(TComponent* owner) : TButtonControl(owner) { SetBounds(0, 0, 97, 17); }

void TCheckBox::SetState(TCheckBoxState s) {
  // A same-state call does nothing. During loading the state changes without raising OnClick.
  if (s == state_) return;
  state_ = s;
  Changed(TContentChange::State);
  if (!Loading()) RaiseClick();
}

TCheckBoxState NextCheckBoxState(TCheckBoxState state, bool allowGrayed) {
  switch (state) {
    case cbUnchecked:
      return allowGrayed ? cbGrayed : cbChecked;
    case cbChecked:
      return cbUnchecked;
    case cbGrayed:
      // Grayed, and any value outside the enum, falls through to checked.
      break;
  }
  return cbChecked;
}

void TCheckBox::Toggle() { SetState(NextCheckBoxState(state_, allowGrayed_)); }

// One user click goes through Toggle and SetState to RaiseClick, raising OnClick once.
void TCheckBox::Click() { Toggle(); }

PXQ_REGISTER_CLASS(TRadioButton, TButtonControl)
void TRadioButton::DefineClass(TClassBuilder<TRadioButton>& c) {
  c.Bool("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked);
  c.Enum("Alignment", &TRadioButton::Alignment, &TRadioButton::SetAlignment);
}

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) {
  SetBounds(0, 0, 113, 17);
  // Radio buttons start without a tab stop; SetChecked gives the tab stop only to the checked one.
  SetTabStop(false);
}

void TRadioButton::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  SetTabStop(v);
  Changed(TContentChange::State);
  // Unchecking leaves siblings alone and raises no OnClick.
  if (!v) return;
  if (TWinControl* parent = Parent()) {
    // This unchecks only radio buttons that are direct children of the same parent. Each recursive
    // call returns at the unchecking branch, so it does not recurse further.
    for (int i = 0; i < parent->ControlCount(); ++i) {
      auto* other = dynamic_cast<TRadioButton*>(parent->Controls(i));
      if (other && other != this) other->SetChecked(false);
    }
  }
  if (!Loading()) RaiseClick();
}

void TRadioButton::Click() {
  // Clicking a button that is already checked still raises OnClick; an unchecked one raises it
  // through SetChecked.
  if (checked_) {
    RaiseClick();
  } else {
    SetChecked(true);
  }
}

// --- TComboBox -----------------------------------------------------------------------------

PXQ_REGISTER_CLASS(TComboBox, TWinControl)
void TComboBox::DefineClass(TClassBuilder<TComboBox>& c) {
  c.Enum("Style", &TComboBox::Style, &TComboBox::SetStyle);
  c.Strings("Items", &TComboBox::Items);
  c.Int("ItemIndex", &TComboBox::ItemIndex, &TComboBox::SetItemIndex);
  c.Str("Text", &TComboBox::Text, &TComboBox::SetText);
  c.Bool("Sorted", &TComboBox::Sorted, &TComboBox::SetSorted);
  c.Int("DropDownCount", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount);
  c.Int("MaxLength", &TComboBox::MaxLength, &TComboBox::SetMaxLength);
  c.Str("ImeName", &TComboBox::ImeName, &TComboBox::SetImeName);
  c.Enum("ImeMode", &TComboBox::ImeMode, &TComboBox::SetImeMode);
  c.Event("OnChange", &TComboBox::OnChange);
  c.Event("OnSelect", &TComboBox::OnSelect);
  c.Event("OnDropDown", &TComboBox::OnDropDown);
  c.Event("OnCloseUp", &TComboBox::OnCloseUp);
}

TComboBox::TComboBox(TComponent* owner)
    : TWinControl(owner), items_(std::make_unique<TStringList>()) {
  SetBounds(0, 0, 145, 21);
  SetTabStop(true);
  SetColor(clWindow);
  // Any change to the list runs ItemsChanged, which drops a selection past the new end.
  items_->OnChange = [this](TObject*) { ItemsChanged(); };
}

void TComboBox::ItemsChanged() {
  if (itemIndex_ >= items_->Count()) itemIndex_ = -1;
  // A list without an edit shows the selected item: a changed item (a converted text) shows.
  if (style_ == csDropDownList || style_ == csOwnerDrawFixed)
    TControl::SetText(itemIndex_ >= 0 ? items_->Strings(itemIndex_) : std::string());
  Changed(TContentChange::Items);
}

void TComboBox::SetItemIndex(int i) {
  // An out-of-range index becomes -1: with 3 items, 5 or -2 selects none.
  if (i < -1 || i >= items_->Count()) i = -1;
  // This returns early only when the index is the same and the shown text already equals the item.
  // Re-setting the current index after typing therefore restores the item's text.
  if (i == itemIndex_ && (i < 0 || text_ == items_->Strings(i))) return;
  itemIndex_ = i;
  TControl::SetText(i >= 0 ? items_->Strings(i) : std::string());
  Changed(TContentChange::ItemIndex);
}

void TComboBox::SetText(const std::string& text) {
  const int found = items_->IndexOf(text);
  if (style_ == csDropDownList) {
    // A drop-down list ignores text that matches no item; a match shows the item's own string.
    if (found >= 0) SetItemIndex(found);
    return;
  }
  // The match is kept as the selection only when the item equals the text exactly.
  itemIndex_ = found >= 0 && items_->Strings(found) == text ? found : -1;
  TControl::SetText(text);
}

void TComboBox::SetStyle(TComboBoxStyle s) {
  if (s == style_) return;
  style_ = s;
  // Switching to a list style with nothing selected clears the shown text.
  if (s == csDropDownList && itemIndex_ < 0) TControl::SetText(std::string());
  Changed(TContentChange::Style);
}

void TComboBox::SelectItem(int i) {
  // Out-of-range picks do nothing. Valid picks raise OnChange and OnSelect even when the index is
  // unchanged.
  if (i < 0 || i >= items_->Count()) return;
  SetItemIndex(i);
  OnChange(this);
  OnSelect(this);
}

void TComboBox::SetDroppedDown(bool v) {
  if (v == droppedDown_) return;
  droppedDown_ = v;
  if (v) {
    OnDropDown(this);
  } else {
    OnCloseUp(this);
  }
}

void TComboBox::DefaultKeyDown(Word key, TShiftState) {
  // Down with nothing selected picks item 0; Up at item 0, or Down at the last item, does nothing.
  if (key == VK_DOWN && itemIndex_ + 1 < items_->Count()) SelectItem(itemIndex_ + 1);
  if (key == VK_UP && itemIndex_ > 0) SelectItem(itemIndex_ - 1);
}

void TComboBox::DefaultChar(char ch) {
  if (style_ == csDropDownList || style_ == csOwnerDrawFixed) {
    // Typing a letter picks the next item that starts with it.
    const std::string key = os::UpperAscii(std::string(1, ch));
    const int n = items_->Count();
    for (int step = 1; step <= n; ++step) {
      // The search starts after the current item and wraps, checking the current one last. With 3
      // items and index 1 it tries 2, 0, 1; with index -1 it tries 0, 1, 2. An empty list skips
      // the loop.
      int i = (itemIndex_ + step + n) % n;
      const std::string& item = items_->Strings(i);
      if (!item.empty() && os::UpperAscii(item.substr(0, 1)) == key) {
        SelectItem(i);
        return;
      }
    }
    return;
  }
  std::string text = text_;
  if (ch == '\b') {
    // Backspace removes one byte from the end, and an empty text stays empty.
    if (!text.empty()) text.pop_back();
  } else if (static_cast<unsigned char>(ch) >= 0x20) {
    // A positive MaxLength blocks typing once it is reached; 0 means no limit.
    if (maxLength_ > 0 && static_cast<int>(text.size()) >= maxLength_) return;
    text += ch;
  } else {
    return;
  }
  // SetText selects the item that equals the new text, if any, and OnChange follows.
  SetText(text);
  OnChange(this);
}

// --- TGroupBox -----------------------------------------------------------------------------

PXQ_REGISTER_CLASS(TGroupBox, TCustomControl)
void TGroupBox::DefineClass(TClassBuilder<TGroupBox>& c) {
  c.Str("Caption", &TControl::Caption, &TControl::SetCaption);
}

// A group box defaults to 185x105.
TGroupBox::TGroupBox(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, 185, 105); }

}  // namespace pxq::vcl
