// Read-only SELECTs on an installation's SQLite store, for the "SimpleSQL" counter and the
// company settings. A statement is accepted only when it is exactly one SELECT (or WITH ...
// SELECT) that SQLite itself reports as read-only; the file is opened read-only and an
// authorizer refuses ATTACH, DETACH and PRAGMA, so no text can change or reach another file.
// Every statement runs under the bounds of SelectLimits, so no text can keep the process busy
// or make it take much memory.
#pragma once

#include <chrono>
#include <cstddef>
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

// The bounds of one statement. A statement that passes one is stopped and refused (SqlRefused
// saying which); only the row count cuts the answer short instead.
struct SelectLimits {
  std::chrono::milliseconds time{5000};     // from preparing the statement to the last row
  int maxRows = kMaxSelectRows;             // rows answered; further rows are not read
  size_t maxAnswerBytes = size_t{8} << 20;  // the answer's texts and values together
  int maxValueBytes = 1 << 20;              // one text or blob, and the statement's text
  int memoryKiB = 8192;                     // SQLite's page caches and sorting for the statement
};

// The rows of one read-only SELECT with "?" parameters (UTF-8 texts): a 0-based array of rows,
// each a 0-based array (texts wide, integers, doubles, NULL as null). SqlRefused for any other
// statement and for one that passes a limit; std::runtime_error naming the file when the store
// cannot be read.
Variant SelectReadOnly(const std::filesystem::path& storeFile, std::string_view sql,
                       const std::vector<std::string>& params = {},
                       const SelectLimits& limits = {});

}  // namespace pxq::host
