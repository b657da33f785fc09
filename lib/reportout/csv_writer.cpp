/*
 * Builds the CSV text in a buffer that starts with the byte-order mark and the title row. The
 * buffer goes to the output each time it reaches 64 KiB, and once more at Finish. The header's
 * column kinds decide which cells are quoted, and cells beyond the header's columns are dropped.
 */
#include "lib/reportout/csv_writer.h"

namespace pxq::reportout {

void AppendCsvText(std::string& out, std::string_view text) {
  // For example, the text -5 is written as "'-5", and the text a"b is written as "a""b".
  const bool formula = !text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' ||
                                         text[0] == '@' || text[0] == '\t' || text[0] == '\r');
  const bool quote = formula || text.find_first_of(",\"\r\n") != std::string_view::npos;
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

CsvWriter::CsvWriter(Output out, const ReportHead& head) : out_(std::move(out)) {
  buffer_ = "\xEF\xBB\xBF";
  for (size_t i = 0; i < head.columns.size(); ++i) {
    if (i) buffer_ += ',';
    AppendCsvText(buffer_, head.columns[i].title);
    kinds_.push_back(head.columns[i].kind);
  }
  buffer_ += "\r\n";
}

void CsvWriter::Line(const std::vector<Cell>& cells) {
  for (size_t i = 0; i < cells.size() && i < kinds_.size(); ++i) {
    if (i) buffer_ += ',';
    // Numbers are written as they are shown (a leading minus is no formula).
    if (kinds_[i] == Column::Kind::Number)
      buffer_ += cells[i].text;
    else
      AppendCsvText(buffer_, cells[i].text);
  }
  buffer_ += "\r\n";
  // Flushing at 64 KiB keeps the buffer small however many lines come; the output then receives
  // text cut at a line end.
  if (buffer_.size() >= (1 << 16)) Flush();
}

void CsvWriter::Flush() {
  out_(buffer_);
  buffer_.clear();
}

void CsvWriter::Finish() { Flush(); }

}  // namespace pxq::reportout
