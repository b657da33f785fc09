// The generation options of a job as plain values: the user's rights read from the
// application server's GetPower answer, environment entries 9 to 12 of the condition package,
// and the default recipient list of the notify-when-done option.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/variant/variant.h"

namespace pxq::options {

// GetPower's answer A: A[1] "item1,item2,...,item6", A[2], A[3] texts, A[4] the restriction
// prefix and A[5] a counted list [n, value 1, ..., value n].
struct TRightsAnswer {
  std::array<std::string, 6> Items;  // items 1..6 of A[1]
  bool Item2 = false;                // item 2 is "Y"
  bool Item3 = false;                // item 3 is "Y"
  std::string Rights2, Rights3;      // A[2], A[3]
  bool RightFlag7 = true;            // the 7th right letter of item 4 is not "N"
  bool AmountsAllowed = true;        // the 8th right letter of item 4 is not "N"
  std::string BaseLimited;           // JoinCountedList(A[4], A[5])
};

// Reads the answer; std::exception (from the Variant) when it is not an array with elements
// 1 to 5 of the kinds above.
TRightsAnswer ReadRightsAnswer(const Variant& answer);

// Generation mode (environment entry 10).
enum TGenerationMode { gmQueue = 0, gmAtOnce = 1, gmAtTime = 2 };

// What entries 9 to 12 are made of.
struct TGenerationInput {
  TGenerationMode Mode = gmQueue;
  std::string JobKind = "R";
  bool Periodic = false;
  bool Hourly = false;               // the periodic pattern is hourly
  std::string FirstRunDate;          // "YYYYMMDD" of a periodic job's first run
  double AtDate = 0;                 // day count of the date typed for an at-time job (0: none)
  std::string Hour, Minute, Second;  // texts of edHour, edMin, edSec
  bool Notify = false;
  std::string NotifyXml;
  double Now = 0;  // the moment of submission (day count with time)
};

// Sets entries 9 to 12 of a 1-based environment array. False when the date and time of an
// at-time or periodic job cannot be read: entry 10 is then 0 (and entry 11 the moment of
// submission); the caller reports the failure.
bool FillGenerationEntries(VarArray& environment, const TGenerationInput& input);

// The recipient list that names the user alone (message channel on, the other two off).
std::string DefaultRecipientXml(std::string_view userCode);

// Environment entry 12 of the earlier edition: how the user is told that the job is done.
// 2 a message, 3 the pager, 4 both; 0 when neither is chosen (nobody is told).
int NotifyChannels(bool message, bool pager);

// The current local date and time as a day count.
double LocalNow();

}  // namespace pxq::options
