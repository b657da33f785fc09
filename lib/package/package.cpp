/*
 * Validates and edits condition packages held as variant arrays. An outer array indexed from 0
 * holds the environment, the option texts and the option info, each indexed from 1, and may add a
 * schedule and date rules at 3 and 4. CheckArray throws TPackageError with a path such as
 * "package[1][3]" when a level has the wrong shape. Find and Element give out-of-range lookups
 * instead of throwing. TConditionPackage::Read checks an incoming package before any member is
 * stored. The setters keep each part's bounds, and ToVariant writes the parts back out in the same
 * layout.
 */
#include "lib/package/package.h"

#include <cmath>

namespace pxq::package {

namespace {

// Appends an index, so At(At("package[1]", 3), 0) gives "package[1][3][0]".
std::string At(std::string_view path, int index) {
  return std::string(path) + "[" + std::to_string(index) + "]";
}

// A one-dimensional array from `low` to at least `minHigh` and at most `maxHigh` elements.
const VarArray& CheckArray(const Variant& v, const std::string& path, int low, int minHigh,
                           int maxHigh) {
  if (!v.IsArray()) throw TPackageError(path, "not an array");
  const VarArray& a = v.Array();
  if (a.DimCount() != 1) throw TPackageError(path, "not a one-dimensional array");
  if (a.Low() != low)
    throw TPackageError(
        path, "lower bound " + std::to_string(a.Low()) + ", expected " + std::to_string(low));
  if (a.High() < minHigh || a.High() > maxHigh)
    throw TPackageError(path, "upper bound " + std::to_string(a.High()) + " outside " +
                                  std::to_string(minHigh) + ".." + std::to_string(maxHigh));
  return a;
}

// A function-local static gives Entry a blank that outlives the call, so a missing entry can still
// be returned by reference.
const Variant& Blank() {
  static const Variant blank;
  return blank;
}

}  // namespace

// Returns null for a non-array, a multi-dimensional array or an index outside the bounds.
// Otherwise the pointer points into the array and is valid only while that array is.
const Variant* Find(const Variant& array, int index) {
  if (!array.IsArray() || array.Array().DimCount() != 1 || !array.Array().Contains(index))
    return nullptr;
  return &array.Array()[index];
}

Variant Element(const Variant& array, int index) {
  const Variant* v = Find(array, index);
  return v ? *v : Variant();
}

Variant OptionText(std::string_view caption, std::string_view control) {
  return VarArrayOf({Variant(std::string(caption)), Variant(std::string(control))});
}

// Blank values, arrays and objects all give an empty string rather than a conversion.
std::string Narrow(const Variant& value) {
  if (value.IsBlank() || value.IsArray() || value.IsObject()) return {};
  return value.ToAnsi();
}

Variant Wide(std::string_view ansi) { return Variant(Variant(std::string(ansi)).ToWide()); }

TConditionPackage::TConditionPackage(int envCount, int optionCount)
    : env_(VarArray(1, envCount)),
      texts_(VarArray(1, optionCount)),
      info_(VarArray(1, optionCount)) {}

TConditionPackage TConditionPackage::Read(const Variant& package) {
  // The outer array must run from 0, with an upper bound of 2 (plain) or 4 (periodic).
  const VarArray& p = CheckArray(package, "package", 0, 2, 4);
  if (p.High() == 3) throw TPackageError("package", "a schedule without its date rules");
  TConditionPackage r;
  CheckArray(p[0], "package[0]", 1, kMinEnvCount, kMaxEnvCount);
  // The option count is taken from the texts, which need at least one entry.
  const int options = CheckArray(p[1], "package[1]", 1, 1, kMaxOptions).High();
  // The values normally match the texts one for one; a report may read values past the named
  // ones by position, so only the lower bound is fixed.
  CheckArray(p[2], "package[2]", 1, 0, kMaxOptions);
  r.env_ = p[0];
  r.texts_ = p[1];
  r.info_ = p[2];
  for (int j = 1; j <= options; ++j) {
    const Variant& t = p[1].Array()[j];
    if (!t.IsArray()) continue;  // an option without a control name is only a value
    const std::string path = At("package[1]", j);
    // A named option must be exactly [caption, control] with bounds 0..1, and each element must be
    // a text or blank.
    const VarArray& pair = CheckArray(t, path, 0, 1, 1);
    for (int k = 0; k <= 1; ++k)
      if (!pair[k].IsText() && !pair[k].IsBlank()) throw TPackageError(At(path, k), "not a text");
  }
  for (int e : {int(enProgram), int(enCompany), int(enUser), int(enDataSource), int(enServerClass),
                int(enJobKind), int(enLayoutSuffix)}) {
    const Variant& v = r.Entry(e);
    if (!v.IsBlank() && !v.IsText()) throw TPackageError(At("package[0]", e), "not a text");
  }
  // The earlier edition's dialogs send their notification choice as a number.
  const Variant& recipients = r.Entry(enRecipients);
  if (!recipients.IsBlank() && !recipients.IsText() && !recipients.IsNumeric())
    throw TPackageError(At("package[0]", enRecipients), "neither a text nor a number");
  // These calls are made only to validate: Number throws when an entry is present but not an
  // integer.
  for (int e : {int(enEnvCount), int(enOptionCount), int(enGenMode), int(enOutputFlags)})
    r.Number(e);
  const int mode = r.Number(enGenMode);
  if (mode < gmQueue || mode > gmAtTime)
    throw TPackageError(At("package[0]", enGenMode),
                        "unknown generation mode " + std::to_string(mode));
  // A schedule and rules are stored only for a five-element package. Otherwise they keep their
  // defaults.
  if (p.High() == 4) {
    r.schedule_ = p[3];
    r.rules_ = p[4];
  }
  return r;
}

Variant TConditionPackage::ToVariant() const {
  // ToVariant writes the same layout Read accepts: elements 0..4 when periodic, else 0..2.
  VarArray p(0, Periodic() ? 4 : 2);
  p[0] = env_;
  p[1] = texts_;
  p[2] = info_;
  if (Periodic()) {
    p[3] = schedule_;
    p[4] = rules_;
  }
  return Variant(std::move(p));
}

const Variant& TConditionPackage::Entry(int entry) const {
  const Variant* v = Find(env_, entry);
  return v ? *v : Blank();
}

void TConditionPackage::SetEntry(int entry, Variant value) {
  // SetEntry cannot grow the environment. Only an existing index can be set.
  if (!env_.Array().Contains(entry))
    throw TPackageError(At("package[0]", entry), "no such environment entry");
  env_.Array()[entry] = std::move(value);
}

void TConditionPackage::SetEnvironment(Variant environment) {
  CheckArray(environment, "package[0]", 1, kMinEnvCount, kMaxEnvCount);
  env_ = std::move(environment);
}

// A text must be an integer in full. "12" gives 12, while "12a" leaves used at 2 of 3 and fails. A
// number must be finite, whole and at most 1e9 in size, so 3.5 fails and the cast always fits an
// int. Every failure is rethrown as TPackageError naming the entry, while a blank entry returns
// the fallback.
int TConditionPackage::Number(int entry, int fallback) const {
  const Variant& v = Entry(entry);
  if (v.IsBlank()) return fallback;
  try {
    if (v.IsText()) {
      const std::string t = Narrow(v);
      size_t used = 0;
      const int n = std::stoi(t, &used);
      if (used != t.size()) throw std::invalid_argument(t);
      return n;
    }
    const double d = v.ToDouble();
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 1e9)
      throw std::invalid_argument("not an integer");
    return static_cast<int>(d);
  } catch (const std::exception&) {
    throw TPackageError(At("package[0]", entry), "not an integer");
  }
}

// A periodic package always reports gmAtTime, whatever its stored mode.
int TConditionPackage::GenMode() const { return Periodic() ? gmAtTime : Number(enGenMode); }

void TConditionPackage::SetOptionText(int index, std::string_view caption,
                                      std::string_view control) {
  if (!texts_.Array().Contains(index))
    throw TPackageError(At("package[1]", index), "no such option");
  texts_.Array()[index] = OptionText(caption, control);
}

void TConditionPackage::SetOptionTexts(Variant texts) {
  CheckArray(texts, "package[1]", 1, 0, kMaxOptions);
  texts_ = std::move(texts);
}

void TConditionPackage::SetOptionInfo(Variant info) {
  CheckArray(info, "package[2]", 1, 0, kMaxOptions);
  info_ = std::move(info);
}

Variant& TConditionPackage::OptionValue(int index) {
  if (!info_.Array().Contains(index))
    throw TPackageError(At("package[2]", index), "no such option");
  return info_.Array()[index];
}

std::optional<int> TConditionPackage::IndexOf(std::string_view control) const {
  // Options without a text name are skipped. If two options name the same control, the lowest
  // index wins.
  for (int j = 1; j <= OptionCount(); ++j) {
    const Variant* name = Find(texts_.Array()[j], 1);
    if (name && name->IsText() && Narrow(*name) == control) return j;
  }
  return std::nullopt;
}

Variant TConditionPackage::ValueOf(std::string_view control) const {
  const auto j = IndexOf(control);
  return j ? Element(info_, *j) : Variant();
}

std::string TConditionPackage::CaptionOf(std::string_view control) const {
  const auto j = IndexOf(control);
  // The caption is element 0 of the matching option's text pair.
  return j ? Narrow(Element(texts_.Array()[*j], 0)) : std::string();
}

// Unlike the other setters, neither part's shape is checked here.
void TConditionPackage::SetSchedule(Variant schedule, Variant rules) {
  schedule_ = std::move(schedule);
  rules_ = std::move(rules);
}

}  // namespace pxq::package
