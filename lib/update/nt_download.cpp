/*
 * Wraps the download library. The constructor loads it once and looks up each entry point, leaving
 * all of them null when loading fails. Each method first checks its own entry point, converts its
 * ANSI texts to UTF-8 for the call, and turns the library's error buffer back into ANSI text. A
 * missing entry point ends a method with a fixed text and 0, except NeedsDownload, which throws.
 */
#include "lib/update/nt_download.h"

#include <stdexcept>

#include "platform/os/codepage.h"

namespace pxq::update {
namespace {

template <class F>
F Entry(const os::DynamicLibrary* library, const char* name) {
  // With no loaded library every entry point is null, and each method checks for that before
  // calling.
  return library ? reinterpret_cast<F>(library->Symbol(name)) : nullptr;
}

std::string Utf8(std::string_view ansi) { return os::AnsiToUtf8(ansi); }

}  // namespace

TNTDownLoad::TNTDownLoad(std::string_view libraryName) {
  library_ =
      os::DynamicLibrary::Load(libraryName, &loadError_, reinterpret_cast<const void*>(&Utf8));
  const os::DynamicLibrary* lib = library_.get();
  downLoadFileEx_ = Entry<NTDownLoadFileExFn>(lib, "NTDownLoadFileEx");
  unZipFilesOrDir_ = Entry<UnZipFilesOrDirFn>(lib, "UnZipFilesOrDir");
  compareFileToDown_ = Entry<CompareFileToDownFn>(lib, "CompareFileToDown");
  compareFileToDownEx_ = Entry<CompareFileToDownExFn>(lib, "CompareFileToDownEx");
  needDownLoad_ = Entry<NeedDownLoadFn>(lib, "NeedDownLoad");
  unZipFilesList_ = Entry<UnZipFilesListFn>(lib, "UnZipFilesList");
  unZipFilesXML_ = Entry<UnZipFilesXMLFn>(lib, "UnZipFilesXML");
}

TNTDownLoad::~TNTDownLoad() = default;

int TNTDownLoad::NeedsDownload(std::string_view stamp, std::string_view localFile) {
  if (!compareFileToDown_) {
    // A returned code could be mistaken for a comparison result, where 0 means current; the
    // exception reaches UpdateFile's catch instead.
    throw std::runtime_error("function NtDownLoad.CompareFileToDown not found!");
  }
  return compareFileToDown_(Utf8(stamp).c_str(), Utf8(localFile).c_str());
}

int TNTDownLoad::Download(std::string_view localZip, std::string_view remoteName,
                          std::string& errorText) {
  if (!downLoadFileEx_) {
    errorText = "function NtDownLoad.NTDownLoadFile not found!";
    return 0;
  }
  // Zero-filled so that a library that writes no reason leaves errorText empty; errorText is set
  // on success too.
  char error[NTDOWNLOAD_ERROR_SIZE] = "";
  int64_t size = 0;  // in: no limit of our own; out: the bytes fetched
  int status = 0;
  // The caller's name goes out as "HRVT", which the loopback test sees as the request's agent.
  int result =
      downLoadFileEx_(0, Utf8(DownloadSource).c_str(), "HRVT", "60", Utf8(remoteName).c_str(),
                      Utf8(localZip).c_str(), &size, error, &status, 0);
  errorText = os::Ansi(error);
  return result;
}

int TNTDownLoad::Unzip(std::string_view zipPath, std::string_view targetFolder,
                       std::string& errorText) {
  if (!unZipFilesOrDir_) {
    errorText = "function NtDownLoad.UnZipFilesOrDir not found!";
    return 0;
  }
  char error[NTDOWNLOAD_ERROR_SIZE] = "";
  int count = 0;
  int result = unZipFilesOrDir_(Utf8(zipPath).c_str(), Utf8(targetFolder).c_str(), error, &count);
  errorText = os::Ansi(error);
  return result;
}

int TNTDownLoad::UnzipFile(std::string_view zipPath, std::string_view targetFolder,
                           std::string_view fileName, std::string& errorText) {
  if (!unZipFilesList_) {
    errorText = "function NtDownLoad.UnZipFilesList not found!";
    return 0;
  }
  // A name holding ';', CR or LF is refused before the library is called, since such a name cannot
  // be unpacked on its own.
  if (fileName.find_first_of(";\r\n") != std::string_view::npos) {
    errorText = "The file name " + std::string(fileName) + " cannot be unpacked alone.";
    return 0;
  }
  char error[NTDOWNLOAD_ERROR_SIZE] = "";
  int count = 0;
  int result = unZipFilesList_(Utf8(zipPath).c_str(), Utf8(targetFolder).c_str(),
                               Utf8(fileName).c_str(), error, &count);
  errorText = os::Ansi(error);
  return result;
}

}  // namespace pxq::update
