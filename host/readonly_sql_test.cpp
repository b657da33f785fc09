#include "host/readonly_sql.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "testing/testing.h"

namespace pxq::host {
namespace {

// Creates a table CMSMK with three rows, two of company C1, one of which has a NULL MK002; the
// file lives in a temporary directory.
struct Store {
  Store() {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE CMSMK (COMPANY TEXT, MK001 TEXT, MK002 TEXT, N INTEGER);"
                 "INSERT INTO CMSMK VALUES ('C1', 'P01', '王planner', 3), ('C1', 'P02', NULL, 4),"
                 "('C2', 'P03', 'x', 5);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  pxq::testing::TempDir dir;
  std::filesystem::path file = dir / "erp.db";
};

TEST(ReadOnlySql, OneSelectAnswersItsRows) {
  Store s;
  // The leading comment and the trailing semicolon and newline exercise the filler skipped before
  // and after the statement; ORDER BY 1 puts P01 first.
  const Variant rows = SelectReadOnly(
      s.file, " -- planners\n SELECT MK001, MK002, N FROM CMSMK WHERE COMPANY = ? ORDER BY 1;\n",
      {"C1"});
  ASSERT_EQ(rows.Array().Length(), 2);
  EXPECT_EQ(rows.Array()[0].Array()[1].Wide(), u"王planner");
  EXPECT_EQ(rows.Array()[0].Array()[2].ToInt(), 3);
  EXPECT_TRUE(rows.Array()[1].Array()[1].IsNull());
  EXPECT_EQ(SelectReadOnly(s.file, "WITH t AS (SELECT 1 AS a) SELECT a FROM t").Array().Length(),
            1);
  // WHERE 0 answers no rows, an empty array.
  EXPECT_EQ(SelectReadOnly(s.file, "SELECT * FROM CMSMK WHERE 0").Array().Length(), 0);
}

TEST(ReadOnlySql, AnythingButOneReadOnlySelectIsRefusedAndChangesNothing) {
  Store s;
  const std::string before = pxq::testing::ReadFile(s.file);
  for (const char* sql : {
           "DELETE FROM CMSMK",
           "SELECT 1; DELETE FROM CMSMK",
           "SELECT 1; SELECT 2",
           "WITH t AS (SELECT 1) DELETE FROM CMSMK",
           "ATTACH DATABASE '/tmp/x.db' AS x",
           "SELECT * FROM pragma_table_info('CMSMK')",
           "PRAGMA journal_mode = DELETE",
           "/* SELECT */ UPDATE CMSMK SET N = 0",
           "",
           "INSERT INTO CMSMK VALUES ('C9', 'P09', 'x', 1)",
           "INSERT INTO CMSMK SELECT * FROM CMSMK RETURNING *",
           "REPLACE INTO CMSMK VALUES ('C1', 'P01', 'x', 1)",
           "UPDATE CMSMK SET N = 0 RETURNING N",
           "DROP TABLE CMSMK",
           "CREATE TABLE T (A)",
           "CREATE TEMP VIEW V AS SELECT 1",
           "ALTER TABLE CMSMK RENAME TO GONE",
           "DETACH DATABASE main",
           "PRAGMA user_version = 7",
           "PRAGMA main.journal_mode = OFF",
           "VACUUM INTO '/tmp/pxq_copy.db'",
           "BEGIN; DELETE FROM CMSMK; COMMIT",
           "SAVEPOINT s",
           "ANALYZE",
           "REINDEX",
           "SELECT 1 -- ;\n; DELETE FROM CMSMK",
           "SELECT 1 /* ; */; DELETE FROM CMSMK",
           "SELECT 1;\n-- the end\nDELETE FROM CMSMK",
           "-- SELECT\nDELETE FROM CMSMK",
           "WITH t AS (SELECT 1) INSERT INTO CMSMK SELECT 'C9', 'P09', 'x', 1 FROM t",
           "WITH d AS (DELETE FROM CMSMK RETURNING *) SELECT * FROM d",
           "SELECT load_extension('/tmp/nothing.so')",
       }) {
    SCOPED_TRACE(sql);
    // std::exception accepts both SqlRefused and std::runtime_error, since some of these fail at
    // the keyword check and others at prepare.
    EXPECT_THROW(SelectReadOnly(s.file, sql), std::exception);
  }
  EXPECT_EQ(SelectReadOnly(s.file, "SELECT COUNT(*) FROM CMSMK").Array()[0].Array()[0].ToInt(), 3);
  // The file's bytes are unchanged, so no refused statement wrote anything.
  EXPECT_EQ(pxq::testing::ReadFile(s.file), before);
  EXPECT_FALSE(std::filesystem::exists("/tmp/pxq_copy.db"));
  // SqlRefused derives from std::runtime_error, so this accepts either kind of failure.
  EXPECT_THROW(SelectReadOnly(s.file, "SELECT * FROM NOSUCH"), std::runtime_error);
  EXPECT_THROW(SelectReadOnly(s.dir / "missing.db", "SELECT 1"), std::runtime_error);
}

TEST(ReadOnlySql, StatementsThatRunLongOrAnswerTooMuchAreStoppedWithTheReason) {
  Store s;
  SelectLimits limits;
  limits.time = std::chrono::milliseconds(300);
  // COUNT(*) over an endless CTE yields no row, so only the deadline can stop it.
  const char* endless =
      "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT COUNT(*) FROM r";
  // 64 rows of 10 MB each, and 64 rows of 1 MB, each under the limit of one value.
  const char* huge =
      "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 64) "
      "SELECT hex(zeroblob(5000000)) FROM r";
  // 1,000,000 characters per row stay under the value limit but take about 2,000,000 bytes as wide
  // text, so the sum passes 8 MiB after a handful of the 64 rows.
  const char* many =
      "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 64) "
      "SELECT hex(zeroblob(500000)) FROM r";
  // A sort of far more than the memory limit spills to files instead of growing.
  const char* sorted =
      "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 400000) "
      "SELECT n, printf('%.*c', 100, 'x') FROM r ORDER BY n DESC";
  struct Case {
    const char* sql;
    const char* reason;
  } cases[] = {
      {endless, "the statement ran longer than 300 ms and was stopped"},
      {huge, "a value of the answer is larger than 1 MiB"},
      {many, "the answer is larger than 8 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    const auto start = std::chrono::steady_clock::now();
    try {
      SelectReadOnly(s.file, c.sql, {}, limits);
      ADD_FAILURE() << "not refused";
    } catch (const SqlRefused& e) {
      EXPECT_STREQ(e.what(), c.reason);
    }
    // Each refusal comes well before the statement would end on its own.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  }
  limits.time = std::chrono::seconds(60);
  limits.memoryKiB = 1024;
  // One row only, the first of the descending sort, 400000; 60 s keeps the deadline out of the
  // way.
  limits.maxRows = 1;
  // Resets the high-water mark to current use, so the check below measures this query's peak.
  sqlite3_memory_highwater(1);
  const sqlite3_int64 before = sqlite3_memory_used();
  EXPECT_EQ(SelectReadOnly(s.file, sorted, {}, limits).Array()[0].Array()[0].ToInt(), 400000);
  EXPECT_LT(sqlite3_memory_highwater(0) - before, 8 << 20);
  // The rows beyond the row limit are not read.
  limits.time = std::chrono::milliseconds(300);
  // The endless CTE answers five rows within 300 ms because stepping stops at the row limit.
  limits.maxRows = 5;
  EXPECT_EQ(SelectReadOnly(s.file,
                           "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
                           "SELECT n FROM r",
                           {}, limits)
                .Array()
                .Length(),
            5);
}

}  // namespace
}  // namespace pxq::host
