// A deterministic demo company for the demo installation, the tests and the benchmarks: the
// same options always give the same rows. Texts are UTF-8.
#pragma once

#include <string>

#include "appserver/store/store.h"

namespace pxq::appserver {

struct DemoOptions {
  std::string company = "DEMO";
  int planLines = 3000;  // purchase-plan lines (LRPLB)
  int items = 200;       // items (INVMB)
  int schemes = 0;       // schemes of user "U01" for PXQR07, named "方案00001" ...
  std::string webSite = "http://127.0.0.1:8080";  // CMSMA: the web report site
};

// What the demo holds (users, rights and codes are documented in docs/appserver.md):
//   users    DS (everything), U01 planner (everything), U02 (no amounts: 8th right letter
//            "N"), U03 (no rights to any report), U04 the company's report administrator
//            (COMPANY_RIGHTS); every one with the password "demo-<user>" (passwords.h)
//   CMSMB    factories F01 F02 F03; CMSMC warehouses W0101..W0303 (three a factory)
//   INVMB    items ITEM-00001 ...; PURMA suppliers S001..S020; CMSMK planners P01..P06
//   LRPLA    batches LRP2024-01 .. LRP2024-10 (kind "2", suffix "0001") and MRP2024-01,
//            MRP2024-02 (kind "1"); LRPLB lines spread over the kind "2" batches, every 7th
//            line locked, every 11th customer-supplied
//   ADMMB    PXQR07 (direct query allowed, log wanted) and PXQR08 (direct query blocked)
//   CMSMT    PXQR07 footer N01 (editable) and sign-off S01 (fixed); CMSMS N01 N02 / S01 S02
//   CMSMA    the web report site; SETTINGS Sys001, Sys002, NTQ002, SYS026, SYS181
// Runs in one transaction; StoreError when the company already has rows.
void SeedDemo(Store& store, const DemoOptions& options = {});

// Inserts rows into a table, many rows a statement.
void InsertRows(Store& store, const std::string& table, const std::vector<std::string>& columns,
                const Rows& rows);

}  // namespace pxq::appserver
