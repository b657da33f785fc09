/*
 * Keeps each user's messages in table INBOX, where an empty READ_AT marks a message as unread in
 * all three functions. Delivery adds at most one row per user, job and run by leaving an existing
 * row as it is. ReadInbox counts every unread message before it lists any, so the count ignores
 * both the limit and unreadOnly. MarkInboxRead stamps only rows that are still unread.
 */
#include "appserver/service/inbox.h"

#include <algorithm>

namespace pxq::appserver {

bool DeliverToInbox(Store& store, const std::string& user, const std::string& company,
                    const std::string& job, int run, const std::string& program,
                    const std::string& subject, const std::string& text,
                    const std::string& received) {
  // On a conflict on (USER_ID, JOB_ID, RUN_NO) nothing is inserted, so Execute answers 0 and the
  // result is false.
  return store.Execute(
             "INSERT INTO INBOX (USER_ID, COMPANY, JOB_ID, RUN_NO, PROGRAM, SUBJECT, TEXT, "
             "RECEIVED) VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (USER_ID, JOB_ID, RUN_NO) DO "
             "NOTHING",
             {Variant(user), Variant(company), Variant(job), Variant(run), Variant(program),
              Variant(subject), Variant(text), Variant(received)}) > 0;
}

Inbox ReadInbox(Store& store, const std::string& user, const std::string& company, bool unreadOnly,
                int limit) {
  Inbox inbox;
  const Params who = {Variant(user), Variant(company)};
  // COUNT(*) always answers one row, so the at calls find a value.
  inbox.unread = static_cast<int>(Int(
      store
          .Query("SELECT COUNT(*) FROM INBOX WHERE USER_ID = ? AND COMPANY = ? AND READ_AT = ''",
                 who)
          .at(0)
          .at(0)));
  // The limit is clamped before it is placed into the SQL text: 0 becomes 1 and 500 becomes 200.
  limit = std::clamp(limit, 1, kInboxListLimit);
  const std::string sql =
      std::string(
          "SELECT JOB_ID, RUN_NO, PROGRAM, SUBJECT, TEXT, RECEIVED, READ_AT FROM INBOX "
          "WHERE USER_ID = ? AND COMPANY = ?") +
      (unreadOnly ? " AND READ_AT = ''" : "") +
      " ORDER BY RECEIVED DESC, JOB_ID DESC, RUN_NO DESC LIMIT " + std::to_string(limit);
  for (const Row& r : store.Query(sql, who)) {
    InboxMessage m;
    m.job = Text(r[0]);
    m.run = static_cast<int>(Int(r[1]));
    m.program = Text(r[2]);
    m.subject = Text(r[3]);
    m.text = Text(r[4]);
    m.received = Text(r[5]);
    m.readAt = Text(r[6]);
    inbox.messages.push_back(std::move(m));
  }
  return inbox;
}

int MarkInboxRead(Store& store, const std::string& user, const std::string& company,
                  const std::string& job, int run, const std::string& stamp) {
  // The READ_AT = '' condition keeps messages that were already read from being stamped again, so
  // the answer counts only newly marked messages.
  std::string sql =
      "UPDATE INBOX SET READ_AT = ? WHERE USER_ID = ? AND COMPANY = ? AND READ_AT = ''";
  Params params = {Variant(stamp), Variant(user), Variant(company)};
  if (!job.empty()) {
    sql += " AND JOB_ID = ?";
    params.push_back(Variant(job));
    // The run narrows the update only when a job is given; a run of 0 or less marks every run of
    // that job.
    if (run > 0) {
      sql += " AND RUN_NO = ?";
      params.push_back(Variant(run));
    }
  }
  return static_cast<int>(store.Execute(sql, params));
}

}  // namespace pxq::appserver
