// Where the host's service objects get their answers: the ERP registers and master tables (the
// application server's query operation), the company's settings, and read-only SELECTs of the
// "SimpleSQL" counter. Errors are raised as std::exception with a readable text; the service
// objects turn them into their neutral answers.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/variant/variant.h"

namespace pxq::host {

class ErpData {
 public:
  virtual ~ErpData() = default;
  // The rows answered by a register query (table code, query key, parameters) of a company: a
  // 0-based array of rows, each a 0-based array of column values; an empty array when nothing
  // matches.
  virtual Variant Query(const Variant& table, const Variant& key, const Variant& parameters,
                        const Variant& company) = 0;
  // The company's system settings as (name, value) pairs.
  virtual std::vector<std::pair<Variant, Variant>> Settings(const Variant& company) = 0;
  // The rows of one read-only SELECT (same form as Query); refuses anything else.
  virtual Variant Select(const std::string& sqlUtf8, const Variant& dataSource) = 0;
};

}  // namespace pxq::host
