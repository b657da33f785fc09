// Titles and column headers of the lookup windows, by table code and catalogue language.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pxq::host {

struct LookupTable {
  std::string title;                 // UTF-8; empty for an unknown table
  std::vector<std::string> headers;  // UTF-8, leading columns only
};

LookupTable DescribeLookupTable(std::string_view tableCode, std::string_view language);

}  // namespace pxq::host
