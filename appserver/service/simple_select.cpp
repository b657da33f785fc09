/*
 * Turns a client's SELECT text into a checked SimpleSelect and runs it. ParseSimpleSelect drives a
 * Reader cursor through the grammar one token at a time, getting names upper-cased and texts
 * unquoted. The table is checked against kReadable as soon as it is read, and the columns only
 * after the whole statement has parsed. Sql rebuilds the statement from those checked names with
 * one ? per condition, and RunSimpleSelect binds the texts in that order and caps the row count.
 */
#include "appserver/service/simple_select.h"

#include <array>
#include <cctype>

#include "appserver/service/texts.h"

namespace pxq::appserver {
namespace {

struct Readable {
  const char* table;
  // Unused slots may be null, and HasColumn skips them.
  std::array<const char*, 3> columns;
};
// What a client may read, and nothing else.
constexpr Readable kReadable[] = {{"NTQINTMA", {"MA001", "MA002", "MA003"}}};

// Both counts are checked before each push, so at most 16 columns and 8 conditions are accepted.
constexpr size_t kMaxColumns = 16;
constexpr size_t kMaxConditions = 8;
constexpr size_t kMaxName = 64;

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  void SkipSpace() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  bool AtEnd() {
    SkipSpace();
    return at_ == text_.size();
  }
  // A name: a letter or "_", then letters, digits and "_".
  std::string Name(const char* what) {
    SkipSpace();
    const size_t start = at_;
    while (at_ < text_.size() &&
           (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_'))
      ++at_;
    // An empty name, or one starting with a digit such as "1A", is refused. The kMaxName cap is
    // checked only after the whole run has been read.
    if (at_ == start || std::isdigit(static_cast<unsigned char>(text_[start])))
      throw SimpleSelectError(std::string("a ") + what + " name is expected");
    if (at_ - start > kMaxName)
      throw SimpleSelectError(std::string("a ") + what + " name is too long");
    return Upper(text_.substr(start, at_ - start));
  }
  // Reads only letters, so both "where" and "WHERE" match. On a mismatch the cursor returns to
  // where it was, so the same text can still be read as something else.
  bool Keyword(const char* word) {
    SkipSpace();
    const size_t save = at_;
    std::string name;
    while (at_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[at_])))
      name += static_cast<char>(std::toupper(static_cast<unsigned char>(text_[at_++])));
    if (name == word) return true;
    at_ = save;
    return false;
  }
  void Expect(const char* word) {
    if (!Keyword(word)) throw SimpleSelectError(std::string(word) + " is expected");
  }
  bool Symbol(char c) {
    SkipSpace();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  // 'text' with '' standing for one quote.
  std::string Text() {
    if (!Symbol('\'')) throw SimpleSelectError("a text in single quotes is expected");
    std::string out;
    for (;;) {
      // For example, 'it''s' yields it's. Input that ends inside the quotes is refused.
      if (at_ >= text_.size()) throw SimpleSelectError("a text is not closed");
      const char c = text_[at_++];
      if (c != '\'') {
        out += c;
      } else if (at_ < text_.size() && text_[at_] == '\'') {
        out += '\'';
        ++at_;
      } else {
        return out;
      }
    }
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

const Readable* FindTable(const std::string& name) {
  for (const Readable& r : kReadable)
    if (name == r.table) return &r;
  return nullptr;
}

bool HasColumn(const Readable& table, const std::string& column) {
  for (const char* c : table.columns)
    if (c && column == c) return true;
  return false;
}

}  // namespace

std::string SimpleSelect::Sql() const {
  std::string sql = "SELECT ";
  // For example, "select ma001, ma003 from ntqintma where ma002 = 'x'" builds "SELECT MA001, MA003
  // FROM NTQINTMA WHERE MA002 = ?".
  for (size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + columns[i];
  sql += " FROM " + table;
  for (size_t i = 0; i < equals.size(); ++i)
    sql += (i ? " AND " : " WHERE ") + equals[i].first + " = ?";
  return sql;
}

SimpleSelect ParseSimpleSelect(std::string_view sql) {
  // The size and NUL checks come before any parsing.
  if (sql.size() > kMaxSimpleSelectBytes)
    throw SimpleSelectError("the statement is longer than " +
                            std::to_string(kMaxSimpleSelectBytes) + " bytes");
  if (sql.find('\0') != std::string_view::npos)
    throw SimpleSelectError("the statement holds a NUL character");
  Reader in(sql);
  SimpleSelect s;
  in.Expect("SELECT");
  do {
    if (s.columns.size() == kMaxColumns) throw SimpleSelectError("too many columns");
    s.columns.push_back(in.Name("column"));
  } while (in.Symbol(','));
  in.Expect("FROM");
  s.table = in.Name("table");
  // The table is checked before WHERE is read, so an unreadable table is refused even when the
  // rest is malformed.
  const Readable* table = FindTable(s.table);
  if (!table) throw SimpleSelectError("the table " + s.table + " cannot be read by a client");
  if (in.Keyword("WHERE")) {
    do {
      if (s.equals.size() == kMaxConditions) throw SimpleSelectError("too many conditions");
      std::string column = in.Name("column");
      if (!in.Symbol('=')) throw SimpleSelectError("= is expected");
      s.equals.emplace_back(std::move(column), in.Text());
    } while (in.Keyword("AND"));
  }
  // One trailing semicolon is optional. Anything after it, including a second semicolon, is
  // refused by AtEnd.
  in.Symbol(';');
  if (!in.AtEnd()) throw SimpleSelectError("the statement goes on after its end");
  // Column checks run after the whole text has parsed, so grammar errors are reported before
  // unknown columns.
  for (const std::string& c : s.columns)
    if (!HasColumn(*table, c)) throw SimpleSelectError("the table has no column " + c);
  for (const auto& [c, value] : s.equals)
    if (!HasColumn(*table, c)) throw SimpleSelectError("the table has no column " + c);
  return s;
}

Variant RunSimpleSelect(Store& store, const SimpleSelect& select) {
  Params params;
  // Parameters follow `equals` in order, matching the ? placeholders that Sql writes.
  for (const auto& [column, value] : select.equals) params.emplace_back(value);
  std::vector<Variant> rows;
  store.QueryTexts(select.Sql() + " LIMIT " + std::to_string(kMaxSimpleSelectRows), params,
                   [&](const Store::TextRow& r) {
                     std::vector<Variant> row;
                     row.reserve(r.size());
                     // Each value becomes a wide text, and each row becomes its own array in the
                     // order the store returns them.
                     for (std::string_view v : r) row.push_back(OutText(v));
                     rows.emplace_back(VarArray::Of(std::move(row)));
                   });
  return Variant(VarArray::Of(std::move(rows)));
}

}  // namespace pxq::appserver
