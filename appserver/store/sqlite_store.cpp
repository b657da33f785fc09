// The SQLite engine of the store.
#include <sqlite3.h>

#include "appserver/store/schema.h"
#include "appserver/store/store.h"

namespace pxq::appserver {

namespace {

// One SQLite connection per object, opened with SQLITE_OPEN_NOMUTEX, so the connection must not be
// used by two threads at the same time.
class SqliteStore final : public Store {
 public:
  explicit SqliteStore(const std::filesystem::path& file) : location_(file.string()) {
    const int rc =
        sqlite3_open_v2(location_.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      // A failed open can still return a handle carrying the message; without one the message
      // comes from the result code, and closing a null handle does nothing.
      std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close(db_);
      db_ = nullptr;
      throw StoreError("Cannot open the store " + location_ + ": " + why);
    }
    // Waits up to 30 seconds for a lock held by another connection before a statement fails as
    // busy.
    sqlite3_busy_timeout(db_, 30000);
    sqlite3_extended_result_codes(db_, 1);
    try {
      // Reading the schema list is the first touch of the file: a file that is not a database,
      // or a damaged one, fails here. (The file is never read with a descriptor of its own:
      // closing one would drop the locks of every connection of this process to it.)
      Query("PRAGMA schema_version", {});
      Query("PRAGMA journal_mode=WAL", {});
      Execute("PRAGMA synchronous=NORMAL", {});
      // Foreign-key enforcement is a per-connection setting, so it is switched on at every open.
      Execute("PRAGMA foreign_keys=ON", {});
    } catch (const StoreError& e) {
      sqlite3_close(db_);
      db_ = nullptr;
      throw StoreError("The store " + location_ + " is not a readable database: " + e.what());
    }
  }
  ~SqliteStore() override {
    if (db_) sqlite3_close_v2(db_);
  }

  const char* Engine() const override { return "sqlite"; }
  const std::string& Location() const override { return location_; }

  Rows Query(std::string_view sql, const Params& params) override {
    Rows rows;
    Run(sql, params, [&](sqlite3_stmt* stmt, int n) {
      Row row;
      row.reserve(static_cast<size_t>(n));
      for (int c = 0; c < n; ++c) row.push_back(Column(stmt, c));
      rows.push_back(std::move(row));
    });
    return rows;
  }
  // The string_views point into SQLite's own buffers and stay valid only during the sink call, so
  // the sink must copy what it keeps; NULL and empty text both arrive as an empty view.
  void QueryTexts(std::string_view sql, const Params& params,
                  const std::function<void(const TextRow& row)>& sink) override {
    TextRow row;
    Run(sql, params, [&](sqlite3_stmt* stmt, int n) {
      row.resize(static_cast<size_t>(n));
      for (int c = 0; c < n; ++c) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        row[static_cast<size_t>(c)] =
            p ? std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(stmt, c)))
              : std::string_view();
      }
      sink(row);
    });
  }
  int64_t Execute(std::string_view sql, const Params& params) override {
    Run(sql, params, nullptr);
    // Reports the rows changed by the latest INSERT, UPDATE or DELETE; after other statements it
    // repeats the earlier count.
    return sqlite3_changes64(db_);
  }
  void ExecuteScript(std::string_view sql) override {
    char* error = nullptr;
    // Copied because sqlite3_exec needs a NUL-terminated text; the script may hold several
    // statements but takes no parameters.
    const std::string text(sql);
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      std::string why = error ? error : "unknown error";
      sqlite3_free(error);
      throw StoreError(location_ + ": " + why);
    }
  }

  void Begin() override {
    // IMMEDIATE takes the write lock at the start, so a busy database fails here rather than at
    // the first write inside the transaction.
    Execute("BEGIN IMMEDIATE", {});
    inTransaction_ = true;
  }
  void Commit() override {
    Execute("COMMIT", {});
    inTransaction_ = false;
  }
  void Rollback() override {
    inTransaction_ = false;
    // SQLite can end a transaction by itself after some errors, so ROLLBACK is sent only while
    // autocommit is off, which avoids an error from ROLLBACK with no open transaction.
    if (!sqlite3_get_autocommit(db_)) Execute("ROLLBACK", {});
  }
  bool InTransaction() const override { return inTransaction_; }
  std::string_view ClaimClause() const override { return ""; }
  std::string_view ByteOrder() const override { return ""; }

 private:
  // A file that exists, is not empty and does not start with SQLite's header is foreign.
  // Runs a statement, handing each result row to `row` (none: the rows are skipped).
  using RowSink = std::function<void(sqlite3_stmt* stmt, int columns)>;
  // Prepares only the first statement of `sql` and ignores any text after it; the Finalizer
  // releases the statement on every exit, including throws.
  void Run(std::string_view sql, const Params& params, const RowSink& row) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) !=
        SQLITE_OK)
      throw StoreError(location_ + ": " + sqlite3_errmsg(db_) + " in: " + std::string(sql));
    struct Finalizer {
      sqlite3_stmt* s;
      ~Finalizer() { sqlite3_finalize(s); }
    } finalizer{stmt};
    // Parameters bind to placeholders from 1 in order; a surplus parameter makes the bind fail and
    // Bind throw.
    for (size_t i = 0; i < params.size(); ++i) Bind(stmt, static_cast<int>(i + 1), params[i]);
    for (;;) {
      const int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW)
        throw StoreError(location_ + ": " + sqlite3_errmsg(db_) + " in: " + std::string(sql));
      if (row) row(stmt, sqlite3_column_count(stmt));
    }
  }

  // Integers come back as int64 and floats as double; text and blobs both become a std::string
  // holding the exact bytes.
  static Variant Column(sqlite3_stmt* stmt, int c) {
    switch (sqlite3_column_type(stmt, c)) {
      case SQLITE_INTEGER:
        return Variant(static_cast<int64_t>(sqlite3_column_int64(stmt, c)));
      case SQLITE_FLOAT:
        return Variant(sqlite3_column_double(stmt, c));
      case SQLITE_NULL:
        return Variant::Null();
      default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_blob(stmt, c));
        return Variant(std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(stmt, c))));
      }
    }
  }

  // Empty and Null both bind as NULL, Boolean as an integer and Date as a double; SQLITE_TRANSIENT
  // makes SQLite copy the text, which the default branch needs because its string dies at the end
  // of the block.
  void Bind(sqlite3_stmt* stmt, int i, const Variant& v) {
    int rc = SQLITE_OK;
    switch (v.Kind()) {
      case VarKind::Empty:
      case VarKind::Null:
        rc = sqlite3_bind_null(stmt, i);
        break;
      case VarKind::Integer:
      case VarKind::Boolean:
        rc = sqlite3_bind_int64(stmt, i, v.ToInt());
        break;
      case VarKind::Double:
      case VarKind::Date:
        rc = sqlite3_bind_double(stmt, i, v.ToDouble());
        break;
      case VarKind::NarrowText:
        RefuseNul(v.Narrow());
        rc = sqlite3_bind_text64(stmt, i, v.Narrow().data(), v.Narrow().size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
        break;
      default: {
        const std::string text = Text(v);
        RefuseNul(text);
        rc = sqlite3_bind_text64(stmt, i, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      }
    }
    if (rc != SQLITE_OK) throw StoreError(location_ + ": " + sqlite3_errmsg(db_));
  }

  std::string location_;
  sqlite3* db_ = nullptr;
  bool inTransaction_ = false;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::filesystem::path& file) {
  std::error_code ec;
  // Errors creating directories are ignored; a missing directory then makes the open fail with its
  // own message.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  auto store = std::make_unique<SqliteStore>(file);
  // Every store is returned with its schema created or migrated, or this throws.
  PrepareSchema(*store);
  return store;
}

}  // namespace pxq::appserver
