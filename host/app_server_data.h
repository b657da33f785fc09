// The ERP data of an installation: register queries and company settings answered by the
// application server ("ReportCounterS.dmReportCounter": QueryTable and GetSysInfo), and the
// read-only SELECTs of the "SimpleSQL" counter run on the installation's store file.
#pragma once

#include <filesystem>
#include <functional>

#include "host/erp_data.h"

namespace pxq::host {

class AppServerData : public ErpData {
 public:
  // `connect` gives the application server object; it is called once, when first needed.
  AppServerData(std::function<Variant()> connect, std::filesystem::path storeFile)
      : connect_(std::move(connect)), storeFile_(std::move(storeFile)) {}

  Variant Query(const Variant& table, const Variant& key, const Variant& parameters,
                const Variant& company) override;
  std::vector<std::pair<Variant, Variant>> Settings(const Variant& company) override;
  Variant Select(const std::string& sqlUtf8, const Variant& dataSource) override;

 private:
  const Variant& Server();
  std::function<Variant()> connect_;
  std::filesystem::path storeFile_;
  Variant server_;
};

}  // namespace pxq::host
