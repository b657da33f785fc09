#include "host/readonly_sql.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "testing/testing.h"

namespace pxq::host {
namespace {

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
  const Variant rows = SelectReadOnly(
      s.file, " -- planners\n SELECT MK001, MK002, N FROM CMSMK WHERE COMPANY = ? ORDER BY 1;\n",
      {"C1"});
  ASSERT_EQ(rows.Array().Length(), 2);
  EXPECT_EQ(rows.Array()[0].Array()[1].Wide(), u"王planner");
  EXPECT_EQ(rows.Array()[0].Array()[2].ToInt(), 3);
  EXPECT_TRUE(rows.Array()[1].Array()[1].IsNull());
  EXPECT_EQ(SelectReadOnly(s.file, "WITH t AS (SELECT 1 AS a) SELECT a FROM t").Array().Length(),
            1);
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
    EXPECT_THROW(SelectReadOnly(s.file, sql), std::exception);
  }
  EXPECT_EQ(SelectReadOnly(s.file, "SELECT COUNT(*) FROM CMSMK").Array()[0].Array()[0].ToInt(), 3);
  EXPECT_EQ(pxq::testing::ReadFile(s.file), before);
  EXPECT_FALSE(std::filesystem::exists("/tmp/pxq_copy.db"));
  EXPECT_THROW(SelectReadOnly(s.file, "SELECT * FROM NOSUCH"), std::runtime_error);
  EXPECT_THROW(SelectReadOnly(s.dir / "missing.db", "SELECT 1"), std::runtime_error);
}

}  // namespace
}  // namespace pxq::host
