// A tabular report as its writers see it: a head (titles, conditions in words, columns, the
// footer and sign-off blocks) and then, one at a time in the order of the report, its sections,
// lines and total rows. Every writer (CSV, HTML, PDF, XLSX) takes the lines as they come and
// keeps none of them, so a report of any length is written in bounded memory.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pxq::reportout {

struct Column {
  enum class Kind { Text, Number, Date };
  std::string title;
  Kind kind = Kind::Text;
  // Relative width (in narrow characters) for page layouts.
  double width = 8;
  // Spreadsheet number format for Number columns; empty for the general format.
  std::string numberFormat;
};

// One cell: the text as shown, and for typed columns the value itself.
struct Cell {
  std::string text;
  double number = 0;                 // Number columns
  int year = 0, month = 0, day = 0;  // Date columns; year 0 when the cell holds no date
};

// A footer or sign-off block: printed on every page, or once at the end of the report.
struct Block {
  std::string label;
  std::vector<std::string> lines;
  bool everyPage = false;
};

struct ReportHead {
  std::string lang = "zh-Hans";  // the page language (HTML lang)
  std::string title;
  std::vector<std::string> meta;  // shown under the title: company, sort order, print date
  std::string conditionsLabel;
  std::vector<std::pair<std::string, std::string>> conditions;  // label, value in words
  std::vector<Column> columns;
  std::vector<Block> blocks;
  bool breakSections = false;  // each section starts a new page
  // The page number "<before>n<between>m<after>".
  std::string pageBefore, pageBetween, pageAfter;
  std::string emptyText;  // shown when the report has no lines
  // Spreadsheet: the date format, the sheet names.
  std::string dateFormat = "yyyy/mm/dd";
  std::string sheetName = "Report", conditionsSheetName = "Conditions";
};

// A total: its label spans the columns before the first value.
struct TotalRow {
  std::string label;
  std::vector<std::pair<size_t, Cell>> values;  // column, value
};

class TableWriter {
 public:
  virtual ~TableWriter() = default;
  // A section begins (a plan batch when each starts a page); called before its lines, at least
  // once per report. The caption is shown with the page head; it may be empty.
  virtual void Section(const std::string& caption) = 0;
  virtual void Line(const std::vector<Cell>& cells) = 0;
  virtual void Total(const TotalRow& row) = 0;
  // Ends the report; the writer's file is complete (not yet in place, see AtomicFile).
  virtual void Finish() = 0;
};

// The display width of a UTF-8 text in narrow characters: East Asian wide characters count 2.
size_t DisplayWidth(std::string_view text);

}  // namespace pxq::reportout
