// The ERP data of an installation: register queries and company settings answered by the
// application server ("ReportCounterS.dmReportCounter": QueryTable and GetSysInfo), and the
// read-only SELECTs of the "SimpleSQL" counter (SimpleSelect), whatever store the server uses.
#pragma once

#include <functional>

#include "host/erp_data.h"

namespace pxq::host {

class AppServerData : public ErpData {
 public:
  // `connect` gives the application server object; it is called once, when first needed.
  explicit AppServerData(std::function<Variant()> connect) : connect_(std::move(connect)) {}

  Variant Query(const Variant& table, const Variant& key, const Variant& parameters,
                const Variant& company) override;
  std::vector<std::pair<Variant, Variant>> Settings(const Variant& company) override;
  Variant Select(const std::string& sqlUtf8, const Variant& dataSource) override;

 private:
  const Variant& Server();
  std::function<Variant()> connect_;
  Variant server_;
};

}  // namespace pxq::host
