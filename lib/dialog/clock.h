// Today's date and the current time as the dialogs pass them on.
#pragma once

#include <chrono>
#include <ctime>
#include <string>

#include "lib/util/dates.h"
#include "platform/variant/variant.h"

namespace pxq::dialog {

inline std::tm LocalNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

// Today as "YYYYMMDD".
inline std::string TodayText() {
  const std::tm t = LocalNow();
  return util::DateToText(util::EncodeDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday));
}

// The current date and time as an automation date.
inline Variant NowValue() {
  const std::tm t = LocalNow();
  const double day =
      static_cast<double>(util::EncodeDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday));
  return Variant::Date(day + (t.tm_hour * 3600.0 + t.tm_min * 60.0 + t.tm_sec) / 86400.0);
}

}  // namespace pxq::dialog
