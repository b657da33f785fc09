// The program's server-side report library: finding it among the work-library folders of the
// server configuration, and one run of its controller (server_controller.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/variant/variant.h"

namespace pxq::report {

// The library's file name of a program: "PXQR07" gives "PXQR07S.so".
std::string ServerLibraryFileName(std::string_view programCode);

// Finds the library of `programCode` in `folders` (each ending with "/"). A folder whose file
// exists is taken when `update` (given the file's path) brings it up to date. When none is, the
// first folder whose upper-cased text contains "S_PKG" (else the first folder) is asked to
// fetch it through `update`, whether the file is there or not. The path, or "" when no folder
// gave a usable file.
std::string FindServerLibrary(const std::vector<std::string>& folders, std::string_view programCode,
                              const std::function<bool(const std::string& file)>& update);

// The outcome of one run.
struct TServerRun {
  bool ran = false;         // the run operation was called and returned without an error
  std::string error;        // the error the run raised (UTF-8), or why the library could not run
  std::u16string messages;  // the controller's messages of the run
  bool loaded = false;      // the library was loaded and had GetSvrController
};

// Loads `libraryFile`, asks GetSvrController for a controller, runs it with `args` (the 12
// elements of server_controller.h), reads its messages and frees it. The library is unloaded
// afterwards unless `keepLoaded`.
TServerRun RunServerLibrary(const std::string& libraryFile, const Variant& args, bool keepLoaded);

}  // namespace pxq::report
