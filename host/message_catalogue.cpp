/*
 * Builds an identifier-to-language-to-text map from catalogue JSON and looks texts up with a
 * fallback across languages. Load reads the whole file, hands it to Parse and adds the file name
 * to any error. Text removes one leading minus from the number, joins kind and number with ";" and
 * tries the asked language, then ENG, then CHS. LanguageOfCodePage maps an interface code page to
 * one of those languages.
 */
#include "host/message_catalogue.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace pxq::host {

MessageCatalogue MessageCatalogue::Parse(std::string_view json) {
  // With exceptions turned off, bad JSON, the empty text included, gives a discarded value, so the
  // error thrown is this function's own message.
  const nlohmann::json doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) throw std::runtime_error("not valid JSON");
  if (!doc.is_object()) throw std::runtime_error("the catalogue is not a JSON object");
  MessageCatalogue catalogue;
  for (const auto& [id, texts] : doc.items()) {
    if (!texts.is_object()) throw std::runtime_error("entry " + id + " is not an object");
    // operator[] creates the entry before its languages are read, so an empty object such as {}
    // still counts in Size, and Text then finds it but returns nullopt.
    auto& entry = catalogue.entries_[id];
    for (const auto& [language, text] : texts.items()) {
      if (!text.is_string()) {
        throw std::runtime_error("entry " + id + " language " + language + " is not a text");
      }
      entry[language] = text.get<std::string>();
    }
  }
  return catalogue;
}

MessageCatalogue MessageCatalogue::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the message catalogue " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  try {
    return Parse(text.str());
  } catch (const std::exception& e) {
    throw std::runtime_error("message catalogue " + file.string() + ": " + e.what());
  }
}

std::optional<std::string> MessageCatalogue::Text(std::string_view kind, std::string_view number,
                                                  std::string_view language) const {
  // Only one minus is removed: "-000004" becomes "000004", but "--1" becomes "-1".
  if (!number.empty() && number.front() == '-') number.remove_prefix(1);
  std::string id(kind);
  id += ';';
  id += number;
  auto it = entries_.find(id);
  if (it == entries_.end()) return std::nullopt;
  // For an entry holding only CHS, a request for ENG misses ENG twice and then returns the CHS
  // text; an entry with none of the three gives nullopt.
  for (std::string_view lang : {language, std::string_view("ENG"), std::string_view("CHS")}) {
    auto text = it->second.find(std::string(lang));
    if (text != it->second.end()) return text->second;
  }
  return std::nullopt;
}

std::string LanguageOfCodePage(std::string_view uiCodePage) {
  if (uiCodePage == "950") return "CHT";
  if (uiCodePage == "437") return "ENG";
  return "CHS";
}

}  // namespace pxq::host
