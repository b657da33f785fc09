#include "PXQR07S/report_render.h"

#include <charconv>
#include <vector>

#include "PXQR07S/report_texts.h"
#include "lib/util/dates.h"
#include "lib/util/strings.h"

namespace pxq::pxqr07s {
namespace {

// The columns of the document's layout: "A" in item order; "B" leads with the purchase date.
std::vector<Column> Layout(const ReportDocument& d) {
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

const char* kPrintStyle = R"css(
@page { size: A4 landscape; margin: 12mm 8mm 14mm 8mm;
  @bottom-center { content: PAGE_TEXT; font-size: 8pt; } }
body { font-family: "Noto Sans CJK SC", "Noto Sans CJK TC", sans-serif; font-size: 8pt; margin: 0; }
table { border-collapse: collapse; width: 100%; }
thead { display: table-header-group; }
tfoot { display: table-footer-group; }
tr { break-inside: avoid; }
th, td { border: 0.5pt solid #555; padding: 1pt 3pt; vertical-align: top; }
th { background: #e8e8e8; font-weight: bold; }
th.head { background: none; border: none; text-align: left; padding: 0 0 4pt 0; }
.title { font-size: 14pt; font-weight: bold; text-align: center; }
.meta { display: flex; justify-content: space-between; font-weight: normal; }
td.n { text-align: right; white-space: nowrap; }
td.d { white-space: nowrap; }
tr.total td { font-weight: bold; background: #f4f4f4; }
td.blocks { border: none; padding-top: 6pt; }
.blocks div.block { display: inline-block; vertical-align: top; width: 48%; }
.blocks .label { font-weight: bold; }
section.batch.break { break-before: page; }
p.empty { text-align: center; margin: 20pt; }
@media screen { body { margin: 8px; } }
)css";

const char* kWebStyle = R"css(
body { font-family: "Noto Sans CJK SC", "Noto Sans CJK TC", sans-serif; font-size: 10pt; margin: 12px; }
table { border-collapse: collapse; width: 100%; margin-bottom: 18px; }
th, td { border: 1px solid #bbb; padding: 2px 5px; vertical-align: top; }
thead tr.cols th { position: sticky; top: 0; background: #dde6f0; }
th.head { background: none; border: none; text-align: left; padding: 0 0 6px 0; }
.title { font-size: 18px; font-weight: bold; text-align: center; }
.meta { display: flex; justify-content: space-between; font-weight: normal; }
td.n { text-align: right; white-space: nowrap; }
td.d { white-space: nowrap; }
tbody tr:nth-child(even) td { background: #f7f9fb; }
tr.total td { font-weight: bold; background: #eef2f6; }
td.blocks { border: none; padding-top: 8px; }
.blocks div.block { display: inline-block; vertical-align: top; width: 48%; }
.blocks .label { font-weight: bold; }
p.empty { text-align: center; margin: 24px; }
)css";

class HtmlWriter {
 public:
  HtmlWriter(const ReportDocument& d, const std::string& culture, HtmlKind kind, std::string& out)
      : d_(d), t_(TextsFor(culture)), culture_(culture), kind_(kind), out_(out), cols_(Layout(d)) {}

  void Write() {
    std::string lang = culture_ == "en" ? "en" : culture_ == "zh-CHT" ? "zh-Hant" : "zh-Hans";
    out_ += "<!DOCTYPE html>\n<html lang=\"" + lang + "\"><head><meta charset=\"utf-8\">";
    out_ += "<title>PXQR07 ";
    util::AppendMarkupEscaped(out_, t_.title);
    out_ += "</title><style>";
    if (kind_ == HtmlKind::Print) {
      std::string style = kPrintStyle;
      std::string page = std::string("\"") + t_.page + "\" counter(page) \"" + t_.pageOf +
                         "\" counter(pages) \"" + t_.pageEnd + "\"";
      style.replace(style.find("PAGE_TEXT"), 9, page);
      out_ += style;
    } else {
      out_ += kWebStyle;
    }
    out_ += "</style></head><body>\n";
    if (d_.lines.empty()) {
      Section(0, 0, false);
    } else {
      size_t begin = 0;
      for (size_t i = 1; i <= d_.lines.size(); ++i) {
        bool newBatch = i == d_.lines.size() ||
                        (d_.pageBreak && (d_.lines[i].batch != d_.lines[begin].batch ||
                                          d_.lines[i].suffix != d_.lines[begin].suffix));
        if (!newBatch) continue;
        Section(begin, i, begin > 0);
        begin = i;
      }
    }
    // Blocks not printed on every page close the report once.
    std::string blocks = Blocks(false);
    if (!blocks.empty())
      out_ += "<table><tbody><tr><td class=\"blocks\">" + blocks + "</td></tr></tbody></table>\n";
    out_ += "</body></html>\n";
  }

 private:
  void Section(size_t begin, size_t end, bool breakBefore) {
    out_ += breakBefore ? "<section class=\"batch break\">" : "<section class=\"batch\">";
    out_ += "<table><thead><tr><th class=\"head\" colspan=\"" + std::to_string(cols_.size()) +
            "\"><div class=\"title\">";
    util::AppendMarkupEscaped(out_, t_.title);
    out_ += "</div><div class=\"meta\"><span>";
    util::AppendMarkupEscaped(out_, std::string(t_.company) + ": " + d_.company);
    if (d_.pageBreak && end > begin) {
      out_ += "&#160;&#160;";
      util::AppendMarkupEscaped(out_, std::string(t_.columns[kColBatch]) + ": ");
      std::string batch;
      AppendCell(batch, d_.lines[begin], kColBatch, d_, t_);
      util::AppendMarkupEscaped(out_, batch);
    }
    out_ += "</span><span>";
    util::AppendMarkupEscaped(out_,
                              std::string(t_.sortOrder) + ": " +
                                  (d_.sort == SortOrder::ByItem ? t_.byItem : t_.byPurchaseDate));
    out_ += "</span><span>";
    util::AppendMarkupEscaped(
        out_, std::string(t_.printDate) + ": " + DisplayDate(d_.printDate, d_.dateType));
    out_ += "</span></div></th></tr>\n<tr class=\"cols\">";
    for (Column c : cols_) {
      out_ += "<th>";
      util::AppendMarkupEscaped(out_, t_.columns[c]);
      out_ += "</th>";
    }
    out_ += "</tr></thead>\n";
    std::string every = Blocks(true);
    if (!every.empty())
      out_ += "<tfoot><tr><td class=\"blocks\" colspan=\"" + std::to_string(cols_.size()) + "\">" +
              every + "</td></tr></tfoot>\n";
    out_ += "<tbody>\n";
    double amount = 0;
    std::string cell;
    for (size_t i = begin; i < end; ++i) {
      const PlanLine& l = d_.lines[i];
      amount += l.amount;
      out_ += "<tr>";
      for (Column c : cols_) {
        out_ += Numeric(c)                                 ? "<td class=\"n\">"
                : (c == kColDelivery || c == kColPurchase) ? "<td class=\"d\">"
                                                           : "<td>";
        cell.clear();
        AppendCell(cell, l, c, d_, t_);
        util::AppendMarkupEscaped(out_, cell);
        out_ += "</td>";
      }
      out_ += "</tr>\n";
    }
    if (end > begin) TotalRow(d_.pageBreak ? t_.batchTotal : t_.total, end - begin, amount);
    if (d_.pageBreak && end == d_.lines.size() && begin > 0) {
      double all = 0;
      for (const PlanLine& l : d_.lines) all += l.amount;
      TotalRow(t_.total, d_.lines.size(), all);
    }
    out_ += "</tbody></table>";
    if (end == begin) out_ += "<p class=\"empty\">" + util::MarkupEscaped(t_.noLines) + "</p>";
    out_ += "</section>\n";
  }

  void TotalRow(const char* label, size_t count, double amount) {
    out_ += "<tr class=\"total\"><td colspan=\"" +
            std::to_string(cols_.size() - (d_.amounts ? 1 : 0)) + "\">";
    util::AppendMarkupEscaped(out_, std::string(label) + ": " + std::to_string(count));
    out_ += "</td>";
    if (d_.amounts) {
      out_ += "<td class=\"n\">";
      AppendNumber(out_, amount, 2, true);
      out_ += "</td>";
    }
    out_ += "</tr>\n";
  }

  // The footer and sign-off blocks printed on every page (everyPage) or once at the end.
  std::string Blocks(bool everyPage) const {
    std::string s;
    auto block = [&](const NoteBlock& b, const char* label) {
      if (b.everyPage != everyPage || b.Empty()) return;
      s += "<div class=\"block\"><span class=\"label\">" + util::MarkupEscaped(label) + "</span>";
      for (const std::string& line : b.lines)
        if (!line.empty()) s += "<div>" + util::MarkupEscaped(line) + "</div>";
      s += "</div>";
    };
    block(d_.note, t_.footer);
    block(d_.signIn, t_.signIn);
    return s;
  }

  const ReportDocument& d_;
  const ReportTexts& t_;
  std::string culture_;
  HtmlKind kind_;
  std::string& out_;
  std::vector<Column> cols_;
};

// A CSV field: quoted when it holds a separator, quote or line break; a text that a spreadsheet
// would read as a formula gets a leading apostrophe.
void AppendCsvText(std::string& out, std::string_view text) {
  bool formula = !text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' ||
                                   text[0] == '@' || text[0] == '\t' || text[0] == '\r');
  bool quote = formula || text.find_first_of(",\"\r\n") != std::string_view::npos;
  if (!quote) {
    out += text;
    return;
  }
  out += '"';
  if (formula) out += '\'';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

std::string DisplayDate(const std::string& text, int dateType) {
  if (text.empty()) return {};
  std::string shown = util::FormatDateText(dateType, "/", util::TextToDate(text));
  return shown.empty() ? text : shown;
}

void RenderHtml(const ReportDocument& doc, const std::string& culture, HtmlKind kind,
                std::string& out) {
  out.reserve(out.size() + 512 * doc.lines.size() + 8192);
  HtmlWriter(doc, culture, kind, out).Write();
}

void RenderCsv(const ReportDocument& doc, const std::string& culture, std::string& out) {
  const ReportTexts& t = TextsFor(culture);
  std::vector<Column> cols = Layout(doc);
  out.reserve(out.size() + 160 * doc.lines.size() + 1024);
  out += "\xEF\xBB\xBF";
  for (size_t i = 0; i < cols.size(); ++i) {
    if (i) out += ',';
    AppendCsvText(out, t.columns[cols[i]]);
  }
  out += "\r\n";
  std::string cell;
  for (const PlanLine& l : doc.lines) {
    for (size_t i = 0; i < cols.size(); ++i) {
      if (i) out += ',';
      if (Numeric(cols[i])) {
        AppendCell(out, l, cols[i], doc, t);
      } else {
        cell.clear();
        AppendCell(cell, l, cols[i], doc, t);
        AppendCsvText(out, cell);
      }
    }
    out += "\r\n";
  }
}

}  // namespace pxq::pxqr07s
