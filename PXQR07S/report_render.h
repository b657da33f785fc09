// The purchase-plan report's files: the head they share (titles, the layout's columns, the
// conditions in words, the footer and sign-off blocks, the page texts) and the feed that hands
// the lines, as the selection yields them, to the writers of lib/reportout (PDF, Excel, CSV,
// HTML) with a section per plan batch when each batch starts a page and the totals.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "PXQR07S/report_document.h"
#include "lib/reportout/html_writer.h"
#include "lib/reportout/report_table.h"

namespace pxq::pxqr07s {

using reportout::HtmlKind;
using Conditions = std::vector<std::pair<std::string, std::string>>;

// The conditions in words (label, value) in the culture: those that narrow the selection, and
// the lock state always.
Conditions ConditionsInWords(const ReportConditions& c, const std::string& culture);

// The head of the report's files in the culture.
reportout::ReportHead HeadOf(const ReportDocument& doc, const std::string& culture,
                             Conditions conditions = {});

// Hands the lines to the writers one at a time; keeps only the running totals.
class LineFeed {
 public:
  LineFeed(const ReportDocument& doc, const std::string& culture,
           std::vector<reportout::TableWriter*> writers);
  void Add(const PlanLine& line);
  // Writes the last totals and ends every writer.
  void Finish();
  size_t Lines() const { return lines_; }

 private:
  void Total(const char* label, size_t count, double amount);

  const ReportDocument& doc_;
  const struct ReportTexts& texts_;
  std::vector<reportout::TableWriter*> writers_;
  std::vector<int> columns_;  // the layout's columns (Column values)
  int amountColumn_ = -1;     // its place in the layout, when amounts are shown
  std::vector<reportout::Cell> cells_;
  std::string batch_, suffix_;
  size_t lines_ = 0, sectionLines_ = 0, sections_ = 0;
  double amount_ = 0, sectionAmount_ = 0;
};

// A page of a whole document (the web report site's page).
void RenderHtml(const ReportDocument& doc, const std::string& culture, HtmlKind kind,
                std::string& out);

// A date text "YYYYMMDD" in the display type (1..5) with "/" between its parts; a text that is
// not a date is shown as it is.
std::string DisplayDate(const std::string& text, int dateType);

}  // namespace pxq::pxqr07s
