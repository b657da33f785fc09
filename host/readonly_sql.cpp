/*
 * Runs one read-only SQL query on a SQLite file and answers its rows as nested Variant arrays.
 * SelectReadOnly first refuses text whose first keyword is not SELECT or WITH, then opens the file
 * read-only, caps the page cache, value length and statement length, and installs an authorizer
 * that permits only selects, reads, functions and recursive CTEs. A Watch attached as the progress
 * handler interrupts the statement once it runs past the deadline or its cache passes the memory
 * limit. Exactly one statement is prepared, and its rows are stepped until the row limit, each
 * column converted by Column and counted by AnswerBytes. Limit failures become SqlRefused with the
 * Watch's reason or a size text; other errors become std::runtime_error.
 */
#include "host/readonly_sql.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/os/codepage.h"

namespace pxq::host {
namespace {

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};

int Authorize(void*, int action, const char*, const char*, const char*, const char*) {
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
      return SQLITE_OK;
    default:
      return SQLITE_DENY;
  }
}

// The position after blanks, comments and (when `semicolons`) semicolons from `i`.
size_t SkipFiller(std::string_view sql, size_t i, bool semicolons) {
  while (i < sql.size()) {
    const char c = sql[i];
    if (std::isspace(static_cast<unsigned char>(c)) || (semicolons && c == ';')) {
      ++i;
    } else if (sql.substr(i, 2) == "--") {
      // i stays on the newline, which the next pass skips as a blank.
      i = sql.find('\n', i);
      if (i == std::string_view::npos) return sql.size();
    } else if (sql.substr(i, 2) == "/*") {
      // A comment left open runs to the end of the text.
      i = sql.find("*/", i + 2);
      if (i == std::string_view::npos) return sql.size();
      i += 2;
    } else {
      break;
    }
  }
  return i;
}

// The statement's first keyword in upper case.
std::string FirstKeyword(std::string_view sql) {
  std::string word;
  for (size_t i = SkipFiller(sql, 0, false);
       i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])); ++i) {
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i])));
  }
  return word;
}

Variant Column(sqlite3_stmt* stmt, int c) {
  switch (sqlite3_column_type(stmt, c)) {
    case SQLITE_INTEGER:
      return Variant(static_cast<int64_t>(sqlite3_column_int64(stmt, c)));
    case SQLITE_FLOAT:
      return Variant(sqlite3_column_double(stmt, c));
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
      return Variant(os::Utf8ToWide(std::string_view(text, sqlite3_column_bytes(stmt, c))));
    }
    case SQLITE_NULL:
      return Variant::Null();
    // A blob column falls here and comes back as a default Variant.
    default:
      return Variant();
  }
}

// "8 MiB", "512 KiB": a size for a reason.
std::string SizeText(size_t bytes) {
  // 8 << 20 gives "8 MiB", 524288 gives "512 KiB", 1536 is no whole KiB and gives "1536 bytes".
  if (bytes >= (size_t{1} << 20) && bytes % (size_t{1} << 20) == 0)
    return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

// Watches a running statement from SQLite's progress handler: it is stopped once it has run
// longer than the time limit or its page caches hold more than the memory limit.
class Watch {
 public:
  // limits is held by reference, so the SelectLimits must outlive the Watch.
  Watch(sqlite3* db, const SelectLimits& limits)
      : db_(db), limits_(limits), deadline_(std::chrono::steady_clock::now() + limits.time) {
    // SQLite calls Check about every 1000 virtual-machine instructions while the statement is
    // prepared or stepped.
    sqlite3_progress_handler(db, 1000, &Watch::Check, this);
  }
  // The reason the statement was stopped; empty while it was not.
  const std::string& Reason() const { return reason_; }

 private:
  // A nonzero answer makes SQLite interrupt the statement; the reason stays in reason_ for the
  // caller to report.
  static int Check(void* self) { return static_cast<Watch*>(self)->Stop() ? 1 : 0; }
  bool Stop() {
    if (std::chrono::steady_clock::now() > deadline_) {
      reason_ = "the statement ran longer than " + std::to_string(limits_.time.count()) +
                " ms and was stopped";
      return true;
    }
    int used = 0;
    int highwater = 0;
    if (sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_USED, &used, &highwater, 0) == SQLITE_OK &&
        used / 1024 > limits_.memoryKiB) {
      reason_ = "the statement needs more than " +
                SizeText(static_cast<size_t>(limits_.memoryKiB) * 1024) + " of memory";
      return true;
    }
    return false;
  }
  sqlite3* db_;
  const SelectLimits& limits_;
  std::chrono::steady_clock::time_point deadline_;
  std::string reason_;
};

// Bytes a value takes in the answer: its text as wide characters, a slot for anything else.
size_t AnswerBytes(const Variant& value) {
  return sizeof(Variant) + (value.IsWide() ? value.Wide().size() * sizeof(char16_t) : 0);
}

}  // namespace

Variant SelectReadOnly(const std::filesystem::path& storeFile, std::string_view sql,
                       const std::vector<std::string>& params, const SelectLimits& limits) {
  // The keyword check runs before the file is touched, so empty text or a DELETE is refused
  // without opening anything.
  const std::string keyword = FirstKeyword(sql);
  if (keyword != "SELECT" && keyword != "WITH") {
    throw SqlRefused("only a SELECT is allowed here");
  }
  // Checked first so the error names the file.
  if (!std::filesystem::exists(storeFile)) {
    throw std::runtime_error("the store " + storeFile.string() + " does not exist");
  }
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(storeFile.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  // The handle may be set even when opening fails, so it is owned before the result is checked.
  std::unique_ptr<sqlite3, DbCloser> db(raw);
  if (opened != SQLITE_OK) {
    throw std::runtime_error("cannot open the store " + storeFile.string() + ": " +
                             (raw ? sqlite3_errmsg(raw) : "out of memory"));
  }
  // Waiting on a locked file is capped at 5000 ms; with a 300 ms limit it waits at most 300 ms.
  sqlite3_busy_timeout(db.get(), static_cast<int>(std::min<int64_t>(limits.time.count(), 5000)));
  // Sorting and temporary tables spill to files once the page cache is full, so the cache size
  // bounds the memory a statement takes; no single value or statement text may pass the value
  // limit.
  const std::string cache = "PRAGMA cache_size = -" + std::to_string(limits.memoryKiB / 2) +
                            "; PRAGMA temp_store = FILE;";
  // Half the memory limit as a negative cache_size, which SQLite reads as KiB: 8192 gives 4096 KiB
  // of cache.
  sqlite3_exec(db.get(), cache.c_str(), nullptr, nullptr, nullptr);
  // A longer text or blob makes the step fail with SQLITE_TOOBIG.
  sqlite3_limit(db.get(), SQLITE_LIMIT_LENGTH, limits.maxValueBytes);
  // A longer statement text fails the prepare with SQLITE_TOOBIG.
  sqlite3_limit(db.get(), SQLITE_LIMIT_SQL_LENGTH, limits.maxValueBytes);
  sqlite3_set_authorizer(db.get(), Authorize, nullptr);
  // Installed before preparing, so the deadline counts from the prepare.
  const Watch watch(db.get(), limits);

  sqlite3_stmt* rawStmt = nullptr;
  const char* tail = nullptr;
  // Only the first statement is compiled; tail points just after it.
  const int prepared =
      sqlite3_prepare_v2(db.get(), sql.data(), static_cast<int>(sql.size()), &rawStmt, &tail);
  std::unique_ptr<sqlite3_stmt, StmtFinalizer> stmt(rawStmt);
  if (prepared != SQLITE_OK) {
    // Copied now, before any other call can change the connection's message.
    const std::string reason = sqlite3_errmsg(db.get());
    // An interrupt by the Watch is reported with its reason before the result code is looked at.
    if (!watch.Reason().empty()) throw SqlRefused(watch.Reason());
    if (prepared == SQLITE_TOOBIG) throw SqlRefused("the statement is too long");
    if (prepared == SQLITE_AUTH) throw SqlRefused("the statement is not allowed: " + reason);
    throw std::runtime_error("the statement cannot be read: " + reason);
  }
  // Catches statements that pass the keyword check yet are not read-only, such as WITH ... DELETE
  // forms that get this far.
  if (!stmt || !sqlite3_stmt_readonly(stmt.get()))
    throw SqlRefused("only a SELECT is allowed here");
  const std::string_view rest(tail, static_cast<size_t>(sql.data() + sql.size() - tail));
  // Anything after the first statement except blanks, comments and semicolons is a second
  // statement: "SELECT 1; DELETE FROM T" is refused.
  if (SkipFiller(rest, 0, true) != rest.size()) {
    throw SqlRefused("only one statement is allowed here");
  }
  for (size_t i = 0; i < params.size(); ++i) {
    // Parameters are 1-based in SQLite; SQLITE_TRANSIENT makes SQLite copy the text.
    sqlite3_bind_text(stmt.get(), static_cast<int>(i + 1), params[i].data(),
                      static_cast<int>(params[i].size()), SQLITE_TRANSIENT);
  }
  std::vector<Variant> rows;
  const int columns = sqlite3_column_count(stmt.get());
  size_t answerBytes = 0;
  int step = SQLITE_ROW;
  // The count is tested before stepping, so the row after maxRows is never computed and step stays
  // SQLITE_ROW.
  while (static_cast<int>(rows.size()) < limits.maxRows &&
         (step = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    std::vector<Variant> row;
    for (int c = 0; c < columns; ++c) {
      row.push_back(Column(stmt.get(), c));
      answerBytes += AnswerBytes(row.back());
    }
    // The sum covers all rows so far; with the defaults, rows totalling more than 8 MiB of wide
    // text stop the query.
    if (answerBytes > limits.maxAnswerBytes) {
      throw SqlRefused("the answer is larger than " + SizeText(limits.maxAnswerBytes));
    }
    rows.push_back(Variant(VarArray::Of(std::move(row))));
  }
  // SQLITE_ROW here means the row limit cut the answer, SQLITE_DONE that the rows ran out.
  if (step != SQLITE_ROW && step != SQLITE_DONE) {
    if (!watch.Reason().empty()) throw SqlRefused(watch.Reason());
    if (step == SQLITE_TOOBIG) {
      throw SqlRefused("a value of the answer is larger than " +
                       SizeText(static_cast<size_t>(limits.maxValueBytes)));
    }
    if (step == SQLITE_NOMEM) throw SqlRefused("the statement needs too much memory");
    throw std::runtime_error(std::string("the query failed: ") + sqlite3_errmsg(db.get()));
  }
  // No rows answers VarArray(0, -1), whose Length() the tests expect to be 0.
  return rows.empty() ? Variant(VarArray(0, -1)) : Variant(VarArray::Of(std::move(rows)));
}

}  // namespace pxq::host
