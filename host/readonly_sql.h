// Read-only SELECTs on an installation's SQLite store, for the "SimpleSQL" counter and the
// company settings. A statement is accepted only when it is exactly one SELECT (or WITH ...
// SELECT) that SQLite itself reports as read-only; the file is opened read-only and an
// authorizer refuses ATTACH, DETACH and PRAGMA, so no text can change or reach another file.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/variant/variant.h"

namespace pxq::host {

class SqlRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// At most this many rows are answered.
inline constexpr int kMaxSelectRows = 10000;

// The rows of one read-only SELECT with "?" parameters (UTF-8 texts): a 0-based array of rows,
// each a 0-based array (texts wide, integers, doubles, NULL as null). SqlRefused for any other
// statement; std::runtime_error naming the file when the store cannot be read.
Variant SelectReadOnly(const std::filesystem::path& storeFile, std::string_view sql,
                       const std::vector<std::string>& params = {});

}  // namespace pxq::host
