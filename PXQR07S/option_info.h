// Reads the purchase-plan report's option info: the 1-based array of the condition package whose
// first 13 entries are the report's own conditions and whose last four belong to the report base
// (sign-off, footer, date display type, print date).
//
// Value forms: a code panel is [chr(4), begin, final] (range) or [chr(5), row, ...] (list, each
// row an array whose element 0 is the code); a date range is [chr(4), begin, final] with
// "YYYYMMDD" dates; choices are [number, text]; flags are "Y" or "N". Arrays are read from their
// low bound, whatever it is. Texts may be wide or narrow (ANSI code page); they come out UTF-8.
#pragma once

#include <string>

#include "PXQR07S/conditions.h"
#include "platform/variant/variant.h"

namespace pxq::pxqr07s {

inline constexpr int kOwnOptionCount = 13;
inline constexpr int kOptionCount = 17;

// Why an option info was refused: the entry (1-based, 0 for the whole array) and what is wrong.
struct OptionError {
  enum class Kind { None, NotAnArray, MissingEntries, WrongKind, BadValue, BadDate, Reversed };
  Kind kind = Kind::None;
  int entry = 0;
  std::string detail;  // the offending text, when there is one (UTF-8)
  explicit operator bool() const { return kind != Kind::None; }
};

// Fills `out`; on a refusal answers the reason and leaves `out` partly filled.
OptionError ReadOptionInfo(const Variant& info, ReportConditions& out);

}  // namespace pxq::pxqr07s
