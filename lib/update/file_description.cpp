/*
 * Pulls the stamp and path out of the host's answer by plain substring search, trying the tag form
 * first and then the quoted form. It also derives the remote folder and the archive name from
 * them.
 */
#include "lib/update/file_description.h"

#include "platform/os/text.h"

namespace pxq::update {
namespace {

// The text between the first `open` and the next `close`; nullopt-like `found` false when
// `open` does not occur.
std::string Between(std::string_view text, std::string_view open, std::string_view close,
                    bool& found) {
  size_t start = text.find(open);
  // `found` reports only the opening marker, so a missing close gives an empty value with found
  // true. For example, "<Modify>2024-05-01<Path>" gives an empty Modify, and the quoted form is
  // never tried.
  found = start != std::string_view::npos;
  if (!found) return {};
  start += open.size();
  size_t end = text.find(close, start);
  if (end == std::string_view::npos) return {};
  return std::string(text.substr(start, end - start));
}

std::string Value(std::string_view text, std::string_view name) {
  const std::string tag(name);
  bool found = false;
  std::string value = Between(text, "<" + tag + ">", "</" + tag + ">", found);
  if (found) return value;
  return Between(text, tag + " = '", "'", found);
}

}  // namespace

FileDescription ParseFileDescription(std::string_view text) {
  return {Value(text, "Modify"), Value(text, "Path")};
}

std::string RemoteFolder(std::string_view path) {
  size_t last = path.find_last_of("\\/");
  // last + 1 keeps the separator: "D:\Pkg\A.DLL" gives "D:\Pkg\".
  return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

std::string RemoteZipName(std::string_view remoteFolder, std::string_view fileName) {
  std::string name(remoteFolder);
  // An empty folder also gets "\", so "a.so" with no folder becomes "\a.so.zip".
  if (name.empty() || (name.back() != '\\' && name.back() != '/')) name += '\\';
  return os::LowerAscii(name + std::string(fileName)) + ".zip";
}

}  // namespace pxq::update
