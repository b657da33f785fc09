/*
 * Maps configured folders to this platform's "/" form through os::NativePath and resolves them
 * against a base folder. InstallationFolder supplies a base ending in "/", and ResolvePath appends
 * relative folders to that base as given.
 */
#include "lib/config/folders.h"

#include "platform/os/paths.h"

namespace pxq::config {
std::string NativePath(std::string_view path) { return os::NativePath(path); }

bool EndsWithSeparator(std::string_view path) {
  std::string native = NativePath(path);
  return !native.empty() && native.back() == '/';
}

std::string InstallationFolder(std::string_view configured) {
  if (configured.empty()) return {};
  std::string folder = NativePath(configured);
  // The trailing "/" is needed because ResolvePath joins base and folder with no separator of its
  // own.
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string ResolvePath(std::string_view folder, std::string_view base) {
  std::string native = NativePath(folder);
  // The drive-letter test reads the raw text, since NativePath drops that prefix and the result
  // could no longer show it.
  if (os::HasDriveLetter(folder) || os::IsNetworkShare(native) ||
      (!folder.empty() && folder[0] == '/'))
    return native;
  if (!folder.empty() && folder[0] == '\\') return std::string(base) + NativePath(folder.substr(1));
  return std::string(base) + native;
}

}  // namespace pxq::config
