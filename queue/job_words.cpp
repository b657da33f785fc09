/*
 * Turns stored job data into display words: statuses, notice letters, how a job is generated, a
 * periodic schedule's pattern and range, the option values of a condition package, and its date
 * rules. Each phrase comes from Text(id, default), and its %1, %2… are filled by Fill; text taken
 * from a package is passed through Data before it is shown. Errors while reading a package or
 * schedule are caught and shown as "?" or an unreadable line rather than thrown. Date texts are
 * reformatted according to the package's cboDateType option, using 1 when it is missing or out of
 * range.
 */
#include "queue/job_words.h"

#include <cmath>
#include <cstdio>

#include "lib/package/package.h"
#include "lib/util/date_rules.h"
#include "lib/util/dates.h"
#include "lib/util/strings.h"

namespace pxq::queue {

namespace {

// One-character codes that open a panel value: a range and a list.
constexpr char kRangeCode = 4;
constexpr char kListCode = 5;

// Eight digits are not enough: TextToDate must also give a non-zero date, otherwise the text stays
// as text.
bool IsDateText(std::string_view text) {
  return text.size() == 8 && text.find_first_not_of("0123456789") == std::string_view::npos &&
         util::TextToDate(text) != 0;
}

std::vector<Variant> Elements(const Variant& v) {
  // Scalars and arrays with more than one dimension give an empty list, which Value shows as none.
  if (!v.IsArray() || v.Array().DimCount() != 1) return {};
  return v.Array().Elements();
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (const std::string& p : parts) {
    // Empty parts are skipped, so separators never double: {"a", "", "b"} joined with ", " gives
    // "a, b", and all-empty parts give "".
    if (p.empty()) continue;
    if (!out.empty()) out += separator;
    out += p;
  }
  return out;
}

std::string Number(double n) {
  char buf[32];
  // %g drops trailing zeros, so 2.0 reads "2" and 1.5 reads "1.5".
  std::snprintf(buf, sizeof buf, "%g", n);
  return buf;
}

}  // namespace

std::string JobWords::Status(JobStatus status) const {
  switch (status) {
    case JobStatus::Queued:
      return Text("sStatusQueued", "排队中");
    case JobStatus::Running:
      return Text("sStatusRunning", "运行中");
    case JobStatus::Done:
      return Text("sStatusDone", "已完成");
    case JobStatus::Failed:
      return Text("sStatusFailed", "失败");
    case JobStatus::Stopped:
      return Text("sStatusStopped", "已停止");
  }
  // Reached only for a value outside the enumeration, which gives an empty text.
  return {};
}

std::string JobWords::NoticeStatus(std::string_view letter) const {
  if (letter == "N") return Text("sNoticeWaiting", "待发送");
  if (letter == "C") return Text("sNoticeSending", "发送中");
  if (letter == "Y") return Text("sNoticeSent", "已发送");
  if (letter == "F") return Text("sNoticeFailed", "发送失败");
  if (letter == "X") return Text("sNoticeNoAddress", "无地址");
  // An unknown letter is shown as it is.
  return std::string(letter);
}

std::string JobWords::Generation(const JobRow& row) const {
  if (row.periodic) {
    std::string pattern;
    // A schedule that cannot be read shows as "?" inside the periodic text, so the row still gets
    // words.
    try {
      pattern = Pattern(package::TSchedule::Read(row.schedule));
    } catch (const std::exception&) {
      pattern = "?";
    }
    return Fill(Text("sGenPeriodic", "周期: %1"), {pattern});
  }
  switch (row.mode) {
    case package::gmAtOnce:
      return Text("sGenAtOnce", "立即");
    case package::gmAtTime:
      return Text("sGenAtTime", "定时");
    // Any mode other than at-once or at-time reads as the queue.
    default:
      return Text("sGenQueue", "排队");
  }
}

std::string JobWords::Pattern(const package::TSchedule& s) const {
  static constexpr const char* kWeekdayIds[] = {"sSunday",   "sMonday", "sTuesday", "sWednesday",
                                                "sThursday", "sFriday", "sSaturday"};
  static constexpr const char* kWeekdays[] = {"星期日", "星期一", "星期二", "星期三",
                                              "星期四", "星期五", "星期六"};
  static constexpr const char* kOrdinalIds[] = {"sFirst", "sSecond", "sThird", "sFourth", "sLast"};
  static constexpr const char* kOrdinals[] = {"第一个", "第二个", "第三个", "第四个", "最后一个"};
  // A weekday or ordinal outside its table falls back to index 0, so the tables are never read out
  // of bounds.
  const int wd = s.Weekday >= 0 && s.Weekday <= 6 ? s.Weekday : 0;
  const int ord = s.Ordinal >= 0 && s.Ordinal <= 4 ? s.Ordinal : 0;
  const std::string every = std::to_string(s.Every);
  std::string words;
  switch (s.Cycle) {
    case package::cyDaily:
      words = Fill(Text("sEveryDays", "每 %1 天"), {every});
      break;
    case package::cyWeekly:
      words =
          Fill(Text("sEveryWeeks", "每 %1 周的%2"), {every, Text(kWeekdayIds[wd], kWeekdays[wd])});
      break;
    case package::cyMonthly:
      words = s.OnWeekday ? Fill(Text("sEveryMonthsWeekday", "每 %1 个月的%2%3"),
                                 {every, Text(kOrdinalIds[ord], kOrdinals[ord]),
                                  Text(kWeekdayIds[wd], kWeekdays[wd])})
                          : Fill(Text("sEveryMonthsDay", "每 %1 个月的 %2 日"),
                                 {every, std::to_string(s.Day)});
      break;
    case package::cyHourly:
      // An hourly cycle returns here, without a time of day. Hours goes through Number so
      // fractions show.
      return Fill(Text("sEveryHours", "每 %1 小时"), {Number(s.Hours)});
  }
  char time[8];
  // Taking each value modulo 100 keeps non-negative values within two digits for the eight-byte
  // buffer; Hour 9 and Minute 5 give "09:05".
  std::snprintf(time, sizeof time, "%02d:%02d", s.Hour % 100, s.Minute % 100);
  return Fill(Text("sAtTime", "%1 %2"), {words, time});
}

std::string JobWords::Range(const package::TSchedule& s, int dateType) const {
  std::string words = Fill(Text("sStartsOn", "自 %1 起"), {Stamp(s.Start, dateType)});
  // Ends after Runs runs, at EndDate, or never; any other End value reads as no end.
  if (s.End == package::reAfterRuns)
    words += Fill(Text("sForRuns", ", 共 %1 次"), {std::to_string(s.Runs)});
  else if (s.End == package::reEndDate)
    words += Fill(Text("sUntil", ", 至 %1 止"), {Stamp(s.EndDate, dateType)});
  else
    words += Text("sNoEnd", ", 无结束日期");
  return words;
}

std::string JobWords::Stamp(std::string_view stamp, int dateType) const {
  // A text that does not start with a valid date comes back unchanged.
  if (stamp.size() < 8 || !IsDateText(stamp.substr(0, 8))) return std::string(stamp);
  std::string out = util::FormatDateText(dateType, "/", util::TextToDate(stamp.substr(0, 8)));
  // With "20240507143000", the date is formatted for dateType and " 14:30" is added; seconds are
  // dropped, and "20240507" alone gives just the date.
  if (stamp.size() >= 12 &&
      stamp.substr(8, 4).find_first_not_of("0123456789") == std::string_view::npos) {
    out += " " + std::string(stamp.substr(8, 2)) + ":" + std::string(stamp.substr(10, 2));
  }
  return out;
}

int JobWords::DateType(const Variant& package) {
  try {
    const auto p = package::TConditionPackage::Read(package);
    const Variant v = p.ValueOf("cboDateType");
    const int type = static_cast<int>(package::Element(v, 0).ToInt());
    return type >= 1 && type <= 5 ? type : 1;
  } catch (const std::exception&) {
    return 1;
  }
}

std::string JobWords::Range(const std::string& begin, const std::string& end, int dateType) const {
  // Both ends are reformatted only when each is empty or a date, so a date paired with other text
  // shows both ends raw.
  const bool dates = (begin.empty() || IsDateText(begin)) && (end.empty() || IsDateText(end));
  const std::string b = dates ? Stamp(begin, dateType) : begin;
  const std::string e = dates ? Stamp(end, dateType) : end;
  // For example, begin "20240101" with an empty end gives the formatted date followed by the
  // "from" wording.
  if (b.empty() && e.empty()) return Text("sAll", "(全部)");
  if (e.empty()) return Fill(Text("sFromOnly", "%1 起"), {b});
  if (b.empty()) return Fill(Text("sToOnly", "%1 止"), {e});
  return Fill(Text("sRange", "%1 – %2"), {b, e});
}

std::string JobWords::Value(const Variant& value, int dateType) const {
  // For a scalar, the trimmed text is used: empty reads as none, "Y" and "N" as yes and no, and a
  // date goes through Stamp.
  if (!value.IsArray()) {
    const std::string text = util::TrimSpaces(package::Narrow(value));
    if (text.empty()) return Text("sNone", "(无)");
    if (text == "Y") return Text("sYes", "是");
    if (text == "N") return Text("sNo", "否");
    if (IsDateText(text)) return Stamp(text, dateType);
    return Data(text);
  }
  const std::vector<Variant> e = Elements(value);
  if (e.empty()) return Text("sNone", "(无)");
  const std::string head = e[0].IsText() ? package::Narrow(e[0]) : std::string();
  // A range is [code, begin, end]; both ends are trimmed before Range.
  if (head.size() == 1 && head[0] == kRangeCode) {
    return Range(Data(util::TrimSpaces(package::Narrow(package::Element(value, 1)))),
                 Data(util::TrimSpaces(package::Narrow(package::Element(value, 2)))), dateType);
  }
  if (head.size() == 1 && head[0] == kListCode) {
    // A list is [code, item, …], where an item can be a row whose first element holds its text. If
    // every item is empty, the list reads as all.
    std::vector<std::string> items;
    for (size_t i = 1; i < e.size(); ++i) {
      const Variant& row = e[i];
      items.push_back(
          util::TrimSpaces(package::Narrow(row.IsArray() ? package::Element(row, 0) : row)));
    }
    const std::string list = Join(items, Text("sListSeparator", ", "));
    return list.empty() ? Text("sAll", "(全部)") : list;
  }
  // A footer or sign-off block: [check box caption, checked, code, line 1, line 2, line 3].
  if (e.size() == 6 && e[1].Kind() == VarKind::Boolean) {
    std::vector<std::string> lines;
    // The three lines are joined with " / ", skipping empty ones. The code goes in front with ":
    // ", and the caption follows after "; " only when the box is checked.
    for (size_t i = 3; i < 6; ++i) lines.push_back(Data(util::TrimSpaces(package::Narrow(e[i]))));
    std::string words = Join(lines, " / ");
    const std::string code = Data(util::TrimSpaces(package::Narrow(e[2])));
    if (!code.empty()) words = words.empty() ? code : code + ": " + words;
    if (e[1].ToBool()) {
      const std::string check = Data(util::TrimSpaces(package::Narrow(e[0])));
      words = Join({words, check}, "; ");
    }
    return words.empty() ? Text("sNone", "(无)") : words;
  }
  // An item chosen from a list: [its position from 1, its text].
  if (e.size() == 2 && e[0].IsNumeric() && e[1].IsText()) return Data(package::Narrow(e[1]));
  std::vector<std::string> parts;
  // Any other array is formatted element by element, recursively, and joined.
  for (const Variant& v : e) parts.push_back(Value(v, dateType));
  return Join(parts, Text("sListSeparator", ", "));
}

std::vector<WordLine> JobWords::Conditions(const Variant& stored) const {
  std::vector<WordLine> lines;
  try {
    const auto p = package::TConditionPackage::Read(stored);
    const int dateType = DateType(stored);
    // Options are counted from 1. The trimmed first text is used as the caption, or else the
    // second text.
    for (int i = 1; i <= p.OptionCount(); ++i) {
      const Variant text = package::Element(p.OptionTexts(), i);
      std::string caption = util::TrimSpaces(package::Narrow(package::Element(text, 0)));
      if (caption.empty()) caption = package::Narrow(package::Element(text, 1));
      lines.push_back({Data(caption), Value(package::Element(p.OptionInfo(), i), dateType)});
    }
    // The output line appears only when the package holds the output flags. Bits 1, 2 and 4 name
    // report, web and print output, so flags 5 give report and print.
    if (p.EnvCount() >= package::enOutputFlags) {
      const int flags = p.Number(package::enOutputFlags, 0);
      std::vector<std::string> outputs;
      if (flags & 1) outputs.push_back(Text("sOutputReport", "生成报表"));
      if (flags & 2) outputs.push_back(Text("sOutputHtml", "可供网页浏览"));
      if (flags & 4) outputs.push_back(Text("sOutputPrint", "直接打印"));
      std::string words = Join(outputs, Text("sListSeparator", ", "));
      const std::string suffix = p.Text(package::enLayoutSuffix);
      if (!suffix.empty()) words += Fill(Text("sLayout", " (格式 %1)"), {Data(suffix)});
      lines.push_back(
          {Text("sOutputs", "报表输出"), words.empty() ? Text("sNone", "(无)") : words});
    }
  } catch (const std::exception&) {
    // Any read error replaces every line built so far with this single line.
    lines = {{Text("sConditions", "条件"), Text("sUnreadable", "(无法读取)")}};
  }
  return lines;
}

std::string JobWords::RuleLine(const std::string& on, const std::string& amount,
                               const std::string& unit, const std::string& mode,
                               const std::string& extra) const {
  // Anything but "Y" means the rule is off.
  if (on != "Y") return Text("sRuleOff", "不随执行日变动");
  // Unit "0" counts in weeks, and any other unit in months.
  const bool months = unit != "0";
  std::vector<std::string> parts{Text("sRunDate", "执行日")};
  if (!amount.empty() && amount != "0") {
    // A non-negative amount gets a "+"; an empty or "0" amount adds nothing.
    const std::string n = amount[0] == '-' ? amount : "+" + amount;
    parts.push_back(months ? Fill(Text("sRuleMonths", "%1 个月"), {n})
                           : Fill(Text("sRuleWeeks", "%1 周"), {n}));
  }
  // Modes "1" and "2" take the first or last day and take precedence over extra days. For example,
  // on "Y", amount "2", unit "1" and mode "1" read as run date, +2 months, first day of the month.
  if (mode == "1")
    parts.push_back(months ? Text("sFirstOfMonth", "当月第一天")
                           : Text("sFirstOfWeek", "当周第一天"));
  else if (mode == "2")
    parts.push_back(months ? Text("sLastOfMonth", "当月最后一天")
                           : Text("sLastOfWeek", "当周最后一天"));
  else if (!extra.empty() && extra != "0")
    parts.push_back(Fill(Text("sRuleDays", "%1 天"), {extra[0] == '-' ? extra : "+" + extra}));
  return Join(parts, ", ");
}

std::vector<WordLine> JobWords::Schedule(const Variant& stored) const {
  std::vector<WordLine> lines;
  try {
    const auto p = package::TConditionPackage::Read(stored);
    // A package that is not periodic gives no lines.
    if (!p.Periodic()) return lines;
    const package::TSchedule s = package::ScheduleOf(p);
    const int dateType = DateType(stored);
    lines.push_back({Text("sSchedule", "周期"), Pattern(s)});
    lines.push_back({Text("sScheduleRange", "范围"), Range(s, dateType)});
    for (const std::string& record : package::ReadDateRules(p.Rules(), p.OptionCount())) {
      const util::DateRule rule = util::DateRule::Read(record);
      // The rule's component is used as the caption when the package gives it none.
      std::string caption = util::TrimSpaces(p.CaptionOf(rule.component));
      if (caption.empty()) caption = rule.component;
      caption = Data(caption);
      const auto& b = rule.begin;
      std::string words = RuleLine(b.on, b.amount, b.unit, b.mode, b.extra);
      // A range rule shows its begin and end rules together in one line.
      if (rule.IsRange()) {
        const auto& e = rule.end;
        words = Fill(Text("sRuleRange", "起: %1; 止: %2"),
                     {words, RuleLine(e.on, e.amount, e.unit, e.mode, e.extra)});
      }
      lines.push_back({Fill(Text("sDateRule", "日期规则 %1"), {caption}), words});
    }
  } catch (const std::exception&) {
    // Unlike Conditions, the lines read before the error are kept, and this line is added after
    // them.
    lines.push_back({Text("sSchedule", "周期"), Text("sUnreadable", "(无法读取)")});
  }
  return lines;
}

}  // namespace pxq::queue
