/*
 * Answers each ErpData call with a late-bound call on one application server object. Server() asks
 * the connect function for that object the first time it is needed and keeps it, so later Query,
 * Settings and Select calls reuse it.
 */
#include "host/app_server_data.h"

#include "platform/automation/automation.h"
#include "platform/os/codepage.h"

namespace pxq::host {

const Variant& AppServerData::Server() {
  // An empty Variant means there is no connection yet, so an empty answer from connect_ is tried
  // again on the next call.
  if (server_.IsEmpty()) server_ = connect_();
  return server_;
}

Variant AppServerData::Query(const Variant& table, const Variant& key, const Variant& parameters,
                             const Variant& company) {
  return Call(Server(), "QueryTable", {table, key, company, parameters});
}

std::vector<std::pair<Variant, Variant>> AppServerData::Settings(const Variant& company) {
  const Variant answer = Call(Server(), "GetSysInfo", {company});
  std::vector<std::pair<Variant, Variant>> settings;
  // Any other shape of answer gives no settings instead of an error.
  if (!answer.IsArray() || answer.Array().DimCount() != 2) return settings;
  const VarArray& a = answer.Array();
  for (int i = a.Low(2); i <= a.High(2); ++i) {
    // Names come from the first row of dimension 1 and values from the next, one pair per column.
    // For example, bounds [0..1, 0..2] give three pairs.
    settings.emplace_back(a.At(a.Low(1), i), a.At(a.Low(1) + 1, i));
  }
  return settings;
}

Variant AppServerData::Select(const std::string& sqlUtf8, const Variant&) {
  return Call(Server(), "SimpleSelect", {Variant(os::Utf8ToWide(sqlUtf8))});
}

}  // namespace pxq::host
