/*
 * Converts between calendar dates in years 1..9999 and date values whose whole part counts days
 * from 1899-12-30, and renders or parses them in several text forms. The forms are 8-digit
 * "YYYYMMDD" text, layouts chosen by a numeric display type, and the process-wide short date
 * format and separator. WholeDays is the shared range gate for decoding. EncodeDate returns 0 for
 * an invalid date, and the formatters and ShiftDateText treat 0 as no date, so 1899-12-30 itself
 * cannot be shown. The process format sits behind a mutex and the separator in an atomic.
 */
#include "lib/util/dates.h"

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "lib/util/strings.h"
#include "platform/os/calendar.h"
#include "platform/os/text.h"

namespace pxq::util {
namespace {

// Day counts of 0001-01-01 and 9999-12-31.
constexpr int64_t kMinDays = -693593;
constexpr int64_t kMaxDays = 2958465;

using os::CivilFromDays;
using os::DaysFromCivil;

// 1899-12-30, day 0 of the date values.
constexpr int64_t kEpoch = os::kDateValueEpoch;

// The whole days of a date value; nullopt outside 0001-01-01..9999-12-31 or for NaN.
bool WholeDays(DateDays date, int64_t& days) {
  // NaN and infinities are rejected before truncation, which drops the fraction toward zero: 1.75
  // gives day 1, -1.5 gives day -1.
  if (!std::isfinite(date)) return false;
  const double whole = std::trunc(date);
  if (whole < static_cast<double>(kMinDays) || whole > static_cast<double>(kMaxDays)) return false;
  days = static_cast<int64_t>(whole);
  return true;
}

std::string FormatParts(const char* format, int a, const std::string& sep, int b) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, a, sep.c_str(), b);
  return buf;
}

std::string FormatParts(const char* format, int a, const std::string& sep, int b, int c) {
  char buf[96];
  std::snprintf(buf, sizeof buf, format, a, sep.c_str(), b, sep.c_str(), c);
  return buf;
}

// The first character of a separator text, or nothing.
std::string FirstChar(std::string_view separator) {
  return separator.empty() ? std::string() : std::string(1, separator.front());
}

}  // namespace

bool IsLeapYear(int year) { return os::IsLeapYear(year); }

int DaysInMonth(int year, int month) { return os::DaysInMonth(year, month); }

// The month is checked only through DaysInMonth, whose result a day of at least 1 must not exceed.
bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && day >= 1 && day <= DaysInMonth(year, month);
}

// An invalid date yields 0, the same value as 1899-12-30.
DateDays EncodeDate(int year, int month, int day) {
  if (!IsValidDate(year, month, day)) return 0;
  return static_cast<DateDays>(DaysFromCivil(year, month, day) - kEpoch);
}

bool DecodeDate(DateDays date, int& year, int& month, int& day) {
  int64_t days = 0;
  if (!WholeDays(date, days)) return false;
  CivilFromDays(days + kEpoch, year, month, day);
  return true;
}

// Returns 1 for Sunday through 7 for Saturday, or 0 outside the range. Day 0: (0+6)%7 = 6 gives 7;
// day 1 gives 0 and so 1; day -1: (5%7+7)%7 = 5 gives 6. The extra +7 and % keep negative
// remainders non-negative.
int DayOfWeek(DateDays date) {
  int64_t days = 0;
  if (!WholeDays(date, days)) return 0;
  // Day 0 was a Saturday (7).
  const int64_t r = ((days + 6) % 7 + 7) % 7;
  return static_cast<int>(r) + 1;
}

std::string DateToText(DateDays date) {
  int y = 0, m = 0, d = 0;
  if (!DecodeDate(date, y, m, d)) return {};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.4d%.2d%.2d", y, m, d);
  return buf;
}

// "20240305" splits into 2024, 3 and 5; any other length, or a part of 0, returns 0.
DateDays TextToDate(std::string_view text) {
  if (text.size() != 8) return 0;
  const int y = StrToIntDef(text.substr(0, 4), 0);
  const int m = StrToIntDef(text.substr(4, 2), 0);
  const int d = StrToIntDef(text.substr(6, 2), 0);
  if (y == 0 || m == 0 || d == 0) return 0;
  return EncodeDate(y, m, d);
}

// Empty text counts as valid. The bounds compare strings, which for eight digits order like
// numbers, so "17521231" fails even though it is a real date; characters after the eighth are not
// parsed.
bool IsValidDateText(std::string_view text) {
  if (text.empty()) return true;
  // A shorter text cannot be a date text, although its digits may still form a date.
  if (text.size() < 8) return false;
  const int y = StrToIntDef(text.substr(0, 4), 0);
  const int m = StrToIntDef(text.substr(4, 2), 0);
  const int d = StrToIntDef(text.substr(6, 2), 0);
  return IsValidDate(y, m, d) && text >= "17530101" && text <= "99991231";
}

namespace {
std::atomic<char> processDateSeparator{'/'};
}  // namespace

char ProcessDateSeparator() { return processDateSeparator.load(); }

void SetProcessDateSeparator(char separator) { processDateSeparator.store(separator); }

namespace {
std::mutex processFormatLock;
std::string& ProcessFormat() {
  static std::string format = "YYYY/MM/DD";
  return format;
}
}  // namespace

std::string ProcessShortDateFormat() {
  const std::lock_guard<std::mutex> hold(processFormatLock);
  return ProcessFormat();
}

void SetProcessShortDateFormat(std::string_view format) {
  const std::lock_guard<std::mutex> hold(processFormatLock);
  ProcessFormat() = std::string(format);
}

// Copies the format under the lock and formats the copy, so the lock is not held while formatting.
// Runs of Y, M or D are matched case-insensitively. Four or more Y give "2024" and shorter runs
// "24"; one M or D prints without padding ("3"), two or more pad ("03"). '/' becomes the process
// separator and other characters are copied, so "DD/MM/YY" gives "05/03/24".
std::string FormatProcessDate(int year, int month, int day) {
  const std::string format = ProcessShortDateFormat();
  std::string text;
  for (size_t i = 0; i < format.size();) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(format[i])));
    size_t run = 1;
    if (c == 'Y' || c == 'M' || c == 'D') {
      while (i + run < format.size() &&
             std::toupper(static_cast<unsigned char>(format[i + run])) == c)
        ++run;
    }
    char part[16];
    if (c == 'Y') {
      std::snprintf(part, sizeof part, run >= 4 ? "%.4d" : "%.2d", run >= 4 ? year : year % 100);
      text += part;
    } else if (c == 'M' || c == 'D') {
      std::snprintf(part, sizeof part, run >= 2 ? "%.2d" : "%d", c == 'M' ? month : day);
      text += part;
    } else if (c == '/') {
      text += ProcessDateSeparator();
    } else {
      text += format[i];
    }
    i += run;
  }
  return text;
}

// Skips the flag characters after the first '%'. "%D" gives '/' and "%F" gives '-'; otherwise the
// next '%' must follow exactly one character later, as in "%d.%m.%Y", which gives '.'. Letters,
// digits, spaces, '%' or non-ASCII in that slot give 0, as does a format without '%'.
char DateSeparatorOfFormat(std::string_view format) {
  // The first field, then what stands between it and the next one.
  const size_t first = format.find('%');
  if (first == std::string_view::npos) return 0;
  size_t end = first + 1;
  while (end < format.size() &&
         (format[end] == 'E' || format[end] == 'O' || format[end] == '-' || format[end] == '_' ||
          format[end] == '0' || format[end] == '^' || format[end] == '#'))
    ++end;
  if (end >= format.size()) return 0;
  if (format[end] == 'D') return '/';
  if (format[end] == 'F') return '-';
  const size_t next = format.find('%', end + 1);
  if (next == std::string_view::npos || next != end + 2) return 0;
  const unsigned char c = static_cast<unsigned char>(format[end + 1]);
  if (c >= 0x80 || std::isalnum(c) || std::isspace(c) || c == '%') return 0;
  return static_cast<char>(c);
}

// Only the first character of the separator is used, and an empty one joins the parts directly
// ("20240305"). Types 4 and 5 print the year minus 1911: 2024 gives 113 under both; 1999 gives
// "88" under type 4 and "088" under type 5. Other types, 0 and undecodable values give "".
std::string FormatDateText(int displayType, std::string_view separator, DateDays date) {
  int y = 0, m = 0, d = 0;
  if (date == 0 || !DecodeDate(date, y, m, d)) return {};
  const std::string sep = FirstChar(separator);
  switch (displayType) {
    case 1:
      return FormatParts("%.4d%s%.2d%s%.2d", y, sep, m, d);
    case 2:
      return FormatParts("%.2d%s%.2d%s%.4d", m, sep, d, y);
    case 3:
      return FormatParts("%.2d%s%.2d%s%.4d", d, sep, m, y);
    case 4:
      return FormatParts("%.2d%s%.2d%s%.2d", y - 1911, sep, m, d);
    case 5:
      return FormatParts("%.3d%s%.2d%s%.2d", y - 1911, sep, m, d);
    default:
      return {};
  }
}

// Types 2 and 3 share the month-first layout, "03/2024" for March 2024 with '/'.
std::string FormatYearMonthText(int displayType, std::string_view separator, DateDays date) {
  int y = 0, m = 0, d = 0;
  if (date == 0 || !DecodeDate(date, y, m, d)) return {};
  const std::string sep = FirstChar(separator);
  switch (displayType) {
    case 1:
      return FormatParts("%.4d%s%.2d", y, sep, m);
    case 2:
    case 3:
      return FormatParts("%.2d%s%.4d", m, sep, y);
    case 4:
      return FormatParts("%.2d%s%.2d", y - 1911, sep, m);
    case 5:
      return FormatParts("%.3d%s%.2d", y - 1911, sep, m);
    default:
      return {};
  }
}

// Reads three parts split by the separator; each is trimmed and must lie in 1..32767, and a blank
// or unreadable one returns 0. The display type only reorders them, and types 4 and 5 add 1911 to
// the first part.
DateDays ParseDisplayDate(std::string_view text, int displayType, std::string_view separator) {
  if (os::Trim(text).empty() || displayType <= 0) return 0;
  std::string rest(text);
  int t[3];
  for (int& v : t) {
    v = StrToIntDef(os::Trim(NextToken(rest, separator)), -1);
    // The parts are 16-bit numbers; a larger one is not wrapped into a small one.
    if (v <= 0 || v > 32767) return 0;
  }
  int y = 0, m = 0, d = 0;
  switch (displayType) {
    case 1:
      y = t[0], m = t[1], d = t[2];
      break;
    case 2:
      y = t[2], m = t[0], d = t[1];
      break;
    case 3:
      y = t[2], m = t[1], d = t[0];
      break;
    case 4:
    case 5:
      y = t[0] + 1911, m = t[1], d = t[2];
      break;
    default:
      return 0;
  }
  if (!IsValidDate(y, m, 1)) return 0;
  // Days past the month's end roll into the following months, within the calendar's range.
  const DateDays result = EncodeDate(y, m, 1) + (d - 1);
  int64_t days = 0;
  return WholeDays(result, days) ? result : 0;
}

// Takes 8-digit text or a date value and returns the shifted date as "YYYYMMDD", or "" for other
// kinds, conversion failures, undecodable dates, date 0 and units other than D, M or Y in any
// case.
std::string ShiftDateText(const Variant& date, std::string_view unit, int n) {
  DateDays value = 0;
  try {
    if (date.IsText()) {
      value = TextToDate(date.IsNarrow() ? date.Narrow() : date.ToAnsi());
    } else if (date.Kind() == VarKind::Date) {
      value = date.DateDays();
    } else {
      return {};
    }
  } catch (const std::exception&) {
    return {};
  }
  int y = 0, m = 0, d = 0;
  if (value == 0 || !DecodeDate(value, y, m, d)) return {};

  const std::string u = os::UpperAscii(unit);
  // Days shift the whole-day value directly, dropping the time fraction.
  if (u == "D") return DateToText(std::trunc(value) + n);
  int64_t year = y;
  int month = m;
  if (u == "Y") {
    year += n;
  } else if (u == "M") {
    // Counts months from year 0: 2024-03 minus 1 gives 24290, which is 2024 remainder 2, so
    // February. 2024-01 minus 1 gives remainder 0, which becomes December 2023. A negative total
    // leaves a negative remainder, which the check below rejects.
    const int64_t total = static_cast<int64_t>(n) + year * 12 + month;
    year = total / 12;
    month = static_cast<int>(total % 12);
    if (month == 0) {
      month = 12;
      --year;
    }
  } else {
    return {};
  }
  // No date exists outside the calendar's years.
  if (year < 1 || year > 9999 || month < 1) return {};
  while (d > 1 && !IsValidDate(static_cast<int>(year), month, d)) --d;
  return DateToText(EncodeDate(static_cast<int>(year), month, d));
}

}  // namespace pxq::util
