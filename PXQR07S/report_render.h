// Report files of a document: print-ready HTML (a print stylesheet with page headers repeated on
// every page, a page break before each plan batch when asked, page numbers in the page margin),
// HTML for web viewing, and a CSV of the lines for spreadsheets. All UTF-8; every text from the
// store is escaped for its format.
#pragma once

#include <string>

#include "PXQR07S/report_document.h"

namespace pxq::pxqr07s {

enum class HtmlKind { Print, Web };

// Appends the page to `out`.
void RenderHtml(const ReportDocument& doc, const std::string& culture, HtmlKind kind,
                std::string& out);
// Appends the CSV (with a byte-order mark, so spreadsheets read it as UTF-8) to `out`.
void RenderCsv(const ReportDocument& doc, const std::string& culture, std::string& out);

// A date text "YYYYMMDD" in the display type (1..5) with "/" between its parts; a text that is
// not a date is shown as it is.
std::string DisplayDate(const std::string& text, int dateType);

}  // namespace pxq::pxqr07s
