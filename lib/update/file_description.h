// The host's description of the newest version of a program file (HostApp.GetFileList), and
// the names the update derives from it.
#pragma once

#include <string>
#include <string_view>

namespace pxq::update {

struct FileDescription {
  std::string Modify;  // modification stamp of the newest version, e.g. "2024-05-01 10:00"
  std::string Path;    // where it lies, e.g. "D:\Pkg\PXQR07S.DLL"
};

// Reads "<Modify>...</Modify>" and "<Path>...</Path>"; a value without that form is read from
// "Modify = '...'" or "Path = '...'". The first occurrence counts; a missing closing tag or
// quote gives an empty value.
FileDescription ParseFileDescription(std::string_view text);

// The folder part of a path: up to and including its last "\" (or "/"); empty without one.
std::string RemoteFolder(std::string_view path);

// The archive's name on the update source: the folder (with a "\" added when it ends in no
// separator) and the file name, in lower case, followed by ".zip":
// ("D:\Pkg\", "PXQR07S.DLL") -> "d:\pkg\pxqr07s.dll.zip".
std::string RemoteZipName(std::string_view remoteFolder, std::string_view fileName);

}  // namespace pxq::update
