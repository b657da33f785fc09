// TNTDownLoad: the download library "NTDownLoad.dll" (NTDownLoad.so, runtime/NTDownLoad),
// loaded when the object is created and unloaded when it goes. Texts are bytes of the ANSI code
// page; they are handed to the library in UTF-8.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/os/dynlib.h"
#include "runtime/NTDownLoad/ntdownload.h"

namespace pxq::update {

class TNTDownLoad {
 public:
  // Loads the library by name, beside the plug-in first (see platform/os/dynlib.h). A library
  // that cannot be loaded leaves every entry point missing; LoadError() tells why.
  explicit TNTDownLoad(std::string_view libraryName = "NTDownLoad.dll");
  ~TNTDownLoad();
  TNTDownLoad(const TNTDownLoad&) = delete;
  TNTDownLoad& operator=(const TNTDownLoad&) = delete;

  // The library's comparison of the stamp with the local file; 0 = the file is current.
  // Raises std::runtime_error "function NtDownLoad.CompareFileToDown not found!" without it.
  int NeedsDownload(std::string_view stamp, std::string_view localFile);
  // Fetches `remoteName` from the update source into `localZip`; 0 = failure, with the
  // library's reason (or "function NtDownLoad.NTDownLoadFile not found!") in `errorText`.
  int Download(std::string_view localZip, std::string_view remoteName, std::string& errorText);
  // Unpacks `zipPath` into `targetFolder`; 0 = failure with the reason in `errorText`.
  int Unzip(std::string_view zipPath, std::string_view targetFolder, std::string& errorText);
  // Unpacks only the archive's entry `fileName` (its letter case aside) into `targetFolder`;
  // 0 = failure (the archive does not hold it, or is unsafe) with the reason in `errorText`,
  // "function NtDownLoad.UnZipFilesList not found!" without the entry point.
  int UnzipFile(std::string_view zipPath, std::string_view targetFolder, std::string_view fileName,
                std::string& errorText);

  const std::string& LoadError() const { return loadError_; }

  // Where the library fetches from; empty: the installation's configured update source.
  std::string DownloadSource;

 private:
  std::unique_ptr<os::DynamicLibrary> library_;
  std::string loadError_;
  NTDownLoadFileExFn downLoadFileEx_ = nullptr;
  UnZipFilesOrDirFn unZipFilesOrDir_ = nullptr;
  CompareFileToDownFn compareFileToDown_ = nullptr;
  CompareFileToDownExFn compareFileToDownEx_ = nullptr;
  NeedDownLoadFn needDownLoad_ = nullptr;
  UnZipFilesListFn unZipFilesList_ = nullptr;
  UnZipFilesXMLFn unZipFilesXML_ = nullptr;
};

}  // namespace pxq::update
