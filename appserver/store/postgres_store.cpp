// The PostgreSQL engine of the store (libpq).
#include <libpq-fe.h>

#include <cstdlib>

#include "appserver/store/schema.h"
#include "appserver/store/store.h"

namespace pxq::appserver {

namespace {

// "?" placeholders become $1, $2, ...; quoted texts are left alone.
std::string NumberPlaceholders(std::string_view sql) {
  std::string out;
  out.reserve(sql.size() + 8);
  int n = 0;
  bool quoted = false;
  for (char c : sql) {
    if (c == '\'') quoted = !quoted;
    if (c == '?' && !quoted) {
      out += '$' + std::to_string(++n);
    } else {
      out += c;
    }
  }
  return out;
}

// The connection string without its password, for messages: the "password=" pair of a
// key-value string, the ":password" of a URI's user part.
std::string SafeLocation(const std::string& conninfo) {
  for (const char* scheme : {"postgresql://", "postgres://"}) {
    if (conninfo.rfind(scheme, 0) != 0) continue;
    const size_t start = std::string_view(scheme).size();
    const size_t at = conninfo.find('@', start);
    const size_t slash = conninfo.find('/', start);
    std::string out = conninfo;
    if (at != std::string::npos && (slash == std::string::npos || at < slash)) {
      const size_t colon = conninfo.find(':', start);
      if (colon != std::string::npos && colon < at) out.erase(colon, at - colon);
    }
    const size_t query = out.find('?');
    if (query != std::string::npos) out.erase(query);  // may carry password=
    return out;
  }
  std::string out;
  size_t pos = 0;
  while (pos < conninfo.size()) {
    size_t end = conninfo.find(' ', pos);
    if (end == std::string::npos) end = conninfo.size();
    const std::string part = conninfo.substr(pos, end - pos);
    if (part.rfind("password=", 0) != 0 && !part.empty()) {
      if (!out.empty()) out += ' ';
      out += part;
    }
    pos = end + 1;
  }
  return "postgresql:" + out;
}

class PostgresStore final : public Store {
 public:
  explicit PostgresStore(const std::string& conninfo) : location_(SafeLocation(conninfo)) {
    conn_ = PQconnectdb(conninfo.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) {
      std::string why = PQerrorMessage(conn_);
      PQfinish(conn_);
      conn_ = nullptr;
      while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
      throw StoreError("Cannot open the store " + location_ + ": " + why);
    }
    Execute("SET client_min_messages TO WARNING", {});
    Execute("SET client_encoding TO 'UTF8'", {});
  }
  ~PostgresStore() override {
    if (conn_) PQfinish(conn_);
  }

  const char* Engine() const override { return "postgresql"; }
  const std::string& Location() const override { return location_; }

  Rows Query(std::string_view sql, const Params& params) override {
    Rows rows;
    Result r = Run(sql, params);
    const int n = PQntuples(r.get());
    const int cols = PQnfields(r.get());
    rows.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      Row row;
      row.reserve(static_cast<size_t>(cols));
      for (int c = 0; c < cols; ++c) row.push_back(Value(r.get(), i, c));
      rows.push_back(std::move(row));
    }
    return rows;
  }
  // Streams the rows in libpq's single-row mode, so a long select never sits in memory whole.
  void QueryTexts(std::string_view sql, const Params& params,
                  const std::function<void(const TextRow& row)>& sink) override {
    ReconnectIfLost();
    std::vector<std::string> texts;
    std::vector<const char*> values;
    BindTexts(params, texts, values);
    const std::string statement = NumberPlaceholders(sql);
    if (!PQsendQueryParams(conn_, statement.c_str(), static_cast<int>(params.size()), nullptr,
                           values.data(), nullptr, nullptr, 0))
      Check(nullptr, sql);
    PQsetSingleRowMode(conn_);  // if refused, the rows come in one result: still correct
    TextRow row;
    try {
      for (;;) {
        Result r(PQgetResult(conn_), PQclear);
        if (!r) break;
        Check(r.get(), sql);
        const int n = PQntuples(r.get());
        row.resize(static_cast<size_t>(PQnfields(r.get())));
        for (int i = 0; i < n; ++i) {
          for (size_t c = 0; c < row.size(); ++c) {
            const int col = static_cast<int>(c);
            row[c] = std::string_view(PQgetvalue(r.get(), i, col),
                                      static_cast<size_t>(PQgetlength(r.get(), i, col)));
          }
          sink(row);
        }
      }
    } catch (...) {
      Abandon();
      throw;
    }
  }
  int64_t Execute(std::string_view sql, const Params& params) override {
    Result r = Run(sql, params);
    const char* tuples = PQcmdTuples(r.get());
    return tuples && *tuples ? std::atoll(tuples) : 0;
  }
  void ExecuteScript(std::string_view sql) override {
    Result r(PQexec(conn_, std::string(sql).c_str()), PQclear);
    Check(r.get(), sql);
  }

  void Begin() override {
    Execute("BEGIN", {});
    inTransaction_ = true;
  }
  void Commit() override {
    inTransaction_ = false;
    Execute("COMMIT", {});
  }
  void Rollback() override {
    inTransaction_ = false;
    // A lost connection took its transaction with it: nothing to roll back.
    if (PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) != PQTRANS_IDLE)
      Execute("ROLLBACK", {});
  }
  bool InTransaction() const override { return inTransaction_; }
  std::string_view ClaimClause() const override { return " FOR UPDATE SKIP LOCKED"; }
  std::string_view ByteOrder() const override { return " COLLATE \"C\""; }

 private:
  using Result = std::unique_ptr<PGresult, void (*)(PGresult*)>;

  Result Run(std::string_view sql, const Params& params) {
    ReconnectIfLost();
    std::vector<std::string> texts;
    std::vector<const char*> values;
    BindTexts(params, texts, values);
    const std::string statement = NumberPlaceholders(sql);
    Result r(PQexecParams(conn_, statement.c_str(), static_cast<int>(params.size()), nullptr,
                          values.data(), nullptr, nullptr, 0),
             PQclear);
    Check(r.get(), sql);
    return r;
  }

  // The parameters as libpq texts (null pointers for blanks); `texts` owns them.
  static void BindTexts(const Params& params, std::vector<std::string>& texts,
                        std::vector<const char*>& values) {
    texts.assign(params.size(), std::string());
    values.assign(params.size(), nullptr);
    for (size_t i = 0; i < params.size(); ++i) {
      const Variant& v = params[i];
      if (v.IsBlank()) continue;
      if (v.Kind() == VarKind::Boolean)
        texts[i] = v.ToBool() ? "1" : "0";
      else
        texts[i] = Text(v);
      RefuseNul(texts[i]);  // libpq would end the text at it
      values[i] = texts[i].c_str();
    }
  }

  // Leaves a streamed select early (the sink threw, or the server failed midway): reads the
  // rows still under way, one at a time, so the connection serves the next statement and an
  // open transaction stays as it was.
  void Abandon() {
    while (PGresult* rest = PQgetResult(conn_)) PQclear(rest);
  }

  void Check(PGresult* r, std::string_view sql) {
    const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_SINGLE_TUPLE)
      return;
    std::string why = r ? PQresultErrorMessage(r) : PQerrorMessage(conn_);
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    throw StoreError(location_ + ": " + why + " in: " + std::string(sql.substr(0, 200)));
  }

  static Variant Value(PGresult* r, int row, int col) {
    if (PQgetisnull(r, row, col)) return Variant::Null();
    const char* p = PQgetvalue(r, row, col);
    switch (PQftype(r, col)) {
      case 20:  // int8
      case 21:  // int2
      case 23:  // int4
        return Variant(static_cast<int64_t>(std::atoll(p)));
      case 700:   // float4
      case 701:   // float8
      case 1700:  // numeric
        return Variant(std::strtod(p, nullptr));
      default:
        return Variant(std::string(p, static_cast<size_t>(PQgetlength(r, row, col))));
    }
  }

  std::string location_;
  PGconn* conn_ = nullptr;
  bool inTransaction_ = false;

  // A connection lost earlier (the database restarted) is opened again before the next
  // statement outside a transaction; the statement that found it lost has failed already.
  void ReconnectIfLost() {
    if (PQstatus(conn_) != CONNECTION_BAD || inTransaction_) return;
    PQreset(conn_);
    if (PQstatus(conn_) != CONNECTION_OK) {
      std::string why = PQerrorMessage(conn_);
      while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
      throw StoreError("Cannot reach the store " + location_ + ": " + why);
    }
    Execute("SET client_min_messages TO WARNING", {});
    Execute("SET client_encoding TO 'UTF8'", {});
  }
};

}  // namespace

std::unique_ptr<Store> OpenPostgresStore(const std::string& conninfo, bool prepareSchema) {
  auto store = std::make_unique<PostgresStore>(conninfo);
  if (prepareSchema) PrepareSchema(*store);
  return store;
}

}  // namespace pxq::appserver
