// The report as a PDF (Cairo, with Pango and fontconfig choosing the fonts, so Chinese text
// falls back to the installed CJK fonts): A4 landscape; on every page the title, the meta line,
// the section caption, the conditions in words and the column titles, then the lines (a text
// too wide for its column wraps, up to four lines), totals, the blocks printed on every page and
// "<before>n<between>m<after>" at the foot; the blocks printed once close the report.
//
// The page count m is known only at the end, and Cairo writes each page as it is finished. The
// writer therefore spools the lines to a temporary file beside the report (unlinked, so nothing
// is left behind) while counting the pages with the same layout it draws with, and draws the
// pages from the spool when the report ends: two passes, neither of which keeps more than one
// line in memory.
//
// Text is laid out per character: each character's glyph and advance are looked up once through
// Pango (which picks the font, falling back where the main font has no glyph) and cached, so a
// page of many lines costs no shaping; a line's glyphs go to Cairo with their text, so the
// PDF's text can be copied and searched.
#pragma once

#include <filesystem>
#include <memory>

#include "lib/reportout/report_table.h"

namespace pxq::reportout {

class PdfWriter : public TableWriter {
 public:
  // Writes the document to `path` (the temporary file of an AtomicFile).
  PdfWriter(const std::filesystem::path& path, ReportHead head);
  ~PdfWriter() override;
  void Section(const std::string& caption) override;
  void Line(const std::vector<Cell>& cells) override;
  void Total(const TotalRow& row) override;
  void Finish() override;

  // Pages of the finished document.
  int Pages() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pxq::reportout
