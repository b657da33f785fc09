/*
 * Converts between moments (whole seconds), "YYYYMMDD" dates and "YYYYMMDDHHMMSS" stamps, and
 * computes a periodic job's runs. The TRunPlan constructor fixes the anchor (the pattern's first
 * moment), either a fixed step in seconds or the anchor's month number, and the first run. After
 * finds the next pattern moment after any time by computing its cycle index k directly, with no
 * loop over missed cycles. Next and EndsAfter add the run-count and end-date limits on top of
 * After, and Runs chains Next. MovedOptionInfo packs option info, schedule and rules into one
 * array for ApplyDateRules.
 */
#include "lib/package/run_plan.h"

#include <cmath>
#include <cstdio>

#include "lib/util/date_rules.h"
#include "lib/util/dates.h"

namespace pxq::package {

namespace {

constexpr int64_t kDay = 86400;

// Division in C++ truncates toward zero, so this subtracts one when the remainder is nonzero and
// the signs differ: FloorDiv(-1, 86400) is -1, putting moment -1 at 23:59:59 of the previous day
// rather than in day 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::optional<TMoment> MomentOfDate(std::string_view date, int seconds) {
  const double days = util::TextToDate(date);
  // A day count of 0 is taken to mean the text was not a date, so no moment is produced.
  if (days == 0) return std::nullopt;
  return static_cast<TMoment>(days) * kDay + seconds;
}

}  // namespace

// Rounded to the nearest second: 45413.25 days gives 45413 x 86400 + 21600.
TMoment MomentOfDays(double days) { return std::llround(days * kDay); }

double DaysOfMoment(TMoment moment) { return static_cast<double>(moment) / kDay; }

std::optional<TMoment> MomentOfStamp(std::string_view stamp) {
  // Exactly fourteen digits are required, which also guarantees that the stoi calls below cannot
  // throw; whether the date exists, such as "20240230", is left to MomentOfDate.
  if (stamp.size() != 14) return std::nullopt;
  for (char c : stamp)
    if (c < '0' || c > '9') return std::nullopt;
  const int h = std::stoi(std::string(stamp.substr(8, 2)));
  const int m = std::stoi(std::string(stamp.substr(10, 2)));
  const int s = std::stoi(std::string(stamp.substr(12, 2)));
  if (h > 23 || m > 59 || s > 59) return std::nullopt;
  return MomentOfDate(stamp.substr(0, 8), h * 3600 + m * 60 + s);
}

std::string StampOf(TMoment moment) {
  const std::string date = DateOf(moment);
  if (date.empty()) return {};
  // FloorDiv keeps s within 0..86399 even for negative moments; 06:45:00 gives 24300 seconds and
  // so "064500".
  const int64_t s = moment - FloorDiv(moment, kDay) * kDay;
  char t[16];
  std::snprintf(t, sizeof t, "%02d%02d%02d", static_cast<int>(s / 3600),
                static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
  return date + t;
}

std::string DateOf(TMoment moment) {
  return util::DateToText(static_cast<double>(FloorDiv(moment, kDay)));
}

std::string TimeOf(TMoment moment) {
  const std::string stamp = StampOf(moment);
  return stamp.empty() ? std::string() : stamp.substr(8, 2) + ":" + stamp.substr(10, 2);
}

TRunPlan::TRunPlan(TSchedule schedule, TMoment submitted, int64_t minPeriodSeconds)
    : schedule_(std::move(schedule)) {
  // 06:05 gives 21900 seconds.
  const int timeOfDay = schedule_.Hour * 3600 + schedule_.Minute * 60;
  if (schedule_.Cycle == cyHourly) {
    // A step of at least one second, e.g. 1.5 hours gives 5400. A refused plan returns with
    // anchor_ and first_ both empty, so it gives no runs and EndsBeforeFirstRun is false.
    stepSeconds_ = std::max<int64_t>(1, std::llround(schedule_.Hours * 3600));
    if (stepSeconds_ < minPeriodSeconds) {
      char text[160];
      std::snprintf(text, sizeof text,
                    "its period of %g hours is shorter than the shortest allowed, %lld seconds",
                    schedule_.Hours, static_cast<long long>(minPeriodSeconds));
      refused_ = text;
      return;
    }
    const auto startDay = MomentOfDate(schedule_.Start, 0);
    if (!startDay) return;
    // Start midnight is compared with the submission day's midnight. Submitted 20240501 22:00 with
    // start 20240503 and time 06:00 anchors at 20240503 06:00; a start on that day or earlier
    // anchors at the submission moment itself.
    if (*startDay > FloorDiv(submitted, kDay) * kDay) {
      anchor_ = *startDay + timeOfDay;
    } else {
      anchor_ = submitted;
      atOnce_ = true;
    }
    first_ = anchor_;
  } else {
    // The anchor is the first pattern date from the start, at the run time. Months keep
    // stepSeconds_ 0 and record the anchor's month number instead, e.g. May 2024 gives 2024 x 12 +
    // 4.
    anchor_ = MomentOfDate(util::NextRunDate(schedule_.Start, schedule_.Pattern), timeOfDay);
    if (!anchor_) return;
    if (schedule_.Cycle == cyDaily) stepSeconds_ = schedule_.Every * kDay;
    if (schedule_.Cycle == cyWeekly) stepSeconds_ = schedule_.Every * 7 * kDay;
    const std::string a = DateOf(*anchor_);
    anchorMonth_ = std::stoi(a.substr(0, 4)) * 12 + std::stoi(a.substr(4, 2)) - 1;
    // When the anchor is past, the first run is at submission, but the anchor stays, so later runs
    // keep the pattern's own phase.
    if (*anchor_ >= submitted) {
      first_ = anchor_;
    } else {
      first_ = submitted;
      atOnce_ = true;
    }
  }
  // Resetting only first_ leaves anchor_ set, which is what EndsBeforeFirstRun reports.
  if (first_ && !WithinEnd(*first_)) first_.reset();
}

bool TRunPlan::WithinEnd(TMoment t) const {
  // Both texts are eight-digit dates, so text order is date order and a run on the end date itself
  // is allowed; other end kinds never limit here.
  return schedule_.End != reEndDate || DateOf(t) <= schedule_.EndDate;
}

std::string CycleDate(std::string_view date, const TSchedule& schedule, int64_t k) {
  const double day = util::TextToDate(date);
  if (day == 0 || k < 0 || schedule.Cycle == cyHourly) return {};
  if (schedule.Cycle != cyMonthly) {
    const int64_t days = k * schedule.Every * (schedule.Cycle == cyWeekly ? 7 : 1);
    if (days > 4000000) return {};
    return util::DateToText(day + static_cast<double>(days));
  }
  // Months are counted as year x 12 + month - 1: 20240131, every 1 month, k 1 gives 24289, that is
  // February 2024, and NextRunDate from its first day finds the pattern's day, 20240229 for day
  // 31.
  const int64_t month = std::stoi(std::string(date.substr(0, 4))) * 12 +
                        std::stoi(std::string(date.substr(4, 2))) - 1 + k * schedule.Every;
  if (month > 9999 * 12 + 11) return {};
  char first[16];
  std::snprintf(first, sizeof first, "%04d%02d01", static_cast<int>(month / 12),
                static_cast<int>(month % 12 + 1));
  return util::NextRunDate(first, schedule.OnePeriod());
}

std::optional<TMoment> TRunPlan::Occurrence(int64_t k) const {
  if (!anchor_ || k < 0) return std::nullopt;
  if (schedule_.Cycle == cyHourly) {
    // This bound on k keeps k x stepSeconds_ from overflowing; a moment whose date is empty lies
    // past the calendar.
    if (k > (int64_t{4000000} * kDay) / stepSeconds_) return std::nullopt;
    const TMoment t = *anchor_ + k * stepSeconds_;
    if (DateOf(t).empty()) return std::nullopt;
    return t;
  }
  return MomentOfDate(CycleDate(DateOf(*anchor_), schedule_, k),
                      schedule_.Hour * 3600 + schedule_.Minute * 60);
}

std::optional<TMoment> TRunPlan::After(TMoment t) const {
  if (!anchor_) return std::nullopt;
  // Any time before the anchor has the anchor as its next moment.
  if (t < *anchor_) return anchor_;
  int64_t k;
  if (stepSeconds_ > 0) {
    // Anchor 20240101 06:00, step 3 days, t four days after the anchor: floor(4/3) + 1 = 2, so the
    // answer is six days after the anchor, strictly after t.
    k = FloorDiv(t - *anchor_, stepSeconds_) + 1;
  } else {
    // The k-th moment lies in the month anchor + k x n: the one of t's cycle, or the next.
    const std::string d = DateOf(t);
    if (d.empty()) return std::nullopt;  // past the calendar
    const int month = std::stoi(d.substr(0, 4)) * 12 + std::stoi(d.substr(4, 2)) - 1;
    // t is at or after the anchor here, so the difference is not negative. Anchor May 2024, every
    // 5 months, t 20241029 06:00: k is 1, whose moment equals t and is not after it, so k becomes
    // 2, March 2025; at 05:00 the October moment is returned.
    k = (month - anchorMonth_) / schedule_.Every;
    const auto at = Occurrence(k);
    if (at && *at > t) return at;
    ++k;
  }
  return Occurrence(k);
}

std::optional<TMoment> TRunPlan::Next(TMoment previous, TMoment now, int done) const {
  if (!first_) return std::nullopt;
  // done counts the runs already made, so with Runs 2 the job ends once two are done.
  if (schedule_.End == reAfterRuns && done >= schedule_.Runs) return std::nullopt;
  // Using the later of previous and now makes a late runner skip the missed cycles and keeps a
  // clock behind the last run from repeating it.
  const auto next = After(std::max(previous, now));
  if (!next || !WithinEnd(*next)) return std::nullopt;
  return next;
}

bool TRunPlan::EndsAfter(TMoment previous, TMoment now, int done) const {
  if (!first_) return true;
  if (schedule_.End == reAfterRuns && done >= schedule_.Runs) return true;
  const auto next = After(std::max(previous, now));
  // A next moment that is missing (past the calendar) gives false; only an existing one past the
  // end date gives true.
  return next && !WithinEnd(*next);
}

std::vector<TMoment> TRunPlan::Runs(int count) const {
  std::vector<TMoment> runs;
  std::optional<TMoment> at = first_;
  while (at && static_cast<int>(runs.size()) < count) {
    runs.push_back(*at);
    // Each run is taken as made on time, so both previous and now are that run and done is the
    // count so far.
    at = Next(*at, *at, static_cast<int>(runs.size()));
  }
  return runs;
}

Variant MovedOptionInfo(const Variant& optionInfo, const Variant& schedule, const Variant& rules,
                        std::string_view date) {
  // Bounds 1..3: option info, schedule, rules.
  VarArray p(1, 3);
  p[1] = optionInfo;
  p[2] = schedule;
  p[3] = rules;
  return util::ApplyDateRules(Variant(std::move(p)), date);
}

}  // namespace pxq::package
