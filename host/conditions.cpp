/*
 * Turns the JSON conditions of an unattended run into a Conditions value, and that value into the
 * nested Variant condition set. ParseConditions checks each field and throws ConditionsError
 * naming the field at the first problem. LoadConditions reads the whole file and puts the file
 * path in front of that message. ConditionSet relies on the entry form that ParseConditions has
 * already checked.
 */
#include "host/conditions.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/os/codepage.h"

namespace pxq::host {
namespace {

// A key that is present must hold a non-empty string. Only an absent key falls back, so "user": ""
// is refused rather than given the default.
std::string TextField(const nlohmann::json& doc, const char* name, const std::string& fallback) {
  if (!doc.contains(name)) return fallback;
  const auto& value = doc.at(name);
  if (!value.is_string() || value.get<std::string>().empty()) {
    throw ConditionsError(std::string("\"") + name + "\" must be a non-empty text");
  }
  return value.get<std::string>();
}

}  // namespace

Conditions ParseConditions(std::string_view json, const Identity& defaults) {
  // Parsing without exceptions turns parse errors into a discarded value, so every refusal leaves
  // as a ConditionsError.
  const nlohmann::json doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) throw ConditionsError("not valid JSON");
  if (!doc.is_object()) throw ConditionsError("the conditions are not a JSON object");
  Conditions c;
  c.identity.user = TextField(doc, "user", defaults.user);
  c.identity.company = TextField(doc, "company", defaults.company);
  c.identity.dataSource = TextField(doc, "dataSource", defaults.dataSource);
  // Mode has no default. A number given as text, such as "2", or a non-integer number is refused
  // before the range check.
  if (!doc.contains("mode") || !doc.at("mode").is_number_integer()) {
    throw ConditionsError("\"mode\" must be an integer from 0 to 5");
  }
  const auto mode = doc.at("mode").get<long long>();
  if (mode < 0 || mode > 5) throw ConditionsError("\"mode\" must be an integer from 0 to 5");
  c.mode = static_cast<int>(mode);
  if (doc.contains("values")) {
    const auto& values = doc.at("values");
    if (!values.is_array()) throw ConditionsError("\"values\" must be an array of pairs");
    for (size_t i = 0; i < values.size(); ++i) {
      const auto& pair = values[i];
      const std::string where = "\"values\" entry " + std::to_string(i + 1);
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
        throw ConditionsError(where + " must be a pair of texts [entry, value line]");
      }
      const std::string entry = pair[0].get<std::string>();
      const size_t dot = entry.find('.');
      // The first dot must be neither first nor last. "a.b" passes while ".text" and "chk11" fail,
      // and "a.b.c" is accepted because only the first dot is looked at.
      if (dot == 0 || dot == std::string::npos || dot + 1 == entry.size()) {
        throw ConditionsError(where + ": \"" + entry + "\" is not component.property");
      }
      c.values.emplace_back(entry, pair[1].get<std::string>());
    }
  }
  return c;
}

Conditions LoadConditions(const std::filesystem::path& file, const Identity& defaults) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ConditionsError("cannot read the conditions file " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  try {
    return ParseConditions(text.str(), defaults);
  } catch (const ConditionsError& e) {
    throw ConditionsError("conditions file " + file.string() + ": " + e.what());
  }
}

Variant ConditionSet(const Conditions& c) {
  std::vector<Variant> names, lines;
  for (const auto& [entry, line] : c.values) {
    // ParseConditions guarantees that the dot exists, so the component is the text before the
    // first dot.
    std::string component = entry.substr(0, entry.find('.'));
    // Blanks around names are ignored, as in a stored control list.
    component.erase(0, component.find_first_not_of(' '));
    // " chk11 " trims to "chk11". An all-blank name ends up empty, because npos + 1 wraps to 0.
    component.erase(component.find_last_not_of(' ') + 1);
    names.push_back(Variant(
        VarArray::Of({Variant(os::Utf8ToWide(entry)), Variant(os::Utf8ToWide(component))})));
    lines.push_back(Variant(os::Utf8ToWide(line)));
  }
  // With no values, an empty Variant stands in place of the pair of arrays.
  const Variant values = names.empty()
                             ? Variant()
                             : Variant(VarArray::Of({Variant(VarArray::Of(std::move(names))),
                                                     Variant(VarArray::Of(std::move(lines)))}));
  return Variant(VarArray::Of({Variant(c.mode), Variant(VarArray::Of({Variant(true), values}))}));
}

}  // namespace pxq::host
