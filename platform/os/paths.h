// Folders written the desktop way ("C:\Corvane\", "\\server\share\") in this platform's form.
// The registry and the profile files may hold such folders; every reader maps them here:
//   - "\" separators become "/" (character by character, so the second byte of a double-byte
//     character that happens to be 0x5C is left alone);
//   - a drive-letter prefix names an absolute folder: "C:\Corvane" is "/Corvane";
//   - "\\server\share\..." is the network share "//server/share/...", used unchanged;
//   - a folder beginning with "/" is absolute and used unchanged.
// Texts are bytes of the ANSI code page.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pxq::os {

// True when the text begins with a drive letter and ":".
bool HasDriveLetter(std::string_view path);
// True for "//server/share..." with a server and a share name (a path in this platform's form).
bool IsNetworkShare(std::string_view native);
// The path with "/" separators and without a drive-letter prefix.
std::string NativePath(std::string_view path);
// NativePath as a file-system path (the ANSI bytes decoded for the file system).
std::filesystem::path FileSystemPath(std::string_view path);

}  // namespace pxq::os
