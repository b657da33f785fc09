/*
 * Converts dialog control values to stored text lines and back, and manages date fields,
 * year-month fields and required fields on a form owned by a TControlStateOwner. CaptureValues and
 * RestoreScheme walk the same ";" list of "Component.Property" entries and pair each entry with
 * one CR LF line by position. Date and month texts pass through TDateFormat, which turns mask text
 * into digit text such as "YYYYMMDD" and back. ReplaceHandler records each event handler it
 * displaces in replaced_, so the installed handlers can pass events on and PutBackHandler can
 * restore them. Host-supplied values are checked by CheckHostValues and written through
 * RestoreEntry by WriteHostValues.
 */
#include "lib/dialog/control_state.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "lib/util/date_rules.h"
#include "lib/util/dates.h"
#include "lib/util/strings.h"
#include "platform/os/text.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/mask.h"
#include "platform/vcl/pagecontrol.h"
#include "platform/vcl/spin.h"

namespace pxq::dialog {

using namespace vcl;

namespace {

// Element count from the bounds, so any lower bound works: Low 1, High 3 gives 3.
int Count(const VarArray& a) { return a.High() - a.Low() + 1; }

// Separators of captured text: kField splits the fields of one line, kSubItem splits a row's
// caption from its subitems, and kRowEnd closes each row.
constexpr char kField = '\x03';
constexpr char kSubItem = '\x01';
constexpr char kRowEnd = '\x04';

// Only spaces and tabs are stripped; a text made only of them becomes empty.
std::string Trim(std::string_view s) {
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  const size_t e = s.find_last_not_of(" \t");
  return std::string(s.substr(b, e - b + 1));
}

std::string Upper(std::string_view s) { return os::UpperAscii(std::string(s)); }

// A whole decimal integer (optionally signed, blanks around allowed).
std::optional<long long> ParseInt(std::string_view text) {
  const std::string t = Trim(text);
  if (t.empty()) return std::nullopt;
  long long v = 0;
  // from_chars does not accept a leading '+', so it is skipped; a '-' is left for from_chars to
  // read. An overflow or trailing text such as "12a" gives nullopt.
  const char* begin = t.data() + (t[0] == '+' ? 1 : 0);
  const auto [end, ec] = std::from_chars(begin, t.data() + t.size(), v);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return v;
}

// Always returns at least one piece: "" gives one empty piece, "a;;b" gives three and "a;" gives
// "a" and "".
std::vector<std::string> Split(std::string_view text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(sep, start);
    parts.emplace_back(text.substr(start, at == std::string_view::npos ? text.npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return parts;
}

// Entries of a control list: pieces ended by ";" (a last piece without one counts too).
std::vector<std::string> Entries(std::string_view controlList) {
  std::vector<std::string> entries = Split(controlList, ';');
  // Only one blank trailing piece is dropped, so "x.Text;;y.Text;" keeps its empty middle entry
  // and its position.
  if (!entries.empty() && Trim(entries.back()).empty()) entries.pop_back();
  return entries;
}

// Lines of a value list, each ended by CR LF.
std::vector<std::string> Lines(std::string_view valueList) {
  std::vector<std::string> lines;
  size_t start = 0;
  // An empty list gives no lines, and a final CR LF adds no empty line: "a\r\nb\r\n" gives "a" and
  // "b". A lone LF stays inside its line.
  while (start < valueList.size()) {
    const size_t at = valueList.find("\r\n", start);
    if (at == std::string_view::npos) {
      lines.emplace_back(valueList.substr(start));
      break;
    }
    lines.emplace_back(valueList.substr(start, at - start));
    start = at + 2;
  }
  return lines;
}

// Component and property of an entry; false for an entry that names nothing.
bool SplitEntry(std::string_view entry, std::string& component, std::string& property) {
  // The split is at the first dot, so "pnl.edBegin.Text" gives component "pnl" and property
  // "edBegin.Text".
  const size_t dot = entry.find('.');
  if (dot == std::string_view::npos) return false;
  component = Trim(entry.substr(0, dot));
  property = Trim(entry.substr(dot + 1));
  return !component.empty() && !property.empty();
}

// Names of a comma list, trimmed, without empty ones.
std::vector<std::string> Names(std::string_view list) {
  std::vector<std::string> names;
  for (const std::string& n : Split(list, ',')) {
    std::string t = Trim(n);
    if (!t.empty()) names.push_back(std::move(t));
  }
  return names;
}

// Each item is written as its caption, then kSubItem before every subitem, then kRowEnd: caption
// "A" with subitems "x" and "y" gives "A", kSubItem, "x", kSubItem, "y", kRowEnd.
std::string Rows(const controls::TSelectPanel& panel) {
  std::string rows;
  for (int i = 0; i < panel.Items()->Count(); ++i) {
    const TListItem* item = panel.Items()->Item(i);
    rows += item->Caption();
    for (int s = 0; s < item->SubItems()->Count(); ++s)
      rows += kSubItem + item->SubItems()->Strings(s);
    rows += kRowEnd;
  }
  return rows;
}

// Reverses Rows: the list is emptied first, the empty piece after the last kRowEnd is dropped, and
// values[0] always exists because Split returns at least one piece.
void SetRows(controls::TSelectPanel& panel, std::string_view rows) {
  controls::TKipListView& list = *panel.ListBox;
  list.ClearRows();
  std::vector<std::string> pieces = Split(rows, kRowEnd);
  if (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
  list.Items()->BeginUpdate();
  for (const std::string& piece : pieces) {
    const std::vector<std::string> values = Split(piece, kSubItem);
    TListItem* item = list.Items()->Add();
    item->SetCaption(values[0]);
    for (size_t i = 1; i < values.size(); ++i) item->SubItems()->Add(values[i]);
  }
  list.Items()->EndUpdate();
}

// The text a masked edit shows when it is cleared.
std::string ClearedText(const TCustomEdit& edit) {
  if (const auto* masked = dynamic_cast<const TMaskEdit*>(&edit); masked && masked->IsMasked())
    return ReformatMaskedText("", masked->EditMask(), masked->EditMask());
  return {};
}

// A masked edit that shows only its mask literals counts as empty, as does an unmasked edit with
// no text.
bool EditEmpty(const TCustomEdit& edit) { return edit.Text() == ClearedText(edit); }

// A control without a Color property reads as colour 0.
TColor ColourOf(TControl* c) {
  return static_cast<TColor>(HasProperty(c, "Color") ? GetOrdPropByName(c, "Color") : 0);
}

void SetColour(TControl* c, TColor colour) {
  if (c && HasProperty(c, "Color")) TrySetOrdProp(c, "Color", colour);
}

// Buttons whose OnClick is routed through RequiredClick while required fields are set.
const char* kRequiredButtons[] = {"btnOk", "btnQuery", "btnDesign", "btnPeriod"};

}  // namespace

// --- Date texts ----------------------------------------------------------------------------------

std::string TDateFormat::DateMask() const {
  // The mask is built from the separator and the type. Types 2 and 3 put the four-digit year last,
  // types 4 and 5 use two and three year digits, and any other type shows only month and day. Type
  // 1 with "/" gives "9999/99/99;1; ". Template removes the four-character suffix again, so every
  // branch must end with it.
  const std::string& s = separator;
  switch (type) {
    case 1:
      return "9999" + s + "99" + s + "99;1; ";
    case 2:
    case 3:
      return "99" + s + "99" + s + "9999;1; ";
    case 4:
      return "99" + s + "99" + s + "99;1; ";
    case 5:
      return "999" + s + "99" + s + "99;1; ";
    default:
      return s + "99" + s + "99;1; ";
  }
}

std::string TDateFormat::MonthMask() const {
  const std::string& s = separator;
  switch (type) {
    case 1:
      return "9999" + s + "99;1; ";
    case 2:
    case 3:
      return "99" + s + "9999;1; ";
    case 4:
      return "99" + s + "99;1; ";
    case 5:
      return "999" + s + "99;1; ";
    default:
      return s + "99;1; ";
  }
}

namespace {
// Turns a mask into the text of an empty field: "9999/99/99;1; " becomes "    /  /  ".
std::string Template(std::string mask) {
  mask.resize(mask.size() - 4);  // without ";1; "
  std::replace(mask.begin(), mask.end(), '9', ' ');
  return mask;
}
}  // namespace

std::string TDateFormat::EmptyDate() const { return Template(DateMask()); }
std::string TDateFormat::EmptyMonth() const { return Template(MonthMask()); }

std::string TDateFormat::DisplayToStoredDate(std::string_view text) const {
  const std::string t = Trim(text);
  // The empty template is compared after trimming, so an untouched masked field reads as no date.
  if (t.empty() || t == Trim(EmptyDate())) return {};
  if (separator.empty()) return std::string(text);
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    const size_t at = t.find(separator, start);
    pieces.push_back(t.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + separator.size();
  }
  // A text that does not split into exactly three pieces comes back unchanged, digits or not.
  // Callers tell it apart by its non-digit characters: FieldExit rejects it, and FillOptionInfo
  // clears it.
  if (pieces.size() != 3) return std::string(text);
  long long n[3];
  for (int i = 0; i < 3; ++i) {
    const auto v = ParseInt(pieces[i]);
    // A blank piece from a half-typed field fails ParseInt, so "2024/  /15" also comes back
    // unchanged.
    if (!v || *v < -99999 || *v > 99999) return std::string(text);
    n[i] = *v;
  }
  long long y, m, d;
  // Pieces are ordered by type: type 2 "03/15/2024" gives y 2024, m 3, d 15. Types 4 and 5 add
  // 1911 to the year, so "113/03/15" gives 2024. Types outside 1 to 5 give empty text.
  switch (type) {
    case 1:
      y = n[0], m = n[1], d = n[2];
      break;
    case 2:
      y = n[2], m = n[0], d = n[1];
      break;
    case 3:
      y = n[2], m = n[1], d = n[0];
      break;
    case 4:
    case 5:
      y = n[0] + 1911, m = n[1], d = n[2];
      break;
    default:
      return {};
  }
  char buf[64];
  // Month and day are padded to two digits, so 2024, 3, 15 becomes "20240315".
  std::snprintf(buf, sizeof buf, "%lld%.2lld%.2lld", y, m, d);
  return buf;
}

std::string TDateFormat::DisplayToStoredMonth(std::string_view text) const {
  const std::string t = Trim(text);
  if (t.empty() || t == Trim(EmptyMonth())) return {};
  if (separator.empty()) return std::string(text);
  // There must be exactly one separator. The pieces are ordered by type, with the month first for
  // types 2 and 3: type 1 "2024/03" and type 5 "113/03" both give "202403".
  const size_t at = t.find(separator);
  if (at == std::string::npos || t.find(separator, at + separator.size()) != std::string::npos)
    return std::string(text);
  const auto a = ParseInt(t.substr(0, at));
  const auto b = ParseInt(t.substr(at + separator.size()));
  // A piece that is not a positive number keeps the text, so the check refuses it.
  if (!a || !b || *a <= 0 || *b <= 0 || *a > 99999 || *b > 99999) return std::string(text);
  long long y, m;
  switch (type) {
    case 1:
      y = *a, m = *b;
      break;
    case 2:
    case 3:
      y = *b, m = *a;
      break;
    case 4:
    case 5:
      y = *a + 1911, m = *b;
      break;
    default:
      return {};
  }
  char buf[48];
  std::snprintf(buf, sizeof buf, "%lld%.2lld", y, m);
  return buf;
}

std::string TDateFormat::StoredToDisplayDate(std::string_view text) const {
  // TextToDate returning 0 counts as no date, so an empty or unreadable stored text shows as an
  // empty field.
  const util::DateDays d = util::TextToDate(Trim(text));
  return d == 0 ? std::string() : util::FormatDateText(type, separator, d);
}

std::string TDateFormat::StoredToDisplayMonth(std::string_view text) const {
  // "01" is appended so a "YYYYMM" text reads as the first day of its month: "202403" is read as
  // "20240301".
  const util::DateDays d = util::TextToDate(Trim(text) + "01");
  return d == 0 ? std::string() : util::FormatYearMonthText(type, separator, d);
}

// --- The part ------------------------------------------------------------------------------------

TControlState::TControlState(TControlStateOwner& owner) : owner_(owner) {
  // The bound handlers are created once. WireFields and SetRequiredFields install their Method(),
  // and ReplaceHandler compares against it so that a handler is never recorded as its own
  // predecessor.
  OnDateFieldEnter = Bind<&TControlState::FieldEnter>(this);
  OnDateFieldExit = Bind<&TControlState::FieldExit>(this);
  OnRequiredExit = Bind<&TControlState::RequiredClickHandler>(this);
}

bool TControlState::IsDateField(std::string_view name) const {
  // A substring search in the comma list, so any name that occurs inside the list text counts.
  return !name.empty() && dateFields_.find(name) != std::string::npos;
}

bool TControlState::IsMonthField(std::string_view name) const {
  return !name.empty() && monthFields_.find(name) != std::string::npos;
}

// --- Capture -------------------------------------------------------------------------------------

std::string TControlState::CaptureValues(std::string_view controlList) {
  // Every entry writes a line, even one that names nothing or throws. Line i therefore always
  // belongs to entry i, as RestoreScheme expects.
  std::string values;
  for (const std::string& entry : Entries(controlList)) {
    std::string line;
    try {
      line = CaptureEntry(entry);
    } catch (const std::exception&) {
      line.clear();  // a capture never fails on a single control
    }
    values += line + "\r\n";
  }
  return values;
}

std::string TControlState::DateRuleRecord(std::string_view name) const {
  for (int i = 0; i < dateEnvironment_.Count(); ++i) {
    const std::string& record = dateEnvironment_.Strings(i);
    // The first record whose second field equals the component name wins; with no match the result
    // is empty.
    if (util::GetField(record, "\x03", 2) == name) return record;
  }
  return {};
}

namespace {
// A rule of a record applied to a stored date: fields on, amount, unit, mode, extra days.
std::string ApplyRule(const std::string& record, int on, const std::string& stored) {
  // Begin dates read fields 3 to 7 and final dates fields 8 to 12. ApplyDateRule receives the
  // extra days (on+4) before the mode (on+3). When amount, mode and extra days are all "0", the
  // date stays as it is.
  auto f = [&](int n) { return util::GetField(record, "\x03", n); };
  if (stored.empty() || f(on) != "Y") return stored;
  if (f(on + 1) == "0" && f(on + 3) == "0" && f(on + 4) == "0") return stored;
  return util::ApplyDateRule(stored, f(on + 1), f(on + 2), f(on + 4), f(on + 3));
}
}  // namespace

std::string TControlState::CaptureEntry(std::string_view entry) {
  std::string name, prop;
  if (!SplitEntry(entry, name, prop)) return {};
  TComponent* c = owner_.FindStateComponent(name);
  if (!c) return {};
  const TDateFormat format = Format();
  // Only a panel's STYLE property, in any letter case, takes this path; other properties of a
  // panel are read through the generic property path below.
  if (auto* panel = dynamic_cast<controls::TSelectPanel*>(c); panel && Upper(prop) == "STYLE") {
    switch (panel->Style()) {
      case controls::sp_Range: {
        std::string b = panel->edBegin->Text(), f = panel->edFinal->Text();
        if (IsDateField(name)) {
          b = format.DisplayToStoredDate(b);
          f = format.DisplayToStoredDate(f);
          const std::string record = DateRuleRecord(name);
          // Panels apply their rules when the record's first field is "0". Plain string fields
          // apply them when a record exists and its first field is anything else. A panel without
          // a record reads "" here, so no rule is applied.
          if (util::GetField(record, "\x03", 1) == "0") {
            b = ApplyRule(record, 3, b);
            f = ApplyRule(record, 8, f);
          }
        }
        // For example, "sp_Range", kField, "20240101", kField, "20240131"; RestoreEntry reads the
        // parts back as fields 1 to 3.
        return std::string("sp_Range") + kField + b + kField + f;
      }
      case controls::sp_Discrete:
        return std::string("sp_Discrete") + kField + Rows(*panel);
      case controls::sp_UserChoice:
        // A user choice of True keeps the edit texts without date conversion; False keeps the list
        // rows.
        if (panel->UserChoice())
          return std::string("sp_UserChoice") + kField + "True" + kField + panel->edBegin->Text() +
                 kField + panel->edFinal->Text();
        return std::string("sp_UserChoice") + kField + "False" + kField + Rows(*panel);
    }
    return {};
  }
  // A property name the component lacks still captures a combo box, as its item index; other
  // components give an empty line.
  const TPropInfo* info = GetPropInfo(c, prop);
  if (!info) {
    if (auto* combo = dynamic_cast<TComboBox*>(c)) return std::to_string(combo->ItemIndex());
    return {};
  }
  switch (info->Kind) {
    case TTypeKind::Integer:
    case TTypeKind::Set:
      // Integers and sets are written as their ordinal number in decimal.
      return std::to_string(GetOrdPropByName(c, prop));
    case TTypeKind::String: {
      const std::string text = GetStrPropByName(c, prop);
      if (IsDateField(name)) {
        std::string stored = format.DisplayToStoredDate(text);
        const std::string record = DateRuleRecord(name);
        if (!record.empty() && util::GetField(record, "\x03", 1) != "0")
          stored = ApplyRule(record, 3, stored);
        return stored;
      }
      if (IsMonthField(name)) return format.DisplayToStoredMonth(text);
      return text;
    }
    case TTypeKind::Enumeration:
    case TTypeKind::Float:
      // Enumerations are written as their value name and floats as text, both through GetPropText.
      return GetPropText(c, prop);
    case TTypeKind::Bitmap:  // a picture is part of the form, not a value the user chose
    default:
      return {};
  }
}

// --- Restore -------------------------------------------------------------------------------------

bool TControlState::RestoreScheme(std::string_view controlList, std::string_view valueList) {
  // Entries and lines are paired by position, and a missing line restores as empty text. The first
  // throw stops the walk with false, and the entries restored before it keep their new values.
  const std::vector<std::string> entries = Entries(controlList);
  const std::vector<std::string> lines = Lines(valueList);
  try {
    for (size_t i = 0; i < entries.size(); ++i)
      RestoreEntry(entries[i], i < lines.size() ? lines[i] : std::string());
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TControlState::RestoreEntry(std::string_view entry, const std::string& line) {
  std::string name, prop;
  if (!SplitEntry(entry, name, prop)) return;
  TComponent* c = owner_.FindStateComponent(name);
  if (!c) return;
  // BeforeRestore sees every found component. AfterRestore runs only after a non-panel restore
  // finishes, because panels return early and a throw skips it.
  owner_.BeforeRestore(c, line);
  const TDateFormat format = Format();
  if (auto* panel = dynamic_cast<controls::TSelectPanel*>(c)) {
    const std::vector<std::string> fields = Split(line, kField);
    // Fields are counted from 1, and a field past the end reads as empty.
    auto field = [&](size_t n) { return n <= fields.size() ? fields[n - 1] : std::string(); };
    const std::string style = field(1);
    if (style == "sp_Range") {
      if (IsDateField(name)) {
        // The date mask is set before the texts, so the display texts are placed into the mask
        // they were formatted for.
        panel->SetEditMask(format.DateMask());
        panel->edBegin->SetText(format.StoredToDisplayDate(field(2)));
        panel->edFinal->SetText(format.StoredToDisplayDate(field(3)));
      } else {
        panel->edBegin->SetText(field(2));
        panel->edFinal->SetText(field(3));
      }
    } else if (style == "sp_Discrete") {
      // Split always returns one piece, so a line holding only "sp_Discrete" has one field and is
      // refused; "sp_Discrete" followed by kField and nothing else restores an empty list.
      if (fields.size() < 2) throw std::runtime_error("parse spSaveValue error");
      SetRows(*panel, field(2));
    } else if (style == "sp_UserChoice") {
      const std::string choice = field(2);
      if (choice != "True" && choice != "False")
        throw std::runtime_error("parse spSaveValue error");
      // The choice is set before the texts or rows are filled in. An unknown style changes nothing
      // and throws nothing.
      panel->SetUserChoice(choice == "True");
      if (choice == "True") {
        panel->edBegin->SetText(field(3));
        panel->edFinal->SetText(field(4));
      } else {
        SetRows(*panel, field(3));
      }
    }
    return;
  }
  const TPropInfo* info = GetPropInfo(c, prop);
  if (!info) {
    if (auto* combo = dynamic_cast<TComboBox*>(c)) {
      // An empty line fails ParseInt and throws, which ends RestoreScheme with false.
      const auto index = ParseInt(line);
      if (!index) throw std::runtime_error("not an item index: " + line);
      combo->SetItemIndex(static_cast<int>(*index));
      owner_.AfterRestore(c, line);
    }
    return;
  }
  switch (info->Kind) {
    case TTypeKind::Integer:
    case TTypeKind::Set: {
      // An empty line, such as one written when capturing this entry failed, throws here and ends
      // the restore.
      const auto v = ParseInt(line);
      if (!v) throw std::runtime_error("not an integer: " + line);
      SetOrdPropByName(c, prop, *v);
      break;
    }
    case TTypeKind::Enumeration:
      // SetPropText reports an unknown value name as false, and that is turned into a throw.
      if (!SetPropText(c, prop, line)) throw std::runtime_error("not a value name: " + line);
      break;
    case TTypeKind::Float: {
      const std::string t = Trim(line);
      double v = 0;
      // The whole trimmed text must parse: "1.5" is accepted, while "1,5" or "" throws.
      const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
      if (t.empty() || ec != std::errc() || end != t.data() + t.size())
        throw std::runtime_error("not a number: " + line);
      TrySetFloatProp(c, prop, v);
      break;
    }
    case TTypeKind::String:
      if (IsDateField(name)) {
        // The mask comes first, then the converted text. A stored value that TextToDate cannot
        // read leaves the field empty.
        if (auto* masked = dynamic_cast<TMaskEdit*>(c)) masked->SetEditMask(format.DateMask());
        SetStrPropByName(c, prop, format.StoredToDisplayDate(line));
      } else if (IsMonthField(name)) {
        if (auto* masked = dynamic_cast<TMaskEdit*>(c)) masked->SetEditMask(format.MonthMask());
        SetStrPropByName(c, prop, format.StoredToDisplayMonth(line));
      } else {
        SetStrPropByName(c, prop, line);
      }
      break;
    case TTypeKind::Bitmap:  // never captured (see above): nothing to put back
    default:
      break;
  }
  owner_.AfterRestore(c, line);
}

// --- Handlers kept for putting back --------------------------------------------------------------

TMethod TControlState::PreviousHandler(std::string_view component, std::string_view event) const {
  // Keys are "Component.Event". With no record the result is an empty TMethod, and callers invoke
  // a handler only when Assign accepts the method.
  const std::string key = std::string(component) + "." + std::string(event);
  for (const auto& [k, m] : replaced_)
    if (k == key) return m;
  return {};
}

void TControlState::ReplaceHandler(TComponent* c, std::string_view event, const TMethod& handler) {
  const std::string key = c->Name() + "." + std::string(event);
  const bool known = std::any_of(replaced_.begin(), replaced_.end(),
                                 [&](const auto& r) { return r.first == key; });
  const TMethod current = GetMethodPropByName(c, event);
  // The first handler recorded under a key is the one put back.
  if (!known && !(current == handler)) replaced_.emplace_back(key, current);
  TrySetMethodProp(c, event, handler);
}

// Puts back the recorded handler and erases its record, so a later ReplaceHandler records afresh.
// With no record the current handler stays.
void TControlState::PutBackHandler(TComponent* c, std::string_view event) {
  const std::string key = c->Name() + "." + std::string(event);
  for (auto it = replaced_.begin(); it != replaced_.end(); ++it) {
    if (it->first != key) continue;
    TrySetMethodProp(c, event, it->second);
    replaced_.erase(it);
    return;
  }
}

// --- Date and year-month fields ------------------------------------------------------------------

void TControlState::UnwireFields(const std::string& list) {
  for (const std::string& name : Names(list)) {
    TComponent* c = owner_.FindStateComponent(name);
    // Components that are missing or have no OnEnter property are skipped both here and in
    // WireFields, so the two walk the same components.
    if (!c || !HasProperty(c, "OnEnter")) continue;
    PutBackHandler(c, "OnEnter");
    PutBackHandler(c, "OnExit");
  }
}

void TControlState::WireFields(const std::string& list, bool) {
  const TDateFormat format = Format();
  for (const std::string& name : Names(list)) {
    TComponent* c = owner_.FindStateComponent(name);
    if (!c || !HasProperty(c, "OnEnter")) continue;
    ReplaceHandler(c, "OnEnter", OnDateFieldEnter.Method());
    ReplaceHandler(c, "OnExit", OnDateFieldExit.Method());
    if (auto* panel = dynamic_cast<controls::TSelectPanel*>(c)) {
      // Panels are also switched to date values with the form's separator. Types 1 to 5 pass by
      // value, and any other type becomes dt_NoneCare.
      panel->SetValueType(controls::vt_Date);
      panel->SetDateSign(format.separator);
      panel->SetDateType(format.type >= 1 && format.type <= 5
                             ? static_cast<controls::TDateType>(format.type)
                             : controls::dt_NoneCare);
    }
  }
}

void TControlState::SetDateFields(std::string_view list) {
  std::string fields = Trim(list);
  // The same list again changes nothing. Otherwise the old fields are unwired first and then the
  // result is rewired.
  if (fields == dateFields_) return;
  UnwireFields(dateFields_);
  // Unless the new list mentions edPrintDate, the old names are kept behind it: old "edA" with new
  // "edB" gives "edB,edA", and an empty new list keeps "edA".
  if (fields.find("edPrintDate") == std::string::npos && !dateFields_.empty())
    fields = fields.empty() ? dateFields_ : fields + "," + dateFields_;
  dateFields_ = fields;
  WireFields(dateFields_, false);
}

void TControlState::SetMonthFields(std::string_view list) {
  std::string fields = Trim(list);
  if (fields == monthFields_) return;
  UnwireFields(monthFields_);
  if (fields.find("edPrintDate") == std::string::npos && !monthFields_.empty())
    fields = fields.empty() ? monthFields_ : fields + "," + monthFields_;
  monthFields_ = fields;
  WireFields(monthFields_, true);
}

void TControlState::FieldEnter(TObject* sender) {
  owner_.FieldCheckFailed = false;
  auto* c = dynamic_cast<TComponent*>(sender);
  if (!c) return;
  // A name found in both lists is treated as a date field.
  const bool month = !IsDateField(c->Name()) && IsMonthField(c->Name());
  const TDateFormat format = Format();
  const std::string mask = month ? format.MonthMask() : format.DateMask();
  if (auto* panel = dynamic_cast<controls::TSelectPanel*>(c)) {
    // The mask is set only when it differs from the wanted one. A component that is no edit
    // reports an error and does not reach the previous OnEnter.
    if (panel->EditMask() != mask) panel->SetEditMask(mask);
  } else if (auto* masked = dynamic_cast<TMaskEdit*>(c)) {
    if (masked->EditMask() != mask) masked->SetEditMask(mask);
  } else if (!dynamic_cast<TCustomEdit*>(c)) {
    WrongKind(month);
    return;
  }
  const TMethod previous = PreviousHandler(c->Name(), "OnEnter");
  TNotifyEvent handler;
  if (handler.Assign(previous)) handler(sender);
}

void TControlState::WrongKind(bool month) {
  owner_.ShowStateError(owner_.LangText(month ? "sYMPramError" : "sDatePramError", "") +
                        "\rTSelectPanel, TMaskedit, TEdit");
  owner_.FieldCheckFailed = true;
}

void TControlState::FieldExit(TObject* sender) {
  owner_.FieldCheckFailed = false;
  auto* c = dynamic_cast<TWinControl*>(sender);
  if (!c) return;
  // While cancel is active the check is skipped, but the previous OnExit still runs.
  if (!owner_.CancelIsActive()) {
    const bool month = !IsDateField(c->Name()) && IsMonthField(c->Name());
    std::vector<TCustomEdit*> edits;
    if (auto* panel = dynamic_cast<controls::TSelectPanel*>(c)) {
      edits = {panel->edBegin, panel->edFinal};
    } else if (auto* edit = dynamic_cast<TCustomEdit*>(c)) {
      edits = {edit};
    } else {
      WrongKind(month);
      return;
    }
    const TDateFormat format = Format();
    for (TCustomEdit* edit : edits) {
      const std::string stored = month ? format.DisplayToStoredMonth(edit->Text())
                                       : format.DisplayToStoredDate(edit->Text());
      // Empty fields pass. A month is checked as the first day of that month, and unchanged
      // half-typed text is refused because it is not a date text.
      if (stored.empty() || util::IsValidDateText(month ? stored + "01" : stored)) continue;
      owner_.FieldCheckFailed = true;
      if (edit->CanFocus()) edit->SetFocus();
      owner_.RaiseStateMessage("E;000005");
      // The first refused edit takes the focus when it can, and the previous OnExit is not called.
      return;
    }
  }
  const TMethod previous = PreviousHandler(c->Name(), "OnExit");
  TNotifyEvent handler;
  if (handler.Assign(previous)) handler(sender);
}

// --- Required fields -----------------------------------------------------------------------------

void TControlState::RecordColours(TWinControl* root) {
  // The walk goes down through containers: panels record three parts such as
  // "pnl.edBegin=<colour>". Containers with children are descended into instead of recorded,
  // except spin edits, which are recorded like named leaf controls.
  for (int i = 0; i < root->ControlCount(); ++i) {
    TControl* control = root->Controls(i);
    auto* w = dynamic_cast<TWinControl*>(control);
    if (!w) continue;
    if (auto* panel = dynamic_cast<controls::TSelectPanel*>(w)) {
      colours_.Add(panel->Name() + ".edBegin=" + std::to_string(ColourOf(panel->edBegin)));
      colours_.Add(panel->Name() + ".edFinal=" + std::to_string(ColourOf(panel->edFinal)));
      colours_.Add(panel->Name() + ".ListBox=" + std::to_string(ColourOf(panel->ListBox)));
    } else if (w->ControlCount() > 0 && !dynamic_cast<TSpinEdit*>(w)) {
      RecordColours(w);
    } else if (!w->Name().empty() && HasProperty(w, "Color")) {
      colours_.Add(w->Name() + "=" + std::to_string(ColourOf(w)));
    }
  }
}

void TControlState::RestoreColours() {
  for (int i = 0; i < colours_.Count(); ++i) {
    const std::string& line = colours_.Strings(i);
    const size_t eq = line.find('=');
    // Lines without "=", with an unreadable colour or naming a missing component are skipped. A
    // part other than edBegin or edFinal means the panel's ListBox.
    if (eq == std::string::npos) continue;
    const auto colour = ParseInt(line.substr(eq + 1));
    std::string name = line.substr(0, eq), part;
    if (const size_t dot = name.find('.'); dot != std::string::npos) {
      part = name.substr(dot + 1);
      name.resize(dot);
    }
    TComponent* c = owner_.FindStateComponent(name);
    if (!c || !colour) continue;
    if (auto* panel = dynamic_cast<controls::TSelectPanel*>(c)) {
      TControl* target = part == "edBegin"   ? static_cast<TControl*>(panel->edBegin)
                         : part == "edFinal" ? static_cast<TControl*>(panel->edFinal)
                                             : static_cast<TControl*>(panel->ListBox);
      SetColour(target, static_cast<TColor>(*colour));
    } else if (auto* control = dynamic_cast<TControl*>(c)) {
      SetColour(control, static_cast<TColor>(*colour));
    }
  }
}

void TControlState::SetRequiredFields(std::string_view list) {
  // Colours recorded by RecordColours and the buttons' own handlers are put back first, so an
  // earlier required list leaves no colours behind and the next ReplaceHandler records the
  // buttons' original handlers.
  RestoreColours();
  for (const char* name : kRequiredButtons)
    if (TComponent* b = owner_.FindStateComponent(name)) PutBackHandler(b, "OnClick");
  requiredFields_ = std::string(list);
  // Entries are "component;caption;part", for example "pnlDate;Y;1". Part 1 colours edBegin, 2
  // edFinal and 3 the ListBox, while 0, a missing part or anything else colours all three.
  for (const std::string& entry : Split(list, ',')) {
    const std::vector<std::string> parts = Split(entry, ';');
    TComponent* c = owner_.FindStateComponent(Trim(parts[0]));
    if (!c) continue;
    if (auto* panel = dynamic_cast<controls::TSelectPanel*>(c)) {
      const auto part = parts.size() > 2 ? ParseInt(parts[2]) : std::nullopt;
      const long long p = part && *part >= 0 && *part <= 3 ? *part : 0;
      if (p == 0 || p == 1) SetColour(panel->edBegin, kRequiredColor);
      if (p == 0 || p == 2) SetColour(panel->edFinal, kRequiredColor);
      if (p == 0 || p == 3) SetColour(panel->ListBox, kRequiredColor);
    } else if (auto* control = dynamic_cast<TControl*>(c)) {
      SetColour(control, kRequiredColor);
    }
  }
  for (const char* name : kRequiredButtons)
    if (TComponent* b = owner_.FindStateComponent(name); b && HasProperty(b, "OnClick"))
      ReplaceHandler(b, "OnClick", OnRequiredExit.Method());
}

TControl* TControlState::FirstEmptyRequired() {
  for (const std::string& entry : Split(requiredFields_, ',')) {
    const std::vector<std::string> parts = Split(entry, ';');
    // An entry whose second part is "N" or a number is not examined. The list order decides which
    // empty field is reported first.
    if (parts.size() > 1) {
      const std::string caption = Trim(parts[1]);
      if (caption == "N" || ParseInt(caption)) continue;
    }
    TComponent* c = owner_.FindStateComponent(Trim(parts[0]));
    if (!c) continue;
    if (auto* panel = dynamic_cast<controls::TSelectPanel*>(c)) {
      // A panel in range mode is empty only when both edits are; otherwise it is empty when its
      // list has no items.
      const bool empty = panel->InRangeMode()
                             ? EditEmpty(*panel->edBegin) && EditEmpty(*panel->edFinal)
                             : panel->Items()->Count() == 0;
      if (empty) return panel;
    } else if (auto* edit = dynamic_cast<TCustomEdit*>(c)) {
      if (EditEmpty(*edit)) return edit;
    } else if (auto* combo = dynamic_cast<TComboBox*>(c)) {
      if (combo->Text().empty()) return combo;
    } else if (auto* control = dynamic_cast<TControl*>(c)) {
      if (control->Text().empty() && HasProperty(control, "Text")) return control;
    }
  }
  return nullptr;
}

// Matches the notify-event signature; the result of RequiredClick is dropped.
void TControlState::RequiredClickHandler(TObject* sender) { RequiredClick(sender); }

bool TControlState::RequiredClick(TObject* button) {
  owner_.FieldCheckFailed = false;
  auto* b = dynamic_cast<TComponent*>(button);
  if (!b) return false;
  auto* period = dynamic_cast<TSpeedButton*>(owner_.FindStateComponent("btnPeriod"));
  const std::string name = b->Name();
  // OK, query and design are always checked. Any other routed click, including btnPeriod itself,
  // is checked only while the period button is down.
  const bool examine =
      name == "btnOk" || name == "btnQuery" || name == "btnDesign" || (period && period->Down());
  if (examine) {
    if (TControl* empty = FirstEmptyRequired()) {
      owner_.FieldCheckFailed = true;
      owner_.RaiseStateMessage("E;000037");
      // Its page becomes the active page, and it takes the focus when it can.
      for (TControl* p = empty->Parent(); p; p = p->Parent()) {
        if (auto* sheet = dynamic_cast<TTabSheet*>(p); sheet && sheet->PageControl())
          sheet->PageControl()->SetActivePage(sheet);
      }
      TWinControl* target = dynamic_cast<TWinControl*>(empty);
      if (auto* panel = dynamic_cast<controls::TSelectPanel*>(empty))
        target = panel->InRangeMode() ? static_cast<TWinControl*>(panel->edBegin)
                                      : static_cast<TWinControl*>(panel->ListBox);
      if (target && empty->Enabled() && target->CanFocus()) target->SetFocus();
      auto* pages = dynamic_cast<TPageControl*>(owner_.FindStateComponent("pgOption"));
      // When the last pgOption page is not active after that, the period button is released and
      // that page's tab is hidden.
      if (period && pages && pages->PageCount() > 0) {
        TTabSheet* last = pages->Pages(pages->PageCount() - 1);
        if (pages->ActivePage() != last) {
          period->SetDown(false);
          last->SetTabVisible(false);
        }
      }
      // Returning before the previous handler is called keeps the button's own action from
      // running.
      return false;
    }
  }
  TNotifyEvent handler;
  if (handler.Assign(PreviousHandler(name, "OnClick"))) handler(button);
  return true;
}

// --- Host-supplied component values --------------------------------------------------------------

namespace {
// The component names of [names, values]; false when the set is not of that shape.
bool HostNames(const Variant& values, std::vector<std::pair<std::string, std::string>>& names,
               std::vector<Variant>& lines) {
  // Expected shape: an array of a names array and a values array of equal length. Each name is an
  // array whose first text is the entry passed to RestoreEntry and whose second is the component
  // name, e.g. names [["edA.Text","edA"]] with values ["abc"].
  if (!values.IsArray() || values.Array().DimCount() != 1 || Count(values.Array()) < 2)
    return false;
  const VarArray& set = values.Array();
  const Variant& n = set[set.Low()];
  const Variant& v = set[set.Low() + 1];
  if (!n.IsArray() || !v.IsArray() || n.Array().DimCount() != 1 || v.Array().DimCount() != 1 ||
      Count(n.Array()) != Count(v.Array()))
    return false;
  for (int i = 0; i < Count(n.Array()); ++i) {
    const Variant& entry = n.Array()[n.Array().Low() + i];
    if (!entry.IsArray() || entry.Array().DimCount() != 1 || Count(entry.Array()) < 2) return false;
    const VarArray& e = entry.Array();
    if (!e[e.Low()].IsText() || !e[e.Low() + 1].IsText()) return false;
    names.emplace_back(e[e.Low()].ToAnsi(), e[e.Low() + 1].ToAnsi());
    lines.push_back(v.Array()[v.Array().Low() + i]);
  }
  return true;
}
}  // namespace

bool TControlState::CheckHostValues(const Variant& values) {
  // A blank value or empty array is refused without a message; every other refusal shows W;000014.
  if (values.IsBlank() || (values.IsArray() && Count(values.Array()) == 0)) return false;
  std::vector<std::pair<std::string, std::string>> names;
  std::vector<Variant> lines;
  bool ok = HostNames(values, names, lines) && !names.empty();
  for (const auto& [entry, component] : names) {
    if (!ok) break;
    TComponent* c = owner_.FindStateComponent(Trim(component));
    // The first component that is missing, or that is neither a panel nor a combo box and has none
    // of these properties, ends the check.
    ok = c && (dynamic_cast<controls::TSelectPanel*>(c) || dynamic_cast<TComboBox*>(c) ||
               HasProperty(c, "ItemIndex") || HasProperty(c, "Checked") || HasProperty(c, "Text") ||
               HasProperty(c, "Lines"));
  }
  if (!ok) owner_.RaiseStateMessage("W;000014");
  return ok;
}

bool TControlState::WriteHostValues(const Variant& values) {
  std::vector<std::pair<std::string, std::string>> names;
  std::vector<Variant> lines;
  // Components are not checked again here, and RestoreEntry runs the owner's BeforeRestore and
  // AfterRestore hooks for each entry.
  if (!HostNames(values, names, lines)) return false;
  try {
    for (size_t i = 0; i < names.size(); ++i) {
      const Variant& line = lines[i];
      // A blank value restores as empty text. A throw stops the loop with false, and earlier
      // entries stay written.
      RestoreEntry(names[i].first, line.IsBlank() ? std::string() : line.ToAnsi());
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// --- Condition values ----------------------------------------------------------------------------

Variant TControlState::DateRangeValue(TCustomEdit* beginEdit, TCustomEdit* finalEdit) const {
  const TDateFormat format = Format();
  std::string b = beginEdit ? format.DisplayToStoredDate(beginEdit->Text()) : std::string();
  std::string f = finalEdit ? format.DisplayToStoredDate(finalEdit->Text()) : std::string();
  // An open end stays open: only a range with both ends is put in order.
  if (!b.empty() && !f.empty() && b > f) std::swap(b, f);
  return Variant(VarArray::Of({Variant(std::string(1, '\x04')), Variant(b), Variant(f)}));
}

Variant TControlState::PanelValue(controls::TSelectPanel* panel) const {
  // A null panel gives an empty Variant.
  return panel ? panel->ConditionValue() : Variant();
}

}  // namespace pxq::dialog
