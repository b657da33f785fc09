#include "lib/update/update_file.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "lib/update/file_description.h"
#include "lib/update/nt_download.h"
#include "lib/util/alert_log.h"
#include "platform/os/codepage.h"
#include "platform/os/registry.h"
#include "platform/os/sysinfo.h"
#include "platform/os/text.h"
#include "platform/vcl/application.h"

namespace pxq::update {
namespace {

namespace fs = std::filesystem;

void Log(std::string_view text) { util::WriteUpdaterLog(kUpdaterLogName, text, "D"); }

// On/off of the update; nullopt when the key is missing.
std::optional<bool> Switch() {
  auto key = os::RegistryKey::OpenReadOnly(os::RegistryHive::LocalMachine, kSwitchKey);
  if (!key) return std::nullopt;
  return os::Trim(key->ReadStringOrEmpty("GoAhead")) == "1";
}

// The file's identity on its file system; nullopt when it does not exist.
std::optional<ino_t> FileIdentity(std::string_view file) {
  struct stat info {};
  if (::stat(os::AnsiToUtf8(file).c_str(), &info) != 0) return std::nullopt;
  return info.st_ino;
}

// A private folder for the downloaded archive, removed with it: a fixed name in the shared
// temporary folder could be planted or raced by another user.
class DownloadFolder {
 public:
  DownloadFolder() {
    std::string name = os::TempFolder() + "NTDownLoad.XXXXXX";
    if (!::mkdtemp(name.data())) {
      throw std::runtime_error("Cannot create a folder in " + os::TempFolder() + ": " +
                               std::strerror(errno));
    }
    path_ = name;
  }
  ~DownloadFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // The folder in the ANSI code page, ending with "/".
  std::string Ansi() const { return os::Ansi(path_.string()) + "/"; }

 private:
  fs::path path_;
};

// Repeats `step` until it succeeds; a failure raises (not interactive, or the user chose
// Abort) or, in interactive use, asks whether to try again.
template <class Step>
void Repeat(const char* format, std::string_view fileName, bool interactive, Step step) {
  for (;;) {
    std::string reason;
    if (step(reason)) return;
    std::string text = std::string(format) + "[" + std::string(fileName) + "] failed. " + reason;
    if (!interactive ||
        vcl::MessageDlg(text, vcl::mtError, {vcl::mbAbort, vcl::mbRetry}) != vcl::mrRetry) {
      throw std::runtime_error(text);
    }
  }
}

bool Update(const FileDescription& description, std::string_view localFile, bool interactive) {
  TNTDownLoad downloader;
  if (!downloader.LoadError().empty()) Log(downloader.LoadError());
  if (downloader.NeedsDownload(description.Modify, localFile) == 0) return true;
  if (IsNetworkPath(localFile)) {
    throw std::runtime_error("Net File can't update![" + std::string(localFile) + "]");
  }
  const size_t slash = localFile.find_last_of("/\\");
  const std::string fileName(slash == std::string_view::npos ? localFile
                                                             : localFile.substr(slash + 1));
  const std::string folder(slash == std::string_view::npos ? "./" : localFile.substr(0, slash + 1));
  const std::string remoteName = RemoteZipName(RemoteFolder(description.Path), fileName);
  DownloadFolder temporary;
  const std::string localZip = temporary.Ansi() + fileName + ".zip";

  Repeat("DownLoad new file", localFile, interactive, [&](std::string& reason) {
    return downloader.Download(localZip, remoteName, reason) != 0;
  });
  Repeat("Unzip new file", localFile, interactive, [&](std::string& reason) {
    const std::optional<ino_t> before = FileIdentity(localFile);
    // Only the file asked for: other entries of the archive never reach the program folder.
    if (downloader.UnzipFile(localZip, folder, fileName, reason) == 0) return false;
    // An archive without the file would leave the old one in use, reported as updated. The
    // unpacking moves a fresh file in, so a replaced file is a different one.
    const std::optional<ino_t> after = FileIdentity(localFile);
    if (after && after != before) return true;
    reason = "The archive holds no file " + fileName + ".";
    return false;
  });
  return true;
}

}  // namespace

bool IsNetworkPath(std::string_view file) {
  return file.size() >= 2 &&
         ((file[0] == '/' && file[1] == '/') || (file[0] == '\\' && file[1] == '\\'));
}

bool UpdateFile(std::string_view fileDescription, std::string_view localFile, bool interactive,
                std::string* errorText) {
  if (errorText) errorText->clear();
  const FileDescription description = ParseFileDescription(fileDescription);
  std::optional<bool> on = Switch();
  if (!on) {
    Log("Read Upgrader Registry Error: No UPGRADER_REGISTRY_PATH");
    return true;
  }
  if (!*on) return true;
  try {
    return Update(description, localFile, interactive);
  } catch (const std::exception& e) {
    if (errorText) *errorText = e.what();
    Log(e.what());
    return false;
  }
}

}  // namespace pxq::update
