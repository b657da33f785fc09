/*
 * Builds the report workbook with libxlsxwriter in constant-memory mode, so cells go in strictly
 * by row. The constructor writes header row 0 and sets up the formats and page layout. Section
 * records page-break rows, and Line and Total each write the row at Book::row and then advance it.
 * Finish applies the column widths and breaks, adds the conditions sheet and closes the file. Book
 * holds all shared state, including widths that grow with each Line and are applied only at the
 * end; Finish must come last.
 */
#include "lib/reportout/xlsx_writer.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <stdexcept>

namespace pxq::reportout {
namespace {

// A sheet name Excel accepts: at most 31 characters, none of []:*?/\.
std::string SheetName(const std::string& name, const char* fallback) {
  // Drops each forbidden character and keeps the rest byte by byte, so "Q1: Sales/East" becomes
  // "Q1 SalesEast".
  std::string s;
  for (char c : name)
    if (std::string_view("[]:*?/\\").find(c) == std::string_view::npos) s += c;
  // The limit is counted in bytes: up to 93 bytes are kept, while a longer or emptied name gives
  // the fallback.
  if (s.empty() || s.size() > 31 * 3) return fallback;  // 31 characters at most 3 bytes each
  return s;
}

// Turns a libxlsxwriter error code into an exception that carries `what` and the library's own
// text.
void Check(lxw_error e, const char* what) {
  if (e != LXW_NO_ERROR) throw std::runtime_error(std::string(what) + ": " + lxw_strerror(e));
}

}  // namespace

// All writer state, kept behind the pointer; `row` is the next row to write, starting at 1 just
// below the header.
struct XlsxWriter::Book {
  ReportHead head;
  lxw_workbook* workbook = nullptr;
  lxw_worksheet* sheet = nullptr;
  lxw_format *bold = nullptr, *date = nullptr, *boldNumber = nullptr;
  // Null for a column without its own number format, so its numbers are written with no format.
  std::vector<lxw_format*> numbers;  // per column
  // One width per column in character units, seeded from the title and raised by each Line.
  std::vector<double> widths;
  // Rows that start a new printed page, collected until Finish hands them to the sheet.
  std::vector<lxw_row_t> breaks;
  lxw_row_t row = 1;
  // Counts Section calls so far, so that the first section gets no break.
  int sections = 0;
  bool closed = false;
};

XlsxWriter::XlsxWriter(const std::filesystem::path& path, ReportHead head)
    : book_(std::make_unique<Book>()) {
  Book& b = *book_;
  b.head = std::move(head);
  lxw_workbook_options options{};
  // In this mode rows are written out as they come and an earlier row cannot be revisited, so
  // every writer method only moves `row` forward.
  options.constant_memory = LXW_TRUE;
  const std::string tmp = path.parent_path().string();
  // Temporary files go in the target's own folder; the pointer refers into `tmp`, which lives
  // until the constructor returns.
  options.tmpdir = const_cast<char*>(tmp.c_str());
  b.workbook = workbook_new_opt(path.c_str(), &options);
  if (!b.workbook) throw std::runtime_error("cannot create the workbook");
  // The report sheet first, the conditions after it.
  b.sheet = workbook_add_worksheet(b.workbook, SheetName(b.head.sheetName, "Report").c_str());
  if (!b.sheet) throw std::runtime_error("cannot add the report sheet");
  b.bold = workbook_add_format(b.workbook);
  format_set_bold(b.bold);
  b.date = workbook_add_format(b.workbook);
  format_set_num_format(b.date, b.head.dateFormat.c_str());
  b.boldNumber = workbook_add_format(b.workbook);
  format_set_bold(b.boldNumber);
  format_set_num_format(b.boldNumber, "#,##0.00");
  const auto cols = static_cast<lxw_col_t>(b.head.columns.size());
  for (lxw_col_t c = 0; c < cols; ++c) {
    const Column& col = b.head.columns[c];
    lxw_format* f = nullptr;
    if (!col.numberFormat.empty()) {
      f = workbook_add_format(b.workbook);
      format_set_num_format(f, col.numberFormat.c_str());
    }
    b.numbers.push_back(f);
    // Each column starts as wide as its title's display width, and date columns start at no less
    // than 10.
    b.widths.push_back(static_cast<double>(DisplayWidth(col.title)));
    if (col.kind == Column::Kind::Date) b.widths.back() = std::max(b.widths.back(), 10.0);
    worksheet_write_string(b.sheet, 0, c, col.title.c_str(), b.bold);
  }
  // Row 0 stays in view while scrolling. The auto-filter spans all titled columns, and with no
  // columns none is set, since cols - 1 would wrap.
  worksheet_freeze_panes(b.sheet, 1, 0);
  if (cols > 0) worksheet_autofilter(b.sheet, 0, 0, 0, cols - 1);
  worksheet_set_landscape(b.sheet);
  worksheet_set_paper(b.sheet, 9);  // A4
  // Row 0 repeats at the top of each printed page.
  worksheet_repeat_rows(b.sheet, 0, 0);
}

XlsxWriter::~XlsxWriter() {
  // Without Finish the workbook is dropped; its half-written file is the caller's temporary.
  if (book_ && !book_->closed && book_->workbook) workbook_close(book_->workbook);
}

// The caption is not written to the sheet. The break goes at `row`, the first row this section
// will write: sections opened at rows 1, 40 and 75 give breaks {40, 75} when breakSections is set.
// Once 1023 breaks exist, further sections are still counted but add none.
void XlsxWriter::Section(const std::string&) {
  Book& b = *book_;
  // Excel keeps at most 1023 manual page breaks.
  if (b.sections++ > 0 && b.head.breakSections && b.breaks.size() < 1023) b.breaks.push_back(b.row);
}

void XlsxWriter::Line(const std::vector<Cell>& cells) {
  Book& b = *book_;
  // Checked before any cell is written, so a full sheet raises instead of writing a row the format
  // cannot hold.
  if (b.row >= LXW_ROW_MAX)
    throw std::runtime_error("the report has more lines than a sheet holds");
  // Cells beyond the columns, and columns beyond the cells, are skipped; the column's kind, not
  // the cell, decides how each value is written.
  for (size_t i = 0; i < cells.size() && i < b.head.columns.size(); ++i) {
    const auto c = static_cast<lxw_col_t>(i);
    const Cell& cell = cells[i];
    switch (b.head.columns[i].kind) {
      case Column::Kind::Number:
        // A number is always written, zero included, with the column's own format or none.
        worksheet_write_number(b.sheet, b.row, c, cell.number, b.numbers[i]);
        break;
      case Column::Kind::Date:
        // A year above 0 marks a real date, written as a datetime at midnight; otherwise any text
        // goes in as a plain string, and empty text leaves the cell blank.
        if (cell.year > 0) {
          lxw_datetime dt{cell.year, cell.month, cell.day, 0, 0, 0};
          worksheet_write_datetime(b.sheet, b.row, c, &dt, b.date);
        } else if (!cell.text.empty()) {
          worksheet_write_string(b.sheet, b.row, c, cell.text.c_str(), nullptr);
        }
        break;
      case Column::Kind::Text:
        if (!cell.text.empty())
          worksheet_write_string(b.sheet, b.row, c, cell.text.c_str(), nullptr);
        break;
    }
    // Text columns grow by the measured display width; number and date columns grow by the byte
    // length of cell.text, because the typed value itself is not measured.
    if (b.head.columns[i].kind == Column::Kind::Text)
      b.widths[i] = std::max(b.widths[i], static_cast<double>(DisplayWidth(cell.text)));
    else
      b.widths[i] = std::max(b.widths[i], static_cast<double>(cell.text.size()));
  }
  ++b.row;
}

// Puts the bold label in column 0 and each value under the column given by its index, as a bold
// number with two decimals; the column widths are left unchanged.
void XlsxWriter::Total(const TotalRow& row) {
  Book& b = *book_;
  if (b.row >= LXW_ROW_MAX)
    throw std::runtime_error("the report has more lines than a sheet holds");
  worksheet_write_string(b.sheet, b.row, 0, row.label.c_str(), b.bold);
  for (const auto& [column, cell] : row.values)
    worksheet_write_number(b.sheet, b.row, static_cast<lxw_col_t>(column), cell.number,
                           b.boldNumber);
  ++b.row;
}

void XlsxWriter::Finish() {
  Book& b = *book_;
  // Widths get 2 extra with a cap of 60: a widest cell of 12 gives 14, and one of 80 gives 60.
  for (size_t i = 0; i < b.widths.size(); ++i)
    worksheet_set_column(b.sheet, static_cast<lxw_col_t>(i), static_cast<lxw_col_t>(i),
                         std::min(b.widths[i] + 2, 60.0), nullptr);
  if (!b.breaks.empty()) {
    b.breaks.push_back(0);  // the list ends with 0
    worksheet_set_h_pagebreaks(b.sheet, b.breaks.data());
  }
  // The conditions sheet is added only now, after every report row, so it stays second in the
  // workbook.
  lxw_worksheet* info = workbook_add_worksheet(
      b.workbook, SheetName(b.head.conditionsSheetName, "Conditions").c_str());
  if (!info) throw std::runtime_error("cannot add the conditions sheet");
  lxw_row_t r = 0;
  worksheet_write_string(info, r++, 0, b.head.title.c_str(), b.bold);
  for (const std::string& m : b.head.meta) worksheet_write_string(info, r++, 0, m.c_str(), nullptr);
  // One blank row separates the title and meta lines from the conditions.
  ++r;
  // Minimum widths for the label and value columns; only the conditions widen them, while the
  // title, meta lines and blocks do not.
  double labels = 10, values = 20;
  if (!b.head.conditions.empty())
    worksheet_write_string(info, r++, 0, b.head.conditionsLabel.c_str(), b.bold);
  for (const auto& [label, value] : b.head.conditions) {
    worksheet_write_string(info, r, 0, label.c_str(), nullptr);
    worksheet_write_string(info, r++, 1, value.c_str(), nullptr);
    labels = std::max(labels, static_cast<double>(DisplayWidth(label)));
    values = std::max(values, static_cast<double>(DisplayWidth(value)));
  }
  for (const Block& block : b.head.blocks) {
    // An empty block is left out entirely, heading included; each other block follows a blank row.
    if (block.lines.empty()) continue;
    ++r;
    worksheet_write_string(info, r++, 0, block.label.c_str(), b.bold);
    for (const std::string& line : block.lines)
      worksheet_write_string(info, r++, 0, line.c_str(), nullptr);
  }
  // The widths get 2 extra, with caps of 40 and 100.
  worksheet_set_column(info, 0, 0, std::min(labels + 2, 40.0), nullptr);
  worksheet_set_column(info, 1, 1, std::min(values + 2, 100.0), nullptr);
  // Marked closed before closing, so a failed close that throws does not lead the destructor to
  // close the same workbook again.
  b.closed = true;
  Check(workbook_close(b.workbook), "cannot write the workbook");
}

}  // namespace pxq::reportout
