/*
 * Turns the options dialog's values into plain data. ReadRightsAnswer splits the rights answer
 * into its fields and flags, and FillGenerationEntries writes the job kind, generation time, mode
 * and recipients into the environment array. Small helpers give the earlier edition's channel
 * number, a one-user recipient list and the local time as a day count. Only FillGenerationEntries
 * can fail: an at-time job whose date or time cannot be read is set back to the queue mode and
 * reported with false. The functions share no state.
 */
#include "lib/options/generation.h"

#include <cmath>
#include <cstdint>
#include <ctime>

#include "lib/package/package.h"
#include "lib/util/dates.h"
#include "lib/util/strings.h"
#include "platform/os/profile.h"
#include "platform/os/text.h"

namespace pxq::options {
namespace {

// A time part within 0..limit; false when the text is no such number (a blank part too).
bool ReadTimePart(std::string_view text, int limit, int& value) {
  // Spaces are trimmed from both ends; an empty or all-blank part returns false rather than
  // reading as 0. For example, " 7 " reads as 7.
  const size_t b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return false;
  const std::string_view t = text.substr(b, text.find_last_not_of(' ') - b + 1);
  int32_t v = 0;
  if (!os::ParseInt32(t, v) || v < 0 || v > limit) return false;
  value = v;
  return true;
}

}  // namespace

TRightsAnswer ReadRightsAnswer(const Variant& answer) {
  const VarArray& a = answer.Array();
  TRightsAnswer r;
  const std::string list = a[1].ToAnsi();
  // GetField counts fields from 1, so Items[0..5] hold fields 1..6.
  for (int i = 0; i < 6; ++i) r.Items[i] = util::GetField(list, ",", i + 1);
  r.Item2 = r.Items[1] == "Y";
  r.Item3 = r.Items[2] == "Y";
  const std::string& letters = r.Items[3];
  // A letter that is missing counts as granted.
  r.RightFlag7 = letters.size() < 7 || letters[6] != 'N';
  // Indexes 6 and 7 are the 7th and 8th letters, so "YYYYYYN" (seven letters) clears RightFlag7
  // and leaves AmountsAllowed set.
  r.AmountsAllowed = letters.size() < 8 || letters[7] != 'N';
  r.Rights2 = a[2].ToAnsi();
  r.Rights3 = a[3].ToAnsi();
  r.BaseLimited = util::JoinCountedList(a[4].ToAnsi(), a[5]);
  return r;
}

bool FillGenerationEntries(VarArray& env, const TGenerationInput& in) {
  // Only periodic jobs rewrite the job kind, lowercased ("R" becomes "r"); otherwise the entry
  // keeps what the caller put there.
  if (in.Periodic) env[package::enJobKind] = os::LowerAscii(in.JobKind);
  // Written first so that entry 11 still holds the submission moment when the time is unreadable
  // or the job is hourly.
  env[package::enGenTime] = Variant::Date(in.Now);
  env[package::enGenMode] = static_cast<int>(in.Mode);
  if (in.Mode == gmAtTime) {
    double date = 0;
    if (in.Periodic) {
      date = util::TextToDate(in.FirstRunDate);
    } else {
      date = in.AtDate;
    }
    int h = 0, m = 0, s = 0;
    // A periodic job's time has no seconds part: Second is not checked and s stays 0.
    const bool timeOk = in.Periodic
                            ? ReadTimePart(in.Hour, 23, h) && ReadTimePart(in.Minute, 59, m)
                            : ReadTimePart(in.Hour, 23, h) && ReadTimePart(in.Minute, 59, m) &&
                                  ReadTimePart(in.Second, 59, s);
    // An AtDate of 0, or a first run date that TextToDate reads as 0, counts as no date.
    if (date == 0 || !timeOk) {
      env[package::enGenMode] = static_cast<int>(gmQueue);
      return false;
    }
    // Hourly periodic jobs keep the submission moment. Otherwise the moment is the whole day plus
    // the time as a fraction: 08:30:15 adds 30615/86400 ≈ 0.354.
    if (!(in.Periodic && in.Hourly))
      env[package::enGenTime] = Variant::Date(std::floor(date) + (h * 3600 + m * 60 + s) / 86400.0);
  }
  // With Notify off the entry is cleared, overwriting any earlier value.
  env[package::enRecipients] = in.Notify ? in.NotifyXml : std::string();
  return true;
}

int NotifyChannels(bool message, bool pager) {
  if (message && pager) return 4;
  if (pager) return 3;
  return message ? 2 : 0;
}

std::string DefaultRecipientXml(std::string_view userCode) {
  // The code goes into an attribute: markup characters are escaped.
  const std::string id = util::MarkupEscaped(userCode);
  return "<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><R1 ID=\"" + id +
         "\" Name=\"\" Type=\"5\" Msg=\"YNN\"/></Root>";
}

double LocalNow() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  // tm_year counts from 1900 and tm_mon from 0, hence the corrections below.
  localtime_r(&t, &tm);
  return util::EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
         (tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec) / 86400.0;
}

}  // namespace pxq::options
