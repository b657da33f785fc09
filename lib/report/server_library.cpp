/*
 * Locates a program's server-side report library and performs one run of it. FindServerLibrary
 * builds the platform file name and leaves it to the caller's update callback to accept or fetch
 * each candidate path. RunServerLibrary loads the chosen file, gets a controller from the exported
 * factory, runs it and reads its messages. It reports the outcome in a TServerRun, turning a
 * factory's std::exception and any exception from Run into error text.
 */
#include "lib/report/server_library.h"

#include <exception>
#include <filesystem>
#include <memory>

#include "lib/report/server_controller.h"
#include "platform/os/dynlib.h"
#include "platform/os/paths.h"
#include "platform/os/text.h"

namespace pxq::report {

std::string ServerLibraryFileName(std::string_view programCode) {
  return os::LibraryFileName(std::string(programCode) + "S.DLL");
}

std::string FindServerLibrary(const std::vector<std::string>& folders, std::string_view programCode,
                              const std::function<bool(const std::string& file)>& update) {
  // With no folders there is neither a candidate nor a fallback, so the callback is not called.
  if (folders.empty()) return {};
  const std::string name = ServerLibraryFileName(programCode);
  const std::string* packageFolder = nullptr;
  for (const std::string& folder : folders) {
    const std::string candidate = folder + name;
    std::error_code ec;
    if (std::filesystem::is_regular_file(os::FileSystemPath(candidate), ec) && update(candidate))
      return candidate;
    // Only the first folder that matches is remembered; the pointer stays valid because it points
    // into the caller's vector.
    if (!packageFolder && os::UpperAscii(folder).find("S_PKG") != std::string::npos)
      packageFolder = &folder;
  }
  // Example: for folders {"/a/", "/x/s_pkg/"} with no usable file in either, update is asked for
  // "/x/s_pkg/" plus the library name.
  const std::string candidate = (packageFolder ? *packageFolder : folders.front()) + name;
  return update(candidate) ? candidate : std::string();
}

TServerRun RunServerLibrary(const std::string& libraryFile, const Variant& args, bool keepLoaded) {
  TServerRun run;
  std::string error;
  std::unique_ptr<os::DynamicLibrary> library = os::DynamicLibrary::Load(libraryFile, &error);
  if (!library) {
    run.error = error;
    return run;
  }
  if (keepLoaded) library->Leak();
  auto get = reinterpret_cast<GetSvrControllerProc>(library->Symbol(kGetSvrControllerName));
  if (!get) {
    run.error = std::string(kGetSvrControllerName) + " not found in " + libraryFile;
    return run;
  }
  // The flag is set only once the export is found, so loaded without ran means the library was
  // reached but its controller or run failed.
  run.loaded = true;
  std::unique_ptr<TSvrController> controller;
  try {
    controller.reset(get());
  } catch (const std::exception& e) {
    run.error = e.what();
  }
  if (!controller) {
    if (run.error.empty()) run.error = std::string(kGetSvrControllerName) + " gave no controller";
    return run;
  }
  try {
    controller->Run(args);
    run.ran = true;
  } catch (const std::exception& e) {
    run.error = e.what();
  } catch (...) {
    run.error = "unknown error";
  }
  // The messages are read after a failed Run too, since the library also puts the failure reason
  // among them.
  try {
    controller->GetMessageText(run.messages);
  } catch (...) {
    // A library that cannot give its messages still ran (or failed) as said above.
  }
  // Freeing the controller here, while the library unique_ptr still holds the module, runs the
  // library's destructor before any unloading.
  controller.reset();
  return run;
}

}  // namespace pxq::report
