#include "appserver/store/schema.h"

#include <string>

#include "platform/os/codepage.h"

namespace pxq::appserver {

namespace {

// Version 1: every table. Types are the ones both engines read alike (TEXT, INTEGER, BIGINT,
// DOUBLE PRECISION); dates are "YYYYMMDD" texts, times "YYYYMMDDHHMMSS", yes/no "Y"/"N".
constexpr const char* kVersion1 = R"sql(
CREATE TABLE PXQ_SCHEMA (VERSION INTEGER NOT NULL);
CREATE TABLE CONSAVE (
  NCONDITION TEXT NOT NULL, CREATOR TEXT NOT NULL, PROGRAMME TEXT NOT NULL,
  SCONDITION TEXT NOT NULL DEFAULT '', VCONDITION TEXT NOT NULL DEFAULT '',
  CREATE_DATE TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (CREATOR, PROGRAMME, NCONDITION));
CREATE TABLE USERS (
  USER_ID TEXT PRIMARY KEY, USER_NAME TEXT NOT NULL DEFAULT '', MAIL TEXT NOT NULL DEFAULT '',
  MOBILE TEXT NOT NULL DEFAULT '', USER_GROUP TEXT NOT NULL DEFAULT '');
CREATE TABLE RIGHTS (
  USER_ID TEXT NOT NULL, PROGRAM TEXT NOT NULL,
  ITEM1 TEXT NOT NULL DEFAULT '', ITEM2 TEXT NOT NULL DEFAULT 'N', ITEM3 TEXT NOT NULL DEFAULT 'N',
  LETTERS TEXT NOT NULL DEFAULT '', ITEM5 TEXT NOT NULL DEFAULT '', ITEM6 TEXT NOT NULL DEFAULT '',
  TEXT2 TEXT NOT NULL DEFAULT '', TEXT3 TEXT NOT NULL DEFAULT '',
  LIMIT_TEXT TEXT NOT NULL DEFAULT '', LIMIT_LIST TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (USER_ID, PROGRAM));
CREATE TABLE SETTINGS (
  COMPANY TEXT NOT NULL, NAME TEXT NOT NULL, VALUE TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (COMPANY, NAME));
CREATE TABLE JOB_COUNTER (DAY TEXT PRIMARY KEY, LAST BIGINT NOT NULL);
CREATE TABLE JOBS (
  JOB_ID TEXT PRIMARY KEY, PROGRAM TEXT NOT NULL DEFAULT '', COMPANY TEXT NOT NULL DEFAULT '',
  USER_ID TEXT NOT NULL DEFAULT '', DATASOURCE TEXT NOT NULL DEFAULT '',
  JOB_KIND TEXT NOT NULL DEFAULT '', GEN_MODE INTEGER NOT NULL DEFAULT 0,
  PRIORITY INTEGER NOT NULL DEFAULT 1, ORIGIN TEXT NOT NULL DEFAULT '',
  WORKSTATION TEXT NOT NULL DEFAULT '', CREATED TEXT NOT NULL DEFAULT '',
  DUE TEXT NOT NULL DEFAULT '', STATUS TEXT NOT NULL DEFAULT 'W',
  PERIODIC TEXT NOT NULL DEFAULT 'N', RUNS INTEGER NOT NULL DEFAULT 0,
  PACKAGE TEXT NOT NULL DEFAULT '', NOTIFY_XML TEXT NOT NULL DEFAULT '',
  CLAIMED_BY TEXT NOT NULL DEFAULT '', CLAIMED_AT TEXT NOT NULL DEFAULT '',
  LAST_RUN TEXT NOT NULL DEFAULT '', FINISHED TEXT NOT NULL DEFAULT '');
CREATE TABLE JOB_MESSAGES (
  JOB_ID TEXT NOT NULL, RUN_NO INTEGER NOT NULL, LINE_NO INTEGER NOT NULL,
  STAMP TEXT NOT NULL DEFAULT '', TEXT TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (JOB_ID, RUN_NO, LINE_NO));
CREATE TABLE JOB_OUTPUTS (
  JOB_ID TEXT NOT NULL, RUN_NO INTEGER NOT NULL, PATH TEXT NOT NULL,
  PRIMARY KEY (JOB_ID, RUN_NO, PATH));
CREATE TABLE NOTIFICATIONS (
  JOB_ID TEXT NOT NULL, RUN_NO INTEGER NOT NULL, RECIPIENT TEXT NOT NULL,
  NAME TEXT NOT NULL DEFAULT '', KIND TEXT NOT NULL DEFAULT '', CHANNELS TEXT NOT NULL DEFAULT '',
  MAIL TEXT NOT NULL DEFAULT '', MOBILE TEXT NOT NULL DEFAULT '', TEXT TEXT NOT NULL DEFAULT '',
  STAMP TEXT NOT NULL DEFAULT '', STATUS TEXT NOT NULL DEFAULT 'N',
  PRIMARY KEY (JOB_ID, RUN_NO, RECIPIENT));
CREATE TABLE ADMMB (
  COMPANY TEXT NOT NULL, MB001 TEXT NOT NULL, MB002 TEXT NOT NULL DEFAULT '',
  MB003 TEXT NOT NULL DEFAULT '', MB004 TEXT NOT NULL DEFAULT '', MB005 TEXT NOT NULL DEFAULT 'N',
  MB006 TEXT NOT NULL DEFAULT 'N', MB007 TEXT NOT NULL DEFAULT '', MB008 TEXT NOT NULL DEFAULT '',
  MB009 TEXT NOT NULL DEFAULT '', PRIMARY KEY (COMPANY, MB001));
CREATE TABLE CMSMT (
  COMPANY TEXT NOT NULL, MT001 TEXT NOT NULL,
  MT002 TEXT NOT NULL DEFAULT '', MT003 TEXT NOT NULL DEFAULT 'Y', MT004 TEXT NOT NULL DEFAULT 'N',
  MT005 TEXT NOT NULL DEFAULT '', MT006 TEXT NOT NULL DEFAULT '', MT007 TEXT NOT NULL DEFAULT '',
  MT008 TEXT NOT NULL DEFAULT '', MT009 TEXT NOT NULL DEFAULT 'Y', MT010 TEXT NOT NULL DEFAULT 'N',
  MT011 TEXT NOT NULL DEFAULT '', MT012 TEXT NOT NULL DEFAULT '', MT013 TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (COMPANY, MT001));
CREATE TABLE CMSMS (
  COMPANY TEXT NOT NULL, MS001 TEXT NOT NULL, MS002 TEXT NOT NULL, MS003 TEXT NOT NULL DEFAULT '',
  MS004 TEXT NOT NULL DEFAULT '', MS005 TEXT NOT NULL DEFAULT '', MS006 TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (COMPANY, MS001, MS002));
CREATE TABLE CMSMA (
  COMPANY TEXT PRIMARY KEY, MA001 TEXT NOT NULL DEFAULT '', MA002 TEXT NOT NULL DEFAULT '');
CREATE TABLE CMSMB (
  COMPANY TEXT NOT NULL, MB001 TEXT NOT NULL, MB002 TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (COMPANY, MB001));
CREATE TABLE CMSMC (
  COMPANY TEXT NOT NULL, MC001 TEXT NOT NULL, MC002 TEXT NOT NULL DEFAULT '',
  MC003 TEXT NOT NULL DEFAULT '', PRIMARY KEY (COMPANY, MC001));
CREATE TABLE INVMB (
  COMPANY TEXT NOT NULL, MB001 TEXT NOT NULL, MB002 TEXT NOT NULL DEFAULT '',
  MB003 TEXT NOT NULL DEFAULT '', MB004 TEXT NOT NULL DEFAULT '', PRIMARY KEY (COMPANY, MB001));
CREATE TABLE PURMA (
  COMPANY TEXT NOT NULL, MA001 TEXT NOT NULL, MA002 TEXT NOT NULL DEFAULT '',
  MA003 TEXT NOT NULL DEFAULT '', PRIMARY KEY (COMPANY, MA001));
CREATE TABLE CMSMK (
  COMPANY TEXT NOT NULL, MK001 TEXT NOT NULL, MK002 TEXT NOT NULL DEFAULT '',
  MK003 TEXT NOT NULL DEFAULT '', PRIMARY KEY (COMPANY, MK001));
CREATE TABLE LRPLA (
  COMPANY TEXT NOT NULL, LA001 TEXT NOT NULL, LA002 TEXT NOT NULL DEFAULT '',
  LA003 TEXT NOT NULL DEFAULT '', LA004 TEXT NOT NULL DEFAULT '', LA005 TEXT NOT NULL DEFAULT '2',
  PRIMARY KEY (COMPANY, LA001, LA004));
CREATE TABLE LRPLB (
  COMPANY TEXT NOT NULL, LB001 TEXT NOT NULL, LB002 TEXT NOT NULL DEFAULT '',
  LB003 INTEGER NOT NULL, LB004 TEXT NOT NULL DEFAULT '', LB005 TEXT NOT NULL DEFAULT '',
  LB006 TEXT NOT NULL DEFAULT '', LB007 TEXT NOT NULL DEFAULT '', LB008 TEXT NOT NULL DEFAULT '',
  LB009 TEXT NOT NULL DEFAULT '', LB010 TEXT NOT NULL DEFAULT '',
  LB011 DOUBLE PRECISION NOT NULL DEFAULT 0, LB012 DOUBLE PRECISION NOT NULL DEFAULT 0,
  LB013 DOUBLE PRECISION NOT NULL DEFAULT 0, LB014 TEXT NOT NULL DEFAULT 'N',
  LB015 TEXT NOT NULL DEFAULT 'N', LB016 TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (COMPANY, LB001, LB002, LB003));
INSERT INTO PXQ_SCHEMA (VERSION) VALUES (1);
)sql";

// Version 2: indexes for the due queue, per-job messages and the plan lines by date.
constexpr const char* kVersion2 = R"sql(
CREATE INDEX JOBS_DUE ON JOBS (STATUS, PRIORITY, DUE, JOB_ID);
CREATE INDEX LRPLB_DATES ON LRPLB (COMPANY, LB009, LB010);
UPDATE PXQ_SCHEMA SET VERSION = 2;
)sql";

// Version 3: a notification a row per recipient and channel, with everything a sender needs.
// No earlier version wrote notifications, so the table is replaced.
constexpr const char* kVersion3 = R"sql(
DROP TABLE NOTIFICATIONS;
CREATE TABLE NOTIFICATIONS (
  JOB_ID TEXT NOT NULL, RUN_NO INTEGER NOT NULL, RECIPIENT TEXT NOT NULL, CHANNEL TEXT NOT NULL,
  NAME TEXT NOT NULL DEFAULT '', KIND TEXT NOT NULL DEFAULT '', ADDRESS TEXT NOT NULL DEFAULT '',
  COMPANY TEXT NOT NULL DEFAULT '', PROGRAM TEXT NOT NULL DEFAULT '',
  USER_ID TEXT NOT NULL DEFAULT '', SUBJECT TEXT NOT NULL DEFAULT '',
  TEXT TEXT NOT NULL DEFAULT '', STAMP TEXT NOT NULL DEFAULT '', STATUS TEXT NOT NULL DEFAULT 'N',
  PRIMARY KEY (JOB_ID, RUN_NO, RECIPIENT, CHANNEL));
CREATE INDEX NOTIFICATIONS_PENDING ON NOTIFICATIONS (STATUS, STAMP);
UPDATE PXQ_SCHEMA SET VERSION = 3;
)sql";

// Version 4: the company's integration settings, read by the recipient editor through the
// "SimpleSQL" counter: MA001 the setting's name, MA002 what it is, MA003 its value. The portal
// is off until a portal (or its stand-in) is configured.
constexpr const char* kVersion4 = R"sql(
CREATE TABLE NTQINTMA (
  MA001 TEXT PRIMARY KEY, MA002 TEXT NOT NULL DEFAULT '', MA003 TEXT NOT NULL DEFAULT '');
INSERT INTO NTQINTMA (MA001, MA002, MA003) VALUES
  ('StartupPortal', 'Y: the company uses the portal', 'N'),
  ('Portal WS', 'the portal web service''s address', '');
UPDATE PXQ_SCHEMA SET VERSION = 4;
)sql";

// Version 5: the schemes' text-order key, so the list is ordered and read in packets by the
// database's text order (case-insensitive, Chinese by the GB code page) on either engine; the
// index serves the list's order and the packets' start. Existing schemes get their keys.
void Version5(Store& store) {
  const bool postgres = std::string_view(store.Engine()) == "postgresql";
  store.ExecuteScript(std::string("ALTER TABLE CONSAVE ADD COLUMN NCONDITION_KEY ") +
                      (postgres ? "BYTEA" : "BLOB") +
                      ";\nCREATE INDEX CONSAVE_ORDER ON CONSAVE (CREATOR, PROGRAMME, "
                      "NCONDITION_KEY, NCONDITION" +
                      std::string(store.ByteOrder()) + ");\nUPDATE PXQ_SCHEMA SET VERSION = 5;\n");
  FillSchemeKeys(store);
}

// Version 6: who may open a session. USERS.PASSWORD_HASH holds the user's Argon2id hash (empty:
// no password, no login with one; older stores' users start so); COMPANY_RIGHTS the rights a
// user has in one company (REPORT_ADMIN "Y": sees and serves every job of the company);
// SESSION_TOKENS the tokens given out to logged-in users, kept as their hashes with an expiry.
constexpr const char* kVersion6 = R"sql(
ALTER TABLE USERS ADD COLUMN PASSWORD_HASH TEXT NOT NULL DEFAULT '';
CREATE TABLE COMPANY_RIGHTS (
  COMPANY TEXT NOT NULL, USER_ID TEXT NOT NULL, REPORT_ADMIN TEXT NOT NULL DEFAULT 'N',
  PRIMARY KEY (COMPANY, USER_ID));
CREATE TABLE SESSION_TOKENS (
  TOKEN_HASH TEXT PRIMARY KEY, USER_ID TEXT NOT NULL, COMPANY TEXT NOT NULL,
  EXPIRES TEXT NOT NULL);
UPDATE PXQ_SCHEMA SET VERSION = 6;
)sql";

// Version 7: delivery of notifications and the users' inboxes. A sender claims a row (CLAIMED_BY,
// CLAIMED_AT), stores the key it sends under (SEND_KEY) before sending, counts ATTEMPTS and waits
// until NEXT_TRY before the next one; SENT_AT and REASON record the outcome. INBOX holds the
// messages of channel "MSG", one a user, job and run; READ_AT is empty while unread.
constexpr const char* kVersion7 = R"sql(
ALTER TABLE NOTIFICATIONS ADD COLUMN ATTEMPTS INTEGER NOT NULL DEFAULT 0;
ALTER TABLE NOTIFICATIONS ADD COLUMN NEXT_TRY TEXT NOT NULL DEFAULT '';
ALTER TABLE NOTIFICATIONS ADD COLUMN CLAIMED_BY TEXT NOT NULL DEFAULT '';
ALTER TABLE NOTIFICATIONS ADD COLUMN CLAIMED_AT TEXT NOT NULL DEFAULT '';
ALTER TABLE NOTIFICATIONS ADD COLUMN SEND_KEY TEXT NOT NULL DEFAULT '';
ALTER TABLE NOTIFICATIONS ADD COLUMN SENT_AT TEXT NOT NULL DEFAULT '';
ALTER TABLE NOTIFICATIONS ADD COLUMN REASON TEXT NOT NULL DEFAULT '';
CREATE INDEX NOTIFICATIONS_DUE ON NOTIFICATIONS (STATUS, NEXT_TRY);
CREATE TABLE INBOX (
  USER_ID TEXT NOT NULL, COMPANY TEXT NOT NULL, JOB_ID TEXT NOT NULL, RUN_NO INTEGER NOT NULL,
  PROGRAM TEXT NOT NULL DEFAULT '', SUBJECT TEXT NOT NULL DEFAULT '', TEXT TEXT NOT NULL DEFAULT '',
  RECEIVED TEXT NOT NULL DEFAULT '', READ_AT TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (USER_ID, JOB_ID, RUN_NO));
CREATE INDEX INBOX_LIST ON INBOX (USER_ID, COMPANY, RECEIVED);
UPDATE PXQ_SCHEMA SET VERSION = 7;
)sql";

// Version 8: leases of the runners' claims. CLAIM_TOKEN is new with every claim and checked by
// every change of a claimed job; RENEWED_AT is the last renewal of the claim's lease; ATTEMPTS
// counts the claims since the job's last finished run, so a job whose runs keep killing their
// runner is stopped.
constexpr const char* kVersion8 = R"sql(
ALTER TABLE JOBS ADD COLUMN CLAIM_TOKEN TEXT NOT NULL DEFAULT '';
ALTER TABLE JOBS ADD COLUMN RENEWED_AT TEXT NOT NULL DEFAULT '';
ALTER TABLE JOBS ADD COLUMN ATTEMPTS INTEGER NOT NULL DEFAULT 0;
UPDATE PXQ_SCHEMA SET VERSION = 8;
)sql";

// Version 9: the job queue. JOBS.HELD "Y" keeps a stopped periodic job from being claimed;
// JOB_RUNS one row a finished run (start, end, outcome "D"/"F", the runner), the last run of
// older jobs taken from the job; JOB_QUEUE_SEEN when a user last looked at the queue; indexes
// for the list's pages, newest first, of a user's or a company's jobs.
constexpr const char* kVersion9 = R"sql(
ALTER TABLE JOBS ADD COLUMN HELD TEXT NOT NULL DEFAULT 'N';
CREATE TABLE JOB_RUNS (
  JOB_ID TEXT NOT NULL, RUN_NO INTEGER NOT NULL, STARTED TEXT NOT NULL DEFAULT '',
  FINISHED TEXT NOT NULL DEFAULT '', OUTCOME TEXT NOT NULL DEFAULT '',
  RUNNER TEXT NOT NULL DEFAULT '', PRIMARY KEY (JOB_ID, RUN_NO));
INSERT INTO JOB_RUNS (JOB_ID, RUN_NO, STARTED, FINISHED, OUTCOME)
  SELECT JOB_ID, RUNS, LAST_RUN, FINISHED, CASE WHEN STATUS IN ('D', 'F') THEN STATUS ELSE '' END
  FROM JOBS WHERE RUNS > 0 AND FINISHED <> '';
CREATE TABLE JOB_QUEUE_SEEN (
  COMPANY TEXT NOT NULL, USER_ID TEXT NOT NULL, SEEN TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (COMPANY, USER_ID));
CREATE INDEX JOBS_QUEUE_USER ON JOBS (COMPANY, USER_ID, JOB_ID);
CREATE INDEX JOBS_QUEUE_COMPANY ON JOBS (COMPANY, JOB_ID);
UPDATE PXQ_SCHEMA SET VERSION = 9;
)sql";

// Version 10: JOBS.SCHEDULE, the schedule (element 3 of the package) of a periodic job kept on its
// own, so that a list of jobs shows it without decoding whole packages (empty: read it from the
// package, as for the jobs of older stores).
constexpr const char* kVersion10 = R"sql(
ALTER TABLE JOBS ADD COLUMN SCHEDULE TEXT NOT NULL DEFAULT '';
UPDATE PXQ_SCHEMA SET VERSION = 10;
)sql";

using Migration = void (*)(Store&);
constexpr Migration kMigrations[] = {[](Store& s) { s.ExecuteScript(kVersion1); },
                                     [](Store& s) { s.ExecuteScript(kVersion2); },
                                     [](Store& s) { s.ExecuteScript(kVersion3); },
                                     [](Store& s) { s.ExecuteScript(kVersion4); },
                                     Version5,
                                     [](Store& s) { s.ExecuteScript(kVersion6); },
                                     [](Store& s) { s.ExecuteScript(kVersion7); },
                                     [](Store& s) { s.ExecuteScript(kVersion8); },
                                     [](Store& s) { s.ExecuteScript(kVersion9); },
                                     [](Store& s) { s.ExecuteScript(kVersion10); }};
static_assert(std::size(kMigrations) == kSchemaVersion);

int CountUserTables(Store& store) {
  const std::string sql =
      std::string(store.Engine()) == "sqlite"
          ? "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"
          : "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = "
            "current_schema()";
  return static_cast<int>(Int(store.Query(sql).at(0).at(0)));
}

bool HasVersionTable(Store& store) {
  const std::string sql =
      std::string(store.Engine()) == "sqlite"
          ? "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'PXQ_SCHEMA'"
          : "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = "
            "current_schema() AND lower(table_name) = 'pxq_schema'";
  return Int(store.Query(sql).at(0).at(0)) > 0;
}

}  // namespace

int SchemaVersion(Store& store) {
  if (!HasVersionTable(store)) {
    if (CountUserTables(store) > 0)
      throw StoreError("The database " + store.Location() +
                       " holds other tables and is not an application-server store");
    return 0;
  }
  const Rows rows = store.Query("SELECT VERSION FROM PXQ_SCHEMA");
  if (rows.size() != 1)
    throw StoreError("The store " + store.Location() + " has a damaged schema version");
  return static_cast<int>(Int(rows[0][0]));
}

void PrepareSchema(Store& store) {
  // The check and the migration run under the write lock, so two programs opening a new store
  // at once create it once.
  Transaction t(store);
  if (std::string(store.Engine()) == "postgresql")
    store.Query("SELECT pg_advisory_xact_lock(730707)");
  const int version = SchemaVersion(store);
  if (version > kSchemaVersion)
    throw StoreError("The store " + store.Location() + " has schema version " +
                     std::to_string(version) + ", newer than this program's " +
                     std::to_string(kSchemaVersion));
  for (int v = version; v < kSchemaVersion; ++v) kMigrations[v](store);
  t.Commit();
}

std::string SchemeKeyValue(const Store& store, std::string_view name) {
  return BytesLiteral(store, os::TextOrderKey(name));
}

void FillSchemeKeys(Store& store, const std::string* user, const std::string* program) {
  std::string select = "SELECT CREATOR, PROGRAMME, NCONDITION FROM CONSAVE WHERE ";
  Params params;
  if (user && program) {
    select += "CREATOR = ? AND PROGRAMME = ? AND ";
    params = {Variant(*user), Variant(*program)};
  }
  const Rows missing = store.Query(select + "NCONDITION_KEY IS NULL", params);
  if (missing.empty()) return;
  auto fill = [&] {
    for (const Row& r : missing)
      store.Execute("UPDATE CONSAVE SET NCONDITION_KEY = " + SchemeKeyValue(store, Text(r[2])) +
                        " WHERE CREATOR = ? AND PROGRAMME = ? AND NCONDITION = ?",
                    {r[0], r[1], r[2]});
  };
  if (store.InTransaction())
    fill();
  else
    InTransaction(store, fill);
}

}  // namespace pxq::appserver
