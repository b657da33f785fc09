// The query operation on the ERP registers and master tables, by table code and query key, for
// the host's validator and lookup services. Every query is limited to one company.
//
// Parameters are an array (or one value): the i-th parameter filters the query's i-th filter
// column; a parameter that is missing or an empty text does not filter, an array parameter
// matches any of its elements. The answer is a 0-based array of rows, each a 0-based array of
// wide texts (numbers as numbers) in the query's column order; an empty array when nothing
// matches. A check (CheckValue) uses the first row; a list (QueryData, a lookup window) all.
//
// | table | key | filters | row |
// |---|---|---|---|
// | ADMMB | 01, 11 | program | MB002..MB009 (name, CHT name, module, direct query blocked, log
// wanted, kind, version, English name) | | CMSMT | 01 | program | MT002..MT013 (footer code,
// editable, every page, 3 lines, sign-off code, editable, every page, 3 lines) | | CMSMS | 01 |
// kind, code | with both: [code, line 1, line 2, line 3]; with the kind only: [code, name, line 1,
// line 2, line 3] | | CMSMA | 02 | (none) | [site address, description] | | CMSMB | 01 | factory |
// [code, name] | | CMSMC | 01 | factory | [code, name, factory] | | CMSMC | 02 | warehouse | [code,
// name, factory] | | INVMB | 01 | item | [code, name, specification, unit] | | PURMA | 01 |
// supplier | [code, short name, full name] | | CMSMK | 01 | the parameters are a list of kinds |
// [code, name, kind] | | CMSMK | 02 | code | [code, name, kind] | | LRPLA | 01 | batch | [batch,
// description, plan date, suffix] | | LRPLA | 08 | plan kind | [batch, description, plan date,
// suffix] |
#pragma once

#include <stdexcept>
#include <string>

#include "appserver/store/store.h"

namespace pxq::appserver {

class QueryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// QueryError for an unknown table or key. Narrow parameter texts are read in `codePage`.
Variant QueryRegister(Store& store, const std::string& table, const std::string& key,
                      const std::string& company, const Variant& parameters, int codePage);

}  // namespace pxq::appserver
