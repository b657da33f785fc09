/*
 * Builds what every output of the purchase-plan report shares, then feeds it the lines. Layout
 * picks the columns from the sort order and the amounts choice. HeadOf turns them, the culture's
 * texts, the conditions and the note blocks into a reportout head. LineFeed writes each line's
 * cells to all its writers in turn, opening sections and writing subtotals and totals as it goes.
 * A feed needs its lines in the report's order, one Add per line and then one Finish; RenderHtml
 * runs that sequence over a whole stored document.
 */
#include "PXQR07S/report_render.h"

#include <charconv>
#include <string>
#include <vector>

#include "PXQR07S/report_texts.h"
#include "lib/util/dates.h"
#include "lib/util/strings.h"

namespace pxq::pxqr07s {
namespace {

// The columns of the document's layout: "A" in item order; "B" leads with the purchase date.
std::vector<Column> Layout(const ReportDocument& d) {
  // Layout "B" without amounts gives the purchase date, then every other column in enum order
  // minus unit price and amount; layout "A" with amounts keeps the whole enum order.
  std::vector<Column> cols;
  if (d.sort == SortOrder::ByPurchaseDate) cols.push_back(kColPurchase);
  for (int c = 0; c < kColumnCount; ++c) {
    auto col = static_cast<Column>(c);
    if (col == kColPurchase && d.sort == SortOrder::ByPurchaseDate) continue;
    if ((col == kColUnitPrice || col == kColAmount) && !d.amounts) continue;
    cols.push_back(col);
  }
  return cols;
}

bool Numeric(Column c) { return c == kColQuantity || c == kColUnitPrice || c == kColAmount; }

// A number with `decimals` places; trailing zeros dropped unless `fixed`.
void AppendNumber(std::string& out, double v, int decimals, bool fixed) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  char* end = r.ptr;
  if (!fixed && decimals > 0) {
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
  }
  // A small negative value can trim to "-0", for example -0.0001 with three places, and is written
  // as "0".
  if (end - buf == 2 && buf[0] == '-' && buf[1] == '0') {
    out += '0';
    return;
  }
  out.append(buf, end);
}

// The cell text of a line (UTF-8, not escaped); numbers are appended in their own form.
void AppendCell(std::string& out, const PlanLine& l, Column c, const ReportDocument& d,
                const ReportTexts& t) {
  switch (c) {
    case kColBatch:
      out += l.batch;
      if (!l.suffix.empty()) out += "-" + l.suffix;
      return;
    case kColLineNo:
      out += l.lineNo;
      return;
    case kColItem:
      out += l.item;
      return;
    case kColItemName:
      out += l.itemName;
      return;
    case kColItemSpec:
      out += l.itemSpec;
      return;
    case kColUnit:
      out += l.unit;
      return;
    case kColFactory:
      out += l.factory;
      return;
    case kColWarehouse:
      out += l.warehouse;
      return;
    case kColSupplier:
      out += l.supplier;
      return;
    case kColSupplierName:
      out += l.supplierName;
      return;
    case kColPlanner:
      out += l.planner;
      if (!l.plannerName.empty()) out += " " + l.plannerName;
      return;
    case kColDelivery:
      out += DisplayDate(l.deliveryDate, d.dateType);
      return;
    case kColPurchase:
      out += DisplayDate(l.purchaseDate, d.dateType);
      return;
    case kColQuantity:
      // Quantities keep up to three places and unit prices up to four, both trimmed; amounts
      // always show two, so 1234.5 is written as "1234.50".
      AppendNumber(out, l.quantity, 3, false);
      return;
    case kColUnitPrice:
      AppendNumber(out, l.unitPrice, 4, false);
      return;
    case kColAmount:
      AppendNumber(out, l.amount, 2, true);
      return;
    case kColLocked:
      out += l.locked ? t.yes : t.no;
      return;
    case kColCustomer:
      out += l.customerSupplied ? t.yes : t.no;
      return;
    case kColRemark:
      out += l.remark;
      return;
    case kColumnCount:
      return;
  }
}

}  // namespace

std::string DisplayDate(const std::string& text, int dateType) {
  // When the formatted text comes back empty, the raw text is shown in its place.
  if (text.empty()) return {};
  std::string shown = util::FormatDateText(dateType, "/", util::TextToDate(text));
  return shown.empty() ? text : shown;
}

Conditions ConditionsInWords(const ReportConditions& c, const std::string& culture) {
  const ReportTexts& t = TextsFor(culture);
  Conditions out;
  auto range = [](const std::string& a, const std::string& b) {
    return a + " ~ " + b;  // an open end stays empty
  };
  // A range adds an entry only when at least one end is set, and an open end shows as empty beside
  // " ~ ". A list always adds its codes joined by ", ". Any other mode adds nothing.
  auto codes = [&](Column col, const CodeSelection& s, auto shown) {
    if (s.mode == CodeSelection::Mode::Range && (!s.begin.empty() || !s.final.empty()))
      out.emplace_back(t.columns[col], range(shown(s.begin), shown(s.final)));
    if (s.mode == CodeSelection::Mode::List) {
      std::string list;
      for (const std::string& code : s.codes) list += (list.empty() ? "" : ", ") + shown(code);
      out.emplace_back(t.columns[col], list);
    }
  };
  auto same = [](const std::string& s) { return s; };
  // A code with a non-empty suffix is shown as "batch-suffix", the same form the cells and section
  // captions use; any other code shows the batch alone.
  auto batch = [](const std::string& code) {
    if (code.empty()) return code;
    const BatchCode b = SplitBatchCode(code);
    return b.hasSuffix && !b.suffix.empty() ? b.batch + "-" + b.suffix : b.batch;
  };
  auto dates = [&](Column col, const DateRange& r) {
    if (!r.begin.empty() || !r.final.empty())
      out.emplace_back(t.columns[col],
                       range(DisplayDate(r.begin, c.dateType), DisplayDate(r.final, c.dateType)));
  };
  // The entries come in this fixed order. The lock state is always listed, and the
  // customer-supplied flag only when it narrows the selection.
  codes(kColBatch, c.batches, batch);
  if (!c.factory.empty()) out.emplace_back(t.columns[kColFactory], c.factory);
  codes(kColWarehouse, c.warehouses, same);
  codes(kColItem, c.items, same);
  codes(kColSupplier, c.suppliers, same);
  dates(kColDelivery, c.delivery);
  dates(kColPurchase, c.purchase);
  codes(kColPlanner, c.planners, same);
  out.emplace_back(t.columns[kColLocked], c.lock == LockState::Locked      ? t.lockedOnly
                                          : c.lock == LockState::NotLocked ? t.notLocked
                                                                           : t.anyLock);
  if (c.customerOnly) out.emplace_back(t.columns[kColCustomer], t.yes);
  return out;
}

reportout::ReportHead HeadOf(const ReportDocument& d, const std::string& culture,
                             Conditions conditions) {
  const ReportTexts& t = TextsFor(culture);
  reportout::ReportHead h;
  h.lang = culture == "en" ? "en" : culture == "zh-CHT" ? "zh-Hant" : "zh-Hans";
  h.title = t.title;
  h.meta = {
      std::string(t.company) + ": " + d.company,
      std::string(t.sortOrder) + ": " + (d.sort == SortOrder::ByItem ? t.byItem : t.byPurchaseDate),
      std::string(t.printDate) + ": " + DisplayDate(d.printDate, d.dateType)};
  h.conditionsLabel = t.conditions;
  h.conditions = std::move(conditions);
  using Kind = reportout::Column::Kind;
  for (Column c : Layout(d)) {
    reportout::Column col;
    col.title = t.columns[c];
    // Quantity, unit price and amount are numbers and the two dates are dates; everything else is
    // text, and only the amount gets a thousands format.
    col.kind = Numeric(c)                                 ? Kind::Number
               : (c == kColDelivery || c == kColPurchase) ? Kind::Date
                                                          : Kind::Text;
    // Widths for the page, in narrow characters: what the demo's and usual codes need.
    static const double kWidths[kColumnCount] = {16, 5,  11, 12, 9, 4,  4, 6, 6, 10,
                                                 10, 10, 10, 8,  8, 11, 5, 5, 10};
    col.width = kWidths[c];
    if (c == kColAmount) col.numberFormat = "#,##0.00";
    h.columns.push_back(std::move(col));
  }
  auto block = [&](const NoteBlock& b, const char* label) {
    // An empty block is left out, and blank lines inside a kept block are dropped.
    if (b.Empty()) return;
    reportout::Block out{label, {}, b.everyPage};
    for (const std::string& line : b.lines)
      if (!line.empty()) out.lines.push_back(line);
    h.blocks.push_back(std::move(out));
  };
  block(d.note, t.footer);
  block(d.signIn, t.signIn);
  h.breakSections = d.pageBreak;
  h.pageBefore = t.page;
  h.pageBetween = t.pageOf;
  h.pageAfter = t.pageEnd;
  h.emptyText = t.noLines;
  // The spreadsheet shows dates in the package's type; the two years of the Republic of China
  // types use the Taiwan calendar.
  static const char* const kDateFormats[] = {"yyyy/mm/dd", "yyyy/mm/dd",       "mm/dd/yyyy",
                                             "dd/mm/yyyy", "[$-30404]e/mm/dd", "[$-30404]e/mm/dd"};
  // Slot 0 of the table is never chosen; a date type outside 1 to 5 falls back to type 1's format.
  h.dateFormat = kDateFormats[d.dateType >= 1 && d.dateType <= 5 ? d.dateType : 1];
  h.sheetName = t.title;
  h.conditionsSheetName = t.conditions;
  return h;
}

LineFeed::LineFeed(const ReportDocument& doc, const std::string& culture,
                   std::vector<reportout::TableWriter*> writers)
    : doc_(doc), texts_(TextsFor(culture)), writers_(std::move(writers)) {
  for (Column c : Layout(doc)) {
    // amountColumn_ is the amount's place among the shown columns, not its Column value, and it
    // stays -1 when amounts are hidden.
    if (c == kColAmount) amountColumn_ = static_cast<int>(columns_.size());
    columns_.push_back(c);
  }
  // Sized once and refilled for every line.
  cells_.resize(columns_.size());
}

void LineFeed::Add(const PlanLine& l) {
  const bool first = lines_ == 0;
  // The first line always opens a section, with an empty caption when batches do not start pages,
  // so each writer gets at least one. With page breaks, a change of batch or suffix first closes
  // the previous section with its subtotal. Lines must therefore come grouped by batch and suffix,
  // or a batch is split over several sections.
  if (first || (doc_.pageBreak && (l.batch != batch_ || l.suffix != suffix_))) {
    if (!first) Total(texts_.batchTotal, sectionLines_, sectionAmount_);
    batch_ = l.batch;
    suffix_ = l.suffix;
    std::string caption;
    if (doc_.pageBreak) {
      caption = std::string(texts_.columns[kColBatch]) + ": ";
      AppendCell(caption, l, kColBatch, doc_, texts_);
    }
    for (auto* w : writers_) w->Section(caption);
    ++sections_;
    sectionLines_ = 0;
    sectionAmount_ = 0;
  }
  for (size_t i = 0; i < columns_.size(); ++i) {
    const auto c = static_cast<Column>(columns_[i]);
    reportout::Cell& cell = cells_[i];
    cell.text.clear();
    AppendCell(cell.text, l, c, doc_, texts_);
    // Every cell gets a number, dates included: the quantity or unit price for those columns, and
    // the amount for every other column.
    cell.number = c == kColQuantity ? l.quantity : c == kColUnitPrice ? l.unitPrice : l.amount;
    cell.year = 0;
    if (c == kColDelivery || c == kColPurchase) {
      const std::string& date = c == kColDelivery ? l.deliveryDate : l.purchaseDate;
      // year 0 marks a cell without a date; otherwise year, month and day are cut from the
      // "YYYYMMDD" text at characters 0, 4 and 6.
      if (util::TextToDate(date) != 0) {
        cell.year = std::stoi(date.substr(0, 4));
        cell.month = std::stoi(date.substr(4, 2));
        cell.day = std::stoi(date.substr(6, 2));
      }
    }
  }
  for (auto* w : writers_) w->Line(cells_);
  ++lines_;
  ++sectionLines_;
  amount_ += l.amount;
  sectionAmount_ += l.amount;
}

void LineFeed::Total(const char* label, size_t count, double amount) {
  reportout::TotalRow row;
  // The label ends with the line count, so twelve lines give the label, ": " and "12"; the amount
  // cell is added only under the amount column, when that column is shown.
  row.label = std::string(label) + ": " + std::to_string(count);
  if (amountColumn_ >= 0) {
    reportout::Cell cell;
    AppendNumber(cell.text, amount, 2, true);
    cell.number = amount;
    row.values.emplace_back(static_cast<size_t>(amountColumn_), std::move(cell));
  }
  for (auto* w : writers_) w->Total(row);
}

void LineFeed::Finish() {
  // With no lines each writer still gets one empty section before it finishes. Otherwise the last
  // section's total is written, labelled as a batch subtotal when batches start pages. A grand
  // total follows only with more than one section: three batches give three subtotals and one
  // total, while a single batch gives only its subtotal.
  if (lines_ == 0) {
    for (auto* w : writers_) w->Section({});
  } else {
    Total(doc_.pageBreak ? texts_.batchTotal : texts_.total, sectionLines_, sectionAmount_);
    if (doc_.pageBreak && sections_ > 1) Total(texts_.total, lines_, amount_);
  }
  for (auto* w : writers_) w->Finish();
}

void RenderHtml(const ReportDocument& doc, const std::string& culture, HtmlKind kind,
                std::string& out) {
  // The page has no conditions, because HeadOf is called without them.
  reportout::HtmlWriter html([&out](std::string_view s) { out += s; }, HeadOf(doc, culture), kind);
  LineFeed feed(doc, culture, {&html});
  for (const PlanLine& l : doc.lines) feed.Add(l);
  feed.Finish();
}

}  // namespace pxq::pxqr07s
