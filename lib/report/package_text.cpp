/*
 * Converts every text in a condition package, nested arrays included, between narrow and wide
 * form. Widening a one-dimensional package decodes its option texts and option info with the
 * database's code page and every other part with the package code page. Narrowing, and widening
 * anything else, uses the package code page throughout.
 */
#include "lib/report/package_text.h"

#include "lib/package/package.h"
#include "lib/util/variant_text.h"

namespace pxq::report {

namespace {

// Works on a copy and recurses into array elements; values that are neither text nor array pass
// through unchanged.
Variant ConvertTexts(const Variant& value, bool toWide, int codePage) {
  if (value.IsNarrow() && toWide) return Variant(util::AnsiToWide(value.Narrow(), codePage));
  if (value.IsWide() && !toWide) return Variant(util::WideToAnsi(value.Wide(), codePage));
  if (!value.IsArray()) return value;
  Variant copy = value;
  for (Variant& element : copy.Array().Elements())
    element = ConvertTexts(element, toWide, codePage);
  return copy;
}

}  // namespace

Variant PackageToWide(const Variant& package, int databaseCodePage) {
  if (!package.IsArray() || package.Array().DimCount() != 1)
    return ConvertTexts(package, true, kPackageCodePage);
  Variant copy = package;
  VarArray& parts = copy.Array();
  for (int i = parts.Low(); i <= parts.High(); ++i) {
    const bool fromDatabase = i == package::ptOptionTexts || i == package::ptOptionInfo;
    parts[i] = ConvertTexts(parts[i], true, fromDatabase ? databaseCodePage : kPackageCodePage);
  }
  return copy;
}

Variant PackageToNarrow(const Variant& package) {
  return ConvertTexts(package, false, kPackageCodePage);
}

}  // namespace pxq::report
