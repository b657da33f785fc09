#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "appserver/store/schema.h"
#include "appserver/store/seed.h"
#include "appserver/testing/test_stores.h"
#include "testing/testing.h"

namespace pxq::appserver {
namespace {

class StoreTest : public ::testing::TestWithParam<const char*> {
 protected:
  pxq::testing::TempDir dir_;
};

TEST_P(StoreTest, CreatesTheSchemaOnceAndReopens) {
  PXQ_FRESH_STORE(config, GetParam(), dir_.path());
  {
    auto store = OpenStore(config);
    EXPECT_EQ(SchemaVersion(*store), kSchemaVersion);
    store->Execute("INSERT INTO USERS (USER_ID, USER_NAME) VALUES (?, ?)",
                   {Variant("U9"), Variant("名字")});
  }
  auto again = OpenStore(config);
  EXPECT_EQ(SchemaVersion(*again), kSchemaVersion);
  const Rows rows = again->Query("SELECT USER_NAME FROM USERS WHERE USER_ID = ?", {Variant("U9")});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(Text(rows[0][0]), "名字");
}

TEST_P(StoreTest, TransactionRollsBackOnError) {
  PXQ_FRESH_STORE(config, GetParam(), dir_.path());
  auto store = OpenStore(config);
  EXPECT_THROW(InTransaction(*store,
                             [&] {
                               store->Execute("INSERT INTO USERS (USER_ID) VALUES ('A')");
                               store->Execute("INSERT INTO USERS (USER_ID) VALUES ('A')");
                             }),
               StoreError);
  EXPECT_EQ(Int(store->Query("SELECT COUNT(*) FROM USERS")[0][0]), 0);
  EXPECT_FALSE(store->InTransaction());
}

// A select handed over row by row: the rows arrive as texts in order, and a reader that gives
// up midway leaves the connection (and its open transaction) fit for the next statement.
TEST_P(StoreTest, QueryTextsStreamsAndSurvivesAReaderThatStops) {
  PXQ_FRESH_STORE(config, GetParam(), dir_.path());
  auto store = OpenStore(config);
  const std::string numbers =
      "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < ?) "
      "SELECT I, 'n' || I FROM N ORDER BY I";
  std::vector<std::string> seen;
  store->QueryTexts(numbers, {Variant(int64_t{5000})}, [&](const Store::TextRow& r) {
    ASSERT_EQ(r.size(), 2u);
    seen.emplace_back(r[1]);
  });
  ASSERT_EQ(seen.size(), 5000u);
  EXPECT_EQ(seen.front(), "n1");
  EXPECT_EQ(seen.back(), "n5000");

  store->Begin();
  store->Execute("INSERT INTO USERS (USER_ID) VALUES ('A')");
  int read = 0;
  EXPECT_THROW(store->QueryTexts(numbers, {Variant(int64_t{5000})},
                                 [&](const Store::TextRow&) {
                                   if (++read == 3) throw std::runtime_error("enough");
                                 }),
               std::runtime_error);
  EXPECT_EQ(read, 3);
  store->Execute("INSERT INTO USERS (USER_ID) VALUES ('B')");
  store->Commit();
  EXPECT_EQ(Int(store->Query("SELECT COUNT(*) FROM USERS")[0][0]), 2);
}

TEST_P(StoreTest, SeedIsDeterministicAndRefusesASecondSeed) {
  PXQ_FRESH_STORE(a, GetParam(), dir_.path());
  PXQ_FRESH_STORE(b, GetParam(), dir_.path());
  auto first = OpenStore(a);
  auto second = OpenStore(b);
  DemoOptions options;
  options.planLines = 500;
  options.schemes = 12;
  SeedDemo(*first, options);
  SeedDemo(*second, options);
  const char* digest =
      "SELECT LB001, LB002, LB003, LB004, LB005, LB006, LB007, LB008, LB009, LB010, LB011, "
      "LB013, LB014, LB015 FROM LRPLB ORDER BY LB001, LB002, LB003";
  const Rows one = first->Query(digest), two = second->Query(digest);
  ASSERT_EQ(one.size(), 500u);
  EXPECT_EQ(one, two);
  // Locked and customer-supplied lines exist; every warehouse belongs to the line's factory.
  EXPECT_GT(Int(first->Query("SELECT COUNT(*) FROM LRPLB WHERE LB014 = 'Y'")[0][0]), 0);
  EXPECT_GT(Int(first->Query("SELECT COUNT(*) FROM LRPLB WHERE LB015 = 'Y'")[0][0]), 0);
  EXPECT_EQ(Int(first->Query("SELECT COUNT(*) FROM LRPLB L JOIN CMSMC W ON W.COMPANY = "
                             "L.COMPANY AND W.MC001 = L.LB006 WHERE W.MC003 <> L.LB005")[0][0]),
            0);
  EXPECT_EQ(Int(first->Query("SELECT COUNT(*) FROM CONSAVE WHERE CREATOR = 'U01'")[0][0]), 12);
  EXPECT_THROW(SeedDemo(*first, options), StoreError);
  EXPECT_EQ(Int(first->Query("SELECT COUNT(*) FROM LRPLB")[0][0]), 500);
}

// A store of the version before the schemes' order key (its schemes written without one) gets
// the key column filled when opened, and a scheme written later by SQL of its own gets its key
// when its user's list starts.
TEST_P(StoreTest, OpeningAnOlderStoreGivesItsSchemesTheirOrderKeys) {
  PXQ_FRESH_STORE(config, GetParam(), dir_.path());
  const char* insert =
      "INSERT INTO CONSAVE (NCONDITION, CREATOR, PROGRAMME) VALUES (?, 'U1', 'PXQR07')";
  {
    auto store = OpenStore(config);
    store->ExecuteScript(
        "ALTER TABLE JOBS DROP COLUMN SCHEDULE; "
        "DROP INDEX JOBS_QUEUE_USER; DROP INDEX JOBS_QUEUE_COMPANY; DROP TABLE JOB_RUNS; "
        "DROP TABLE JOB_QUEUE_SEEN; ALTER TABLE JOBS DROP COLUMN HELD; "
        "DROP INDEX CONSAVE_ORDER; ALTER TABLE CONSAVE DROP COLUMN NCONDITION_KEY; "
        "ALTER TABLE USERS DROP COLUMN PASSWORD_HASH; DROP TABLE COMPANY_RIGHTS; "
        "DROP TABLE SESSION_TOKENS; DROP TABLE INBOX; DROP INDEX NOTIFICATIONS_DUE; "
        "ALTER TABLE NOTIFICATIONS DROP COLUMN ATTEMPTS; "
        "ALTER TABLE NOTIFICATIONS DROP COLUMN NEXT_TRY; "
        "ALTER TABLE NOTIFICATIONS DROP COLUMN CLAIMED_BY; "
        "ALTER TABLE NOTIFICATIONS DROP COLUMN CLAIMED_AT; "
        "ALTER TABLE NOTIFICATIONS DROP COLUMN SEND_KEY; "
        "ALTER TABLE NOTIFICATIONS DROP COLUMN SENT_AT; "
        "ALTER TABLE NOTIFICATIONS DROP COLUMN REASON; "
        "ALTER TABLE JOBS DROP COLUMN CLAIM_TOKEN; ALTER TABLE JOBS DROP COLUMN RENEWED_AT; "
        "ALTER TABLE JOBS DROP COLUMN ATTEMPTS; "
        "UPDATE PXQ_SCHEMA SET VERSION = 4;");
    store->Execute("INSERT INTO USERS (USER_ID) VALUES ('U1')");
    for (const char* name : {"物料", "b", "采购", "A", "a"})
      store->Execute(insert, {Variant(name)});
  }
  auto store = OpenStore(config);
  EXPECT_EQ(SchemaVersion(*store), kSchemaVersion);
  // Users of an older store have no password until one is set.
  EXPECT_EQ(Text(store->Query("SELECT PASSWORD_HASH FROM USERS WHERE USER_ID = 'U1'").at(0).at(0)),
            "");
  EXPECT_EQ(Int(store->Query("SELECT COUNT(*) FROM COMPANY_RIGHTS")[0][0]), 0);
  store->Execute(insert, {Variant("计划")});
  const std::string user = "U1", program = "PXQR07";
  FillSchemeKeys(*store, &user, &program);
  std::vector<std::string> names;
  for (const Row& r : store->Query("SELECT NCONDITION FROM CONSAVE ORDER BY NCONDITION_KEY, "
                                   "NCONDITION" +
                                   std::string(store->ByteOrder())))
    names.push_back(Text(r[0]));
  EXPECT_EQ(names, (std::vector<std::string>{"A", "a", "b", "采购", "计划", "物料"}));
  for (const std::string& name : names)
    EXPECT_EQ(Int(store->Query("SELECT COUNT(*) FROM CONSAVE WHERE NCONDITION = ? AND "
                               "NCONDITION_KEY = " +
                                   SchemeKeyValue(*store, name),
                               {Variant(name)})[0][0]),
              1)
        << name;
}

INSTANTIATE_TEST_SUITE_P(Engines, StoreTest, ::testing::ValuesIn(testing::kEngines));

TEST(PostgresStoreTest, AConnectionThatFailsNamesNoPassword) {
  for (const char* conninfo :
       {"host=/nonexistent dbname=erp user=u password=s3cret connect_timeout=1",
        "postgresql://u:s3cret@/erp?host=/nonexistent",
        "postgresql:///erp?host=/nonexistent&password=s3cret"}) {
    try {
      OpenPostgresStore(conninfo);
      ADD_FAILURE() << "opened " << conninfo;
    } catch (const StoreError& e) {
      EXPECT_EQ(std::string(e.what()).find("s3cret"), std::string::npos) << e.what();
    }
  }
}

// A file that is not a database, a database of something else and a newer store are refused
// with the file's name, and left as they were.
TEST(SqliteStoreTest, RefusesForeignFilesWithoutTouchingThem) {
  pxq::testing::TempDir dir;
  const auto text = dir / "notes.db";
  pxq::testing::WriteFile(text, "these are my notes, not a database\n");
  try {
    OpenSqliteStore(text);
    FAIL() << "a text file was opened";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find(text.string()), std::string::npos) << e.what();
  }
  EXPECT_EQ(pxq::testing::ReadFile(text), "these are my notes, not a database\n");

  const auto damaged = dir / "damaged.db";
  { OpenSqliteStore(damaged); }
  std::string bytes = pxq::testing::ReadFile(damaged);
  for (size_t i = 100; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(0xA5);
  pxq::testing::WriteFile(damaged, bytes);
  std::filesystem::remove(dir / "damaged.db-wal");
  std::filesystem::remove(dir / "damaged.db-shm");
  EXPECT_THROW(OpenSqliteStore(damaged), StoreError);

  const auto other = dir / "other.db";
  {
    auto store = OpenSqliteStore(dir / "scratch.db");  // any connection will do to make a file
    store->ExecuteScript("ATTACH DATABASE '" + other.string() +
                         "' AS o; CREATE TABLE o.INVOICES (ID INTEGER); DETACH DATABASE o;");
  }
  try {
    OpenSqliteStore(other);
    FAIL() << "a foreign database was opened";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find("other.db"), std::string::npos) << e.what();
  }

  const auto newer = dir / "newer.db";
  { OpenSqliteStore(newer)->Execute("UPDATE PXQ_SCHEMA SET VERSION = 99"); }
  EXPECT_THROW(OpenSqliteStore(newer), StoreError);
}

TEST(SqliteStoreTest, MigratesAnOlderSchemaOnOpen) {
  pxq::testing::TempDir dir;
  const auto file = dir / "old.db";
  {
    auto store = OpenSqliteStore(file);
    store->ExecuteScript(
        "ALTER TABLE JOBS DROP COLUMN SCHEDULE; "
        "DROP INDEX JOBS_QUEUE_USER; DROP INDEX JOBS_QUEUE_COMPANY; DROP TABLE JOB_RUNS; "
        "DROP TABLE JOB_QUEUE_SEEN; ALTER TABLE JOBS DROP COLUMN HELD; "
        "DROP INDEX JOBS_DUE; DROP INDEX LRPLB_DATES; DROP TABLE NTQINTMA; "
        "DROP INDEX CONSAVE_ORDER; ALTER TABLE CONSAVE DROP COLUMN NCONDITION_KEY; "
        "ALTER TABLE USERS DROP COLUMN PASSWORD_HASH; DROP TABLE COMPANY_RIGHTS; "
        "DROP TABLE SESSION_TOKENS; DROP TABLE INBOX; "
        "ALTER TABLE JOBS DROP COLUMN CLAIM_TOKEN; ALTER TABLE JOBS DROP COLUMN RENEWED_AT; "
        "ALTER TABLE JOBS DROP COLUMN ATTEMPTS; "
        "UPDATE PXQ_SCHEMA SET VERSION = 1;");
  }
  auto store = OpenSqliteStore(file);
  EXPECT_EQ(SchemaVersion(*store), kSchemaVersion);
  EXPECT_EQ(Int(store->Query("SELECT COUNT(*) FROM sqlite_master WHERE name = 'JOBS_DUE'")[0][0]),
            1);
  // The portal is off until one is configured.
  const Rows portal = store->Query("SELECT MA001, MA003 FROM NTQINTMA ORDER BY MA001");
  ASSERT_EQ(portal.size(), 2u);
  EXPECT_EQ(Text(portal[0][0]) + "=" + Text(portal[0][1]), "Portal WS=");
  EXPECT_EQ(Text(portal[1][0]) + "=" + Text(portal[1][1]), "StartupPortal=N");
}

// Another program sharing the store (the host, a report library, the database's own shell)
// must see this process's connections: the one that closes last checkpoints and deletes the
// journal, so writes of a connection it did not see are lost. Opening a further connection must
// therefore not drop the locks of the open ones (closing any descriptor of the file in the
// process would drop them all).
TEST(SqliteStoreTest, OpeningAnotherConnectionKeepsTheOpenOnesVisibleToOtherPrograms) {
  pxq::testing::TempDir dir;
  const auto file = dir / "shared.db";
  auto first = OpenSqliteStore(file);
  auto second = OpenSqliteStore(file);
  second.reset();
  // The open connection's shared lock on the database file, as another process sees it.
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    const int fd = ::open(file.c_str(), O_RDWR);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0x40000000 + 2;  // the shared range after the pending byte
    lock.l_len = 510;
    const bool held = fd >= 0 && ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::_exit(held ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "another program would take the store for unused";
}

}  // namespace
}  // namespace pxq::appserver
