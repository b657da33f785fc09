// The host's message catalogue: the text of every message identifier the dialogs raise, in
// Simplified Chinese (CHS), Traditional Chinese (CHT) and English (ENG). The catalogue is a
// UTF-8 JSON file of the installation:
//   { "E;000038": { "CHS": "...", "CHT": "...", "ENG": "..." }, ... }
// Keys are kind ";" six-digit number; a text may hold "%s" placeholders.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pxq::host {

class MessageCatalogue {
 public:
  // Reads a catalogue text; std::runtime_error naming the problem when it is not a catalogue.
  static MessageCatalogue Parse(std::string_view json);
  // Reads the catalogue file; std::runtime_error naming the file when it cannot be read.
  static MessageCatalogue Load(const std::filesystem::path& file);

  // The UTF-8 text of kind + number ("E", "000038") in a language ("CHS", "CHT", "ENG"). A
  // number with a leading "-" names the same entry. A language the entry lacks falls back to
  // ENG, then CHS; nullopt when the identifier is not in the catalogue.
  std::optional<std::string> Text(std::string_view kind, std::string_view number,
                                  std::string_view language) const;
  size_t Size() const { return entries_.size(); }

 private:
  // identifier -> language -> text
  std::map<std::string, std::map<std::string, std::string>> entries_;
};

// The catalogue language of an interface code page: "950" CHT, "437" ENG, anything else CHS.
std::string LanguageOfCodePage(std::string_view uiCodePage);

}  // namespace pxq::host
