/*
 * Builds the bound-parameter selection of purchase-plan lines from ReportConditions and reads its
 * rows back into PlanLine. BuildPlanQuery starts from a fixed SELECT whose first parameter is the
 * company. The Builder then appends one AND clause for each condition that limits the selection,
 * pushing each value onto q.params at the moment it writes its "?", so placeholders and parameters
 * stay in the same order. ReadPlanLine depends on the SELECT's column order: 15 texts, three
 * numbers, two Y/N flags and the remark. ForEachPlanLine joins the two and reuses one PlanLine for
 * every row.
 */
#include "PXQR07S/plan_query.h"

#include <charconv>
#include <iterator>

namespace pxq::pxqr07s {
namespace {

class Builder {
 public:
  // The collation is added only where Col is used, that is, on ordered comparisons and ORDER BY
  // keys; equality tests use the bare column.
  Builder(PlanQuery& q, bool postgres) : q_(q), collate_(postgres ? " COLLATE \"C\"" : "") {}

  std::string Col(const char* column) const { return std::string("L.") + column + collate_; }
  // Pushes the value when called, so each expression must call Param at most once; with two calls
  // in one expression the operands' order, and so the parameter order, is not fixed.
  std::string Param(const std::string& value) {
    q_.params.emplace_back(value);
    return "?";
  }
  void And(const std::string& clause) { q_.sql += " AND " + clause; }

  // Range bounds are each optional; a list becomes one IN clause with a placeholder for each code.
  void Codes(const char* column, const CodeSelection& s) {
    switch (s.mode) {
      case CodeSelection::Mode::All:
        return;
      case CodeSelection::Mode::Range:
        if (!s.begin.empty()) And(Col(column) + " >= " + Param(s.begin));
        if (!s.final.empty()) And(Col(column) + " <= " + Param(s.final));
        return;
      case CodeSelection::Mode::List: {
        std::string in = std::string("L.") + column + " IN (";
        for (size_t i = 0; i < s.codes.size(); ++i) in += (i ? ", " : "") + Param(s.codes[i]);
        And(in + ")");
        return;
      }
    }
  }

  // Batch bounds compare (batch, suffix) pairs; a bound without a suffix bounds the batch only.
  void BatchBound(const std::string& code, const char* op) {
    // With a suffix, a begin bound of batch B and suffix 02 becomes "(LB001 > ? OR (L.LB001 = ?
    // AND LB002 >= ?))" with the parameters B, B, 02. Without one, it becomes "LB001 >= ?" and
    // ignores suffixes.
    BatchCode b = SplitBatchCode(code);
    if (!b.hasSuffix) {
      And(Col("LB001") + " " + op + "= " + Param(b.batch));
      return;
    }
    std::string lt = Col("LB001") + " " + op + " " + Param(b.batch);
    // Built in its own statement, after lt, so B is bound twice in the order the placeholders
    // appear.
    std::string eq = "L.LB001 = " + Param(b.batch);
    And("(" + lt + " OR (" + eq + " AND " + Col("LB002") + " " + op + "= " + Param(b.suffix) +
        "))");
  }

  // Each listed code matches its batch, and its suffix when it has one; the alternatives are ORed
  // inside one parenthesis so they stay a single AND term.
  void Batches(const CodeSelection& s) {
    switch (s.mode) {
      case CodeSelection::Mode::All:
        return;
      case CodeSelection::Mode::Range:
        if (!s.begin.empty()) BatchBound(s.begin, ">");
        if (!s.final.empty()) BatchBound(s.final, "<");
        return;
      case CodeSelection::Mode::List: {
        std::string any;
        for (const std::string& code : s.codes) {
          BatchCode b = SplitBatchCode(code);
          std::string one = "L.LB001 = " + Param(b.batch);
          if (b.hasSuffix) one = "(" + one + " AND L.LB002 = " + Param(b.suffix) + ")";
          any += (any.empty() ? "" : " OR ") + one;
        }
        And("(" + any + ")");
        return;
      }
    }
  }

  void Dates(const char* column, const DateRange& r) {
    if (!r.begin.empty()) And(Col(column) + " >= " + Param(r.begin));
    if (!r.final.empty()) And(Col(column) + " <= " + Param(r.final));
  }

 private:
  PlanQuery& q_;
  std::string collate_;
};

// from_chars accepts neither leading spaces nor '+', so these are skipped first: " +12.5" gives
// 12.5. Text that does not parse leaves 0.
double Number(std::string_view text) {
  double v = 0;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

}  // namespace

PlanQuery BuildPlanQuery(const std::string& company, const ReportConditions& c, bool postgres) {
  PlanQuery q;
  q.sql =
      "SELECT L.LB001, L.LB002, L.LB003, L.LB004, I.MB002, I.MB003, I.MB004, L.LB005, L.LB006,"
      " L.LB007, S.MA002, L.LB008, K.MK002, L.LB009, L.LB010, L.LB011, L.LB012, L.LB013,"
      " L.LB014, L.LB015, L.LB016"
      " FROM LRPLB L"
      " LEFT JOIN INVMB I ON I.COMPANY = L.COMPANY AND I.MB001 = L.LB004"
      " LEFT JOIN PURMA S ON S.COMPANY = L.COMPANY AND S.MA001 = L.LB007"
      " LEFT JOIN CMSMK K ON K.COMPANY = L.COMPANY AND K.MK001 = L.LB008"
      " WHERE L.COMPANY = ?";
  // Bound first because the company's "?" is the first in the text.
  q.params.emplace_back(company);
  Builder b(q, postgres);
  b.Batches(c.batches);
  if (!c.factory.empty()) b.And("L.LB005 = " + b.Param(c.factory));
  b.Codes("LB006", c.warehouses);
  b.Codes("LB004", c.items);
  b.Codes("LB007", c.suppliers);
  b.Dates("LB009", c.delivery);
  b.Dates("LB010", c.purchase);
  b.Codes("LB008", c.planners);
  if (c.lock == LockState::Locked) b.And("L.LB014 = 'Y'");
  // COALESCE also counts a null lock column as not locked; any other lock state adds no clause.
  if (c.lock == LockState::NotLocked) b.And("COALESCE(L.LB014, 'N') <> 'Y'");
  if (c.customerOnly) b.And("L.LB015 = 'Y'");
  // A page for each batch keeps each batch's lines together; the chosen order applies inside.
  std::string order;
  // With page breaks, the batch and suffix lead the order so each batch's lines come together.
  if (c.pageBreak) order = b.Col("LB001") + ", " + b.Col("LB002") + ", ";
  if (c.sort == SortOrder::ByPurchaseDate) order += "L.LB010, ";
  // Item then batch, suffix and line number, so rows come in a fixed order even when the chosen
  // keys tie.
  order += b.Col("LB004") + ", " + b.Col("LB001") + ", " + b.Col("LB002") + ", L.LB003";
  q.sql += " ORDER BY " + order;
  return q;
}

// The order must match the first 15 SELECT columns; ReadPlanLine assigns by this index.
std::array<std::string*, 15> TextFields(PlanLine& l) {
  return {&l.batch,        &l.suffix,  &l.lineNo,      &l.item,         &l.itemName,
          &l.itemSpec,     &l.unit,    &l.factory,     &l.warehouse,    &l.supplier,
          &l.supplierName, &l.planner, &l.plannerName, &l.deliveryDate, &l.purchaseDate};
}

void ReadPlanLine(const TextRow& row, PlanLine& l) {
  // Columns past a short row read as empty, giving empty texts, 0 amounts and false flags.
  auto at = [&](size_t i) { return i < row.size() ? row[i] : std::string_view(); };
  auto texts = TextFields(l);
  for (size_t i = 0; i < std::size(texts); ++i) texts[i]->assign(at(i));
  l.quantity = Number(at(15));
  l.unitPrice = Number(at(16));
  l.amount = Number(at(17));
  // Only exactly "Y" counts as set; null arrives as empty text and reads false.
  l.locked = at(18) == "Y";
  l.customerSupplied = at(19) == "Y";
  l.remark.assign(at(20));
}

void ForEachPlanLine(const RunQuery& run, const std::string& company,
                     const ReportConditions& conditions, bool postgres,
                     const std::function<void(const PlanLine& line)>& each) {
  PlanQuery q = BuildPlanQuery(company, conditions, postgres);
  PlanLine line;
  // One PlanLine is overwritten for each row, so `each` must copy whatever it keeps past its call.
  run(q.sql, q.params, [&](const TextRow& row) {
    ReadPlanLine(row, line);
    each(line);
  });
}

}  // namespace pxq::pxqr07s
