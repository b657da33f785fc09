/*
 * Turns automation variants into JSON values for the output of unattended runs. DateTimeText
 * formats date variants. VariantToJson switches on the variant's kind and recurses into array
 * elements, so an array of arrays comes out as nested JSON arrays.
 */
#include "host/variant_json.h"

#include <cmath>
#include <cstdio>

#include "host/host_app.h"
#include "lib/util/dates.h"
#include "platform/automation/automation.h"

namespace pxq::host {

std::string DateTimeText(double days) {
  if (!std::isfinite(days)) return std::string();
  double day = std::trunc(days);
  // Only the size of the fraction counts here; the sign of the day count is applied in the carry
  // below. For 86399.6/86400 of a day the product is 86399.6, and llround gives 86400.
  long long seconds = std::llround(std::fabs(days - day) * 86400.0);
  if (seconds >= 86400) {  // rounding reached midnight
    seconds -= 86400;
    // Continuing that example, the seconds drop to 0 and the day moves one step away from zero,
    // which gives the next midnight.
    day += days < 0 ? -1 : 1;
  }
  int year = 0, month = 0, dayOfMonth = 0;
  if (!util::DecodeDate(day, year, month, dayOfMonth)) return std::string();
  char text[64];
  // The modulo keeps each field within its printf width.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year % 10000, month % 100,
                dayOfMonth % 100, static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

nlohmann::json VariantToJson(const Variant& value) {
  switch (value.Kind()) {
    case VarKind::Empty:
    case VarKind::Null:
      return nullptr;
    case VarKind::Integer:
      return value.ToInt();
    case VarKind::Boolean:
      return value.ToBool();
    case VarKind::Double:
      return std::isfinite(value.ToDouble()) ? nlohmann::json(value.ToDouble()) : nullptr;
    case VarKind::Date: {
      const std::string text = DateTimeText(value.DateDays());
      return text.empty() ? nlohmann::json(nullptr) : nlohmann::json(text);
    }
    case VarKind::WideText:
    case VarKind::NarrowText:
      return DisplayText(value);
    case VarKind::Object:
      return {{"object", value.Object() ? value.Object()->ClassName() : std::string()}};
    case VarKind::Array: {
      const VarArray& a = value.Array();
      nlohmann::json out = nlohmann::json::array();
      // Arrays of three or more dimensions match neither branch and come out as an empty JSON
      // array.
      if (a.DimCount() == 1) {
        for (int i = a.Low(); i <= a.High(); ++i) out.push_back(VariantToJson(a[i]));
      } else if (a.DimCount() == 2) {
        for (int i = a.Low(1); i <= a.High(1); ++i) {
          nlohmann::json row = nlohmann::json::array();
          for (int j = a.Low(2); j <= a.High(2); ++j) row.push_back(VariantToJson(a.At(i, j)));
          out.push_back(std::move(row));
        }
      }
      return out;
    }
  }
  return nullptr;
}

}  // namespace pxq::host
