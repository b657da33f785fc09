// Times of the job table: local times as "YYYYMMDDHHMMSS" texts, which sort as they run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/variant/variant.h"

namespace pxq::appserver {

// Answers the current time stamp; tests drive time through their own clock.
using Clock = std::function<std::string()>;
std::string NowStamp();

// A date-time Variant (day count) as a stamp; empty for a day count out of range.
std::string StampFromDays(double days);
// A stamp as a day count; 0 when it is not a valid stamp.
double DaysFromStamp(std::string_view stamp);
// Reads a date-time, a "YYYYMMDD[HHMMSS]" text or "YYYY-MM-DD HH:MM:SS"; empty when unreadable.
std::string StampFromVariant(const Variant& value);
// The stamp moved by seconds; empty when the stamp is not valid.
std::string AddSeconds(std::string_view stamp, int64_t seconds);

}  // namespace pxq::appserver
