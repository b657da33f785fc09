/*
 * Checks JobWords against the UTF-8 texts and the purchase-plan test package. The tests compare
 * the whole condition list under two date types, and check that malformed packages give an
 * "unreadable" line. They turn schedule patterns and ranges into words, and check that Generation
 * agrees with Schedule. They also cover the date-rule lines, statuses, run modes, stamps and
 * Fill's placeholder rules.
 */
#include "queue/job_words.h"

#include <gtest/gtest.h>

#include "lib/package/package.h"
#include "queue/testing/fake_jobs.h"

namespace pxq::queue {
namespace {

using testing::Utf8Texts;

// Short builders for string and array Variants, so the nested schedule literals below stay
// readable.
Variant T(const char* s) { return Variant(std::string(s)); }
Variant A(std::vector<Variant> v) { return Variant(VarArray::Of(std::move(v))); }
package::TConditionPackage PurchasePlan(int dateType) {
  // The same package under any date type, so only the date columns of the words change between
  // cases.
  return testing::PurchasePlanPackage(dateType);
}

TEST(JobWords, EveryKindOfConditionInWords) {
  const JobWords words(Utf8Texts());
  const std::vector<WordLine> expected = {
      {"选择计划批号", "LRP2401-01 – LRP2402-01"},
      {"选择工厂", "F01"},
      {"选择仓库", "W01, W02"},
      {"选择品号", "A100 – A200"},
      {"选择供应商编号", "(全部)"},
      {"选择交货日", "113/05/01 – 113/05/31"},  // the job's date type: years minus 1911
      {"选择采购日", "113/05/01 起"},
      {"选择计划人员", "(全部)"},
      {"选择锁定状态", "已锁定"},
      {"选择排序", "按采购日"},
      {"打印单价金额", "是"},
      {"不同计划批号分页", "否"},
      {"仅打印客供料", "否"},
      {"签核", "S01: 主管 / 经理; 每页打印签核"},
      {"页脚", "(无)"},
      {"日期类型", "民国年 YYYMMDD"},
      {"打印日期", "113/06/01"},
      {"报表输出", "生成报表, 可供网页浏览 (格式 B)"},
  };
  // The whole vector is compared, so the order and count of lines matter as much as each caption
  // and value.
  EXPECT_EQ(words.Conditions(PurchasePlan(5).ToVariant()), expected);
  // Gregorian day first.
  const auto dmy = words.Conditions(PurchasePlan(3).ToVariant());
  // Index 5 is the delivery-date range, the sixth line of `expected`; date type 3 puts the day
  // first.
  EXPECT_EQ(dmy[5].value, "01/05/2024 – 31/05/2024");
}

TEST(JobWords, MalformedPackagesSayTheyCannotBeRead) {
  const JobWords words(Utf8Texts());
  // A null Variant, a bare string, a one-element array and an array of three empty arrays each
  // must give the single unreadable line; Dump names the failing input.
  for (const Variant& bad : {Variant(), T("x"), A({T("a")}), A({A({}), A({}), A({})})}) {
    EXPECT_EQ(words.Conditions(bad), (std::vector<WordLine>{{"条件", "(无法读取)"}})) << bad.Dump();
    // Either answer is accepted, since a malformed package may read as not periodic or as an
    // unreadable schedule.
    EXPECT_TRUE(words.Schedule(bad).empty() ||
                words.Schedule(bad) == (std::vector<WordLine>{{"周期", "(无法读取)"}}));
  }
}

TEST(JobWords, SchedulesAndTheirRangesInWords) {
  const JobWords words(Utf8Texts());
  struct Case {
    Variant pattern, range;
    const char* pattern_words;
    const char* range_words;
  } cases[] = {
      {A({Variant(0), T("2")}), A({T("20240501"), Variant(0)}), "每 2 天 06:05",
       "自 2024/05/01 起, 无结束日期"},
      {A({Variant(1), A({T("1"), Variant(1)})}), A({T("20240501"), Variant(1), T("10")}),
       "每 1 周的星期一 06:05", "自 2024/05/01 起, 共 10 次"},
      {A({Variant(2), A({Variant(0), T("3"), T("31")})}),
       A({T("20240501"), Variant(2), T("20241231")}), "每 3 个月的 31 日 06:05",
       "自 2024/05/01 起, 至 2024/12/31 止"},
      {A({Variant(2), A({Variant(1), T("1"), Variant(4), Variant(5)})}),
       A({T("20240501"), Variant(0)}), "每 1 个月的最后一个星期五 06:05",
       "自 2024/05/01 起, 无结束日期"},
      {A({Variant(3), Variant(1.5)}), A({T("20240501"), Variant(0)}), "每 1.5 小时",
       "自 2024/05/01 起, 无结束日期"},
  };
  for (const Case& c : cases) {
    package::TConditionPackage p = PurchasePlan(1);
    // The schedule is "Y", the time "06:05", the pattern and the range; the rule list holds just a
    // 0 and no rules, so only the pattern and range lines are expected.
    p.SetSchedule(A({T("Y"), T("06:05"), c.pattern, c.range}), A({Variant(0)}));
    const auto lines = words.Schedule(p.ToVariant());
    // ASSERT stops the case before lines[0] and lines[1] are read from a shorter vector.
    ASSERT_EQ(lines.size(), 2u) << c.pattern_words;
    EXPECT_EQ(lines[0], (WordLine{"周期", c.pattern_words}));
    EXPECT_EQ(lines[1], (WordLine{"范围", c.range_words}));
    JobRow row;
    row.periodic = true;
    row.schedule = p.Schedule();
    // Generation must prefix "周期: " to exactly the pattern words that Schedule gives.
    EXPECT_EQ(words.Generation(row), std::string("周期: ") + c.pattern_words);
  }
  // A package without SetSchedule is not periodic, so it yields no lines.
  EXPECT_TRUE(words.Schedule(PurchasePlan(1).ToVariant()).empty());
}

TEST(JobWords, DateRulesInWords) {
  const JobWords words(Utf8Texts());
  package::TConditionPackage p = PurchasePlan(1);
  // The date-rule fields are joined with this separator character.
  const std::string s = "\3";
  // The delivery range: begin one month back on its first day, end unchanged; the print date
  // one week on plus two days.
  const std::string range = "0" + s + "sp06" + s + "Y" + s + "-1" + s + "1" + s + "1" + s + "0" +
                            s + "N" + s + "0" + s + "0" + s + "0" + s + "0" + s + "D" + s + "6";
  const std::string edit = "1" + s + "edPrintDate" + s + "Y" + s + "1" + s + "0" + s + "0" + s +
                           "2" + s + "D" + s + "17";
  p.SetSchedule(A({T("Y"), T("06:05"), A({Variant(0), T("1")}), A({T("20240501"), Variant(0)})}),
                A({Variant(2), T(range.c_str()), T(edit.c_str())}));
  const auto lines = words.Schedule(p.ToVariant());
  // Pattern, range, then one line per date rule in the order the rules were given.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], (WordLine{"日期规则 选择交货日",
                                "起: 执行日, -1 个月, 当月第一天; 止: 不随执行日变动"}));
  EXPECT_EQ(lines[3], (WordLine{"日期规则 打印日期", "执行日, +1 周, +2 天"}));
}

TEST(JobWords, StatusesGenerationsAndStamps) {
  const JobWords words(Utf8Texts());
  EXPECT_EQ(words.Status(JobStatus::Stopped), "已停止");
  JobRow row;
  const char* modes[] = {"排队", "立即", "定时"};
  for (int m = 0; m < 3; ++m) {
    row.mode = m;
    EXPECT_EQ(words.Generation(row), modes[m]);
  }
  // Date type 2 puts the month first, and the six trailing digits add " 08:30".
  EXPECT_EQ(words.Stamp("20240501083000", 2), "05/01/2024 08:30");
  EXPECT_EQ(words.Stamp("", 1), "");
  // Empty or non-date stamps come back unchanged.
  EXPECT_EQ(words.Stamp("later", 1), "later");
  // %n takes the n-th argument, counting from 1; %3 has no argument and becomes empty, giving two
  // spaces; a "%" with no digit stays as it is.
  EXPECT_EQ(Fill("%2 %1 %3 100%", {"a", "b"}), "b a  100%");
}

}  // namespace
}  // namespace pxq::queue
