/*
 * Turns the report's sections, lines and totals into one HTML document, held in a string buffer
 * that goes to the output each time it reaches 64 KiB and at Finish. The constructor writes the
 * document head and the stylesheet for the chosen kind. Each Section closes the previous table and
 * opens a new one with its repeated head and its every-page foot. Line and Total add rows to the
 * open table, and Finish closes the last section, appends the blocks printed once and flushes.
 */
#include "lib/reportout/html_writer.h"

#include "lib/util/strings.h"

namespace pxq::reportout {
namespace {

// What printing needs, shared by both kinds: the table head and foot repeated on each page, no
// line split across pages, a page break before a section that starts a page.
const char* kPrintRules = R"css(
thead { display: table-header-group; }
tfoot { display: table-footer-group; }
tr { break-inside: avoid; }
section.batch.break { break-before: page; }
)css";

// PAGE_TEXT is a placeholder that the constructor replaces with the page-number content built from
// the head's page texts.
const char* kPrintStyle = R"css(
@page { size: A4 landscape; margin: 12mm 8mm 14mm 8mm;
  @bottom-center { content: PAGE_TEXT; font-size: 8pt; } }
body { font-family: "Noto Sans CJK SC", "Noto Sans CJK TC", sans-serif; font-size: 8pt; margin: 0; }
table { border-collapse: collapse; width: 100%; }
th, td { border: 0.5pt solid #555; padding: 1pt 3pt; vertical-align: top; }
th { background: #e8e8e8; font-weight: bold; }
th.head { background: none; border: none; text-align: left; padding: 0 0 4pt 0; }
.title { font-size: 14pt; font-weight: bold; text-align: center; }
.meta { display: flex; justify-content: space-between; font-weight: normal; }
.conditions { font-weight: normal; }
td.n { text-align: right; white-space: nowrap; }
td.d { white-space: nowrap; }
tr.total td { font-weight: bold; background: #f4f4f4; }
td.blocks { border: none; padding-top: 6pt; }
.blocks div.block { display: inline-block; vertical-align: top; width: 48%; }
.blocks .label { font-weight: bold; }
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
.conditions { font-weight: normal; }
td.n { text-align: right; white-space: nowrap; }
td.d { white-space: nowrap; }
tbody tr:nth-child(even) td { background: #f7f9fb; }
tr.total td { font-weight: bold; background: #eef2f6; }
td.blocks { border: none; padding-top: 8px; }
.blocks div.block { display: inline-block; vertical-align: top; width: 48%; }
.blocks .label { font-weight: bold; }
p.empty { text-align: center; margin: 24px; }
@media print {
  @page { size: A4 landscape; margin: 12mm 8mm; }
  body { margin: 0; font-size: 8pt; }
  thead tr.cols th { position: static; }
  tbody tr:nth-child(even) td { background: none; }
}
)css";

// A CSS string literal.
std::string CssString(const std::string& text) {
  // Quotes and backslashes get a backslash and line breaks are dropped, so a page text cannot end
  // the CSS string early; for example, Page "1" becomes "Page \"1\"".
  std::string s = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') s += '\\';
    if (c == '\n' || c == '\r') continue;
    s += c;
  }
  return s + "\"";
}

}  // namespace

HtmlWriter::HtmlWriter(Output out, ReportHead head, HtmlKind kind)
    : out_(std::move(out)), head_(std::move(head)), kind_(kind) {
  buffer_ += "<!DOCTYPE html>\n<html lang=\"";
  util::AppendMarkupEscaped(buffer_, head_.lang);
  buffer_ += "\"><head><meta charset=\"utf-8\"><title>";
  util::AppendMarkupEscaped(buffer_, head_.title);
  buffer_ += "</title><style>";
  buffer_ += kPrintRules;
  if (kind_ == HtmlKind::Print) {
    std::string style = kPrintStyle;
    // With pageBefore "Page ", pageBetween " of " and an empty pageAfter, this gives "Page "
    // counter(page) " of " counter(pages) "", which the bottom margin shows as Page 3 of 12.
    const std::string page = CssString(head_.pageBefore) + " counter(page) " +
                             CssString(head_.pageBetween) + " counter(pages) " +
                             CssString(head_.pageAfter);
    // The 9 is the length of "PAGE_TEXT", which occurs once in kPrintStyle.
    style.replace(style.find("PAGE_TEXT"), 9, page);
    buffer_ += style;
  } else {
    buffer_ += kWebStyle;
  }
  buffer_ += "</style></head><body>\n";
}

void HtmlWriter::Section(const std::string& caption) {
  CloseSection();
  const std::string span = std::to_string(head_.columns.size());
  // The first section never gets the break class, so the report does not open with a blank page;
  // later sections break only when breakSections is set.
  buffer_ += sections_ > 0 && head_.breakSections ? "<section class=\"batch break\">"
                                                  : "<section class=\"batch\">";
  ++sections_;
  open_ = true;
  // The count is reset here so that CloseSection can put the empty text under a section that
  // received no lines.
  lines_ = 0;
  buffer_ += "<table><thead><tr><th class=\"head\" colspan=\"" + span + "\"><div class=\"title\">";
  util::AppendMarkupEscaped(buffer_, head_.title);
  buffer_ += "</div><div class=\"meta\">";
  for (size_t i = 0; i < head_.meta.size(); ++i) {
    buffer_ += "<span>";
    util::AppendMarkupEscaped(buffer_, head_.meta[i]);
    // The section caption follows the first meta item only, after two non-breaking spaces.
    if (i == 0 && !caption.empty()) {
      buffer_ += "&#160;&#160;";
      util::AppendMarkupEscaped(buffer_, caption);
    }
    buffer_ += "</span>";
  }
  buffer_ += "</div>";
  if (!head_.conditions.empty()) {
    buffer_ += "<div class=\"conditions\">";
    util::AppendMarkupEscaped(buffer_, head_.conditionsLabel);
    buffer_ += ": ";
    for (size_t i = 0; i < head_.conditions.size(); ++i) {
      if (i) buffer_ += "; ";
      util::AppendMarkupEscaped(buffer_,
                                head_.conditions[i].first + " " + head_.conditions[i].second);
    }
    buffer_ += "</div>";
  }
  buffer_ += "</th></tr>\n<tr class=\"cols\">";
  for (const Column& c : head_.columns) {
    buffer_ += "<th>";
    util::AppendMarkupEscaped(buffer_, c.title);
    buffer_ += "</th>";
  }
  buffer_ += "</tr></thead>\n";
  // The tfoot is written before the tbody, and the table-footer-group rule in kPrintRules repeats
  // it at the bottom of each printed page.
  const std::string every = Blocks(true);
  if (!every.empty())
    buffer_ += "<tfoot><tr><td class=\"blocks\" colspan=\"" + span + "\">" + every +
               "</td></tr></tfoot>\n";
  buffer_ += "<tbody>\n";
}

void HtmlWriter::Line(const std::vector<Cell>& cells) {
  buffer_ += "<tr>";
  // Cells beyond the header's columns are dropped, and a short line simply ends its row early.
  for (size_t i = 0; i < cells.size() && i < head_.columns.size(); ++i) {
    const Column::Kind k = head_.columns[i].kind;
    buffer_ += k == Column::Kind::Number ? "<td class=\"n\">"
               : k == Column::Kind::Date ? "<td class=\"d\">"
                                         : "<td>";
    util::AppendMarkupEscaped(buffer_, cells[i].text);
    buffer_ += "</td>";
  }
  buffer_ += "</tr>\n";
  ++lines_;
  // A flush can happen in the middle of a section, so the output receives partial markup; only the
  // whole stream forms the page.
  if (buffer_.size() >= (1 << 16)) Flush();
}

void HtmlWriter::Total(const TotalRow& row) {
  // For example, with 5 columns and values at columns 2 and 4, the label spans columns 0 and 1,
  // columns 2 and 4 hold values, and an empty cell fills column 3. With no values, the label spans
  // every column.
  const size_t first = row.values.empty() ? head_.columns.size() : row.values.front().first;
  // When the first value is at column 0, the label still takes one cell, and the loop below then
  // skips the value at column 0.
  buffer_ += "<tr class=\"total\"><td colspan=\"" + std::to_string(first == 0 ? 1 : first) + "\">";
  util::AppendMarkupEscaped(buffer_, row.label);
  buffer_ += "</td>";
  size_t at = first == 0 ? 1 : first;
  for (const auto& [column, cell] : row.values) {
    // Values out of column order, or at a column already passed, are skipped.
    if (column < at) continue;
    if (column > at) buffer_ += "<td colspan=\"" + std::to_string(column - at) + "\"></td>";
    buffer_ += "<td class=\"n\">";
    util::AppendMarkupEscaped(buffer_, cell.text);
    buffer_ += "</td>";
    at = column + 1;
  }
  if (at < head_.columns.size())
    buffer_ += "<td colspan=\"" + std::to_string(head_.columns.size() - at) + "\"></td>";
  buffer_ += "</tr>\n";
}

void HtmlWriter::CloseSection() {
  if (!open_) return;
  buffer_ += "</tbody></table>";
  // The empty text goes after the closed table, so the column titles still show above it.
  if (lines_ == 0) {
    buffer_ += "<p class=\"empty\">";
    util::AppendMarkupEscaped(buffer_, head_.emptyText);
    buffer_ += "</p>";
  }
  buffer_ += "</section>\n";
  open_ = false;
}

void HtmlWriter::Finish() {
  // A report with no sections gets one unnamed section here, so that its head and the empty text
  // are still written.
  if (sections_ == 0) Section({});
  CloseSection();
  // Blocks not printed on every page close the report once.
  const std::string blocks = Blocks(false);
  if (!blocks.empty())
    buffer_ += "<table><tbody><tr><td class=\"blocks\">" + blocks + "</td></tr></tbody></table>\n";
  buffer_ += "</body></html>\n";
  Flush();
}

std::string HtmlWriter::Blocks(bool everyPage) const {
  std::string s;
  for (const Block& b : head_.blocks) {
    // Blocks with no lines are left out.
    if (b.everyPage != everyPage || b.lines.empty()) continue;
    s += "<div class=\"block\"><span class=\"label\">" + util::MarkupEscaped(b.label) + "</span>";
    for (const std::string& line : b.lines) s += "<div>" + util::MarkupEscaped(line) + "</div>";
    s += "</div>";
  }
  return s;
}

void HtmlWriter::Flush() {
  out_(buffer_);
  buffer_.clear();
}

}  // namespace pxq::reportout
