/*
 * Maps library names to shared-object file names and loads them with dlopen from a list of
 * candidate paths built on each call. Load turns the name into a file name with LibraryFileName,
 * then tries the candidates in order and keeps the first that opens. The process-wide folder list
 * is filled by AddLibraryFolder and read while Load builds its candidates, both under one mutex.
 * ModuleFile finds the calling module's folder through dladdr and falls back to the program file.
 * The destructor closes the handle unless Leak was called.
 */
#include "platform/os/dynlib.h"

#include <dlfcn.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/os/sysinfo.h"
#include "platform/os/text.h"

namespace pxq::os {

std::string LibraryFileName(std::string_view name) {
  std::string file(name);
  auto dot = file.find_last_of('.');
  auto slash = file.find_last_of('/');
  // Only a dot after the last slash counts as an extension, so "dir.v2/NTDownLoad" has none and
  // becomes "dir.v2/NTDownLoad.so". The ".dll" test ignores letter case, so "X.DLL" also becomes
  // "X.so".
  bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  if (hasExt && EqualsIgnoreCase(file.substr(dot), ".dll")) return file.substr(0, dot) + ".so";
  std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
  // A base name holding ".so" anywhere, in any case, is kept whole: "libm.so.6" stays "libm.so.6".
  if (LowerAscii(base).find(".so") != std::string::npos) return file;  // x.so, x.so.6
  return file + ".so";
}

bool HasLibraryExtension(std::string_view fileName) {
  auto dot = fileName.find_last_of('.');
  if (dot == std::string_view::npos) return false;
  auto ext = fileName.substr(dot);
  return EqualsIgnoreCase(ext, ".dll") || EqualsIgnoreCase(ext, ".so");
}

std::filesystem::path ModuleFile(const void* address) {
  Dl_info info{};
  if (address && dladdr(address, &info) && info.dli_fname) {
    std::error_code ec;
    // Symlinks are resolved when canonical succeeds; on failure the name dladdr reported is
    // returned unchanged.
    auto p = std::filesystem::canonical(info.dli_fname, ec);
    return ec ? std::filesystem::path(info.dli_fname) : p;
  }
  return ProgramFile();
}

DynamicLibrary::~DynamicLibrary() {
  if (handle_ && !leaked_) dlclose(handle_);
}

namespace {

std::mutex libraryFoldersLock;

// Function-local static, so the list exists on first use whatever the static initialisation order;
// every access holds libraryFoldersLock.
std::vector<std::filesystem::path>& LibraryFolders() {
  static std::vector<std::filesystem::path> folders;
  return folders;
}

}  // namespace

void AddLibraryFolder(const std::filesystem::path& folder) {
  std::lock_guard<std::mutex> hold(libraryFoldersLock);
  auto& folders = LibraryFolders();
  // A folder added more than once, for example by several report libraries, is kept and searched
  // only once.
  if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
    folders.push_back(folder);
  }
}

std::unique_ptr<DynamicLibrary> DynamicLibrary::Load(std::string_view name, std::string* error,
                                                     const void* caller) {
  std::string file = LibraryFileName(name);
  std::vector<std::filesystem::path> candidates;
  // A name containing a slash is a path and is the only candidate.
  if (file.find('/') != std::string::npos) {
    candidates.emplace_back(file);
  } else {
    // Without a caller, the address of ModuleFile lies inside this library's own module, so its
    // folder is searched first.
    const void* where = caller ? caller : reinterpret_cast<const void*>(&ModuleFile);
    candidates.push_back(ModuleFile(where).parent_path() / file);
    {
      std::lock_guard<std::mutex> hold(libraryFoldersLock);
      for (const auto& folder : LibraryFolders()) candidates.push_back(folder / file);
    }
    candidates.push_back(ProgramFolder() / file);
    candidates.emplace_back(file);  // the system's search path
  }
  std::string lastError = "cannot load " + file;
  for (const auto& candidate : candidates) {
    // Only the bare name skips the existence check, so dlopen receives it without a slash and
    // applies the system search path; missing files are skipped and never overwrite lastError.
    bool bare = candidate.string() == file && file.find('/') == std::string::npos;
    std::error_code ec;
    if (!bare && !std::filesystem::exists(candidate, ec)) continue;
    // Clears any pending message so the one read after a failed dlopen belongs to this attempt.
    dlerror();
    if (void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle, candidate));
    }
    const char* message = dlerror();
    // Each failure replaces the message, so the error reported belongs to the last candidate
    // tried.
    lastError = message ? message : lastError;
  }
  if (error) *error = lastError;
  return nullptr;
}

void* DynamicLibrary::Symbol(const char* name) const {
  return handle_ ? dlsym(handle_, name) : nullptr;
}

}  // namespace pxq::os
