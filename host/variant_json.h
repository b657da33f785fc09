// Variants as JSON, for the output of unattended runs:
//   empty, null        null
//   integer, double    number;  Boolean  true / false
//   date-time          "YYYY-MM-DD hh:mm:ss" (local calendar of the day count)
//   wide text          UTF-8 string;  narrow text  UTF-8 string read in the ANSI code page
//   array              JSON array of the elements from the low bound up (the bounds are not
//                      kept); a two-dimensional array is an array of its first index's rows
//   automation object  {"object": class name}
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/variant/variant.h"

namespace pxq::host {

nlohmann::json VariantToJson(const Variant& value);
// A day count as "YYYY-MM-DD hh:mm:ss"; empty text when it is outside the years 1..9999.
std::string DateTimeText(double days);

}  // namespace pxq::host
