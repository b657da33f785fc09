// A produced report: what was selected and how it is to be shown. The run renders it to files
// (report_render.h); a web job keeps it as JSON so the web report page can render it in the
// culture the page asks for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "PXQR07S/conditions.h"
#include "PXQR07S/plan_query.h"

namespace pxq::pxqr07s {

struct ReportDocument {
  std::string company, user, jobText, reportNo, extName;
  std::string printDate;  // "YYYYMMDD"
  int dateType = 1;
  SortOrder sort = SortOrder::ByItem;
  bool amounts = false;
  bool pageBreak = false;
  NoteBlock note, signIn;
  std::vector<PlanLine> lines;
};

std::string ToJson(const ReportDocument& doc);
// The same text written as the lines come: the head (everything but the lines, which the
// document's `lines` do not give here), each line, then the end.
std::string JsonHead(const ReportDocument& doc);
void AppendJsonLine(const PlanLine& line, bool first, std::string& out);
inline constexpr char kJsonEnd[] = "]}";
// Reads a document written by ToJson; false (with the reason) for anything else.
bool FromJson(std::string_view json, ReportDocument& doc, std::string& error);

}  // namespace pxq::pxqr07s
