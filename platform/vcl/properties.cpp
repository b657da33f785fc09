/*
 * Provides runtime type information for the class library: a registry of meta classes found by
 * case-insensitive name, property lookup along each class's parent chain, and access to properties
 * by dotted path, either as typed values or as text. ResolvePropPath turns a path such as
 * "Items[2].Caption" into a TPropRef. The Get functions read through that reference and return an
 * empty or zero value when it fails. The Try functions write through it, turn EVclError into false
 * and, on success, tell observers through Written. GetPropText and SetPropText convert each kind
 * of property to and from text, with bitmaps as hex digits.
 */
#include "platform/vcl/properties.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

#include "platform/os/numbers.h"
#include "platform/os/text.h"
#include "platform/vcl/application.h"
#include "platform/vcl/bitmap.h"
#include "platform/vcl/classes.h"
#include "platform/vcl/component.h"
#include "platform/vcl/control.h"
#include "platform/vcl/messages.h"
#include "platform/vcl/stdclasses.h"

namespace pxq::vcl {

// --- TObject -------------------------------------------------------------------------------

void TObject::operator delete(TObject* p, std::destroying_delete_t) {
  // BeforeDestruction runs while the object is still whole, so virtual overrides reach the most
  // derived class. The start of the whole allocation is taken with dynamic_cast<void*> before the
  // destructor runs, because after that the object's dynamic type can no longer be queried.
  p->BeforeDestruction();
  void* memory = dynamic_cast<void*>(p);
  p->~TObject();
  ::operator delete(memory);
}

const TMetaClass& TObject::StaticClass() {
  // The root meta class has no parent and no builder, so every walk along a parent chain ends
  // here.
  static const TMetaClass meta("TObject", nullptr,
                               static_cast<void (*)(TClassBuilder<TObject>&)>(nullptr));
  return meta;
}

const std::string& TObject::ClassName() const { return ClassType().Name(); }

bool TObject::InheritsFrom(std::string_view className) const {
  return ClassType().InheritsFrom(className);
}

const TEnumInfo& EnumInfoOf(bool*) {
  static const TEnumInfo info{"Boolean", {"False", "True"}};
  return info;
}

// --- TMetaClass and the registry -----------------------------------------------------------

namespace {
struct NameLess {
  bool operator()(const std::string& a, const std::string& b) const {
    // Names compare upper-cased, so "tbutton" and "TButton" are one key.
    return os::UpperAscii(a) < os::UpperAscii(b);
  }
};
std::map<std::string, const TMetaClass*, NameLess>& Registry() {
  // A function-local static is built on first use, so registrations made during static
  // initialisation elsewhere find it ready.
  static std::map<std::string, const TMetaClass*, NameLess> registry;
  return registry;
}
}  // namespace

// emplace keeps the first meta class registered under a name; a later one with the same name, in
// any case, is ignored.
void TMetaClass::Register() const { Registry().emplace(name_, this); }

bool TMetaClass::InheritsFrom(const TMetaClass& other) const {
  // A class counts as inheriting from itself, since the walk starts at this.
  for (const TMetaClass* c = this; c; c = c->parent_) {
    if (c == &other) return true;
  }
  return false;
}

bool TMetaClass::InheritsFrom(std::string_view className) const {
  for (const TMetaClass* c = this; c; c = c->parent_) {
    if (os::EqualsIgnoreCase(c->name_, className)) return true;
  }
  return false;
}

std::vector<std::string> TMetaClass::ClassChain() const {
  std::vector<std::string> chain;
  for (const TMetaClass* c = this; c; c = c->parent_) chain.push_back(c->name_);
  return chain;
}

const TPropInfo* TMetaClass::FindProperty(std::string_view name) const {
  for (const TMetaClass* c = this; c; c = c->parent_) {
    // At each level the class's own properties are checked before its hidden names, so a class can
    // hide an inherited property and still redefine it. A hidden name stops the search before any
    // ancestor's definition is reached.
    for (const TPropInfo& p : c->props_) {
      if (os::EqualsIgnoreCase(p.Name, name)) return &p;
    }
    for (const std::string& h : c->hidden_) {
      if (os::EqualsIgnoreCase(h, name)) return nullptr;
    }
  }
  return nullptr;
}

std::vector<const TPropInfo*> TMetaClass::Properties() const {
  std::vector<const TMetaClass*> chain;
  // The chain is built root first, so base properties keep their place and derived ones follow.
  for (const TMetaClass* c = this; c; c = c->parent_) chain.insert(chain.begin(), c);
  std::vector<const TPropInfo*> result;
  for (const TMetaClass* c : chain) {
    for (const TPropInfo& p : c->props_) {
      // A redefinition replaces the inherited entry in place.
      auto it = std::find_if(result.begin(), result.end(), [&](const TPropInfo* q) {
        return os::EqualsIgnoreCase(q->Name, p.Name);
      });
      if (it != result.end()) {
        *it = &p;
      } else {
        result.push_back(&p);
      }
    }
  }
  // Entries hidden somewhere in the chain are dropped, because FindProperty gives nullptr or
  // another entry for them. If a base defines Left and Top and a derived class hides Left, only
  // Top remains.
  std::erase_if(result, [this](const TPropInfo* p) { return FindProperty(p->Name) != p; });
  return result;
}

const TPublishedMethod* TMetaClass::FindMethod(std::string_view name) const {
  for (const TMetaClass* c = this; c; c = c->parent_) {
    for (const TPublishedMethod& m : c->methods_) {
      if (os::EqualsIgnoreCase(m.Name, name)) return &m;
    }
  }
  return nullptr;
}

TComponent* TMetaClass::Create(TComponent* owner) const {
  // Classes registered without a factory cannot be created by name and give nullptr.
  return factory_ ? factory_(owner) : nullptr;
}

const TMetaClass* FindClass(std::string_view name) {
  RegisterStandardClasses();
  // The lookup goes through NameLess, so the class name may be given in any case.
  auto it = Registry().find(std::string(name));
  return it == Registry().end() ? nullptr : it->second;
}

void RegisterClass(const TMetaClass& cls) { Registry().emplace(cls.Name(), &cls); }

void RegisterClasses(std::initializer_list<const TMetaClass*> classes) {
  for (const TMetaClass* c : classes) {
    if (c) RegisterClass(*c);
  }
}

bool TPropInfo::IsReadOnly() const {
  switch (Kind) {
    case TTypeKind::Integer:
    case TTypeKind::Enumeration:
    case TTypeKind::Set:
      // Integer, enumeration and set properties share SetOrd; string lists and class properties
      // share SetObject.
      return !SetOrd;
    case TTypeKind::Float:
      return !SetFloat;
    case TTypeKind::String:
      return !SetStr;
    case TTypeKind::StringList:
    case TTypeKind::Class:
      return !SetObject;
    case TTypeKind::Method:
      return !SetMethod;
    case TTypeKind::Bitmap:
      return !SetBitmap;
  }
  return true;
}

std::string TPropInfo::Type() const {
  // A class property reports the name of its declared class; other kinds report the stored type
  // name.
  return Kind == TTypeKind::Class && ObjectClass ? ObjectClass().Name() : TypeName;
}

// --- Paths ---------------------------------------------------------------------------------

namespace {

struct Segment {
  std::string_view name;
  // -1 means the segment has no index.
  int index = -1;
  bool ok = true;
};

Segment ParseSegment(std::string_view s) {
  Segment seg;
  s = std::string_view(s.data(), s.size());
  auto open = s.find('[');
  if (open == std::string_view::npos) {
    seg.name = s;
  } else {
    seg.name = s.substr(0, open);
    // At least one character must sit between the brackets: "Items[]" fails, while "Items[2]"
    // gives name Items and index 2.
    if (s.back() != ']' || s.size() < open + 3) {
      seg.ok = false;
      return seg;
    }
    std::string_view digits = s.substr(open + 1, s.size() - open - 2);
    int value = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars accepts a minus sign, so negative values are rejected here, as are trailing
    // characters such as in "Items[2x]".
    if (ec != std::errc() || ptr != digits.data() + digits.size() || value < 0) seg.ok = false;
    seg.index = value;
  }
  // Blanks around names are not part of them.
  while (!seg.name.empty() && seg.name.front() == ' ') seg.name.remove_prefix(1);
  while (!seg.name.empty() && seg.name.back() == ' ') seg.name.remove_suffix(1);
  if (seg.name.empty()) seg.ok = false;
  return seg;
}

}  // namespace

const TPropInfo* GetPropInfo(const TObject* obj, std::string_view name) {
  if (!obj || name.empty()) return nullptr;
  return obj->ClassType().FindProperty(name);
}

std::optional<TPropRef> ResolvePropPath(TObject* obj, std::string_view path) {
  if (!obj || path.empty()) return std::nullopt;
  TObject* current = obj;
  while (true) {
    auto dot = path.find('.');
    // On the last segment dot is npos, and substr then takes the rest of the path.
    Segment seg = ParseSegment(path.substr(0, dot));
    if (!seg.ok) return std::nullopt;
    const TPropInfo* prop = GetPropInfo(current, seg.name);
    if (!prop) return std::nullopt;
    // The last segment's index is not applied here but handed to the caller in TPropRef; only the
    // string-list functions accept it.
    if (dot == std::string_view::npos) return TPropRef{current, prop, seg.index};
    path.remove_prefix(dot + 1);
    // Only a class property with a getter can lead further along a path.
    if (prop->Kind != TTypeKind::Class || !prop->GetObject) return std::nullopt;
    TObject* next = prop->GetObject(*current);
    if (next && seg.index >= 0) {
      auto* persistent = dynamic_cast<TPersistent*>(next);
      // An index on an inner segment picks an item through IndexedItem, as in "Items[2].Caption".
      // A non-persistent object or a missing item ends the walk.
      next = persistent ? persistent->IndexedItem(seg.index) : nullptr;
    }
    if (!next) return std::nullopt;
    current = next;
  }
}

bool HasProperty(const TObject* obj, std::string_view name) {
  return ResolvePropPath(const_cast<TObject*>(obj), name).has_value();
}

namespace {

TStrings* StringsOf(const TPropRef& ref) {
  if (ref.Prop->Kind != TTypeKind::StringList || !ref.Prop->GetObject) return nullptr;
  return dynamic_cast<TStrings*>(ref.Prop->GetObject(*ref.Object));
}

std::optional<TPropRef> Resolve(const TObject* obj, std::string_view name) {
  return ResolvePropPath(const_cast<TObject*>(obj), name);
}

// Observers hear of every property written by name (descriptions, language files), also of
// those whose setters do not announce themselves; such a write may touch anything.
bool Written(const TPropRef& ref, bool ok) {
  if (ok) {
    if (auto* p = dynamic_cast<TPersistent*>(ref.Object)) NotifyPropertyChanged(*p, TChange::Any());
  }
  return ok;
}

std::string FormatFloat(double v) {
  char buf[64];
  // %.15g keeps up to 15 significant digits: 0.1 gives "0.1" and 1e20 gives "1e+20".
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

std::optional<int64_t> ParseInt(std::string_view text) {
  const auto scanned = os::ScanInteger(os::Trim(text));
  return scanned ? os::IntegerValue(*scanned) : std::nullopt;
}

std::optional<double> ParseFloat(std::string_view text) {
  std::string t = os::Trim(text);
  if (t.empty()) return std::nullopt;
  double v = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole trimmed text must be a number. from_chars takes no leading '+', and inf or nan parse
  // but are rejected as not finite.
  if (ec != std::errc() || ptr != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

std::optional<int64_t> EnumValue(const TEnumInfo& info, std::string_view name) {
  std::string n = os::Trim(name);
  for (size_t i = 0; i < info.Values.size(); ++i) {
    // The value is the name's position in Values, matched without regard to case after trimming.
    if (os::EqualsIgnoreCase(info.Values[i], n)) return static_cast<int64_t>(i);
  }
  return std::nullopt;
}

std::string SetToText(const TEnumInfo& info, uint64_t bits) {
  std::string text = "[";
  for (size_t i = 0; i < info.Values.size() && i < 64; ++i) {
    // Bit i stands for Values[i]: with Values {a, b, c}, bits 5 give "[a,c]".
    if (bits & (uint64_t{1} << i)) {
      if (text.size() > 1) text += ',';
      text += info.Values[i];
    }
  }
  return text + "]";
}

std::optional<uint64_t> TextToSet(const TEnumInfo& info, std::string_view text) {
  std::string t = os::Trim(text);
  // Brackets are optional. Empty pieces are skipped, so "[]" and "" give 0, and one unknown name
  // fails the whole text.
  if (t.size() >= 2 && t.front() == '[' && t.back() == ']') t = t.substr(1, t.size() - 2);
  uint64_t bits = 0;
  for (const std::string& piece : os::SplitAny(t, ",")) {
    std::string name = os::Trim(piece);
    if (name.empty()) continue;
    auto v = EnumValue(info, name);
    if (!v || *v >= 64) return std::nullopt;
    bits |= uint64_t{1} << *v;
  }
  return bits;
}

std::string GetStrPropByName(const TObject* obj, std::string_view name) {
  auto ref = Resolve(obj, name);
  if (!ref) return {};
  // A plain string property cannot take an index. A string list gives its whole text without an
  // index, one line with an index, and empty text past its last line.
  if (ref->Prop->Kind == TTypeKind::String && ref->Index < 0 && ref->Prop->GetStr) {
    return ref->Prop->GetStr(*ref->Object);
  }
  if (TStrings* list = StringsOf(*ref)) {
    if (ref->Index < 0) return list->Text();
    return ref->Index < list->Count() ? list->Strings(ref->Index) : std::string();
  }
  return {};
}

bool TrySetStrProp(TObject* obj, std::string_view name, std::string_view value) {
  auto ref = ResolvePropPath(obj, name);
  if (!ref) return false;
  try {
    if (ref->Prop->Kind == TTypeKind::String && ref->Index < 0 && ref->Prop->SetStr) {
      return Written(*ref, ref->Prop->SetStr(*ref->Object, std::string(value)));
    }
    if (TStrings* list = StringsOf(*ref)) {
      if (ref->Index < 0) {
        list->SetText(value);
        return Written(*ref, true);
      }
      // Lines up to the index are added when missing (bounded, as a guard against absurd
      // indexes).
      if (ref->Index > list->Count() + 100000) return false;
      list->BeginUpdate();
      while (list->Count() <= ref->Index) list->Add(std::string());
      list->Put(ref->Index, std::string(value));
      list->EndUpdate();
      return Written(*ref, true);
    }
  } catch (const EVclError&) {
    return false;
  }
  return false;
}

void SetStrPropByName(TObject* obj, std::string_view name, std::string_view value) {
  TrySetStrProp(obj, name, value);
}

int64_t GetOrdPropByName(const TObject* obj, std::string_view name) {
  auto ref = Resolve(obj, name);
  // A failed lookup also reads 0, the same as a real zero value.
  if (!ref || ref->Index >= 0 || !ref->Prop->GetOrd) return 0;
  return ref->Prop->GetOrd(*ref->Object);
}

bool TrySetOrdProp(TObject* obj, std::string_view name, int64_t value) {
  auto ref = ResolvePropPath(obj, name);
  if (!ref || ref->Index >= 0 || !ref->Prop->SetOrd) return false;
  try {
    return Written(*ref, ref->Prop->SetOrd(*ref->Object, value));
  } catch (const EVclError&) {
    return false;
  }
}

void SetOrdPropByName(TObject* obj, std::string_view name, int64_t value) {
  TrySetOrdProp(obj, name, value);
}

double GetFloatPropByName(const TObject* obj, std::string_view name) {
  auto ref = Resolve(obj, name);
  if (!ref || ref->Index >= 0 || !ref->Prop->GetFloat) return 0;
  return ref->Prop->GetFloat(*ref->Object);
}

bool TrySetFloatProp(TObject* obj, std::string_view name, double value) {
  auto ref = ResolvePropPath(obj, name);
  // Non-finite values are refused before the setter sees them.
  if (!ref || ref->Index >= 0 || !ref->Prop->SetFloat || !std::isfinite(value)) return false;
  try {
    return Written(*ref, ref->Prop->SetFloat(*ref->Object, value));
  } catch (const EVclError&) {
    return false;
  }
}

TObject* GetObjectPropByName(const TObject* obj, std::string_view name) {
  auto ref = Resolve(obj, name);
  if (!ref || ref->Index >= 0 || !ref->Prop->GetObject) return nullptr;
  return ref->Prop->GetObject(*ref->Object);
}

TStrings* GetStringsPropByName(const TObject* obj, std::string_view name) {
  auto ref = Resolve(obj, name);
  return ref && ref->Index < 0 ? StringsOf(*ref) : nullptr;
}

TObject* GetClassPropByName(const TObject* obj, std::string_view name, std::string_view className) {
  auto ref = Resolve(obj, name);
  if (!ref || ref->Index >= 0 || ref->Prop->Kind != TTypeKind::Class || !ref->Prop->GetObject)
    return nullptr;
  // The declared class of the property is checked, not the class of the object it holds.
  if (!ref->Prop->ObjectClass || !ref->Prop->ObjectClass().InheritsFrom(className)) return nullptr;
  return ref->Prop->GetObject(*ref->Object);
}

bool TrySetObjectProp(TObject* obj, std::string_view name, TObject* value) {
  auto ref = ResolvePropPath(obj, name);
  if (!ref || ref->Index >= 0 || !ref->Prop->SetObject) return false;
  try {
    return Written(*ref, ref->Prop->SetObject(*ref->Object, value));
  } catch (const EVclError&) {
    return false;
  }
}

TMethod GetMethodPropByName(const TObject* obj, std::string_view name) {
  auto ref = Resolve(obj, name);
  if (!ref || ref->Index >= 0 || !ref->Prop->GetMethod) return {};
  return ref->Prop->GetMethod(*ref->Object);
}

bool TrySetMethodProp(TObject* obj, std::string_view name, const TMethod& method) {
  auto ref = ResolvePropPath(obj, name);
  if (!ref || ref->Index >= 0 || !ref->Prop->SetMethod) return false;
  // Unlike the other setters, a method write is neither wrapped in a catch nor passed to Written.
  return ref->Prop->SetMethod(*ref->Object, method);
}

void SetMethodPropByName(TObject* obj, std::string_view name, const TMethod& method) {
  TrySetMethodProp(obj, name, method);
}

const TBitmap* GetBitmapPropByName(const TObject* obj, std::string_view name) {
  auto ref = Resolve(obj, name);
  if (!ref || ref->Index >= 0 || !ref->Prop->GetBitmap) return nullptr;
  return ref->Prop->GetBitmap(*ref->Object);
}

bool TrySetBitmapProp(TObject* obj, std::string_view name, const TBitmap& value) {
  auto ref = ResolvePropPath(obj, name);
  if (!ref || ref->Index >= 0 || !ref->Prop->SetBitmap) return false;
  try {
    return Written(*ref, ref->Prop->SetBitmap(*ref->Object, value));
  } catch (const EVclError&) {
    return false;
  } catch (const EInvalidGraphic&) {
    return false;
  }
}

std::string BytesToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    // Each byte becomes two upper-case digits, high nibble first: byte 0x1F gives "1F".
    hex += kDigits[b >> 4];
    hex += kDigits[b & 0x0F];
  }
  return hex;
}

std::optional<std::string> HexToBytes(std::string_view hex) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  int high = -1;
  for (char c : hex) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (high >= 0) return std::nullopt;  // a byte's two digits stand together
      continue;
    }
    const int d = digit(c);
    if (d < 0) return std::nullopt;
    if (high < 0) {
      high = d;
    } else {
      // "3a" yields byte 0x3A: the high digit 3 shifted left by 4, combined with 10.
      bytes += static_cast<char>((high << 4) | d);
      high = -1;
    }
  }
  // An odd number of digits leaves a half byte and fails; empty text gives no bytes.
  if (high >= 0) return std::nullopt;
  return bytes;
}

std::string GetPropText(const TObject* obj, std::string_view name) {
  auto ref = Resolve(obj, name);
  if (!ref) return {};
  const TPropInfo& p = *ref->Prop;
  const TObject& o = *ref->Object;
  switch (p.Kind) {
    case TTypeKind::Integer:
      return ref->Index < 0 ? std::to_string(p.GetOrd(o)) : std::string();
    case TTypeKind::Enumeration: {
      if (ref->Index >= 0) return {};
      int64_t v = p.GetOrd(o);
      // A value outside the enumeration's names is written as a number.
      if (v >= 0 && v < static_cast<int64_t>(p.Enum->Values.size())) {
        return std::string(p.Enum->Values[static_cast<size_t>(v)]);
      }
      return std::to_string(v);
    }
    case TTypeKind::Set:
      return ref->Index < 0 ? SetToText(*p.Enum, static_cast<uint64_t>(p.GetOrd(o)))
                            : std::string();
    case TTypeKind::Float:
      return ref->Index < 0 ? FormatFloat(p.GetFloat(o)) : std::string();
    case TTypeKind::String:
    case TTypeKind::StringList:
      // Reading goes through GetStrPropByName, so indexed string-list lines are read the same way
      // as there.
      return GetStrPropByName(obj, name);
    case TTypeKind::Class: {
      if (ref->Index >= 0) return {};
      // A class property reads as the held component's name, or as empty text when it holds
      // nothing or a non-component.
      auto* c = dynamic_cast<TComponent*>(p.GetObject(o));
      return c ? c->Name() : std::string();
    }
    case TTypeKind::Method:
      return {};
    case TTypeKind::Bitmap: {
      if (ref->Index >= 0) return {};
      const TBitmap* b = p.GetBitmap(o);
      // An absent or empty bitmap reads as empty text, the form SetPropText takes for no picture.
      return b && !b->Empty() ? BytesToHex(b->SaveToBytes()) : std::string();
    }
  }
  return {};
}

bool SetPropText(TObject* obj, std::string_view name, std::string_view text) {
  auto ref = ResolvePropPath(obj, name);
  if (!ref) return false;
  const TPropInfo& p = *ref->Prop;
  switch (p.Kind) {
    case TTypeKind::Integer: {
      auto v = ParseInt(text);
      if (!v && p.Idents) {
        std::string t = os::Trim(text);
        for (const auto& [identName, identValue] : p.Idents->Idents) {
          // Idents lets an integer property also take a named constant; when several names match,
          // the last one wins.
          if (os::EqualsIgnoreCase(identName, t)) v = identValue;
        }
      }
      // TrySetOrdProp resolves the path again and applies its own index and setter checks.
      return v && TrySetOrdProp(obj, name, *v);
    }
    case TTypeKind::Enumeration: {
      auto v = EnumValue(*p.Enum, text);
      return v && TrySetOrdProp(obj, name, *v);
    }
    case TTypeKind::Set: {
      auto v = TextToSet(*p.Enum, text);
      return v && TrySetOrdProp(obj, name, static_cast<int64_t>(*v));
    }
    case TTypeKind::Float: {
      auto v = ParseFloat(text);
      return v && TrySetFloatProp(obj, name, *v);
    }
    case TTypeKind::String:
    case TTypeKind::StringList:
      return TrySetStrProp(obj, name, text);
    case TTypeKind::Class:
    // Class and method properties are not set from text.
    case TTypeKind::Method:
      return false;
    case TTypeKind::Bitmap: {
      // Empty text is no picture; anything else must be whole BMP data.
      auto bytes = HexToBytes(text);
      if (!bytes) return false;
      TBitmap picture;
      // With no bytes, the default-constructed picture is passed on unchanged.
      if (!bytes->empty()) {
        try {
          picture.LoadFromBytes(*bytes);
        } catch (const EInvalidGraphic&) {
          return false;
        }
      }
      return TrySetBitmapProp(obj, name, picture);
    }
  }
  return false;
}

void SimulateClick(TControl* control, int x, int y) {
  if (!control) return;
  const intptr_t pos = MakeLParam(x, y);
  // A button-down and then a button-up at the same point, both with the left-button flag, reach
  // the control through Perform. MakeLParam keeps only the low 16 bits of x and y, as the low and
  // high words.
  control->Perform(WM_LBUTTONDOWN, MK_LBUTTON, pos);
  control->Perform(WM_LBUTTONUP, MK_LBUTTON, pos);
}

}  // namespace pxq::vcl
