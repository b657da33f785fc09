/*
 * Turns condition-control names and lookup answers into plain values for the purchase-plan report.
 * RouteFor maps a control or panel name to its server lookup, and PlanBatchCode(s) and FirstColumn
 * read lookup rows. WithoutSeparator(s) strip the batch separator from panel values, and the last
 * three helpers shape choice, check and sort values. Every reader goes through TextOf, so a value
 * without text, or one whose conversion throws, becomes an empty string instead of an exception.
 * The functions keep no state and may be called in any order.
 */
#include "PXQR07C/plan_conditions.h"

#include <exception>

#include "lib/util/strings.h"
#include "platform/os/text.h"
#include "platform/vcl/mask.h"

namespace pxq::pxqr07 {

namespace {

// A value as text; a value that has none (an array, an object) is empty.
std::string TextOf(const Variant& value) {
  try {
    // Blank and array values are tested first, so ToAnsi is only asked to convert scalars; a value
    // that still fails to convert falls into the catch below.
    return value.IsBlank() || value.IsArray() ? std::string() : value.ToAnsi();
  } catch (const std::exception&) {
    return {};
  }
}

// The mask with its keep-literals field set to `keep` (";1;" or ";0;").
std::string WithLiteralField(std::string_view mask, std::string_view keep) {
  std::string m(mask);
  const std::string other = keep == ";1;" ? ";0;" : ";1;";
  // Only the opposite field is searched for, and only at the end of the mask. In kPlanBatchMask
  // (30 characters) ";1;" sits at 26, and 26 + 3 = 29 >= 29, so the field matches. A ";0;" found
  // earlier in the mask body fails the test and is left alone.
  const size_t at = m.rfind(other);
  if (at != std::string::npos && at + other.size() >= m.size() - 1)
    m.replace(at, other.size(), keep);
  return m;
}

}  // namespace

// An unknown name leaves r at its defaults: kind None with empty table, query and parameters.
LookupRoute RouteFor(std::string_view name) {
  LookupRoute r;
  if (name == "sp01") {
    r = {LookupKind::PlanBatch, "LRPLA", "08", {"2"}};
  } else if (name == "ed02") {
    r = {LookupKind::Factory, "CMSMB", "01", {""}};
  } else if (name == "sp03") {
    r = {LookupKind::Panel, "CMSMC", "01", {}};
    // The parameter list stays empty here because the caller supplies the factory text in its
    // place.
    r.factoryParameter = true;
  } else if (name == "sp04") {
    r = {LookupKind::Panel, "INVMB", "01", {""}};
  } else if (name == "sp05") {
    r = {LookupKind::Panel, "PURMA", "01", {""}};
  } else if (name == "sp06" || name == "sp07") {
    // A date pick needs no table or query; only the kind is set.
    r.kind = LookupKind::DatePick;
  } else if (name == "sp08") {
    r = {LookupKind::Panel, "CMSMK", "01", {"1", "2"}};
  }
  return r;
}

// Columns are read relative to Low(), so bounds other than zero work too. A multi-dimensional
// array falls to the else branch, where TextOf gives an empty batch. Example:
// ["LRP2401","x","y","01"] gives "LRP2401" padded to 20, then "-", then "01  ".
std::string PlanBatchCode(const Variant& row) {
  std::string batch, suffix;
  if (row.IsArray() && row.Array().DimCount() == 1) {
    const VarArray& a = row.Array();
    if (a.Length() > 0) batch = TextOf(a[a.Low()]);
    if (a.Length() > 3) suffix = TextOf(a[a.Low() + 3]);
  } else {
    batch = TextOf(row);
  }
  return util::PadRight(batch, kPlanBatchWidth) + "-" + util::PadRight(suffix, kPlanSuffixWidth);
}

// A scalar answer gives one code, and a multi-dimensional array gives none. The first element
// decides the shape: a scalar means the whole answer is one row, and an array means every element
// is a row.
std::vector<std::string> PlanBatchCodes(const Variant& answer) {
  std::vector<std::string> codes;
  if (answer.IsBlank()) return codes;
  if (!answer.IsArray() || answer.Array().DimCount() != 1) {
    if (!answer.IsArray()) codes.push_back(PlanBatchCode(answer));
    return codes;
  }
  const VarArray& a = answer.Array();
  if (a.Length() == 0) return codes;
  // One row is an array of texts; several rows are an array of arrays.
  if (!a[a.Low()].IsArray()) {
    codes.push_back(PlanBatchCode(answer));
    return codes;
  }
  for (int i = a.Low(); i <= a.High(); ++i) codes.push_back(PlanBatchCode(a[i]));
  return codes;
}

std::string FirstColumn(const Variant& answer) {
  if (!answer.IsArray()) return TextOf(answer);
  const VarArray& a = answer.Array();
  if (a.DimCount() != 1 || a.Length() == 0) return {};
  const Variant& first = a[a.Low()];
  if (!first.IsArray()) return TextOf(first);
  const VarArray& row = first.Array();
  return row.DimCount() == 1 && row.Length() > 0 ? TextOf(row[row.Low()]) : std::string();
}

// Without a mask, " A-B-1 " becomes "AB1". With a mask, the text is read under the literal-keeping
// variant and written under the literal-dropping one, so a mask given with either field gives the
// same result.
std::string WithoutSeparator(std::string_view code, std::string_view mask) {
  if (mask.empty()) return os::Trim(util::ReplaceAll(code, "-", "", false));
  return vcl::ReformatMaskedText(code, WithLiteralField(mask, ";1;"),
                                 WithLiteralField(mask, ";0;"));
}

Variant WithoutSeparators(const Variant& panelValue, std::string_view mask) {
  if (!panelValue.IsArray() || panelValue.Array().DimCount() != 1) return panelValue;
  VarArray out = panelValue.Array();
  if (out.Length() == 0) return panelValue;
  // A first element of '\x04' marks a range whose ends are plain codes. Otherwise only column 0 of
  // each row array is rewritten, and non-array elements stay as they are. Index 0, the marker, is
  // never touched because the loop starts after it.
  const bool range = TextOf(out[out.Low()]) == std::string(1, '\x04');
  for (int i = out.Low() + 1; i <= out.High(); ++i) {
    if (range) {
      out[i] = Variant(WithoutSeparator(TextOf(out[i]), mask));
    } else if (out[i].IsArray() && out[i].Array().DimCount() == 1 && out[i].Array().Length() > 0) {
      VarArray row = out[i].Array();
      row[row.Low()] = Variant(WithoutSeparator(TextOf(row[row.Low()]), mask));
      out[i] = Variant(std::move(row));
    }
  }
  return Variant(std::move(out));
}

// Nothing selected (-1) is stored as 0.
Variant ChoiceValue(int itemIndex, const std::string& text) {
  return Variant(VarArray::Of({Variant(itemIndex + 1), Variant(text)}));
}

std::string YesNo(bool checked) { return checked ? "Y" : "N"; }

// Only index 1 selects B; 0, -1 and any other index give A.
std::string LayoutFor(int sortIndex) { return sortIndex == 1 ? "B" : "A"; }

}  // namespace pxq::pxqr07
