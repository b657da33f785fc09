// Selection of the purchase-plan lines (register LRPLB) that match the report's conditions, with
// the item, supplier and planner names joined in, in the report's order.
//
// The statement is plain SQL understood by SQLite and PostgreSQL with "?" placeholders; values
// are bound, never spliced into the text. Code ranges compare texts byte by byte: PostgreSQL is
// asked for the "C" collation so both engines order codes alike.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "PXQR07S/conditions.h"
#include "platform/variant/variant.h"

namespace pxq::pxqr07s {

struct PlanQuery {
  std::string sql;
  std::vector<Variant> params;  // narrow UTF-8 texts
};

// One line of the report. Texts are UTF-8; dates "YYYYMMDD".
struct PlanLine {
  std::string batch, suffix, lineNo, item, itemName, itemSpec, unit, factory, warehouse, supplier,
      supplierName, planner, plannerName, deliveryDate, purchaseDate;
  double quantity = 0, unitPrice = 0, amount = 0;
  bool locked = false, customerSupplied = false;
  std::string remark;
};

// The text fields of a line in the statement's column order (its first 15 columns).
std::array<std::string*, 15> TextFields(PlanLine& line);

// The columns the statement answers, in this order (one PlanLine each row).
inline constexpr int kPlanColumnCount = 21;

PlanQuery BuildPlanQuery(const std::string& company, const ReportConditions& conditions,
                         bool postgres = false);

using Row = std::vector<Variant>;
using Rows = std::vector<Row>;
// Runs a statement with its parameters and answers its rows (the store's query operation).
using RunQuery = std::function<Rows(const std::string& sql, const std::vector<Variant>& params)>;

// A row of the statement as a line; short rows leave the missing fields empty.
PlanLine ToPlanLine(const Row& row);

// Builds, runs and reads the selection.
std::vector<PlanLine> SelectPlanLines(const RunQuery& run, const std::string& company,
                                      const ReportConditions& conditions, bool postgres = false);

}  // namespace pxq::pxqr07s
