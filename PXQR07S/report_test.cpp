// The report run against a seeded demo store: each condition selects exactly the lines a plain
// SQL query over the same store selects, in the report's order.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "PXQR07S/svr_controller.h"
#include "PXQR07S/test_options.h"
#include "appserver/service/rights.h"
#include "appserver/store/seed.h"
#include "appserver/store/store.h"
#include "appserver/testing/test_stores.h"
#include "lib/reportout/testing/read_back.h"
#include "platform/os/codepage.h"
#include "testing/testing.h"

namespace pxq::pxqr07s {
namespace {

using namespace test;

// Fields of a CSV text (quoted fields with doubled quotes), rows ended by CR LF.
std::vector<std::vector<std::string>> ParseCsv(std::string text) {
  // A leading three-byte prefix, when present, is removed so it does not become part of the first
  // title.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  // Starts with one row of one empty field, so an empty text yields a single row holding one empty
  // field.
  std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      // Inside quotes a doubled quote is a literal quote and a single one ends the quoting; commas
      // and line ends there stay text.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        rows.back().back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        rows.back().back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().emplace_back();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      if (i + 1 < text.size()) rows.emplace_back(1);
    } else {
      rows.back().back() += c;
    }
  }
  return rows;
}

// Runs on both engines; each engine's demo store is seeded once for the whole program.
class ReportRun : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // These are held by pointers that are never freed, so the folder and the stores outlive every
    // test. Each engine's store is made and seeded, with 700 plan lines over 40 items, by the
    // first test that uses it.
    static auto* dir = new pxq::testing::TempDir;
    static auto* stores = new std::map<std::string, std::unique_ptr<appserver::Store>>;
    auto& store = (*stores)[GetParam()];
    if (!store) {
      std::string skip;
      auto config = appserver::testing::FreshStore(GetParam(), dir->path(), skip);
      // An engine that FreshStore cannot provide skips the test with its reason.
      if (!config) GTEST_SKIP() << skip;
      store = appserver::OpenStore(*config);
      appserver::DemoOptions o;
      o.planLines = 700;
      o.items = 40;
      appserver::SeedDemo(*store, o);
    }
    store_ = store.get();
  }

  RunEnvironment Env(int flags = 1) {
    RunEnvironment env;
    // The engine flag is set from the store's own engine name before the query function is handed
    // out.
    env.openStore = [store = store_](const RunArgs&, bool& postgres) -> RunQuery {
      postgres = std::string(store->Engine()) == "postgresql";
      return [store](const std::string& sql, const std::vector<Variant>& p,
                     const std::function<void(const TextRow&)>& row) {
        store->QueryTexts(sql, p, row);
      };
    };
    env.outputRoot = out_.path();
    env.outputFlags = [flags](const RunArgs&) { return flags; };
    env.today = [] { return std::string("20240615"); };
    // Each run of a test gets its own stamp; Base() names the last run's files.
    env.runStamp = [this] { return stamp_ = "run" + std::to_string(++runs_); };
    // Rights are read for the run's user from the store at run time, not taken from the package.
    env.rights = [store = store_](const RunArgs& args) {
      const appserver::ReportRight r = appserver::ReportRightOf(*store, args.user, kProgram);
      return RunEnvironment::Rights{r.report, r.amounts};
    };
    return env;
  }

  // Arguments in the controller's order: job text, layout, company, user, database, option info,
  // kind, report number, product and the code page as text, with the numeric slots fixed.
  static Variant Args(const VarArray& info, const std::string& ext = "A",
                      const std::string& kind = "R", int codePage = 936, const char* user = "U01") {
    return VarArrayOf({"2024061500001", ext, "DEMO", user, "DB1", Variant(info), 1, kind,
                       "202406150001", "P1", 1, std::to_string(codePage)});
  }

  // Runs the report; answers its CSV rows (header first). Fails the test when the run raises.
  std::vector<std::vector<std::string>> RunCsv(const VarArray& info, const std::string& ext = "A",
                                               int flags = 1) {
    // Reads the last run's CSV, so the flags must include the report files (1 or 3). The `ext`
    // given here is not stored in ext_, so a caller using another layout sets ext_ as well, as
    // SortOrdersAndPageBreaks does.
    TPxqr07SvrController c(Env(flags));
    c.Run(Args(info, ext));
    return ParseCsv(pxq::testing::ReadFile(Base() + ".csv"));
  }

  std::string Base() const { return MainTable() + "_" + stamp_; }
  std::string MainTable() const {
    return (out_.path() / "DEMO" / "PXQR072024061500001202406150001").string() + ext_;
  }

  // "batch-suffix line" keys of the report rows, read by column title.
  static std::vector<std::string> Keys(const std::vector<std::vector<std::string>>& csv) {
    // Indices start at 0, so a missing title reads the first column. The batch cell already holds
    // "batch-suffix", which matches the key the SQL below builds.
    size_t batch = 0, line = 0;
    for (size_t i = 0; i < csv[0].size(); ++i) {
      if (csv[0][i] == "计划批号") batch = i;
      if (csv[0][i] == "序号") line = i;
    }
    std::vector<std::string> keys;
    for (size_t r = 1; r < csv.size(); ++r) keys.push_back(csv[r][batch] + " " + csv[r][line]);
    return keys;
  }

  // The same keys from a plain SQL query over the store.
  std::vector<std::string> Expected(const std::string& where,
                                    const std::string& order = "LB004, LB001, LB002, LB003") {
    // The where text is pasted into the statement. The default order (item, then batch, suffix and
    // line) is the order of layout "A".
    appserver::Rows rows = store_->Query(
        "SELECT LB001 || '-' || LB002 || ' ' || LB003 FROM LRPLB WHERE COMPANY = "
        "'DEMO' AND (" +
        where + ") ORDER BY " + order);
    std::vector<std::string> keys;
    for (const auto& r : rows) keys.push_back(appserver::Text(r[0]));
    return keys;
  }

  appserver::Store* store_ = nullptr;
  pxq::testing::TempDir out_;
  std::string ext_ = "A";
  std::string stamp_;
  int runs_ = 0;
};

TEST_P(ReportRun, EachConditionSelectsWhatPlainSqlSelects) {
  struct Case {
    const char* name;
    std::function<void(VarArray&)> set;
    const char* where;
  } cases[] = {
      {"all", [](VarArray&) {}, "1 = 1"},
      {"batch range", [](VarArray& a) { a[1] = Range(Batch("LRP2024-03"), Batch("LRP2024-05")); },
       "LB001 BETWEEN 'LRP2024-03' AND 'LRP2024-05'"},
      {"batch range, open end", [](VarArray& a) { a[1] = Range(Batch("LRP2024-08"), ""); },
       "LB001 >= 'LRP2024-08'"},
      {"batch list",
       [](VarArray& a) {
         a[1] = List({Batch("LRP2024-02").c_str(), Batch("LRP2024-07").c_str()});
       },
       "LB001 IN ('LRP2024-02', 'LRP2024-07')"},
      {"batch of another suffix",
       [](VarArray& a) { a[1] = List({Batch("LRP2024-02", "0002").c_str()}); }, "0 = 1"},
      {"factory", [](VarArray& a) { a[2] = "F02"; }, "LB005 = 'F02'"},
      {"warehouse list",
       [](VarArray& a) {
         a[3] = List({"W0101", "W0203"});
       },
       "LB006 IN ('W0101', 'W0203')"},
      {"item range", [](VarArray& a) { a[4] = Range("ITEM-00010", "ITEM-00020"); },
       "LB004 BETWEEN 'ITEM-00010' AND 'ITEM-00020'"},
      {"supplier list",
       [](VarArray& a) {
         a[5] = List({"S001", "S005", "S017"});
       },
       "LB007 IN ('S001', 'S005', 'S017')"},
      {"delivery range", [](VarArray& a) { a[6] = Range("20240201", "20240331"); },
       "LB009 BETWEEN '20240201' AND '20240331'"},
      {"purchase from", [](VarArray& a) { a[7] = Range("20240601", ""); }, "LB010 >= '20240601'"},
      {"planner range", [](VarArray& a) { a[8] = Range("P02", "P04"); },
       "LB008 BETWEEN 'P02' AND 'P04'"},
      {"locked",
       [](VarArray& a) {
         // The lock entry is a code and a label: 1 selects locked lines only, 2 lines not locked
         // and 3 any, as the cases and their SQL show.
         a[9] = VarArrayOf({1, u"已锁定"});
       },
       "LB014 = 'Y'"},
      {"not locked",
       [](VarArray& a) {
         a[9] = VarArrayOf({2, u"未锁定"});
       },
       "LB014 <> 'Y'"},
      {"customer-supplied only", [](VarArray& a) { a[13] = "Y"; }, "LB015 = 'Y'"},
      {"combined",
       [](VarArray& a) {
         a[2] = "F01";
         a[7] = Range("20240301", "20240930");
         a[8] = List({"P01", "P03", "P05"});
         a[9] = VarArrayOf({2, u"未锁定"});
       },
       "LB005 = 'F01' AND LB010 BETWEEN '20240301' AND '20240930' AND LB008 IN ('P01', 'P03', "
       "'P05') AND LB014 <> 'Y'"},
  };
  // Each case starts from fresh defaults, so no condition carries over from an earlier case.
  for (const Case& c : cases) {
    VarArray info = DefaultInfo();
    c.set(info);
    std::vector<std::string> expected = Expected(c.where);
    EXPECT_EQ(Keys(RunCsv(info)), expected) << c.name;
    // Every case except the other-suffix one must select something, or an empty report would pass
    // as a match.
    if (std::string(c.name) != "batch of another suffix") {
      EXPECT_FALSE(expected.empty()) << c.name;
    }
  }
}

// The PDF's text (pdftotext) and the workbook's cells (openpyxl) hold exactly the lines a plain
// SQL select of the conditions gives, in its order, with every date in the package's type.
TEST_P(ReportRun, PdfAndWorkbookHoldTheLinesOfAPlainSelect) {
  const std::string missing = reportout::testing::MissingReaders();
  // Skipped when the tools that read back the PDF and the workbook are not available.
  if (!missing.empty()) GTEST_SKIP() << missing;
  struct Case {
    const char* name;
    std::function<void(VarArray&)> set;
    const char* where;
    bool byPurchase = false;
    bool pageBreak = false;
  } cases[] = {
      {"factory", [](VarArray& a) { a[2] = "F02"; }, "L.LB005 = 'F02'"},
      {"batch range, by purchase date, a page a batch",
       [](VarArray& a) {
         a[1] = Range(Batch("LRP2024-02"), Batch("LRP2024-04"));
         a[10] = VarArrayOf({2, u"按采购日"});
         a[12] = "Y";
       },
       "L.LB001 BETWEEN 'LRP2024-02' AND 'LRP2024-04'", true, true},
      {"warehouse and supplier lists, not locked",
       [](VarArray& a) {
         a[3] = List({"W0101", "W0203"});
         a[5] = List({"S001", "S005", "S007", "S011"});
         a[9] = VarArrayOf({2, u"未锁定"});
       },
       "L.LB006 IN ('W0101', 'W0203') AND L.LB007 IN ('S001', 'S005', 'S007', 'S011') AND "
       "L.LB014 <> 'Y'"},
      {"item range, dates, any lock state, date type 3",
       [](VarArray& a) {
         a[4] = Range("ITEM-00005", "ITEM-00030");
         a[6] = Range("20240201", "20240630");
         a[9] = VarArrayOf({3, u"全部"});
         a[16] = VarArrayOf({3, u"x"});
       },
       "L.LB004 BETWEEN 'ITEM-00005' AND 'ITEM-00030' AND L.LB009 BETWEEN '20240201' AND "
       "'20240630'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VarArray info = DefaultInfo();
    c.set(info);
    // The footer prints on every page and the sign-in block once, so the footer count below must
    // equal the page count.
    info[15] = Block(true, u"每页页脚");
    info[14] = Block(false, u"核准: 厂长");
    ext_ = c.byPurchase ? "B" : "A";
    TPxqr07SvrController(Env(1)).Run(Args(info, ext_));
    // Only this case changes the display type, and the expected date texts below follow it.
    const int dateType =
        c.name == std::string("item range, dates, any lock state, date type 3") ? 3 : 1;

    // The independent select: the lines' cells as the report shows them.
    std::string order = "L.LB004, L.LB001, L.LB002, L.LB003";
    if (c.byPurchase) order = "L.LB010, " + order;
    if (c.pageBreak) order = "L.LB001, L.LB002, " + order;
    // r[0] to r[16] follow the report's columns without amounts: batch-suffix, line, item with its
    // three texts, factory, warehouse, supplier and name, planner with name, the two dates,
    // quantity, the two flags and the remark.
    const appserver::Rows rows = store_->Query(
        "SELECT L.LB001 || '-' || L.LB002, L.LB003, L.LB004, I.MB002, I.MB003, I.MB004, L.LB005, "
        "L.LB006, L.LB007, S.MA002, L.LB008 || ' ' || K.MK002, L.LB009, L.LB010, L.LB011, "
        "L.LB014, L.LB015, L.LB016 FROM LRPLB L "
        "LEFT JOIN INVMB I ON I.COMPANY = L.COMPANY AND I.MB001 = L.LB004 "
        "LEFT JOIN PURMA S ON S.COMPANY = L.COMPANY AND S.MA001 = L.LB007 "
        "LEFT JOIN CMSMK K ON K.COMPANY = L.COMPANY AND K.MK001 = L.LB008 "
        "WHERE L.COMPANY = 'DEMO' AND " +
        std::string(c.where) + " ORDER BY " + order);
    ASSERT_FALSE(rows.empty());
    std::vector<nlohmann::json> cells;
    std::vector<std::string> texts;
    std::set<std::string> batches;
    for (const auto& r : rows) {
      nlohmann::json row = nlohmann::json::array();
      std::string text;
      // put appends a workbook cell and joins its shown text with single spaces, skipping empty
      // texts, which is how a line reads in the PDF's text.
      auto put = [&](nlohmann::json cell, const std::string& shown) {
        row.push_back(std::move(cell));
        if (!shown.empty()) text += (text.empty() ? "" : " ") + shown;
      };
      // A workbook date reads back as {"date": "YYYY-MM-DD"}. The PDF shows year/month/day for
      // type 1 and day/month/year for type 3, the only other type used here.
      auto date = [&](const std::string& d) {
        put({{"date", d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2)}},
            dateType == 1 ? d.substr(0, 4) + "/" + d.substr(4, 2) + "/" + d.substr(6, 2)
                          : d.substr(6, 2) + "/" + d.substr(4, 2) + "/" + d.substr(0, 4));
      };
      auto str = [&](size_t i) {
        const std::string v = appserver::Text(r[i]);
        // An empty text is an empty workbook cell, which reads back as null.
        put(v.empty() ? nlohmann::json() : nlohmann::json(v), v);
      };
      // Layout "B" leads with the purchase date; in layout "A" it follows the delivery date.
      if (c.byPurchase) date(appserver::Text(r[12]));
      for (size_t i = 0; i <= 10; ++i) str(i);
      date(appserver::Text(r[11]));
      if (!c.byPurchase) date(appserver::Text(r[12]));
      const double quantity = r[13].ToDouble();
      std::ostringstream q;
      // The stream's default form drops trailing zeros, as the report's trimmed quantities do, so
      // 12.5 prints as "12.5" in both.
      q << quantity;
      put(quantity, q.str());
      // Both flags are expected as the report's yes and no texts, the same in the workbook and in
      // the PDF.
      put(appserver::Text(r[14]) == "Y" ? "是" : "否", appserver::Text(r[14]) == "Y" ? "是" : "否");
      put(appserver::Text(r[15]) == "Y" ? "是" : "否", appserver::Text(r[15]) == "Y" ? "是" : "否");
      str(16);
      cells.push_back(std::move(row));
      texts.push_back(std::move(text));
      batches.insert(appserver::Text(r[0]));
    }

    // The workbook: the title row, the lines, then the totals.
    const auto book = reportout::testing::XlsxCells(Base() + ".xlsx");
    ASSERT_TRUE(book);
    const auto& sheet = (*book)["rows"];
    std::vector<nlohmann::json> lines;
    for (size_t i = 1; i < sheet.size(); ++i) {
      const std::string first = sheet[i][0].is_string() ? sheet[i][0].get<std::string>() : "";
      // Rows starting with either total label are totals and subtotals and are skipped; what
      // remains must equal the expected lines one for one.
      if (first.rfind("合计", 0) == 0 || first.rfind("批号小计", 0) == 0) continue;
      lines.push_back(sheet[i]);
    }
    ASSERT_EQ(lines.size(), cells.size());
    for (size_t i = 0; i < cells.size(); ++i) ASSERT_EQ(lines[i], cells[i]) << i;
    // The title row stays frozen, and the info sheet carries the conditions.
    EXPECT_EQ((*book)["freeze"], "A2");
    EXPECT_NE((*book)["info"].dump().find("条件"), std::string::npos);

    // The PDF: each line once, in order, as a row of text; a page for each batch when asked.
    const auto pdf = reportout::testing::PdfText(Base() + ".pdf");
    ASSERT_TRUE(pdf);
    // Each line is searched for after the end of the previous match and must end with a newline,
    // so every line appears once, in order, as a whole row.
    size_t at = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
      const size_t p = pdf->find(texts[i] + "\n", at);
      ASSERT_NE(p, std::string::npos) << i << ": " << texts[i];
      at = p + texts[i].size();
    }
    const int pages = reportout::testing::PdfPages(Base() + ".pdf");
    size_t pageTexts = 0;
    // Each page shows its number out of the total page count once and ends with a form feed.
    for (size_t p = 0;
         (p = pdf->find(" 页 / 共 " + std::to_string(pages) + " 页", p)) != std::string::npos; ++p)
      ++pageTexts;
    EXPECT_EQ(pageTexts, static_cast<size_t>(pages));
    EXPECT_EQ(std::count(pdf->begin(), pdf->end(), '\f'), pages);
    size_t footers = 0;
    for (size_t p = 0; (p = pdf->find("每页页脚", p)) != std::string::npos; ++p) ++footers;
    EXPECT_EQ(footers, static_cast<size_t>(pages));
    if (c.pageBreak) {
      // Each batch starts a page, so there are at least as many pages as batches.
      EXPECT_GE(pages, static_cast<int>(batches.size()));
      // No page holds lines of two batches.
      size_t begin = 0;
      for (int page = 0; page < pages; ++page) {
        const size_t end = pdf->find('\f', begin);
        // The page's rows: after the column titles (the head names the range's batches).
        std::string text = pdf->substr(begin, end - begin);
        // Text before that column title is dropped, so the head's conditions, which name the
        // range's batches, are not counted. A batch counts only when a space follows it, as in a
        // line's text.
        text.erase(0, text.find("备注\n"));
        int seen = 0;
        for (const std::string& b : batches) seen += text.find(b + " ") != std::string::npos;
        EXPECT_LE(seen, 1) << "page " << page + 1;
        begin = end + 1;
      }
    }
  }
}

TEST_P(ReportRun, SortOrdersAndPageBreaks) {
  VarArray info = DefaultInfo();
  info[1] = Range(Batch("LRP2024-01"), Batch("LRP2024-03"));
  info[10] = VarArrayOf({2, u"按采购日"});
  // ext_ is set to "B" so that Base() names this layout's files.
  ext_ = "B";
  auto csv = RunCsv(info, "B");
  EXPECT_EQ(csv[0][0], "采购日");  // the layout "B" leads with the purchase date
  EXPECT_EQ(Keys(csv), Expected("LB001 <= 'LRP2024-03'", "LB010, LB004, LB001, LB002, LB003"));

  // With a page per batch and flags 3, which also write the HTML page, the order groups by batch
  // and suffix before the purchase date.
  info[12] = "Y";
  EXPECT_EQ(Keys(RunCsv(info, "B", 3)),
            Expected("LB001 <= 'LRP2024-03'", "LB001, LB002, LB010, LB004, LB001, LB002, LB003"));
  std::string html = pxq::testing::ReadFile(Base() + ".html");
  // Three batches: two page breaks, a page header repeated by each table.
  size_t breaks = 0;
  for (size_t p = 0; (p = html.find("class=\"batch break\"", p)) != std::string::npos; ++p)
    ++breaks;
  // Three batches give two breaks, one before each batch after the first.
  EXPECT_EQ(breaks, 2u);
  EXPECT_NE(html.find("display: table-header-group"), std::string::npos);
}

TEST_P(ReportRun, AmountsOnlyWhenAsked) {
  VarArray info = DefaultInfo();
  info[2] = "F03";
  // Flags 3 write the HTML page so it can be checked too; amounts are off by default, so neither
  // the CSV nor the page has the amount column.
  auto hidden = RunCsv(info, "A", 3);
  EXPECT_EQ(std::find(hidden[0].begin(), hidden[0].end(), "金额"), hidden[0].end());
  std::string html = pxq::testing::ReadFile(Base() + ".html");
  EXPECT_EQ(html.find("金额"), std::string::npos);

  info[11] = "Y";
  auto shown = RunCsv(info);
  auto col = std::find(shown[0].begin(), shown[0].end(), "金额") - shown[0].begin();
  ASSERT_LT(static_cast<size_t>(col), shown[0].size());
  double sum = 0;
  for (size_t r = 1; r < shown.size(); ++r) sum += std::stod(shown[r][static_cast<size_t>(col)]);
  double expected = store_
                        ->Query(
                            "SELECT SUM(LB013) FROM LRPLB WHERE COMPANY = 'DEMO' AND "
                            "LB005 = 'F03'")[0][0]
                        .ToDouble();
  // Each CSV amount is rounded to two places, so the sum can drift by up to half a cent per line;
  // the tolerance allows one cent per row.
  EXPECT_NEAR(sum, expected, 0.01 * static_cast<double>(shown.size()));
}

// The job user's rights at run time decide, whatever the package asks: U02 has no amounts
// right, U03 no right to the report.
TEST_P(ReportRun, TheRunUsersRightsDecideNotThePackage) {
  VarArray info = DefaultInfo();
  info[2] = "F03";
  info[11] = "Y";
  // U02's run asks for amounts but its right lacks them, so the item column stays while price and
  // amount disappear.
  TPxqr07SvrController u02(Env(3));
  u02.Run(Args(info, "A", "R", 936, "U02"));
  for (const std::string file : {".csv", ".html"}) {
    const std::string report = pxq::testing::ReadFile(Base() + file);
    EXPECT_NE(report.find("品号"), std::string::npos) << file;
    EXPECT_EQ(report.find("金额"), std::string::npos) << file;
    EXPECT_EQ(report.find("单价"), std::string::npos) << file;
  }
  // U02's files are removed so the check below finds no CSV, whichever run's stamp Base() names
  // after U03's run fails.
  std::filesystem::remove_all(out_.path() / "DEMO");
  TPxqr07SvrController u03(Env());
  EXPECT_THROW(u03.Run(Args(info, "A", "R", 936, "U03")), std::runtime_error);
  std::u16string text;
  u03.GetMessageText(text);
  EXPECT_NE(os::WideToUtf8(text).find("用户 U03 没有程序 PXQR07 的报表权限"), std::string::npos)
      << os::WideToUtf8(text);
  EXPECT_FALSE(std::filesystem::exists(Base() + ".csv"));
  // Without a way to read rights nothing runs.
  RunEnvironment unchecked = Env();
  // Without a rights reader the run raises instead of producing anything.
  unchecked.rights = nullptr;
  EXPECT_THROW(TPxqr07SvrController(unchecked).Run(Args(info)), std::runtime_error);
}

TEST_P(ReportRun, DatesInEveryDisplayType) {
  struct Case {
    int type;
    const char* delivery;  // of the line with delivery date 2024-03-05
    const char* print;     // 2024-05-01
  } cases[] = {{1, "2024/03/05", "2024/05/01"},
               {2, "03/05/2024", "05/01/2024"},
               {3, "05/03/2024", "01/05/2024"},
               {4, "113/03/05", "113/05/01"},
               {5, "113/03/05", "113/05/01"}};
  for (const Case& c : cases) {
    VarArray info = DefaultInfo();
    // A one-day delivery range selects the line the cases describe; flags 3 make sure the HTML
    // holding the print date is written.
    info[6] = Range("20240305", "20240305");
    info[16] = VarArrayOf({c.type, u"x"});
    auto csv = RunCsv(info, "A", 3);
    ASSERT_GT(csv.size(), 1u) << c.type;
    auto col = std::find(csv[0].begin(), csv[0].end(), "交货日") - csv[0].begin();
    EXPECT_EQ(csv[1][static_cast<size_t>(col)], c.delivery) << c.type;
    std::string html = pxq::testing::ReadFile(Base() + ".html");
    EXPECT_NE(html.find(std::string("打印日期: ") + c.print), std::string::npos) << c.type;
  }
}

TEST_P(ReportRun, OutputFilesFollowTheFlagsAndTheMessageSaysWhere) {
  VarArray info = DefaultInfo();
  info[2] = "F01";
  info[15] = Block(true, u"<b>页脚</b>");
  TPxqr07SvrController c(Env(3));
  c.Run(Args(info));
  std::u16string text;
  c.GetMessageText(text);
  std::string msg = os::WideToUtf8(text);
  // The message's count must equal the number of lines the plain SQL selects for the factory.
  std::string count = std::to_string(Expected("LB005 = 'F01'").size());
  // Every file named once, a separator only between them.
  EXPECT_EQ(msg, "报表已产生: " + count + " 笔, 文件: " + Base() + ".pdf, " + Base() + ".xlsx, " +
                     Base() + ".csv, " + Base() + ".html\n");
  // Texts are escaped; the footer printed on every page sits in the repeated table footer.
  std::string html = pxq::testing::ReadFile(Base() + ".html");
  EXPECT_NE(html.find("<tfoot><tr><td class=\"blocks\""), std::string::npos);
  EXPECT_NE(html.find("&lt;b&gt;页脚&lt;/b&gt;"), std::string::npos);
  EXPECT_EQ(html.find("<b>页脚"), std::string::npos);
  // A later run of the same job writes files of its own; no temporary file is left.
  const std::string first = Base();
  // Flags 1 write only the PDF, workbook and CSV, and the new run's own stamp leaves the first
  // run's files in place.
  TPxqr07SvrController(Env(1)).Run(Args(info));
  EXPECT_NE(Base(), first);
  for (const char* suffix : {".pdf", ".xlsx", ".csv"}) {
    EXPECT_TRUE(std::filesystem::exists(first + suffix)) << suffix;
    EXPECT_TRUE(std::filesystem::exists(Base() + suffix)) << suffix;
  }
  EXPECT_FALSE(std::filesystem::exists(Base() + ".html"));
  // No dot-file, the form files take while still being written, may be left in the company folder.
  for (const auto& e : std::filesystem::directory_iterator(out_.path() / "DEMO"))
    EXPECT_NE(e.path().filename().string()[0], '.') << e.path();

  // The flags the run is given (a direct query's package) count, not the stored job's; only
  // the page asked: no report files. A direct query opens what it produced.
  std::vector<std::string> opened;
  RunEnvironment env = Env(1);
  env.open = [&opened](const std::string& file) {
    opened.push_back(file);
    return true;
  };
  Variant direct = Args(info);
  // The direct query's package carries its own flags at kArgOutputFlags: 2 asks for the page only,
  // and 3 for everything, after which the opener gets the PDF.
  direct.Array().Redim(report::kArgOutputFlags);
  direct.Array()[report::kArgOutputFlags] = Variant(2);
  TPxqr07SvrController(env).Run(direct);
  EXPECT_TRUE(std::filesystem::exists(Base() + ".html"));
  for (const char* suffix : {".pdf", ".xlsx", ".csv"})
    EXPECT_FALSE(std::filesystem::exists(Base() + suffix)) << suffix;
  EXPECT_EQ(opened, std::vector<std::string>{Base() + ".html"});
  direct.Array()[report::kArgOutputFlags] = Variant(3);
  TPxqr07SvrController(env).Run(direct);
  EXPECT_EQ(opened.back(), Base() + ".pdf");
  // A design run is opened through the queue manager, not here.
  direct.Array()[report::kArgDirectQuery] = Variant(0);
  TPxqr07SvrController(env).Run(direct);
  EXPECT_EQ(opened.size(), 2u);
}

TEST_P(ReportRun, WebJobKeepsTheDocumentInEnglishMessages) {
  TPxqr07SvrController c(Env());
  // Kind "cr" with code page 437 is a web job. Its message is in English, the document is kept as
  // JSON under the job's name without a stamp, and with flags 1 the CSV is written but no PDF.
  c.Run(Args(DefaultInfo(), "A", "cr", 437));
  std::u16string text;
  c.GetMessageText(text);
  EXPECT_NE(os::WideToUtf8(text).find("Web report prepared: "), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(MainTable() + ".json"));
  EXPECT_TRUE(std::filesystem::exists(Base() + ".csv"));
  EXPECT_FALSE(std::filesystem::exists(Base() + ".pdf"));
}

TEST_P(ReportRun, BadInputRaisesWithAClearMessage) {
  struct Case {
    const char* name;
    Variant args;
    const char* message;
  } cases[] = {
      {"no array", Variant("x"), "执行参数不正确: the argument array is missing"},
      {"short array", VarArrayOf({"J", "A"}), "执行参数不正确: the argument array has 2 elements"},
      {"short option info", Args(VarArray(1, 9)), "条件第 0 项不正确: 9 entries, 17 expected"},
  };
  // A range whose begin sorts after its end is refused, and the message gives the slot number and
  // both codes.
  VarArray reversed = DefaultInfo();
  reversed[4] = Range("ITEM-9", "ITEM-1");
  for (const Case& c : cases) {
    TPxqr07SvrController ctl(Env());
    EXPECT_THROW(ctl.Run(c.args), std::runtime_error) << c.name;
    std::u16string text;
    ctl.GetMessageText(text);
    EXPECT_NE(os::WideToUtf8(text).find(c.message), std::string::npos)
        << c.name << ": " << os::WideToUtf8(text);
  }
  TPxqr07SvrController ctl(Env());
  try {
    ctl.Run(Args(reversed));
    ADD_FAILURE() << "a reversed range was accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "条件第 4 项不正确: the range is reversed (ITEM-9 > ITEM-1)");
  }
  // A store that cannot be opened is a failed run, not a crash.
  RunEnvironment env = Env();
  // A store that throws while opening must end the run with a runtime_error whose message carries
  // the cause.
  env.openStore = [](const RunArgs&, bool&) -> RunQuery {
    throw appserver::StoreError("cannot open /nowhere");
  };
  TPxqr07SvrController broken(env);
  EXPECT_THROW(broken.Run(Args(DefaultInfo())), std::runtime_error);
  std::u16string text;
  broken.GetMessageText(text);
  EXPECT_NE(os::WideToUtf8(text).find("/nowhere"), std::string::npos);
}

// Each ReportRun test runs once for every engine in kEngines and is named after it.
INSTANTIATE_TEST_SUITE_P(Engines, ReportRun, ::testing::ValuesIn(appserver::testing::kEngines),
                         [](const auto& info) { return std::string(info.param); });

// The built library exports GetSvrController with C linkage.
TEST(Pxqr07sLibrary, ExportsTheServerController) {
  void* lib = dlopen(PXQR07S_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  // The controller getter is found by its exported name, and the controller is deleted before the
  // library is closed.
  auto get =
      reinterpret_cast<report::GetSvrControllerProc>(dlsym(lib, report::kGetSvrControllerName));
  ASSERT_NE(get, nullptr);
  report::TSvrController* c = get();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetVersion(), u"890925-1.4.1.0");
  delete c;
  dlclose(lib);
}

}  // namespace
}  // namespace pxq::pxqr07s
