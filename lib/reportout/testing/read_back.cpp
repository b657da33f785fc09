/*
 * Runs external readers through the shell and returns what they print: CommandOutput collects a
 * popen'd command's output and rejects any failure, PdfText and PdfPages wrap pdftotext and
 * pdfinfo, and XlsxCells runs an embedded openpyxl script that prints the workbook as JSON, which
 * it then parses. Paths and the script are single-quoted for the shell. MissingReaders lets tests
 * skip when a reader is absent.
 */
#include "lib/reportout/testing/read_back.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace pxq::reportout::testing {
namespace {

std::string Quoted(const std::string& s) {
  std::string q = "'";
  // Each embedded ' becomes '\'' (close the quote, an escaped quote, reopen), e.g. a'b becomes
  // 'a'\''b'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Reports the first sheet's names, freeze panes, filter range and column widths, the number
// formats of row 2 (the first data row), and the second sheet's rows as "info"; dates become
// {"date": ...} objects.
const char* kXlsxScript = R"py(
import json, sys, datetime, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
def cell(v):
    if isinstance(v, datetime.datetime) or isinstance(v, datetime.date):
        return {"date": v.strftime("%Y-%m-%d")}
    return v
def rows(ws):
    return [[cell(v) for v in r] for r in ws.iter_rows(values_only=True)]
ws = wb.worksheets[0]
out = {"sheets": wb.sheetnames, "freeze": ws.freeze_panes, "filter": ws.auto_filter.ref,
       "widths": {k: d.width for k, d in ws.column_dimensions.items()},
       "formats": [c.number_format for c in next(ws.iter_rows(min_row=2, max_row=2))] if ws.max_row > 1 else [],
       "rows": rows(ws), "info": rows(wb.worksheets[1]) if len(wb.worksheets) > 1 else []}
print(json.dumps(out, ensure_ascii=False))
)py";

}  // namespace

std::optional<std::string> CommandOutput(const std::string& command) {
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return std::nullopt;
  std::string out;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int status = ::pclose(p);
  // Any output already read is discarded when pclose fails, the command ends abnormally, or it
  // exits nonzero.
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

std::optional<std::string> PdfText(const std::filesystem::path& pdf) {
  return CommandOutput("pdftotext -raw -enc UTF-8 " + Quoted(pdf.string()) + " - 2>/dev/null");
}

int PdfPages(const std::filesystem::path& pdf) {
  auto info = CommandOutput("pdfinfo " + Quoted(pdf.string()) + " 2>/dev/null");
  if (!info) return 0;
  const size_t at = info->find("Pages:");
  // atoi skips the spaces after "Pages:" and yields 0 when no number follows.
  return at == std::string::npos ? 0 : std::atoi(info->c_str() + at + 6);
}

std::optional<nlohmann::json> XlsxCells(const std::filesystem::path& xlsx) {
  auto out = CommandOutput("/usr/bin/python3 -c " + Quoted(kXlsxScript) + " " +
                           Quoted(xlsx.string()) + " 2>/dev/null");
  if (!out) return std::nullopt;
  try {
    // Output that is not valid JSON is caught below and reported as nullopt.
    return nlohmann::json::parse(*out);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string MissingReaders() {
  if (::access("/usr/bin/pdftotext", X_OK) != 0) return "pdftotext (poppler-utils) is missing";
  if (!CommandOutput("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null"))
    return "Python's openpyxl is missing";
  return {};
}

}  // namespace pxq::reportout::testing
