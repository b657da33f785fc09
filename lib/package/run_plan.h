// When a periodic job runs: the one rule the run preview shows and the job runner follows.
//
// Moments are whole seconds from 1899-12-30 00:00 (a day count times 86400), in local time as
// the job table keeps its stamps.
//
// The pattern's own moments are anchored on its first date: NextRunDate from the start date at
// the run time of day, then one cycle apart (n days, n weeks, or the chosen day or weekday n
// months on). An hourly pattern's moments are x hours apart from its first run.
//
// The first run:
//   - a start whose first pattern moment is still ahead at submission runs then;
//   - otherwise the start is past: the job runs at once (at the moment of submission) and then
//     continues on the pattern from that moment; the cycles missed before it are not run;
//   - hourly: a start date after the day of submission runs on the start date at the run time
//     of day, a start on or before it runs at once; then every x hours. A period shorter than
//     the shortest allowed (an hour unless the server's setting says otherwise) gives no run:
//     the plan is refused with its reason.
// Each later run is the first pattern moment after both the run before it and the clock, so a
// runner that was stopped for a while runs once and goes on from now, without a burst of the
// cycles it missed; it is computed from the pattern in constant time, however long the gap. The job
// ends after its number of runs, or when the next run's date lies after the end date (a first run
// after the end date means the job never runs).
//
// A run's conditions are the option info with the date rules applied for the run's date.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/package/schedule.h"

namespace pxq::package {

using TMoment = int64_t;

// The shortest period of a periodic job unless the server's setting says otherwise: an hour,
// the pattern with the shortest cycle.
constexpr int64_t kMinPeriodSeconds = 3600;

TMoment MomentOfDays(double days);  // rounded to the second
double DaysOfMoment(TMoment moment);
// "YYYYMMDDHHMMSS" <-> moment; nullopt for a stamp that is not a valid date and time.
std::optional<TMoment> MomentOfStamp(std::string_view stamp);
std::string StampOf(TMoment moment);
std::string DateOf(TMoment moment);  // "YYYYMMDD"
std::string TimeOf(TMoment moment);  // "hh:mm"

class TRunPlan {
 public:
  TRunPlan(TSchedule schedule, TMoment submitted, int64_t minPeriodSeconds = kMinPeriodSeconds);

  // Why the schedule cannot be run (a period below the shortest allowed); empty when it can.
  const std::string& Refused() const { return refused_; }

  const TSchedule& Schedule() const { return schedule_; }
  // The first run; nullopt when the pattern gives none or it lies past the end date.
  std::optional<TMoment> First() const { return first_; }
  // The first run is at submission because the start lies in the past (or is today, hourly).
  bool StartsAtOnce() const { return atOnce_; }
  // The pattern gives a first run, but it lies past the end date.
  bool EndsBeforeFirstRun() const { return anchor_ && !first_; }
  // The run after run number `done` made at `previous`, with the clock at `now`; nullopt when
  // the job has ended.
  std::optional<TMoment> Next(TMoment previous, TMoment now, int done) const;
  // There is no run after run number `done` made at `previous` (clock at `now`) because the
  // job's range ends: its number of runs is reached or the next run lies past its end date.
  // False when the pattern itself gives none (past the calendar).
  bool EndsAfter(TMoment previous, TMoment now, int done) const;
  // The first `count` runs, each made on time.
  std::vector<TMoment> Runs(int count) const;

 private:
  // The pattern's k-th moment (k >= 0); nullopt past the calendar.
  std::optional<TMoment> Occurrence(int64_t k) const;
  // The first pattern moment after `t`.
  std::optional<TMoment> After(TMoment t) const;
  bool WithinEnd(TMoment t) const;

  TSchedule schedule_;
  std::optional<TMoment> anchor_, first_;
  bool atOnce_ = false;
  std::string refused_;
  int64_t stepSeconds_ = 0;  // days, weeks and hours; 0 for months
  int anchorMonth_ = 0;      // year x 12 + month - 1 of the anchor, for months
};

// The pattern date k cycles (k >= 0) after `date`, a date of the pattern: k x n days or weeks
// on, or the pattern's day or weekday in the month k x n months on. Empty for an hourly pattern
// and past the calendar.
std::string CycleDate(std::string_view date, const TSchedule& schedule, int64_t k);

// The option info with the rules applied for `date` ("YYYYMMDD"); an empty text when the rules
// cannot be applied. The schedule travels along as ApplyDateRules expects it.
Variant MovedOptionInfo(const Variant& optionInfo, const Variant& schedule, const Variant& rules,
                        std::string_view date);

}  // namespace pxq::package
