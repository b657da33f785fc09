// The condition package as the report server receives it: every text (in nested arrays too)
// as wide text decoded from code page 936, and back.
#pragma once

#include "platform/variant/variant.h"

namespace pxq::report {

inline constexpr int kPackageCodePage = 936;

Variant PackageToWide(const Variant& package);
Variant PackageToNarrow(const Variant& package);

}  // namespace pxq::report
