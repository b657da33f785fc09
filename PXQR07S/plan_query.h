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
#include <string_view>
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

// A row of a statement as texts (UTF-8; numbers formatted, null empty), valid during the call.
using TextRow = std::vector<std::string_view>;
// Runs a statement with its parameters and hands each row to `row` as the store yields it (the
// store's QueryTexts operation).
using RunQuery = std::function<void(const std::string& sql, const std::vector<Variant>& params,
                                    const std::function<void(const TextRow& row)>& row)>;

// Reads a row of the statement into `line` (reusing its texts' room); short rows leave the
// missing fields empty.
void ReadPlanLine(const TextRow& row, PlanLine& line);

// Builds and runs the selection and hands each line to `each` as it comes; nothing is kept.
void ForEachPlanLine(const RunQuery& run, const std::string& company,
                     const ReportConditions& conditions, bool postgres,
                     const std::function<void(const PlanLine& line)>& each);

}  // namespace pxq::pxqr07s
