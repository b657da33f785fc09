#include "platform/os/paths.h"

#include "platform/os/codepage.h"

namespace pxq::os {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "\" -> "/". A text that is valid in the ANSI code page is converted by character, because a
// byte 0x5C may be the second half of a double-byte character (Big5 "功" is A5 5C); a text
// that is not valid there holds no such characters to protect and is converted byte by byte.
std::string ToSlashes(std::string_view text) {
  if (text.find('\\') == std::string_view::npos) return std::string(text);
  const int codePage = AnsiCodePage();
  auto wide = MultiByteToWide(codePage, text);
  if (wide && WideToMultiByte(codePage, *wide) == std::string(text)) {
    for (char16_t& c : *wide)
      if (c == u'\\') c = u'/';
    if (auto narrow = WideToMultiByte(codePage, *wide)) return *narrow;
  }
  std::string out(text);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

}  // namespace

bool HasDriveLetter(std::string_view path) {
  return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':';
}

bool IsNetworkShare(std::string_view native) {
  if (native.size() < 3 || native[0] != '/' || native[1] != '/') return false;
  size_t slash = native.find('/', 2);
  if (slash == std::string_view::npos || slash == 2) return false;
  return slash + 1 < native.size() && native[slash + 1] != '/';
}

std::string NativePath(std::string_view path) {
  if (!HasDriveLetter(path)) return ToSlashes(path);
  std::string rest = ToSlashes(path.substr(2));
  if (!rest.empty() && rest[0] == '/') return rest;
  return "/" + rest;
}

std::filesystem::path FileSystemPath(std::string_view path) {
  return std::filesystem::path(AnsiToUtf8(NativePath(path)));
}

}  // namespace pxq::os
