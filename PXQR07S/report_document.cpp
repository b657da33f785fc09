/*
 * Turns a ReportDocument into one JSON object and reads it back. The head is an object tagged
 * "PXQR07-1", written with its closing brace cut off and a "lines" array opened, so a caller can
 * append each plan line as a bare array as lines are produced and then close with kJsonEnd; ToJson
 * does the same in one pass. FromJson checks the tag, reads every field by name and every line by
 * position, and answers false with a reason for missing keys, wrong types and out-of-range codes.
 */
#include "PXQR07S/report_document.h"

#include <nlohmann/json.hpp>

namespace pxq::pxqr07s {
namespace {

using nlohmann::json;

json Block(const NoteBlock& b) {
  return {{"everyPage", b.everyPage}, {"code", b.code}, {"lines", b.lines}};
}

// `at` and `get` throw on a missing key or a wrong type; FromJson catches that and reports it as
// malformed.
void Block(const json& j, NoteBlock& b) {
  b.everyPage = j.at("everyPage").get<bool>();
  b.code = j.at("code").get<std::string>();
  b.lines = j.at("lines").get<std::array<std::string, 3>>();
}

}  // namespace

std::string JsonHead(const ReportDocument& d) {
  json j = {
      {"format", "PXQR07-1"},     {"company", d.company},     {"user", d.user},
      {"jobText", d.jobText},     {"reportNo", d.reportNo},   {"extName", d.extName},
      {"printDate", d.printDate}, {"dateType", d.dateType},   {"sort", static_cast<int>(d.sort)},
      {"amounts", d.amounts},     {"pageBreak", d.pageBreak}, {"note", Block(d.note)},
      {"signIn", Block(d.signIn)}};
  // Invalid UTF-8 in stored texts is replaced rather than refused.
  std::string text = j.dump(-1, ' ', false, json::error_handler_t::replace);
  // A compact dump of a non-empty object ends in '}', so dropping it leaves the object open for
  // the lines array.
  text.pop_back();  // the closing brace: the lines follow
  return text + ",\"lines\":[";
}

void AppendJsonLine(const PlanLine& l, bool first, std::string& out) {
  // The fifteen text fields come first, and FromJson reads quantity, unit price, amount, the two
  // flags and the remark from indices 15 to 20, so both sides must change together.
  const json line = {l.batch,        l.suffix,    l.lineNo,      l.item,         l.itemName,
                     l.itemSpec,     l.unit,      l.factory,     l.warehouse,    l.supplier,
                     l.supplierName, l.planner,   l.plannerName, l.deliveryDate, l.purchaseDate,
                     l.quantity,     l.unitPrice, l.amount,      l.locked,       l.customerSupplied,
                     l.remark};
  if (!first) out += ',';
  out += line.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string ToJson(const ReportDocument& d) {
  std::string text = JsonHead(d);
  for (size_t i = 0; i < d.lines.size(); ++i) AppendJsonLine(d.lines[i], i == 0, text);
  return text + kJsonEnd;
}

bool FromJson(std::string_view text, ReportDocument& d, std::string& error) {
  try {
    json j = json::parse(text);
    if (!j.is_object() || j.value("format", "") != "PXQR07-1") {
      error = "not a report document";
      return false;
    }
    // Cleared first so nothing from an earlier read remains; after a later failure the document is
    // partly filled, so use it only when true is returned.
    d = {};
    d.company = j.at("company").get<std::string>();
    d.user = j.at("user").get<std::string>();
    d.jobText = j.at("jobText").get<std::string>();
    d.reportNo = j.at("reportNo").get<std::string>();
    d.extName = j.at("extName").get<std::string>();
    d.printDate = j.at("printDate").get<std::string>();
    d.dateType = j.at("dateType").get<int>();
    int sort = j.at("sort").get<int>();
    // Checked before the cast, so only 1 and 2 become a SortOrder; date types must run from 1 to
    // 5.
    if (d.dateType < 1 || d.dateType > 5 || sort < 1 || sort > 2) {
      error = "date type or sort order out of range";
      return false;
    }
    d.sort = static_cast<SortOrder>(sort);
    d.amounts = j.at("amounts").get<bool>();
    d.pageBreak = j.at("pageBreak").get<bool>();
    Block(j.at("note"), d.note);
    Block(j.at("signIn"), d.signIn);
    const json& lines = j.at("lines");
    d.lines.reserve(lines.size());
    for (const json& r : lines) {
      if (!r.is_array() || r.size() != kPlanColumnCount) {
        error = "a line has the wrong number of fields";
        return false;
      }
      PlanLine l;
      auto texts = TextFields(l);
      for (size_t i = 0; i < std::size(texts); ++i) *texts[i] = r[i].get<std::string>();
      l.quantity = r[15].get<double>();
      l.unitPrice = r[16].get<double>();
      l.amount = r[17].get<double>();
      l.locked = r[18].get<bool>();
      l.customerSupplied = r[19].get<bool>();
      l.remark = r[20].get<std::string>();
      d.lines.push_back(std::move(l));
    }
    return true;
  } catch (const std::exception& e) {
    error = std::string("malformed report document: ") + e.what();
    return false;
  }
}

}  // namespace pxq::pxqr07s
