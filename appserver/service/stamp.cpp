/*
 * Converts between stamps, day counts and Variants, and shifts stamps by seconds. StampFromVariant
 * and AddSeconds accept a stamp only when DaysFromStamp gives it a nonzero day count.
 * StampFromDays hands a fraction that rounds to a full day to AddSeconds, which carries it over.
 */
#include "appserver/service/stamp.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "lib/util/dates.h"

namespace pxq::appserver {

std::string NowStamp() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // Fourteen digits and the terminating NUL fit in 16 bytes.
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y%m%d%H%M%S", &tm);
  return buf;
}

std::string StampFromDays(double days) {
  const double day = std::floor(days);
  const std::string date = util::DateToText(day);
  if (date.empty()) return {};
  // The fraction rounds to 0 through 86400 seconds. 86400 arises when it rounds up to a full day,
  // and AddSeconds carries it to 000000 on the next date.
  int64_t seconds = std::llround((days - day) * 86400.0);
  if (seconds >= 86400) return AddSeconds(date + "000000", seconds);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d", static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return date + buf;
}

double DaysFromStamp(std::string_view stamp) {
  if (stamp.size() != 14) return 0;
  for (char c : stamp)
    if (c < '0' || c > '9') return 0;
  const double date = util::TextToDate(stamp.substr(0, 8));
  if (date == 0) return 0;
  auto two = [&](size_t at) { return (stamp[at] - '0') * 10 + (stamp[at + 1] - '0'); };
  const int h = two(8), m = two(10), s = two(12);
  if (h > 23 || m > 59 || s > 59) return 0;
  // For example, "20240501123000" gives that date's day count plus 45000/86400, about 0.5208.
  return date + (h * 3600 + m * 60 + s) / 86400.0;
}

std::string StampFromVariant(const Variant& value) {
  if (value.Kind() == VarKind::Date) return StampFromDays(value.DateDays());
  if (!value.IsText()) return {};
  std::string digits;
  // Only digits are kept, so "2024-05-01 12:30:00" becomes "20240501123000", and a bare date gains
  // midnight.
  for (char c : value.ToAnsi())
    if (c >= '0' && c <= '9') digits += c;
  if (digits.size() == 8) digits += "000000";
  return DaysFromStamp(digits) != 0 ? digits : std::string();
}

std::string AddSeconds(std::string_view stamp, int64_t seconds) {
  const double days = DaysFromStamp(stamp);
  if (days == 0) return {};
  auto two = [&](size_t at) { return (stamp[at] - '0') * 10 + (stamp[at + 1] - '0'); };
  int64_t total = two(8) * 3600 + two(10) * 60 + two(12) + seconds;
  int64_t dayShift = total / 86400;
  total %= 86400;
  // Division truncates toward zero. At 00:00:10 minus 20 seconds, total is -10 and dayShift is 0;
  // this corrects them to 86390 and -1, giving the previous date at 235950.
  if (total < 0) {
    total += 86400;
    --dayShift;
  }
  const std::string date = util::ShiftDateText(Variant(std::string(stamp.substr(0, 8))), "D",
                                               static_cast<int>(dayShift));
  if (date.empty()) return {};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d", static_cast<int>(total / 3600),
                static_cast<int>(total / 60 % 60), static_cast<int>(total % 60));
  return date + buf;
}

}  // namespace pxq::appserver
