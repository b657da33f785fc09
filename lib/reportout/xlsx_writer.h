// The report as an Excel workbook (libxlsxwriter in its constant-memory mode, which writes each
// row as it comes): the first sheet has a header row of the column titles, frozen, with an
// auto-filter, then a row a line with numbers and dates as typed cells (not texts), total rows
// in bold and a page break before each section that starts a page; column widths fit the
// widest cell. The second sheet lists the title, the meta lines, the conditions in words and the
// blocks.
#pragma once

#include <filesystem>
#include <memory>

#include "lib/reportout/report_table.h"

namespace pxq::reportout {

class XlsxWriter : public TableWriter {
 public:
  // Writes the workbook to `path` (the temporary file of an AtomicFile).
  XlsxWriter(const std::filesystem::path& path, ReportHead head);
  ~XlsxWriter() override;
  void Section(const std::string& caption) override;
  void Line(const std::vector<Cell>& cells) override;
  void Total(const TotalRow& row) override;
  void Finish() override;

 private:
  struct Book;
  std::unique_ptr<Book> book_;
};

}  // namespace pxq::reportout
