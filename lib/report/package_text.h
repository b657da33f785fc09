// The condition package as the report server receives it: every text (in nested arrays too)
// as wide text, and back. The option texts and the option info (elements 1 and 2) went through
// ConvertToDatabase and are decoded from the database's code page; the environment, schedule
// and date rules are system texts, decoded from code page 936.
#pragma once

#include "platform/variant/variant.h"

namespace pxq::report {

inline constexpr int kPackageCodePage = 936;

Variant PackageToWide(const Variant& package, int databaseCodePage = kPackageCodePage);
Variant PackageToNarrow(const Variant& package);

}  // namespace pxq::report
