// The application server's storage: one narrow interface over two engines, SQLite (the
// embedded default, one file per installation) and PostgreSQL (one server for many users).
//
// Statements are plain SQL understood by both engines, with "?" placeholders in either (the
// PostgreSQL engine numbers them). Values are Variants: texts are narrow UTF-8 texts, numbers
// integers or doubles, a missing value is null. Every object is one connection, used by one
// thread at a time; open one per thread.
//
// Opening a store checks that the file or database is this system's store, creates the schema
// in an empty one and migrates an older schema version (schema.h). A file that is not a
// database, or a database of something else, raises StoreError naming it; nothing is reset.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/variant/variant.h"

namespace pxq::appserver {

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using Row = std::vector<Variant>;
using Rows = std::vector<Row>;
using Params = std::vector<Variant>;

class Store {
 public:
  virtual ~Store() = default;

  // "sqlite" or "postgresql".
  virtual const char* Engine() const = 0;
  // The file or the connection it was opened on (without a password), for messages.
  virtual const std::string& Location() const = 0;

  // Runs a statement and answers its rows (none for statements without a result).
  virtual Rows Query(std::string_view sql, const Params& params = {}) = 0;
  // Runs a query and hands each row to `row` as texts (UTF-8; numbers formatted, null empty),
  // valid during the call only: long lists turned into answers at once skip building Variant
  // rows.
  using TextRow = std::vector<std::string_view>;
  virtual void QueryTexts(std::string_view sql, const Params& params,
                          const std::function<void(const TextRow& row)>& row) = 0;
  // Runs a statement and answers the number of rows it changed.
  virtual int64_t Execute(std::string_view sql, const Params& params = {}) = 0;
  // Runs several statements without parameters (schema scripts).
  virtual void ExecuteScript(std::string_view sql) = 0;

  // Transactions. Begin takes the write lock at once (SQLite "BEGIN IMMEDIATE"), so two
  // writers never deadlock on an upgrade; nesting is not supported.
  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  virtual bool InTransaction() const = 0;

  // Appended to a SELECT that claims rows inside a transaction: locks them and skips rows
  // other transactions hold (empty for SQLite, whose write transaction excludes all others).
  virtual std::string_view ClaimClause() const = 0;
  // Appended to a text column in a comparison or ORDER BY: compares by the bytes of the UTF-8
  // text whatever the database's collation (empty for SQLite, whose texts compare so already).
  virtual std::string_view ByteOrder() const = 0;
};

// A transaction for one scope: rolled back unless Commit was called.
class Transaction {
 public:
  explicit Transaction(Store& store) : store_(store) { store_.Begin(); }
  ~Transaction() {
    if (open_) {
      try {
        store_.Rollback();
      } catch (...) {
      }
    }
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit() {
    store_.Commit();
    open_ = false;
  }

 private:
  Store& store_;
  bool open_ = true;
};

// Runs `work` in a transaction and commits it; an error rolls back and is raised again.
template <class Work>
auto InTransaction(Store& store, Work&& work) {
  Transaction t(store);
  if constexpr (std::is_void_v<decltype(work())>) {
    work();
    t.Commit();
  } else {
    auto result = work();
    t.Commit();
    return result;
  }
}

// Opens (creating it when missing) the SQLite store in `file`: WAL journal, a busy time-out,
// the schema created or migrated.
std::unique_ptr<Store> OpenSqliteStore(const std::filesystem::path& file);

// Opens a PostgreSQL store with a libpq connection string ("host=/tmp/x dbname=erp user=u").
// Without `prepareSchema` the database is used as it is (administration connections).
std::unique_ptr<Store> OpenPostgresStore(const std::string& conninfo, bool prepareSchema = true);

// Where an installation keeps its store (see StoreConfigFromInstallation).
struct StoreConfig {
  std::string engine = "sqlite";  // "sqlite" or "postgresql"
  std::filesystem::path file;     // SQLite
  std::string conninfo;           // PostgreSQL
};
std::unique_ptr<Store> OpenStore(const StoreConfig& config);
// Opens one connection per call; each thread of a server takes its own.
using StoreFactory = std::function<std::unique_ptr<Store>()>;
StoreFactory MakeStoreFactory(StoreConfig config);

// StoreError for a text value holding a NUL: neither engine keeps one whole (PostgreSQL would
// cut the text there), so both refuse it.
void RefuseNul(std::string_view text);

// Helpers for reading rows: a text (UTF-8; empty for null), an integer (0 for null).
std::string Text(const Variant& value);
int64_t Int(const Variant& value);
// Bytes as an SQL value of the engine's byte type (SQLite BLOB, PostgreSQL bytea), written as
// hexadecimal digits, so any bytes fit in a statement's text.
std::string BytesLiteral(const Store& store, std::string_view bytes);

}  // namespace pxq::appserver
