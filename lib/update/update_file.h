// The automatic update of program files: before a program file (the server-side report library)
// is used, it is compared with the newest version the host describes and, when older, fetched
// as a zip archive from the installation's update source and unpacked over it.
//
// The update runs only where it is switched on: string value "GoAhead" of registry key
// "Software\HRVT\Balcroft" (HKEY_LOCAL_MACHINE), "1" after trimming. Problems are written to the
// updater log "NTDownLoadNewFileU" (one file a day, beside the running program).
#pragma once

#include <string>
#include <string_view>

namespace pxq::update {

inline constexpr char kUpdaterLogName[] = "NTDownLoadNewFileU";
inline constexpr char kSwitchKey[] = "Software\\HRVT\\Balcroft";

// Brings `localFile` up to date.
//   fileDescription  what HostApp.GetFileList answered for the file's lower-case name (see
//                    file_description.h): the newest version's stamp and remote path;
//   localFile        the file on this workstation, e.g. "/opt/corvane/S_PKG/PXQR07S.so" (ANSI);
//   interactive      true: a failed download or unpacking shows an error box with Abort and
//                    Retry (Retry tries again with the same names); false: it fails at once.
// True when the file may be used: the update is switched off, the file is current, or it was
// replaced. False when it could not be updated (a network path, a missing download library, a
// failed download or unpacking, an archive without the file); the reason goes to `errorText`
// (when given) and the updater log. The switch's key missing is logged and counts as off.
bool UpdateFile(std::string_view fileDescription, std::string_view localFile, bool interactive,
                std::string* errorText = nullptr);

// A network path (which is never updated): starts with two slashes or two backslashes.
bool IsNetworkPath(std::string_view file);

}  // namespace pxq::update
