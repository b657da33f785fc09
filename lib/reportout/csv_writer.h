// The report's lines as CSV (UTF-8 with a byte-order mark, so spreadsheets read it as UTF-8;
// lines ended by CR LF): a header row of the column titles and a row a line. Totals and
// sections are left out; a text a spreadsheet would read as a formula gets a leading
// apostrophe.
#pragma once

#include "lib/reportout/atomic_file.h"
#include "lib/reportout/report_table.h"

namespace pxq::reportout {

class CsvWriter : public TableWriter {
 public:
  CsvWriter(Output out, const ReportHead& head);
  void Section(const std::string&) override {}
  void Line(const std::vector<Cell>& cells) override;
  void Total(const TotalRow&) override {}
  void Finish() override;

 private:
  void Flush();
  Output out_;
  std::vector<Column::Kind> kinds_;
  std::string buffer_;
};

// A CSV field: quoted when it holds a separator, quote or line break.
void AppendCsvText(std::string& out, std::string_view text);

}  // namespace pxq::reportout
