/*
 * Gives a lookup window its title and column headers for a table code and a catalogue language,
 * taken from a fixed table of eight codes with texts in three languages. LanguageIndex turns the
 * language into a column of that table, and DescribeLookupTable finds the code's row and splits
 * its "|"-separated header text into one string per column.
 */
#include "host/lookup_headers.h"

#include <array>

namespace pxq::host {
namespace {

// One row per table code; each array is indexed CHS 0, CHT 1, ENG 2, the indexes LanguageIndex
// returns.
struct Described {
  const char* code;
  // CHS, CHT, ENG: the title, then the headers separated by "|".
  std::array<const char*, 3> title;
  std::array<const char*, 3> headers;
};

constexpr Described kTables[] = {
    {"CMSMB",
     {"厂别", "廠別", "Factories"},
     {"厂别代号|厂别名称", "廠別代號|廠別名稱", "Code|Name"}},
    {"CMSMC",
     {"库别", "庫別", "Warehouses"},
     {"库别代号|库别名称|厂别", "庫別代號|庫別名稱|廠別", "Code|Name|Factory"}},
    {"INVMB",
     {"品号", "品號", "Items"},
     {"品号|品名|规格|单位", "品號|品名|規格|單位", "Item|Name|Specification|Unit"}},
    {"PURMA",
     {"供应商", "供應商", "Suppliers"},
     {"供应商代号|简称|全称", "供應商代號|簡稱|全稱", "Code|Short name|Full name"}},
    {"CMSMK", {"人员", "人員", "Staff"}, {"代号|姓名|类别", "代號|姓名|類別", "Code|Name|Kind"}},
    {"LRPLA",
     {"计划批号", "計劃批號", "Plan batches"},
     {"批号|说明|计划日期|批次", "批號|說明|計劃日期|批次", "Batch|Description|Plan date|Suffix"}},
    {"CMSMS",
     {"页脚/签核", "頁尾/簽核", "Footers and sign-offs"},
     {"编号|说明|第一行|第二行|第三行", "編號|說明|第一行|第二行|第三行",
      "Code|Note|Line 1|Line 2|Line 3"}},
    {"PHRASE", {"常用短语", "常用片語", "Phrases"}, {"短语", "片語", "Phrase"}},
};

// Only exact "CHT" and "ENG" match; an empty or unknown language falls to the CHS column.
int LanguageIndex(std::string_view language) {
  if (language == "CHT") return 1;
  if (language == "ENG") return 2;
  return 0;
}

}  // namespace

LookupTable DescribeLookupTable(std::string_view tableCode, std::string_view language) {
  LookupTable table;
  const int lang = LanguageIndex(language);
  // The loop does not stop at a match, but the eight codes are distinct, so at most one row fills
  // the table; an unknown code returns an empty title and no headers.
  for (const Described& d : kTables) {
    if (tableCode != d.code) continue;
    table.title = d.title[lang];
    std::string_view headers = d.headers[lang];
    // Each pass takes the text up to the next bar. "Code|Name|Factory" yields "Code", "Name",
    // "Factory": the last piece has no bar, find returns npos, substr(0, npos) takes the rest and
    // headers becomes empty, ending the loop. A text without bars, such as "Phrase", gives one
    // header.
    while (!headers.empty()) {
      const size_t bar = headers.find('|');
      table.headers.emplace_back(headers.substr(0, bar));
      headers = bar == std::string_view::npos ? std::string_view() : headers.substr(bar + 1);
    }
  }
  return table;
}

}  // namespace pxq::host
