/*
 * Implements the Variant value and its one- or two-dimensional VarArray container: construction,
 * bounds-checked indexing, re-dimensioning, conversions between kinds, equality and a readable
 * dump. A Variant keeps exactly one alternative in its std::variant storage, and Kind() is that
 * alternative's index, so the order of VarKind must match the order of Storage. Arrays sit behind
 * a unique_ptr box that copy assignment deep-copies. Text-to-number conversions all narrow to the
 * ANSI code page first and then parse the bytes, and every failed conversion or access raises
 * VariantError.
 */
#include "platform/variant/variant.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>
#include <utility>

#include "platform/os/codepage.h"

namespace pxq {

// ---- VarArray ---------------------------------------------------------------------------------

VarArray::VarArray(int low, int high) : bounds_{{low, high}, {}}, dims_(1) {
  // Example: low 1, high 3 gives three elements; low 1, high 0 gives none, and the bounds are
  // still kept as given.
  elements_.resize(high >= low ? static_cast<size_t>(high - low + 1) : 0);
}

VarArray::VarArray(int low1, int high1, int low2, int high2)
    : bounds_{{low1, high1}, {low2, high2}}, dims_(2) {
  size_t n1 = high1 >= low1 ? static_cast<size_t>(high1 - low1 + 1) : 0;
  size_t n2 = high2 >= low2 ? static_cast<size_t>(high2 - low2 + 1) : 0;
  // If either dimension is empty the product is zero, so the array holds no elements.
  elements_.resize(n1 * n2);
}

VarArray VarArray::Of(std::vector<Variant> elements, int low) {
  VarArray a;
  // An empty vector with low 0 gives bounds 0..-1, which is a one-dimensional empty array.
  a.bounds_[0] = {low, low + static_cast<int>(elements.size()) - 1};
  a.dims_ = 1;
  a.elements_ = std::move(elements);
  return a;
}

// Only dims_ is reset in the source; its bounds are copied rather than cleared, so DimCount() of 0
// is what marks it as moved-from.
VarArray::VarArray(VarArray&& other) noexcept
    : dims_(std::exchange(other.dims_, 0)), elements_(std::move(other.elements_)) {
  bounds_[0] = other.bounds_[0];
  bounds_[1] = other.bounds_[1];
}

VarArray& VarArray::operator=(VarArray&& other) noexcept {
  if (this != &other) {
    bounds_[0] = other.bounds_[0];
    bounds_[1] = other.bounds_[1];
    dims_ = std::exchange(other.dims_, 0);
    elements_ = std::move(other.elements_);
  }
  return *this;
}

int VarArray::Low(int dim) const {
  if (dim < 1 || dim > DimCount()) throw VariantError("Variant array dimension out of range");
  return bounds_[static_cast<size_t>(dim - 1)].low;
}

int VarArray::High(int dim) const {
  if (dim < 1 || dim > DimCount()) throw VariantError("Variant array dimension out of range");
  return bounds_[static_cast<size_t>(dim - 1)].high;
}

bool VarArray::Contains(int index) const {
  return DimCount() == 1 && index >= bounds_[0].low && index <= bounds_[0].high;
}

bool VarArray::Contains(int i, int j) const {
  return DimCount() == 2 && i >= bounds_[0].low && i <= bounds_[0].high && j >= bounds_[1].low &&
         j <= bounds_[1].high;
}

size_t VarArray::Offset(int i) const {
  if (!Contains(i)) throw VariantError("Variant array index out of bounds");
  return static_cast<size_t>(i - bounds_[0].low);
}

size_t VarArray::Offset(int i, int j) const {
  if (!Contains(i, j)) throw VariantError("Variant array index out of bounds");
  size_t n1 = static_cast<size_t>(bounds_[0].high - bounds_[0].low + 1);
  // The first index varies fastest. Example: bounds [1..3, 0..1] and At(2,1) give (2-1) + (1-0)*3
  // = 4.
  return static_cast<size_t>(i - bounds_[0].low) + static_cast<size_t>(j - bounds_[1].low) * n1;
}

Variant& VarArray::operator[](int index) { return elements_[Offset(index)]; }
const Variant& VarArray::operator[](int index) const { return elements_[Offset(index)]; }
Variant& VarArray::At(int i, int j) { return elements_[Offset(i, j)]; }
const Variant& VarArray::At(int i, int j) const { return elements_[Offset(i, j)]; }

// A dimensionless array becomes a one-dimensional empty array at 0 before its bound is changed.
// Only the last dimension changes, so for two dimensions whole columns are added or dropped at the
// end of storage. Example: [1..3, 0..1] with Redim(3) resizes to 3*4 = 12 elements.
void VarArray::Redim(int newHigh) {
  if (dims_ == 0) {
    bounds_[0] = {0, -1};
    dims_ = 1;
  }
  Bound& last = bounds_[dims_ - 1];
  // newHigh may be low-1, which empties the dimension; anything lower would give a negative
  // length.
  if (newHigh < last.low - 1) throw VariantError("Variant array bound out of range");
  last.high = newHigh;
  size_t count = 1;
  for (int d = 0; d < dims_; ++d) {
    const Bound& b = bounds_[d];
    count *= static_cast<size_t>(b.high >= b.low ? b.high - b.low + 1 : 0);
  }
  elements_.resize(count);
}

bool VarArray::operator==(const VarArray& other) const {
  if (dims_ != other.dims_) return false;
  // Only the dimensions in use are compared, so a leftover second bound in a one-dimensional array
  // never affects equality.
  for (int d = 0; d < dims_; ++d)
    if (!(bounds_[d] == other.bounds_[d])) return false;
  return elements_ == other.elements_;
}

// ---- Variant ----------------------------------------------------------------------------------

Variant::Variant(VarArray array) : value_(ArrayBox{std::make_unique<VarArray>(std::move(array))}) {}

// value_ starts as monostate and is then replaced through operator=, which deep-copies any array.
Variant::Variant(const Variant& other) { *this = other; }

Variant& Variant::operator=(const Variant& other) {
  // Without this check, a self-assigned array would be rebuilt from the box that is being
  // replaced.
  if (this == &other) return *this;
  // Every kind copies as it is, except arrays, which are values: their box gets a copy.
  value_ = std::visit(
      [](const auto& v) -> Storage {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, ArrayBox>) {
          return ArrayBox{std::make_unique<VarArray>(*v.array)};
        } else {
          return v;
        }
      },
      other.value_);
  return *this;
}

Variant::~Variant() = default;

// Text is not numeric here, even when it would parse as a number.
bool Variant::IsNumeric() const {
  switch (Kind()) {
    case VarKind::Integer:
    case VarKind::Boolean:
    case VarKind::Double:
    case VarKind::Date:
      return true;
    default:
      return false;
  }
}

namespace {

[[noreturn]] void CastError(VarKind from, const char* to) {
  throw VariantError(std::string("Could not convert variant of type (") + KindName(from) +
                     ") into type (" + to + ")");
}

// Only spaces are trimmed; tabs and other whitespace make the parse fail. Empty or all-space text
// is rejected.
bool ParseNumber(std::string_view text, double& out) {
  std::string s(text);
  size_t b = s.find_first_not_of(' ');
  size_t e = s.find_last_not_of(' ');
  if (b == std::string::npos) return false;
  s = s.substr(b, e - b + 1);
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(s.c_str(), &end);
  // Partial parses are rejected, and so are overflows such as "1e999" that strtod turns into
  // infinity.
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  // Reject forms the platform's conversion does not accept (hex floats, inf, nan).
  for (char c : s)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return false;
  out = v;
  return true;
}

std::string FormatDouble(double v) {
  char buf[64];
  // %.15g keeps 15 significant digits. Example: 0.1 gives "0.1" and 1e20 gives "1e+20".
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

}  // namespace

double Variant::ToDouble() const {
  switch (Kind()) {
    case VarKind::Empty:
      return 0;
    case VarKind::Integer:
      return static_cast<double>(std::get<int64_t>(value_));
    case VarKind::Boolean:
      // True maps to -1, not 1, matching the Boolean rule used in ToInt.
      return std::get<bool>(value_) ? -1 : 0;
    case VarKind::Double:
      return std::get<double>(value_);
    case VarKind::Date:
      return std::get<DateValue>(value_).days;
    case VarKind::WideText:
    case VarKind::NarrowText: {
      double v = 0;
      // Wide text is narrowed through ToAnsi before parsing, so a character the code page cannot
      // hold makes the parse fail.
      if (!ParseNumber(ToAnsi(), v)) CastError(Kind(), "Double");
      return v;
    }
    default:
      CastError(Kind(), "Double");
  }
}

int64_t Variant::ToInt() const {
  switch (Kind()) {
    case VarKind::Empty:
      return 0;
    case VarKind::Integer:
      return std::get<int64_t>(value_);
    case VarKind::Boolean:
      return std::get<bool>(value_) ? -1 : 0;
    default: {
      double d = ToDouble();
      double r = std::nearbyint(d);  // banker's rounding, as the platform rounds
      // The negated form also rejects NaN. The limit stays just inside the int64 range so the cast
      // cannot overflow.
      if (!(r >= -9.2e18 && r <= 9.2e18)) throw VariantError("Integer overflow");
      return static_cast<int64_t>(r);
    }
  }
}

int32_t Variant::ToInt32() const {
  int64_t v = ToInt();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    throw VariantError("Integer overflow");
  return static_cast<int32_t>(v);
}

bool Variant::ToBool() const {
  switch (Kind()) {
    case VarKind::Empty:
      return false;
    case VarKind::Boolean:
      return std::get<bool>(value_);
    case VarKind::WideText:
    case VarKind::NarrowText: {
      std::string s = ToAnsi();
      // The match ignores case ("TRUE" is accepted) but does not trim, so " true" falls through to
      // the numeric parse and raises an error.
      for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (s == "true") return true;
      if (s == "false") return false;
      // Other text is read as a number: "0" gives false, "2.5" gives true, and "abc" raises
      // VariantError.
      return ToDouble() != 0;
    }
    default:
      return ToDouble() != 0;
  }
}

std::string Variant::ToAnsi() const {
  switch (Kind()) {
    case VarKind::Empty:
    case VarKind::Null:
      return {};
    case VarKind::Integer:
      return std::to_string(std::get<int64_t>(value_));
    case VarKind::Boolean:
      return std::get<bool>(value_) ? "True" : "False";
    case VarKind::Double:
      return FormatDouble(std::get<double>(value_));
    case VarKind::Date:
      // A date is written as its raw day count, not as a calendar date.
      return FormatDouble(std::get<DateValue>(value_).days);
    case VarKind::WideText:
      return os::WideToMultiByte(os::AnsiCodePage(), std::get<std::u16string>(value_))
          .value_or(std::string());
    case VarKind::NarrowText:
      return std::get<std::string>(value_);
    default:
      CastError(Kind(), "String");
  }
}

// Wide text is returned without a round trip. Every other kind goes through ToAnsi, so null gives
// empty text and objects or arrays raise VariantError.
std::u16string Variant::ToWide() const {
  if (IsWide()) return std::get<std::u16string>(value_);
  return os::MultiByteToWide(os::AnsiCodePage(), ToAnsi()).value_or(std::u16string());
}

const std::u16string& Variant::Wide() const {
  if (!IsWide()) CastError(Kind(), "WideText");
  return std::get<std::u16string>(value_);
}

const std::string& Variant::Narrow() const {
  if (!IsNarrow()) CastError(Kind(), "NarrowText");
  return std::get<std::string>(value_);
}

const AutoRef& Variant::Object() const {
  if (!IsObject()) CastError(Kind(), "Dispatch");
  return std::get<AutoRef>(value_);
}

const VarArray& Variant::Array() const {
  if (!IsArray()) CastError(Kind(), "Array");
  return *std::get<ArrayBox>(value_).array;
}

VarArray& Variant::Array() {
  if (!IsArray()) CastError(Kind(), "Array");
  return *std::get<ArrayBox>(value_).array;
}

double Variant::DateDays() const {
  if (Kind() != VarKind::Date) CastError(Kind(), "Date");
  return std::get<DateValue>(value_).days;
}

bool Variant::operator==(const Variant& other) const {
  // Values of different kinds never compare equal. Example: Integer 1 differs from Double 1.0.
  if (value_.index() != other.value_.index()) return false;
  if (IsArray()) return Array() == other.Array();
  // Objects compare by their shared pointers, that is, by identity.
  if (IsObject()) return Object() == other.Object();
  switch (Kind()) {
    case VarKind::Empty:
    case VarKind::Null:
      return true;
    case VarKind::Integer:
      return std::get<int64_t>(value_) == std::get<int64_t>(other.value_);
    case VarKind::Boolean:
      return std::get<bool>(value_) == std::get<bool>(other.value_);
    case VarKind::Double:
      // This is a plain double comparison, so a NaN is not equal to itself.
      return std::get<double>(value_) == std::get<double>(other.value_);
    case VarKind::Date:
      return std::get<DateValue>(value_) == std::get<DateValue>(other.value_);
    case VarKind::WideText:
      return Wide() == other.Wide();
    case VarKind::NarrowText:
      return Narrow() == other.Narrow();
    default:
      return false;
  }
}

namespace {

// Bytes at 0x80 and above pass through unchanged, so multi-byte UTF-8 survives. Example: a tab
// becomes \x09.
std::string Escape(std::string_view utf8) {
  std::string out;
  for (char c : utf8) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

// Built by appending: GCC 12 at -O3 misreads `"literal" + std::string` as an overlapping copy.
std::string Enclosed(std::string_view open, const std::string& body, std::string_view close) {
  std::string out(open);
  out += body;
  out += close;
  return out;
}

}  // namespace

std::string Variant::Dump() const {
  switch (Kind()) {
    case VarKind::Empty:
      return "Empty";
    case VarKind::Null:
      return "Null";
    case VarKind::Integer:
      return std::to_string(std::get<int64_t>(value_));
    case VarKind::Boolean:
      return std::get<bool>(value_) ? "True" : "False";
    case VarKind::Double:
      return FormatDouble(std::get<double>(value_));
    case VarKind::Date:
      return Enclosed("Date(", FormatDouble(std::get<DateValue>(value_).days), ")");
    case VarKind::WideText:
      return Enclosed("L\"", Escape(os::WideToUtf8(Wide())), "\"");
    case VarKind::NarrowText:
      return Enclosed("\"", Escape(os::AnsiToUtf8(Narrow())), "\"");
    case VarKind::Object:
      // An empty AutoRef prints as nil.
      return Object() ? "Object" : "Object(nil)";
    // Example: a 2x1 array prints as "[0..1,0..0: 1, 2]", with elements in storage order and each
    // one dumped recursively.
    case VarKind::Array: {
      const VarArray& a = Array();
      std::string out = "[";
      for (int d = 1; d <= a.DimCount(); ++d) {
        if (d > 1) out += ",";
        out += std::to_string(a.Low(d)) + ".." + std::to_string(a.High(d));
      }
      out += ":";
      bool first = true;
      for (const Variant& e : a.Elements()) {
        out += first ? " " : ", ";
        first = false;
        out += e.Dump();
      }
      return out + "]";
    }
  }
  // Reached only for a kind value outside the enumerators handled above.
  return "?";
}

const char* KindName(VarKind kind) {
  switch (kind) {
    case VarKind::Empty:
      return "Empty";
    case VarKind::Null:
      return "Null";
    case VarKind::Integer:
      return "Integer";
    case VarKind::Boolean:
      return "Boolean";
    case VarKind::Double:
      return "Double";
    case VarKind::Date:
      return "Date";
    case VarKind::WideText:
      // These names appear in CastError messages, so wide text is reported as "OleStr" and narrow
      // text as "String".
      return "OleStr";
    case VarKind::NarrowText:
      return "String";
    case VarKind::Object:
      return "Dispatch";
    case VarKind::Array:
      return "Array";
  }
  return "Unknown";
}

}  // namespace pxq
