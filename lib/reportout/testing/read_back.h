// Reads report files back with independent readers for the tests: a PDF's text with poppler's
// pdftotext, a workbook's cells with Python's openpyxl.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace pxq::reportout::testing {

// The standard output of a shell command; nullopt when it fails.
std::optional<std::string> CommandOutput(const std::string& command);

// The text of a PDF (pdftotext -raw: in drawing order, pages separated by form feeds); nullopt when
// it cannot be read.
std::optional<std::string> PdfText(const std::filesystem::path& pdf);
// The number of pages of a PDF (pdfinfo); 0 when it cannot be read.
int PdfPages(const std::filesystem::path& pdf);

// The workbook as JSON: {"sheets": [names], "freeze": "A2", "filter": "A1:S1",
// "widths": {"A": 12.0,..}, "rows": [[cell,..],..], "info": [[cell,..],..]} with a cell
// null, a number, a text, or {"date": "YYYY-MM-DD"}; nullopt when it cannot be read.
std::optional<nlohmann::json> XlsxCells(const std::filesystem::path& xlsx);

// Reason to skip a test when a reader is missing; empty when all are there.
std::string MissingReaders();

}  // namespace pxq::reportout::testing
