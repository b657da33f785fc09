#include "lib/report/package_text.h"

#include "lib/util/variant_text.h"

namespace pxq::report {

namespace {

Variant ConvertTexts(const Variant& value, bool toWide) {
  if (value.IsNarrow() && toWide)
    return Variant(util::AnsiToWide(value.Narrow(), kPackageCodePage));
  if (value.IsWide() && !toWide) return Variant(util::WideToAnsi(value.Wide(), kPackageCodePage));
  if (!value.IsArray()) return value;
  Variant copy = value;
  for (Variant& element : copy.Array().Elements()) element = ConvertTexts(element, toWide);
  return copy;
}

}  // namespace

Variant PackageToWide(const Variant& package) { return ConvertTexts(package, true); }
Variant PackageToNarrow(const Variant& package) { return ConvertTexts(package, false); }

}  // namespace pxq::report
