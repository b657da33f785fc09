// A job in words for the queue window: its status and generation, a periodic schedule and its
// date rules, and the conditions of its stored package, each option's caption with its value:
//   a range                        "A100 – A200" (dates in the job's date type)
//   a list                         "A100, A200, A300"
//   an item of a drop-down or radio group [index, text]      its text
//   a check box "Y" / "N"          yes / no
//   a footer or sign-off block     code, lines, and "print on every page" when checked
//   a date "YYYYMMDD"              in the job's date type
// plus the report outputs the job asked for. Texts come from the window's language file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lib/package/schedule.h"
#include "queue/job_service.h"
#include "queue/texts.h"

namespace pxq::queue {

struct WordLine {
  std::string caption, value;
  bool operator==(const WordLine&) const = default;
};

class JobWords {
 public:
  // `data` takes a text of the job's data (captions and values of the package, names, messages)
  // to the interface; the text as it is when empty.
  explicit JobWords(Texts texts, DataTexts data = nullptr)
      : texts_(std::move(texts)), data_(std::move(data)) {}

  std::string Data(std::string_view text) const { return data_ ? data_(text) : std::string(text); }
  std::string Text(std::string_view id, std::string_view defaultUtf8) const {
    return texts_(id, defaultUtf8);
  }
  std::string Status(JobStatus status) const;
  // A notification's status letter (N waiting, C being sent, Y sent, F failed, X no address).
  std::string NoticeStatus(std::string_view letter) const;
  // What marks a job finished, or a message come, since the user last looked.
  std::string NewMark() const { return Text("sNewMark", " (新)"); }
  // "queue", "at once", "at a time", or "periodic: " and the pattern in words.
  std::string Generation(const JobRow& row) const;
  // "every 2 weeks on Monday at 06:05"; "every 1.5 hours".
  std::string Pattern(const package::TSchedule& schedule) const;
  // "from 2024/05/01", with ", 10 runs" or ", until 2024/12/31".
  std::string Range(const package::TSchedule& schedule, int dateType) const;
  // "YYYYMMDD..." in a date type (1..5, lib/util/dates.h), with " hh:mm" when the stamp has a
  // time; the text as it is when it is no date.
  std::string Stamp(std::string_view stamp, int dateType) const;

  // The date type the job's dialog chose (its cboDateType option), 1 when it has none.
  static int DateType(const Variant& package);
  // Each option of the package, then the report outputs; a package that cannot be read gives
  // one line saying so.
  std::vector<WordLine> Conditions(const Variant& package) const;
  // The schedule, its range and every date rule; empty for a job that is not periodic.
  std::vector<WordLine> Schedule(const Variant& package) const;
  // One option value in words (`dateType` for dates).
  std::string Value(const Variant& value, int dateType) const;

 private:
  std::string Range(const std::string& begin, const std::string& end, int dateType) const;
  std::string RuleLine(const std::string& on, const std::string& amount, const std::string& unit,
                       const std::string& mode, const std::string& extra) const;
  Texts texts_;
  DataTexts data_;
};

}  // namespace pxq::queue
