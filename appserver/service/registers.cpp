/*
 * Answers register queries from a fixed table of query shapes. A table code and key pick a
 * QuerySpec, and the caller's parameters become equality or IN conditions on that spec's filter
 * columns. QueryRegister finds the spec, turns the parameters into a list with ParameterList,
 * chooses the column set, builds the SQL with every value bound as a parameter, and converts
 * narrow texts in the result for the wire. Table and column names come only from the specs, never
 * from the caller's text.
 */
#include "appserver/service/registers.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "appserver/service/texts.h"

namespace pxq::appserver {

namespace {

// Specs fills these fields by position, so their order here is the order of every entry there.
struct QuerySpec {
  const char* table;
  std::vector<std::string> keys;
  std::vector<std::string> columns;
  std::vector<std::string> filters;
  std::vector<std::string> listColumns;  // columns when fewer parameters than filters are given
  // When set, all the parameters together form one array that filters the first filter column with
  // IN.
  bool parametersAreOneList = false;
  // A query of the server's own tables: `from` is the table read for the code, there is no
  // company, and every filter must be given (a key check: a missing part matches nothing).
  const char* from = nullptr;
};

const std::vector<QuerySpec>& Specs() {
  // Entries are searched in order and the first whose table and key both match is used; the same
  // table can appear under different keys with different filters.
  static const std::vector<QuerySpec> specs = {
      {"ADMMB",
       {"01", "11"},
       {"MB002", "MB003", "MB004", "MB005", "MB006", "MB007", "MB008", "MB009"},
       {"MB001"},
       {}},
      {"CMSMT",
       {"01"},
       {"MT002", "MT003", "MT004", "MT005", "MT006", "MT007", "MT008", "MT009", "MT010", "MT011",
        "MT012", "MT013"},
       {"MT001"},
       {}},
      {"CMSMS",
       {"01"},
       {"MS002", "MS004", "MS005", "MS006"},
       {"MS001", "MS002"},
       {"MS002", "MS003", "MS004", "MS005", "MS006"}},
      {"CMSMA", {"02"}, {"MA001", "MA002"}, {}, {}},
      {"CMSMB", {"01"}, {"MB001", "MB002"}, {"MB001"}, {}},
      {"CMSMC", {"01"}, {"MC001", "MC002", "MC003"}, {"MC003"}, {}},
      {"CMSMC", {"02"}, {"MC001", "MC002", "MC003"}, {"MC001"}, {}},
      {"INVMB", {"01"}, {"MB001", "MB002", "MB003", "MB004"}, {"MB001"}, {}},
      {"PURMA", {"01"}, {"MA001", "MA002", "MA003"}, {"MA001"}, {}},
      {"CMSMK", {"01"}, {"MK001", "MK002", "MK003"}, {"MK003"}, {}, true},
      {"CMSMK", {"02"}, {"MK001", "MK002", "MK003"}, {"MK001"}, {}},
      {"LRPLA", {"01"}, {"LA001", "LA002", "LA003", "LA004"}, {"LA001"}, {}},
      {"LRPLA", {"08"}, {"LA001", "LA002", "LA003", "LA004"}, {"LA005"}, {}},
      // Is a scheme name taken: [name, user, program] (the save-scheme dialog asks).
      {"GENES",
       {"01"},
       {"NCONDITION", "CREATOR", "PROGRAMME", "CREATE_DATE"},
       {"NCONDITION", "CREATOR", "PROGRAMME"},
       {},
       false,
       "CONSAVE"},
  };
  return specs;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A one-dimensional array gives its elements, and an array of more dimensions gives no parameters
// at all. A blank gives none, and any other value is a single parameter.
std::vector<Variant> ParameterList(const Variant& parameters) {
  std::vector<Variant> out;
  if (parameters.IsArray()) {
    if (parameters.Array().DimCount() == 1) out = parameters.Array().Elements();
  } else if (!parameters.IsBlank()) {
    out.push_back(parameters);
  }
  return out;
}

}  // namespace

Variant QueryRegister(Store& store, const std::string& tableCode, const std::string& keyCode,
                      const std::string& company, const Variant& parameters, int codePage) {
  // The table code is matched without regard to case, but the key code must match exactly as
  // given.
  const std::string table = Upper(tableCode);
  const auto& specs = Specs();
  const auto spec = std::find_if(specs.begin(), specs.end(), [&](const QuerySpec& s) {
    return table == s.table && std::find(s.keys.begin(), s.keys.end(), keyCode) != s.keys.end();
  });
  if (spec == specs.end()) throw QueryError("Unknown query " + table + " \"" + keyCode + "\"");

  std::vector<Variant> given = ParameterList(parameters);
  if (spec->parametersAreOneList) given = {Variant(VarArray::Of(given))};
  // With fewer parameters than filters and listColumns set, the row shape changes: for CMSMS, one
  // parameter (the kind) selects five columns, and two parameters select four.
  const auto& columns = given.size() < spec->filters.size() && !spec->listColumns.empty()
                            ? spec->listColumns
                            : spec->columns;
  std::string sql = "SELECT ";
  for (size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + columns[i];
  Params params;
  // A server table needs every filter given and non-empty, or the answer is an empty array and no
  // query runs. WHERE 1 = 1 lets each filter be appended with AND.
  if (spec->from) {
    sql += " FROM " + std::string(spec->from) + " WHERE 1 = 1";
    const bool whole = given.size() >= spec->filters.size() &&
                       std::all_of(given.begin(), given.end(),
                                   [&](const Variant& p) { return !InText(p, codePage).empty(); });
    if (!whole) return Variant(VarArray::Of(std::vector<Variant>{}));
  } else {
    // Register tables are always limited to the caller's company, bound as the first parameter.
    sql += " FROM " + table + " WHERE COMPANY = ?";
    params.push_back(Variant(company));
  }
  // Parameters beyond the number of filters are ignored.
  for (size_t i = 0; i < spec->filters.size() && i < given.size(); ++i) {
    const Variant& p = given[i];
    if (p.IsArray()) {
      const auto& values = p.Array().Elements();
      // An empty array adds no condition, just as an empty text does below, so it does not filter.
      if (values.empty()) continue;
      sql += " AND " + spec->filters[i] + " IN (";
      for (size_t v = 0; v < values.size(); ++v) {
        sql += v ? ", ?" : "?";
        params.push_back(Variant(InText(values[v], codePage)));
      }
      sql += ")";
    } else {
      const std::string value = InText(p, codePage);
      if (value.empty()) continue;
      sql += " AND " + spec->filters[i] + " = ?";
      params.push_back(Variant(value));
    }
  }
  // The first selected column orders the rows.
  sql += " ORDER BY " + columns.front();

  std::vector<Variant> rows;
  for (const Row& row : store.Query(sql, params)) {
    std::vector<Variant> out;
    out.reserve(row.size());
    // Narrow texts go out through OutText; numbers and other values pass unchanged.
    for (const Variant& v : row) out.push_back(v.IsNarrow() ? OutText(v.Narrow()) : v);
    rows.push_back(Variant(VarArray::Of(std::move(out))));
  }
  return Variant(VarArray::Of(std::move(rows)));
}

}  // namespace pxq::appserver
