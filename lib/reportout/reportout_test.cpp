// The shared report writers, read back with independent readers: pdftotext for the PDF,
// openpyxl for the workbook.
#include <gtest/gtest.h>

#include <regex>

#include "lib/reportout/atomic_file.h"
#include "lib/reportout/csv_writer.h"
#include "lib/reportout/html_writer.h"
#include "lib/reportout/pdf_writer.h"
#include "lib/reportout/testing/read_back.h"
#include "lib/reportout/xlsx_writer.h"
#include "testing/testing.h"

namespace pxq::reportout {
namespace {

using Kind = Column::Kind;

// Builds the shared head: five columns covering every Column kind, page pieces that join to "第 n 页
// / 共 m 页", one every-page block and one once-only sign-off block, all of which the tests later
// count in the output.
ReportHead Head() {
  ReportHead h;
  h.title = "采购计划表";
  h.meta = {"公司: DEMO", "排序: 按品号", "打印日期: 2024/06/15"};
  h.conditionsLabel = "条件";
  h.conditions = {{"工厂", "F01"}, {"锁定", "已锁定"}};
  // Each Column gives title, kind, relative width and number format; only the last has a
  // spreadsheet format, which the workbook test reads back as formats[4].
  h.columns = {{"批号", Kind::Text, 8, ""},
               {"品名", Kind::Text, 10, ""},
               {"交货日", Kind::Date, 7, ""},
               {"数量", Kind::Number, 6, ""},
               {"金额", Kind::Number, 7, "#,##0.00"}};
  // The first block has everyPage set, so the PDF test expects it once per page; the second is
  // printed once, and its "主管" line marks the report's end.
  h.blocks = {{"页脚", {"每页的页脚"}, true}, {"签核", {"经办", "主管"}, false}};
  h.pageBefore = "第 ";
  h.pageBetween = " 页 / 共 ";
  h.pageAfter = " 页";
  h.emptyText = "没有资料";
  h.sheetName = "采购计划表";
  h.conditionsSheetName = "条件";
  return h;
}

std::vector<Cell> LineOf(int i) {
  const std::string name =
      i == 7 ? std::string(60, 'x') + " 很长的品名需要换行才能放下" : "品名" + std::to_string(i);
  return {{"B" + std::to_string(i / 50), 0, 0, 0, 0},
          {name, 0, 0, 0, 0},
          {"2024/03/" + std::string(i % 28 + 1 < 10 ? "0" : "") + std::to_string(i % 28 + 1), 0,
           2024, 3, i % 28 + 1},
          {std::to_string(i), static_cast<double>(i), 0, 0, 0},
          {std::to_string(i * 2) + ".50", i * 2 + 0.5, 0, 0, 0}};
}

// Writes 120 lines in three sections (one a page) through `w`.
void Feed(TableWriter& w) {
  for (int i = 0; i < 120; ++i) {
    // Sections open at i = 0, 50 and 100, just before each batch's first line, matching the batch
    // numbers LineOf gives.
    if (i % 50 == 0) w.Section("批号: B" + std::to_string(i / 50));
    w.Line(LineOf(i));
  }
  // The single total value sits in column 4; 14340 is the sum of 2i+0.5 over i = 0..119, i.e.
  // 2·7140 + 60.
  w.Total({"合计: 120", {{4, {"14340.00", 14340, 0, 0, 0}}}});
  w.Finish();
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  // After a hit the search resumes past the match, so occurrences never overlap: Count("aaaa",
  // "aa") is 2.
  for (size_t p = 0; (p = text.find(what, p)) != std::string::npos; p += what.size()) ++n;
  return n;
}

TEST(ReportOut, PdfHasEveryLineAHeadPerPageAndPageNumbersOfTheTotal) {
  const std::string missing = testing::MissingReaders();
  if (!missing.empty()) GTEST_SKIP() << missing;
  pxq::testing::TempDir dir;
  AtomicFile file(dir / "r.pdf");
  ReportHead head = Head();
  head.breakSections = true;
  // The writer targets AtomicFile's temporary path; the readers see the file only after Commit
  // moves it into place.
  PdfWriter pdf(file.TemporaryPath(), head);
  Feed(pdf);
  file.Commit();
  const auto text = testing::PdfText(dir / "r.pdf");
  ASSERT_TRUE(text);
  const int pages = testing::PdfPages(dir / "r.pdf");
  // The page count the writer kept must equal what pdfinfo reads from the file.
  EXPECT_EQ(pages, pdf.Pages());
  EXPECT_GE(pages, 4);  // three sections, the first of two pages
  // Every page: the title, the column titles, the every-page block and its number of the total.
  EXPECT_EQ(Count(*text, "采购计划表"), static_cast<size_t>(pages));
  EXPECT_EQ(Count(*text, "交货日"), static_cast<size_t>(pages));
  EXPECT_EQ(Count(*text, "每页的页脚"), static_cast<size_t>(pages));
  // Each "n of m" appears exactly once, which shows that the total m was already known when the
  // first page was drawn.
  for (int p = 1; p <= pages; ++p)
    EXPECT_EQ(Count(*text, "第 " + std::to_string(p) + " 页 / 共 " + std::to_string(pages) + " 页"),
              1u)
        << p;
  // The sign-off block once, after the last line; the conditions in words.
  EXPECT_EQ(Count(*text, "主管"), 1u);
  // The sign-off text must come after the last line, so it closes the report rather than heading
  // it.
  EXPECT_GT(text->find("主管"), text->find("品名119"));
  // The conditions are expected as label and value joined by a space, pairs separated by "; ".
  EXPECT_NE(text->find("工厂 F01; 锁定 已锁定"), std::string::npos);
  // Every line in order; the long name wrapped, not lost.
  size_t at = 0;
  for (int i = 0; i < 120; ++i) {
    if (i == 7) continue;
    // Searching from the previous hit enforces order; the trailing space keeps "品名1" from matching
    // inside "品名10".
    const size_t p = text->find("品名" + std::to_string(i) + " ", at);
    ASSERT_NE(p, std::string::npos) << i;
    at = p;
  }
  EXPECT_NE(text->find("很长的品名需要换行"), std::string::npos);
  // Each section starts a page: B1's first line opens a page.
  const size_t b1 = text->find("品名50 ");
  const size_t feed = text->rfind('\f', b1);
  ASSERT_NE(feed, std::string::npos);
  EXPECT_EQ(text->substr(feed, b1 - feed).find("品名49 "), std::string::npos);
}

// A report with no lines still needs one Section call; its caption is empty here, and the empty
// text and "1 of 1" must still appear on a single page.
TEST(ReportOut, EmptyPdfSaysSoOnOnePage) {
  const std::string missing = testing::MissingReaders();
  if (!missing.empty()) GTEST_SKIP() << missing;
  pxq::testing::TempDir dir;
  // This writer targets the final path directly, without an AtomicFile.
  PdfWriter pdf(dir / "e.pdf", Head());
  pdf.Section({});
  pdf.Finish();
  EXPECT_EQ(testing::PdfPages(dir / "e.pdf"), 1);
  const auto text = testing::PdfText(dir / "e.pdf");
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("没有资料"), std::string::npos);
  EXPECT_NE(text->find("第 1 页 / 共 1 页"), std::string::npos);
}

TEST(ReportOut, WorkbookHasTypedCellsAFrozenFilteredHeadAndTheConditions) {
  const std::string missing = testing::MissingReaders();
  if (!missing.empty()) GTEST_SKIP() << missing;
  pxq::testing::TempDir dir;
  AtomicFile file(dir / "r.xlsx");
  ReportHead head = Head();
  head.breakSections = true;
  XlsxWriter xlsx(file.TemporaryPath(), head);
  Feed(xlsx);
  file.Commit();
  const auto book = testing::XlsxCells(dir / "r.xlsx");
  ASSERT_TRUE(book);
  const auto& j = *book;
  EXPECT_EQ(j["sheets"], nlohmann::json({"采购计划表", "条件"}));
  // Freezing at A2 keeps the title row visible; the filter spans A1:E1, the five column titles.
  EXPECT_EQ(j["freeze"], "A2");
  EXPECT_EQ(j["filter"], "A1:E1");
  const auto& rows = j["rows"];
  // 122 rows: the title row, 120 lines and the total; section breaks add no rows to the sheet.
  ASSERT_EQ(rows.size(), 122u);  // titles, 120 lines, the total
  EXPECT_EQ(rows[0], nlohmann::json({"批号", "品名", "交货日", "数量", "金额"}));
  EXPECT_EQ(rows[4], nlohmann::json({"B0", "品名3", {{"date", "2024-03-04"}}, 3, 6.5}));
  EXPECT_EQ(rows[121][0], "合计: 120");
  EXPECT_EQ(rows[121][4], 14340);
  // Widths fit the widest cell: the long name's column is wider than the batch's.
  EXPECT_GT(j["widths"]["B"].get<double>(), j["widths"]["A"].get<double>());
  EXPECT_EQ(j["formats"][4], "#,##0.00");
  // The second sheet is dumped whole, so meta, conditions and the sign-off block can be found as
  // substrings.
  const std::string info = j["info"].dump();
  for (const char* s : {"公司: DEMO", "工厂", "F01", "已锁定", "签核", "主管"})
    EXPECT_NE(info.find(s), std::string::npos) << s;
}

TEST(ReportOut, HtmlAndCsvStreamTheSameLines) {
  std::string html, csv;
  // Both writers hand their output to callbacks that append to strings, so nothing touches the
  // file system.
  HtmlWriter h([&](std::string_view s) { html += s; }, Head(), HtmlKind::Print);
  Feed(h);
  CsvWriter c([&](std::string_view s) { csv += s; }, Head());
  Feed(c);
  EXPECT_EQ(Count(html, "<tr><td>"), 120u);
  // Three sections give three tables, each with its own head.
  EXPECT_EQ(Count(html, "<thead>"), 3u);  // a table (and head) per section
  EXPECT_NE(html.find("counter(pages) \" 页\""), std::string::npos);
  EXPECT_EQ(Count(csv, "\r\n"), 121u);
  EXPECT_EQ(
      csv.rfind("\xEF\xBB\xBF批号,品名,交货日,数量,金额\r\nB0,品名0,2024/03/01,0,0.50\r\n", 0), 0u);
}

TEST(ReportOut, AtomicFileAppearsWholeOrNotAtAll) {
  pxq::testing::TempDir dir;
  pxq::testing::WriteFile(dir / "r.csv", "old");
  {
    AtomicFile f(dir / "r.csv");
    // The object is destroyed at the end of this block without Commit.
    f.Write("new, half");
    // Dropped without Commit (a failed run): the old file stands, no temporary is left.
  }
  EXPECT_EQ(pxq::testing::ReadFile(dir / "r.csv"), "old");
  {
    AtomicFile f(dir / "r.csv");
    f.Write("new");
    // Before Commit the target still holds the old content.
    EXPECT_EQ(pxq::testing::ReadFile(dir / "r.csv"), "old");
    f.Commit();
  }
  EXPECT_EQ(pxq::testing::ReadFile(dir / "r.csv"), "new");
  // Only r.csv may remain in the directory, so neither run left a temporary file behind.
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1u);
  // A target whose directory does not exist makes the constructor throw.
  EXPECT_THROW(AtomicFile(dir / "missing" / "r.csv"), std::runtime_error);
  // Names unique to the run.
  EXPECT_EQ(UniqueStem(dir.path(), "r", "20240615", {".pdf"}), "r_20240615");
  pxq::testing::WriteFile(dir / "r_20240615.pdf", "");
  // The existing .pdf clashes even though no .csv of that stem exists.
  EXPECT_EQ(UniqueStem(dir.path(), "r", "20240615", {".csv", ".pdf"}), "r_20240615-2");
}

}  // namespace
}  // namespace pxq::reportout
