// Facts about the running system that the library asks the platform for.
#pragma once

#include <filesystem>
#include <string>

namespace pxq::os {

// $TMPDIR when set, else "/tmp"; with a trailing "/".
std::string TempFolder();
std::string UserName();
std::string ComputerName();
// For example "Linux 6.1.0-18-amd64 x86_64".
std::string OsVersionText();
std::filesystem::path ProgramFile();
// Folder of the running program (the host executable), without a trailing "/".
std::filesystem::path ProgramFolder();
// The date format (strftime form, such as "%m/%d/%y") of the process's locale as the environment
// names it (LC_ALL, LC_TIME, LANG); the C locale's when that locale is not installed.
std::string LocaleDateFormat();
// Opens a document or address with the desktop's handler (xdg-open); false when it cannot start.
bool ShellOpen(const std::string& target);

}  // namespace pxq::os
