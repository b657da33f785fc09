/*
 * Maps the interface code page of the client or server profile to a language folder in the
 * installation, and builds ".Lng" file paths inside that folder. LanguageFolder reads the chosen
 * configuration, turns its code page into a code through LanguageCode and checks that the folder
 * exists. When it does not exist, LanguageFileName yields only the package name plus ".Lng".
 */
#include "lib/i18n/language_files.h"

#include <filesystem>
#include <system_error>

#include "lib/config/corvane_ini.h"
#include "platform/os/codepage.h"

namespace pxq::i18n {

std::string LanguageCode(std::string_view uiCodePage) {
  static constexpr std::pair<std::string_view, std::string_view> kCodes[] = {
      {"936", "CHS"}, {"950", "CHT"}, {"437", "ENG"}};
  for (const auto& [codePage, code] : kCodes) {
    if (codePage == uiCodePage) return std::string(code);
  }
  return {};
}

std::string LanguageFolder(TDesignType designType) {
  std::string installation, uiCodePage;
  if (designType == dtServer) {
    config::TCorvaneIniS ini;
    installation = ini.ServerPath;
    uiCodePage = ini.UICodePage;
  } else {
    config::TCorvaneIniC ini;
    installation = ini.ClientPath;
    uiCodePage = ini.UICodePage;
  }
  const std::string code = LanguageCode(uiCodePage);
  // An unknown code page, e.g. "1252", gives no folder at all, rather than a "MultiLanguage/" path
  // with no code.
  if (code.empty()) return {};
  std::string folder = installation + "MultiLanguage/" + code + "/";
  std::error_code ec;
  // The path is built in the ANSI code page and converted to UTF-8 for the filesystem. The
  // error_code overload makes an unreadable path count as missing instead of throwing.
  if (!std::filesystem::is_directory(os::AnsiToUtf8(folder), ec)) return {};
  return folder;
}

std::string LanguageFileName(TDesignType designType, std::string_view package) {
  return LanguageFolder(designType) + std::string(package) + ".Lng";
}

bool LanguageFileExists(std::string_view fileName) {
  std::error_code ec;
  return !fileName.empty() && std::filesystem::is_regular_file(os::AnsiToUtf8(fileName), ec);
}

}  // namespace pxq::i18n
