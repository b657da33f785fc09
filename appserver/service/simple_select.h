// The read-only SELECTs a client may have answered by the application server (the host's
// "SimpleSQL" counter). A client's SQL text is never run as it is: only the form
//
//   SELECT column [, column ...] FROM table [WHERE column = 'text' [AND column = 'text' ...]] [;]
//
// is understood (keywords and names without regard to case, texts in single quotes with ''
// for a quote), on the tables and columns a client may read; the statement the store runs is
// built from the checked names with the texts as parameters. Today that is the company's
// integration settings NTQINTMA (MA001 the setting's name, MA002 what it is, MA003 its value).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "appserver/store/store.h"

namespace pxq::appserver {

// A statement that is not of the form or names a table or column a client may not read; the
// text says which rule it breaks and never repeats the statement.
class SimpleSelectError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

inline constexpr size_t kMaxSimpleSelectBytes = 4096;
inline constexpr size_t kMaxSimpleSelectRows = 10000;

struct SimpleSelect {
  std::string table;                                        // as the store names it
  std::vector<std::string> columns;                         // as the store names them
  std::vector<std::pair<std::string, std::string>> equals;  // column, text
  // The statement for the store, with "?" for the texts of `equals` in their order.
  std::string Sql() const;
};

// SimpleSelectError when `sql` is longer than kMaxSimpleSelectBytes, not of the form, or names
// what a client may not read.
SimpleSelect ParseSimpleSelect(std::string_view sql);

// The rows of the statement (at most kMaxSimpleSelectRows) as a 0-based array of rows, each a
// 0-based array of wide texts.
Variant RunSimpleSelect(Store& store, const SimpleSelect& select);

}  // namespace pxq::appserver
