/*
 * Keeps an in-memory table of records with named, typed fields, a cursor, an edit buffer and an
 * optional sort order. Rows are owned by rows_ in storage order, and view_ holds pointers to them
 * in index order, with cur_ indexing view_. A TField reads and writes through its dataset: it gets
 * the edit buffer while editing or inserting, and the row under the cursor otherwise. Writes are
 * converted to the field's type and committed by Post, and navigation first posts any pending edit
 * through CheckBrowseMode. Data arrives as a packet of field descriptions and rows, or through
 * CreateDataSet, and each change is sent to registered listeners as a TDataEvent.
 */
#include "platform/vcl/dataset.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/os/calendar.h"
#include "platform/os/text.h"
#include "platform/vcl/mask.h"

namespace pxq::vcl {

// One record: the values sit at the same positions as fieldDefs_, so values[i] belongs to field i.
struct TClientDataSet::Row {
  std::vector<Variant> values;
};

namespace {

// Maps field types to the names used in data packets; ftUnknown has no entry, so it is named
// "unknown" and reads back as ftUnknown.
constexpr struct {
  TFieldType type;
  const char* name;
} kTypeNames[] = {
    {TFieldType::ftString, "string"}, {TFieldType::ftInteger, "integer"},
    {TFieldType::ftFloat, "float"},   {TFieldType::ftBoolean, "boolean"},
    {TFieldType::ftDate, "date"},     {TFieldType::ftDateTime, "datetime"},
    {TFieldType::ftMemo, "memo"},
};

// Untyped fields count as text, so their values are compared, located and converted as text.
bool IsTextType(TFieldType t) {
  return t == TFieldType::ftString || t == TFieldType::ftMemo || t == TFieldType::ftUnknown;
}

// "YYYY/MM/DD", with " hh:nn:ss" when there is a time of day.
std::string FormatDate(double days, bool withTime) {
  // Out-of-range or non-finite day counts give an empty text instead of a civil date.
  if (!std::isfinite(days) || std::fabs(days) > 3e6) return {};
  double whole = std::floor(days);
  int y = 0, m = 0, d = 0;
  os::CivilFromDays(static_cast<long long>(whole) + os::kDateValueEpoch, y, m, d);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", y, m, d);
  std::string s = buf;
  // The fraction of a day is rounded to whole seconds, and the time is appended only when the
  // result lies in 1..86399, so an exact midnight prints the date alone.
  long secs = std::lround((days - whole) * 86400.0);
  if (withTime && secs > 0 && secs < 86400) {
    std::snprintf(buf, sizeof buf, " %02ld:%02ld:%02ld", secs / 3600, secs / 60 % 60, secs % 60);
    s += buf;
  }
  return s;
}

// Reads "YYYY/MM/DD", "YYYY-MM-DD" or "YYYYMMDD", optionally followed by " hh:nn[:ss]".
bool ParseDate(std::string_view text, double& days) {
  std::string t = os::Trim(text);
  int y = 0, m = 0, d = 0, hh = 0, nn = 0, ss = 0;
  int used = 0;
  char sep1 = 0, sep2 = 0;
  // Eight leading digits followed by nothing or a space are read as the compact form, so a value
  // in that form never reaches the separated-form scan.
  if (t.size() >= 8 &&
      std::all_of(t.begin(), t.begin() + 8, [](char c) { return c >= '0' && c <= '9'; }) &&
      (t.size() == 8 || t[8] == ' ')) {
    y = std::stoi(t.substr(0, 4));
    m = std::stoi(t.substr(4, 2));
    d = std::stoi(t.substr(6, 2));
    used = 8;
  } else if (std::sscanf(t.c_str(), "%5d%c%2d%c%2d%n", &y, &sep1, &m, &sep2, &d, &used) != 5 ||
             sep1 != sep2 || (sep1 != '/' && sep1 != '-')) {
    return false;
  }
  // Rejects dates that do not exist, such as day 31 in a 30-day month.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > os::DaysInMonth(y, m)) return false;
  std::string rest = os::Trim(std::string_view(t).substr(static_cast<size_t>(used)));
  if (!rest.empty()) {
    int n = 0;
    // n is written after the minutes and again after the seconds, so it marks the end of what was
    // read: "13:05" gives got 2 and n 5, "13:05:07" gives got 3 and n 8, and "13:05:" gives n 5
    // against size 6 and fails.
    int got = std::sscanf(rest.c_str(), "%2d:%2d%n:%2d%n", &hh, &nn, &n, &ss, &n);
    if (got < 2 || static_cast<size_t>(n) != rest.size() || hh > 23 || nn > 59 || ss > 59 ||
        hh < 0 || nn < 0 || ss < 0) {
      return false;
    }
  }
  // The result counts days from os::kDateValueEpoch, with the time of day as a fraction: 12:00
  // adds 0.5.
  days = static_cast<double>(os::DaysFromCivil(y, m, d) - os::kDateValueEpoch) +
         (hh * 3600 + nn * 60 + ss) / 86400.0;
  return true;
}

// Cuts a narrow text to `size` bytes without splitting a double-byte character.
std::string CutText(std::string text, int size) {
  // A size of 0 or less means no limit.
  if (size <= 0 || text.size() <= static_cast<size_t>(size)) return text;
  size_t n = 0;
  // CharSize gives the byte length of the character starting at n; the loop stops before a
  // character that would cross the limit, so with size 2, a one-byte letter and then a double-byte
  // character leave only the letter.
  while (n < text.size()) {
    size_t len = CharSize(text, n);
    if (n + len > static_cast<size_t>(size)) break;
    n += len;
  }
  text.resize(n);
  return text;
}

[[noreturn]] void ConvertError(const Variant& value, const TFieldDef& def) {
  // Text values are shown as they are, and others in their dumped form, in the message.
  std::string shown = value.IsText() ? value.ToAnsi() : value.Dump();
  throw EDatabaseError("'" + shown + "' is not a valid " + FieldTypeName(def.DataType) +
                       " value for field '" + def.Name + "'");
}

// The value converted to the field's type; null for empty and null values.
Variant Convert(const TFieldDef& def, const Variant& value) {
  // Blank input always becomes null, whatever the field type.
  if (value.IsBlank()) return Variant::Null();
  try {
    switch (def.DataType) {
      case TFieldType::ftUnknown:
        return value;
      case TFieldType::ftString:
      case TFieldType::ftMemo: {
        std::string text =
            value.Kind() == VarKind::Date ? FormatDate(value.DateDays(), true) : value.ToAnsi();
        // Only ftString is cut to the field size; memo text keeps its full length.
        return Variant(def.DataType == TFieldType::ftString ? CutText(std::move(text), def.Size)
                                                            : text);
      }
      case TFieldType::ftInteger:
        return Variant(static_cast<int>(value.ToInt32()));
      case TFieldType::ftFloat:
        return Variant(value.ToDouble());
      case TFieldType::ftBoolean:
        return Variant(value.ToBool());
      case TFieldType::ftDate:
      case TFieldType::ftDateTime: {
        double days = 0;
        if (value.IsText()) {
          if (!ParseDate(value.ToAnsi(), days)) ConvertError(value, def);
        } else {
          days = value.ToDouble();
        }
        if (!std::isfinite(days)) ConvertError(value, def);
        // A date field drops the time of day by flooring, so 2.75 is stored as 2.
        if (def.DataType == TFieldType::ftDate) days = std::floor(days);
        return Variant::Date(days);
      }
    }
  } catch (const VariantError&) {
    ConvertError(value, def);
  }
  // Reached only when the field type matches no case above, in which case the value passes through
  // unchanged.
  return value;
}

// Upper-cases ASCII letters that are single-byte characters (never bytes of a double-byte one).
std::string UpperText(std::string_view text) {
  std::string s(text);
  for (size_t i = 0; i < s.size(); ++i) {
    // The second byte of a double-byte character is skipped, so a trail byte that looks like a
    // lower-case letter is left alone.
    if (CharSize(s, i) == 2) {
      ++i;
    } else if (s[i] >= 'a' && s[i] <= 'z') {
      s[i] = static_cast<char>(s[i] - 32);
    }
  }
  return s;
}

// Orders two values of one field: nulls first, texts byte-wise, the rest by number.
int CompareValues(const Variant& a, const Variant& b, TFieldType type) {
  // Two nulls are equal; a null sorts before any value.
  if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull() ? 0 : (a.IsNull() ? -1 : 1);
  try {
    // Text comparison wins when the field is text-like or either value is text, so a number
    // compared with text is compared as text.
    if (IsTextType(type) || a.IsText() || b.IsText()) {
      int c = a.ToAnsi().compare(b.ToAnsi());
      return (c > 0) - (c < 0);
    }
    // false sorts before true.
    if (type == TFieldType::ftBoolean) return static_cast<int>(a.ToBool()) - b.ToBool();
    double x = a.ToDouble();
    double y = b.ToDouble();
    if (std::isnan(x) || std::isnan(y)) {  // NaN sorts first, so the order stays total
      return std::isnan(x) == std::isnan(y) ? 0 : (std::isnan(x) ? -1 : 1);
    }
    return (x > y) - (x < y);
  } catch (const VariantError&) {
    // Values without an order (objects, arrays in untyped fields) sort by their form.
    int c = a.Dump().compare(b.Dump());
    // Results are always -1, 0 or 1.
    return (c > 0) - (c < 0);
  }
}

}  // namespace

// Linear lookup in kTypeNames; an unlisted type gives "unknown".
const char* FieldTypeName(TFieldType type) {
  for (const auto& t : kTypeNames) {
    if (t.type == type) return t.name;
  }
  return "unknown";
}

// Names match without regard to case; an unlisted name gives ftUnknown, which the callers treat as
// invalid.
TFieldType FieldTypeFromName(std::string_view name) {
  for (const auto& t : kTypeNames) {
    if (os::EqualsIgnoreCase(name, t.name)) return t.type;
  }
  return TFieldType::ftUnknown;
}

// ---------------------------------------------------------------------------------------------
// TFieldDefs

void TFieldDefs::Add(std::string name, TFieldType type, int size, bool required) {
  // Definitions change only while the dataset is closed, and each addition resynchronizes the
  // field objects.
  if (owner_.Active()) throw EDatabaseError("Cannot perform this operation on an open dataset");
  if (os::Trim(name).empty()) throw EDatabaseError("Field name missing");
  if (type == TFieldType::ftUnknown) throw EDatabaseError("Field '" + name + "' has no type");
  if (IndexOf(name) >= 0) throw EDatabaseError("Duplicate field name '" + name + "'");
  // A negative size is stored as 0, which CutText takes as no limit.
  defs_.push_back({std::move(name), type, std::max(0, size), required});
  owner_.SyncFields();
}

void TFieldDefs::Clear() {
  if (owner_.Active()) throw EDatabaseError("Cannot perform this operation on an open dataset");
  defs_.clear();
  owner_.SyncFields();
}

// Names match without regard to case, so "ID" and "id" are the same field.
int TFieldDefs::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < defs_.size(); ++i) {
    if (os::EqualsIgnoreCase(defs_[i].Name, name)) return static_cast<int>(i);
  }
  return -1;
}

// ---------------------------------------------------------------------------------------------
// TField

TField::TField(TClientDataSet& owner, const TFieldDef& def, int index)
    : owner_(owner), name_(def.Name), type_(def.DataType), size_(def.Size), index_(index) {}

// Reads through the dataset, so the result depends on its state: the edit buffer while editing or
// inserting, otherwise the current row, and null with no current record.
Variant TField::Value() const { return owner_.CurrentValue(index_); }

void TField::SetValue(const Variant& value) { owner_.SetCurrentValue(index_, value); }

std::string TField::AsString() const {
  Variant v = Value();
  // Null gives an empty text; dates include the time of day only for ftDateTime fields.
  if (v.IsNull()) return {};
  if (v.Kind() == VarKind::Date) return FormatDate(v.DateDays(), type_ == TFieldType::ftDateTime);
  return v.ToAnsi();
}

void TField::SetAsString(std::string_view text) {
  // An empty text on a non-text field goes to Clear instead of being converted; text fields pass
  // even empty text to SetValue.
  if (text.empty() && !IsTextType(type_)) {
    Clear();
  } else {
    SetValue(Variant(std::string(text)));
  }
}

int TField::AsInteger() const {
  Variant v = Value();
  // Null reads as 0; a value that cannot convert is raised as a database error holding its text.
  if (v.IsNull()) return 0;
  try {
    return v.ToInt32();
  } catch (const VariantError&) {
    throw EDatabaseError("'" + v.ToAnsi() + "' is not a valid integer value");
  }
}

double TField::AsFloat() const {
  Variant v = Value();
  if (v.IsNull()) return 0;
  try {
    return v.ToDouble();
  } catch (const VariantError&) {
    throw EDatabaseError("'" + v.ToAnsi() + "' is not a valid floating point value");
  }
}

bool TField::AsBoolean() const {
  Variant v = Value();
  if (v.IsNull()) return false;
  try {
    return v.ToBool();
  } catch (const VariantError&) {
    throw EDatabaseError("'" + v.ToAnsi() + "' is not a valid boolean value");
  }
}

double TField::AsDateTime() const {
  Variant v = Value();
  // Only date values and text that ParseDate accepts succeed; any other non-null value, a number
  // included, raises.
  if (v.IsNull()) return 0;
  if (v.Kind() == VarKind::Date) return v.DateDays();
  double days = 0;
  if (v.IsText() && ParseDate(v.ToAnsi(), days)) return days;
  throw EDatabaseError("'" + v.ToAnsi() + "' is not a valid date");
}

std::string TField::GetTextThrough(bool displayText) const {
  // With an OnGetText handler, the handler fully replaces AsString: it starts from an empty text
  // and displayText tells it which form is wanted.
  if (!OnGetText) return AsString();
  std::string text;
  // The handler takes a mutable field, so constness is removed for the call.
  OnGetText(const_cast<TField&>(*this), text, displayText);
  return text;
}

std::string TField::Text() const { return GetTextThrough(false); }
std::string TField::DisplayText() const { return GetTextThrough(true); }

void TField::SetText(std::string_view text) {
  // An OnSetText handler takes over fully; SetAsString is not called after it.
  if (OnSetText) {
    OnSetText(*this, std::string(text));
  } else {
    SetAsString(text);
  }
}

// ---------------------------------------------------------------------------------------------
// TClientDataSet

TClientDataSet::TClientDataSet() : fieldDefs_(*this) {}
TClientDataSet::~TClientDataSet() = default;

// Rebuilds fields_ in definition order, reusing the TField whose name matches without regard to
// case, so pointers held elsewhere to a kept field stay valid while its index and type follow the
// new definition.
void TClientDataSet::SyncFields() {
  std::vector<std::unique_ptr<TField>> next;
  for (int i = 0; i < fieldDefs_.Count(); ++i) {
    const TFieldDef& def = fieldDefs_[i];
    auto same = std::find_if(fields_.begin(), fields_.end(), [&](const auto& f) {
      // Slots already moved into next are null, hence the check; this also keeps one field from
      // being taken twice.
      return f && os::EqualsIgnoreCase(f->name_, def.Name);
    });
    std::unique_ptr<TField> field;
    if (same != fields_.end()) {
      field = std::move(*same);
      field->name_ = def.Name;
      field->type_ = def.DataType;
      field->size_ = def.Size;
      field->index_ = i;
    } else {
      // Fields whose definitions vanished are destroyed when fields_ is replaced below.
      field.reset(new TField(*this, def, i));
    }
    next.push_back(std::move(field));
  }
  fields_ = std::move(next);
}

TField& TClientDataSet::Fields(int index) const {
  // Raises for an index outside 0..FieldCount()-1 instead of reading past the vector.
  if (index < 0 || index >= FieldCount()) throw EDatabaseError("Field index out of range");
  return *fields_[static_cast<size_t>(index)];
}

// Linear search without regard to case; gives nullptr where FieldByName raises.
TField* TClientDataSet::FindField(std::string_view name) const {
  for (const auto& f : fields_) {
    if (os::EqualsIgnoreCase(f->FieldName(), name)) return f.get();
  }
  return nullptr;
}

TField& TClientDataSet::FieldByName(std::string_view name) const {
  TField* f = FindField(name);
  if (!f) throw EDatabaseError("Field '" + std::string(name) + "' not found");
  return *f;
}

void TClientDataSet::CheckActive() const {
  if (!Active()) throw EDatabaseError("Cannot perform this operation on a closed dataset");
}

const Variant& TClientDataSet::CurrentValue(int index) const {
  // A static null lets out-of-range reads return a reference that outlives the call.
  static const Variant kNull = Variant::Null();
  const auto i = static_cast<size_t>(index);
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) {
    return i < buffer_.size() ? buffer_[i] : kNull;
  }
  if (cur_ >= 0 && cur_ < static_cast<int>(view_.size())) {
    const auto& values = view_[static_cast<size_t>(cur_)]->values;
    return i < values.size() ? values[i] : kNull;
  }
  return kNull;
}

void TClientDataSet::SetCurrentValue(int index, Variant value) {
  CheckActive();
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) {
    throw EDatabaseError("Dataset not in edit or insert mode");
  }
  // at() raises for an index outside the buffer; the value is converted to the field's type before
  // it is stored, so conversion errors leave the buffer unchanged.
  buffer_.at(static_cast<size_t>(index)) = Convert(fieldDefs_[index], value);
  Notify(TDataEvent::deRecordChange);
}

void TClientDataSet::SetState(TDataSetState state) {
  // Setting the same state again sends no deStateChange.
  if (state_ == state) return;
  state_ = state;
  Notify(TDataEvent::deStateChange);
}

int TClientDataSet::AddChangeListener(TChangeListener listener) {
  // Ids grow from nextListener_ and are not reused, so removing one listener never removes a later
  // one.
  listeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

// An unknown id removes nothing.
void TClientDataSet::RemoveChangeListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void TClientDataSet::Notify(TDataEvent event) {
  // Because the copy is walked, a listener removed during this call still receives this event, and
  // one added during it does not.
  auto listeners = listeners_;  // a listener may add or remove listeners
  for (auto& [id, listener] : listeners) {
    if (listener) listener(*this, event);
  }
}

// Opening and closing --------------------------------------------------------------------------

void TClientDataSet::SetActive(bool active) {
  if (active == Active()) return;
  if (active) {
    // Opening needs both a fetch callback and a provider name; the packet it returns is then read
    // as by SetData.
    if (!fetch_ || providerName_.empty()) {
      throw EDatabaseError("Missing data provider or data packet");
    }
    OpenWithPacket(fetch_(providerName_));
    return;
  }
  // Closing drops the edit buffer and all records; field definitions and field objects stay.
  buffer_.clear();
  view_.clear();
  rows_.clear();
  cur_ = -1;
  bof_ = eof_ = true;
  SetState(TDataSetState::dsInactive);
  Notify(TDataEvent::deDataSetChange);
}

// Opens an empty table with the current definitions, discarding any open data first.
void TClientDataSet::CreateDataSet() {
  if (fieldDefs_.Count() == 0) throw EDatabaseError("Field definitions are missing");
  Close();
  SetState(TDataSetState::dsBrowse);
  Rebuild(nullptr);
  Notify(TDataEvent::deDataSetChange);
}

std::vector<std::vector<Variant>> TClientDataSet::ConvertRows(const std::vector<TFieldDef>& defs,
                                                              const Variant& rows) {
  std::vector<std::vector<Variant>> out;
  // Blank rows mean no records.
  if (rows.IsBlank()) return out;
  if (!rows.IsArray() || rows.Array().DimCount() != 1) {
    throw EDatabaseError("Rows must be an array of rows");
  }
  const VarArray& list = rows.Array();
  for (int r = list.Low(); r <= list.High(); ++r) {
    const Variant& row = list[r];
    if (!row.IsArray() || row.Array().DimCount() != 1) {
      throw EDatabaseError("Row " + std::to_string(r) + " is not an array of values");
    }
    const VarArray& values = row.Array();
    std::vector<Variant> converted;
    converted.reserve(defs.size());
    // Values are taken by position from the row's lower bound; a row shorter than defs fills the
    // rest with null, and values beyond defs are ignored: with 3 fields, a row of 2 values gets a
    // null third value.
    for (size_t i = 0; i < defs.size(); ++i) {
      int at = values.Low() + static_cast<int>(i);
      converted.push_back(values.Contains(at) ? Convert(defs[i], values[at]) : Variant::Null());
    }
    out.push_back(std::move(converted));
  }
  return out;
}

void TClientDataSet::OpenWithPacket(const Variant& packet) {
  auto bad = [] { throw EDatabaseError("Invalid data packet"); };
  // The packet is [field descriptions, rows]; each description is [name, type name] with an
  // optional size.
  if (!packet.IsArray() || packet.Array().DimCount() != 1 || packet.Array().Length() < 2) bad();
  const VarArray& parts = packet.Array();
  const Variant& descs = parts[parts.Low()];
  if (!descs.IsArray() || descs.Array().DimCount() != 1) bad();
  std::vector<TFieldDef> defs;
  for (const Variant& d : descs.Array().Elements()) {
    if (!d.IsArray() || d.Array().DimCount() != 1 || d.Array().Length() < 2) bad();
    const VarArray& a = d.Array();
    TFieldDef def;
    try {
      def.Name = a[a.Low()].ToAnsi();
      def.DataType = FieldTypeFromName(a[a.Low() + 1].ToAnsi());
      def.Size = a.Length() > 2 ? std::max(0, a[a.Low() + 2].ToInt32()) : 0;
    } catch (const VariantError&) {
      bad();
    }
    if (def.DataType == TFieldType::ftUnknown || os::Trim(def.Name).empty()) bad();
    for (const TFieldDef& other : defs) {
      if (os::EqualsIgnoreCase(other.Name, def.Name)) bad();
    }
    defs.push_back(std::move(def));
  }
  // Descriptions and rows are fully checked and converted before Close, so a bad packet raises and
  // leaves the open data as it was.
  auto rows = ConvertRows(defs, parts[parts.Low() + 1]);

  Close();
  // The definitions are replaced as a whole, and SyncFields then matches the field objects to
  // them.
  fieldDefs_.defs_ = std::move(defs);
  SyncFields();
  for (auto& values : rows) rows_.push_back(std::make_unique<Row>(Row{std::move(values)}));
  SetState(TDataSetState::dsBrowse);
  Rebuild(nullptr);
  Notify(TDataEvent::deDataSetChange);
}

void TClientDataSet::SetData(const Variant& packet) { OpenWithPacket(packet); }

// Gives a packet in the layout OpenWithPacket reads, with rows in storage order rather than index
// order, and null while closed.
Variant TClientDataSet::Data() const {
  if (!Active()) return Variant::Null();
  VarArray descs(0, fieldDefs_.Count() - 1);
  for (int i = 0; i < fieldDefs_.Count(); ++i) {
    const TFieldDef& d = fieldDefs_[i];
    descs[i] = VarArray::Of({Variant(d.Name), Variant(FieldTypeName(d.DataType)), Variant(d.Size)});
  }
  VarArray rows(0, static_cast<int>(rows_.size()) - 1);
  for (size_t r = 0; r < rows_.size(); ++r) {
    rows[static_cast<int>(r)] = VarArray::Of(rows_[r]->values);
  }
  return VarArray::Of({Variant(std::move(descs)), Variant(std::move(rows))});
}

void TClientDataSet::LoadRows(const Variant& rows) {
  CheckActive();
  CheckBrowseMode();
  // Pending edits are posted first; conversion errors raise before any row is added.
  auto converted = ConvertRows(fieldDefs_.defs_, rows);
  if (converted.empty()) return;
  for (auto& values : converted) rows_.push_back(std::make_unique<Row>(Row{std::move(values)}));
  // Rebuild keeps the cursor on the same record, even after sorting moves it.
  const Row* current = cur_ >= 0 ? view_[static_cast<size_t>(cur_)] : nullptr;
  Rebuild(current);
  Notify(TDataEvent::deDataSetChange);
}

void TClientDataSet::EmptyDataSet() {
  CheckActive();
  // A pending edit or insert is discarded, not posted.
  Cancel();
  // view_ is cleared before the rows it points to are destroyed.
  view_.clear();
  rows_.clear();
  Rebuild(nullptr);
  Notify(TDataEvent::deDataSetChange);
}

// Order -----------------------------------------------------------------------------------------

std::vector<int> TClientDataSet::FieldIndexes(std::string_view names, bool strict) const {
  std::vector<int> indexes;
  // Names are separated by ';' and trimmed, and empty pieces are skipped: "Name; ;Id" gives the
  // indexes of Name and Id.
  for (const std::string& piece : os::SplitAny(names, ";")) {
    std::string name = os::Trim(piece);
    if (name.empty()) continue;
    int i = fieldDefs_.IndexOf(name);
    if (i < 0) {
      if (strict) throw EDatabaseError("Field '" + name + "' not found");
      continue;
    }
    indexes.push_back(i);
  }
  return indexes;
}

void TClientDataSet::Rebuild(const Row* current) {
  // Unknown names are dropped here; SetIndexFieldNames only checks them while the dataset is open.
  indexFields_ = FieldIndexes(indexFieldNames_, false);
  view_.clear();
  for (const auto& r : rows_) view_.push_back(r.get());
  if (!indexFields_.empty()) {
    // A stable sort keeps storage order among records with equal keys, which Post and Insert rely
    // on to place new records.
    std::stable_sort(view_.begin(), view_.end(), [this](const Row* a, const Row* b) {
      for (int f : indexFields_) {
        const auto i = static_cast<size_t>(f);
        int c = CompareValues(a->values[i], b->values[i], fieldDefs_[f].DataType);
        if (c != 0) return c < 0;
      }
      return false;
    });
  }
  auto it = std::find(view_.begin(), view_.end(), current);
  // When the given record is still present the cursor follows it; otherwise it goes to the first
  // record, and bof_ is set.
  if (current && it != view_.end()) {
    cur_ = static_cast<int>(it - view_.begin());
  } else {
    cur_ = view_.empty() ? -1 : 0;
    bof_ = true;
  }
  // An empty view always means both ends are reached.
  if (view_.empty()) bof_ = eof_ = true;
}

void TClientDataSet::SetIndexFieldNames(std::string names) {
  if (Active()) {
    // Checks the names and posts pending edits before the new order is stored, so a failure leaves
    // the old order in place.
    FieldIndexes(names, true);  // raises for an unknown field before anything changes
    CheckBrowseMode();
  }
  indexFieldNames_ = std::move(names);
  if (Active()) {
    Rebuild(cur_ >= 0 ? view_[static_cast<size_t>(cur_)] : nullptr);
    Notify(TDataEvent::deDataSetChange);
  }
}

// Navigation ------------------------------------------------------------------------------------

void TClientDataSet::MoveTo(int index, bool bof, bool eof) {
  cur_ = index;
  // An empty view forces both flags, whatever the caller asked.
  bof_ = bof || view_.empty();
  eof_ = eof || view_.empty();
  Notify(TDataEvent::deScroll);
}

void TClientDataSet::First() {
  CheckBrowseMode();
  MoveTo(view_.empty() ? -1 : 0, true, false);
}

void TClientDataSet::Last() {
  CheckBrowseMode();
  MoveTo(static_cast<int>(view_.size()) - 1, false, true);
}

void TClientDataSet::Next() {
  CheckBrowseMode();
  // At the last record the cursor stays, eof_ is set, and no deScroll is sent.
  if (cur_ + 1 < static_cast<int>(view_.size())) {
    MoveTo(cur_ + 1, false, false);
  } else {
    eof_ = true;
  }
}

void TClientDataSet::Prior() {
  CheckBrowseMode();
  if (cur_ > 0) {
    MoveTo(cur_ - 1, false, false);
  } else {
    bof_ = true;
  }
}

int TClientDataSet::MoveBy(int distance) {
  CheckBrowseMode();
  // The target is clamped to existing records: with 5 records at cur_ 3, distance 4 gives target
  // 4, moved 1 and sets eof_; distance -10 gives target 0, moved -3 and sets bof_.
  int target = std::clamp(cur_ + distance, 0, std::max(0, static_cast<int>(view_.size()) - 1));
  if (view_.empty()) return 0;
  int moved = target - cur_;
  if (moved != 0) MoveTo(target, false, false);
  if (distance > moved) eof_ = true;
  if (distance < moved) bof_ = true;
  // The result is the distance actually moved, which may be shorter than asked.
  return moved;
}

int TClientDataSet::RecordCount() const { return Active() ? static_cast<int>(view_.size()) : 0; }

// Record numbers count from 1; 0 means closed or no current record.
int TClientDataSet::RecNo() const { return Active() && cur_ >= 0 ? cur_ + 1 : 0; }

void TClientDataSet::SetRecNo(int recNo) {
  CheckBrowseMode();
  // Numbers outside 1..RecordCount() are ignored without moving.
  if (recNo >= 1 && recNo <= static_cast<int>(view_.size())) MoveTo(recNo - 1, false, false);
}

// Editing ---------------------------------------------------------------------------------------

void TClientDataSet::CheckBrowseMode() {
  CheckActive();
  // Posting here means navigation and reordering commit pending edits and can raise for required
  // fields.
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) Post();
}

void TClientDataSet::Append() {
  CheckBrowseMode();
  // The new record starts with every field null; a null insertBefore_ makes Post add it at the end
  // of storage.
  buffer_.assign(fields_.size(), Variant::Null());
  insertBefore_ = nullptr;
  SetState(TDataSetState::dsInsert);
}

void TClientDataSet::Insert() {
  CheckBrowseMode();
  buffer_.assign(fields_.size(), Variant::Null());
  // The new record is stored before the current one, though with an active index Rebuild places it
  // by key.
  insertBefore_ = cur_ >= 0 ? view_[static_cast<size_t>(cur_)] : nullptr;
  SetState(TDataSetState::dsInsert);
}

void TClientDataSet::Edit() {
  CheckActive();
  // Calling Edit again while editing or inserting keeps the current buffer.
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) return;
  if (view_.empty()) {  // editing an empty data set starts a new record, as the platform does
    Insert();
    return;
  }
  // The buffer is a copy, so Cancel leaves the row as it was.
  buffer_ = view_[static_cast<size_t>(cur_)]->values;
  SetState(TDataSetState::dsEdit);
}

void TClientDataSet::Post() {
  CheckActive();
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) {
    throw EDatabaseError("Dataset not in edit or insert mode");
  }
  for (int i = 0; i < fieldDefs_.Count(); ++i) {
    // Required fields are checked before anything is written, so a failing Post keeps the buffer
    // and state.
    if (fieldDefs_[i].Required && buffer_[static_cast<size_t>(i)].IsNull()) {
      throw EDatabaseError("Field '" + fieldDefs_[i].Name + "' must have a value");
    }
  }
  Row* row = nullptr;
  if (state_ == TDataSetState::dsEdit) {
    row = view_[static_cast<size_t>(cur_)];
    row->values = std::move(buffer_);
  } else {
    // With a null insertBefore_ no row matches, find_if gives end(), and the record is appended.
    auto at = std::find_if(rows_.begin(), rows_.end(),
                           [this](const auto& r) { return r.get() == insertBefore_; });
    auto inserted = rows_.insert(at, std::make_unique<Row>(Row{std::move(buffer_)}));
    row = inserted->get();
  }
  buffer_.clear();
  insertBefore_ = nullptr;
  // The cursor follows the posted record to its sorted position.
  Rebuild(row);
  bof_ = eof_ = false;
  SetState(TDataSetState::dsBrowse);
  Notify(TDataEvent::deDataSetChange);
}

void TClientDataSet::Cancel() {
  // Cancel outside edit or insert does nothing and sends no events.
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
  buffer_.clear();
  insertBefore_ = nullptr;
  SetState(TDataSetState::dsBrowse);
  Notify(TDataEvent::deDataSetChange);
}

void TClientDataSet::Delete() {
  CheckActive();
  if (state_ == TDataSetState::dsInsert) {  // deleting a new record drops it
    Cancel();
    return;
  }
  // A pending edit is discarded, not posted, before the current record is removed.
  Cancel();
  if (view_.empty()) throw EDatabaseError("Cannot perform this operation on an empty dataset");
  Row* row = view_[static_cast<size_t>(cur_)];
  int at = cur_;
  std::erase_if(rows_, [row](const auto& r) { return r.get() == row; });
  view_.erase(view_.begin() + at);
  // The cursor stays at the same position, or moves to the new last record: deleting record index
  // 2 of 3 leaves cur_ at 1, and deleting the only record leaves -1.
  cur_ = std::min(at, static_cast<int>(view_.size()) - 1);
  bof_ = eof_ = view_.empty();
  Notify(TDataEvent::deDataSetChange);
}

// Search ----------------------------------------------------------------------------------------

bool TClientDataSet::FindKey(const std::vector<Variant>& keys) {
  CheckBrowseMode();
  if (indexFields_.empty()) throw EDatabaseError("No index currently active");
  // Fewer keys than index fields match only the leading index fields.
  if (keys.size() > indexFields_.size()) throw EDatabaseError("Too many key values");
  std::vector<Variant> wanted;
  try {
    for (size_t k = 0; k < keys.size(); ++k) {
      wanted.push_back(Convert(fieldDefs_[indexFields_[k]], keys[k]));
    }
  } catch (const EDatabaseError&) {
    // Conversion uses the field types, so a key of "7" finds an integer 7, and a null key finds a
    // null value.
    return false;  // a key the field cannot hold matches no record
  }
  // Scans in index order and stops at the first match, moving the cursor there.
  for (size_t r = 0; r < view_.size(); ++r) {
    bool match = true;
    for (size_t k = 0; k < wanted.size() && match; ++k) {
      int f = indexFields_[k];
      match = CompareValues(view_[r]->values[static_cast<size_t>(f)], wanted[k],
                            fieldDefs_[f].DataType) == 0;
    }
    if (match) {
      MoveTo(static_cast<int>(r), false, false);
      return true;
    }
  }
  return false;
}

bool TClientDataSet::Locate(std::string_view fieldNames, const Variant& values,
                            TLocateOptions options) {
  CheckBrowseMode();
  std::vector<int> fields = FieldIndexes(fieldNames, true);
  if (fields.empty()) return false;
  std::vector<Variant> given;
  // Several fields take a one-dimensional array with one value each; any other value is taken as
  // the only one.
  if (values.IsArray() && values.Array().DimCount() == 1) {
    given = values.Array().Elements();
  } else {
    given.push_back(values);
  }
  if (given.size() != fields.size()) {
    throw EDatabaseError("Locate needs one value for each field");
  }
  const bool noCase = options & static_cast<int>(TLocateOption::loCaseInsensitive);
  const bool partial = options & static_cast<int>(TLocateOption::loPartialKey);
  std::vector<Variant> wanted;
  try {
    for (size_t k = 0; k < fields.size(); ++k) {
      wanted.push_back(Convert(fieldDefs_[fields[k]], given[k]));
    }
  } catch (const EDatabaseError&) {
    return false;
  }
  auto matches = [&](const Variant& have, const Variant& want, TFieldType type) {
    // Prefix and case options apply only when both values are non-null text in text fields; other
    // values must compare equal.
    if (want.IsNull() || have.IsNull() || !IsTextType(type)) {
      return CompareValues(have, want, type) == 0;
    }
    std::string h = noCase ? UpperText(have.ToAnsi()) : have.ToAnsi();
    std::string w = noCase ? UpperText(want.ToAnsi()) : want.ToAnsi();
    // With loPartialKey, "Apple" matches "App"; a wanted text longer than the stored one never
    // matches.
    return partial ? h.compare(0, w.size(), w) == 0 : h == w;
  };
  for (size_t r = 0; r < view_.size(); ++r) {
    bool match = true;
    for (size_t k = 0; k < fields.size() && match; ++k) {
      int f = fields[k];
      match = matches(view_[r]->values[static_cast<size_t>(f)], wanted[k], fieldDefs_[f].DataType);
    }
    if (match) {
      MoveTo(static_cast<int>(r), false, false);
      return true;
    }
  }
  return false;
}

}  // namespace pxq::vcl
