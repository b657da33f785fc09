// The report as an HTML page, written as the lines come. Each section is a table whose head
// (title, meta line, section caption, conditions, column titles) and whose foot (the blocks
// printed on every page) the browser repeats on every printed page; blocks printed once close
// the report. A section that starts a page breaks before it. Every text is escaped.
//
// Print: A4 landscape with page numbers in the page margin. Web: a page for the screen that
// prints the same way.
#pragma once

#include "lib/reportout/atomic_file.h"
#include "lib/reportout/report_table.h"

namespace pxq::reportout {

enum class HtmlKind { Print, Web };

class HtmlWriter : public TableWriter {
 public:
  HtmlWriter(Output out, ReportHead head, HtmlKind kind);
  void Section(const std::string& caption) override;
  void Line(const std::vector<Cell>& cells) override;
  void Total(const TotalRow& row) override;
  void Finish() override;

 private:
  void CloseSection();
  std::string Blocks(bool everyPage) const;
  void Flush();

  Output out_;
  ReportHead head_;
  HtmlKind kind_;
  std::string buffer_;
  bool open_ = false;
  int sections_ = 0;
  size_t lines_ = 0;  // of the open section
};

}  // namespace pxq::reportout
