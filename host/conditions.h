// The conditions file of an unattended run: who runs the report, how, and with which values.
// UTF-8 JSON:
//   {
//     "user": "U01", "company": "SDTest60", "dataSource": "SDTest60",   (optional)
//     "mode": 4,
//     "values": [["sp03.style", "sp_Range\u0003ITEM-00001\u0003ITEM-00100"],
//                ["chk11.checked", "True"]]
//   }
// "mode" is the mode of the condition set: 0 restore only, 1 restore and press OK, 2 the same
// silently, 3 design, 4 direct query, 5 restore and close. "values" pairs a control-list entry
// (component "." property) with its value line in the form a condition scheme stores it.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/plugin_session.h"
#include "platform/variant/variant.h"

namespace pxq::host {

// A conditions file that cannot be used; its text names the file and the reason.
class ConditionsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Conditions {
  Identity identity;
  int mode = 0;
  std::vector<std::pair<std::string, std::string>> values;  // entry, value line (UTF-8)
};

// Reads conditions; identity fields that are missing keep those of `defaults`.
Conditions ParseConditions(std::string_view json, const Identity& defaults);
Conditions LoadConditions(const std::filesystem::path& file, const Identity& defaults);

// The condition set handed to the dialog: [mode, [true, [name entries, value entries]]], a name
// entry being [control-list entry, component name] and a value entry the value line.
Variant ConditionSet(const Conditions& conditions);

}  // namespace pxq::host
