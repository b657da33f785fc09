// Condition packages as the report dialogs build them, for tests and benchmarks.
#pragma once

#include <string>
#include <vector>

#include "platform/variant/variant.h"

namespace pxq::appserver::testing {

struct PackageSpec {
  std::string program = "PXQR07", company = "DEMO", user = "U01", dataSource = "DEMO";
  int mode = 0;           // environment entry 10
  Variant time;           // entry 11 (a date-time); empty: 2024-05-01 08:00
  std::string notifyXml;  // entry 12
  std::string extName = "A";
  // Option info: element 1 a delivery-date range [4, begin, end]; element 2 a plain text.
  std::string begin = "20240101", end = "20240131";
  // Periodic: schedule [ "Y", "06:05", pattern, range ] and one rule moving element 1.
  bool periodic = false;
  Variant pattern;   // e.g. [0, "1"]
  Variant range;     // e.g. ["20240501", 0]
  std::string rule;  // the rule record without its value index
};

Variant MakePackage(const PackageSpec& spec);

}  // namespace pxq::appserver::testing
