// A demo installation in one folder, and how the host finds its parts:
//
//   registry/          the registry store (HKEY_LOCAL_MACHINE\Software\NTQ\Corvane with
//                      ClientPath, ServerPath, ProfileType; the automation classes under
//                      HKEY_CLASSES_ROOT; the update switch Software\HRVT\Balcroft GoAhead)
//   CorvaneC.ini       client profile: language, code pages, application server 127.0.0.1,
//                      update source [AutoUpdate] Source = the update folder
//   CorvaneS.ini       server profile: code pages, the store ([DBE Setting]), the application
//                      server's port, in-process job runner, web report site and portal
//                      stand-in (off) ([AppServer])
//   MultiLanguage/     language files CHS, CHT, ENG
//   Message/Messages.json   the message catalogue
//   Data/erp.db        the SQLite store with the demo company (or a PostgreSQL database,
//                      InstallOptions::postgres)
//   bin/               the automation class libraries (application server, queue manager,
//                      host application for stand-alone programs)
//   C_PKG/             client work libraries: the report plug-ins and the run-time libraries
//   S_PKG/             server work libraries: PXQR07S.so
//   lib/               the project's shared libraries, which the libraries of bin/, C_PKG/ and
//                      S_PKG/ load from ../lib (taken from lib/ of the build tree)
//   Update/            newest versions of server libraries as zip archives (pxqr07s.so.zip)
//   Help/              help pages by program prefix and topic
//   Phrase.txt         common phrases
//   Log/, Reports/     logs and produced reports
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/plugin_session.h"

namespace pxq::host {

namespace fs = std::filesystem;

struct InstallOptions {
  bool force = false;  // rewrite everything, the SQLite store included
  // A libpq connection string: the store is that PostgreSQL database instead of Data/erp.db.
  // The server profile then names it (written anew, readable by its owner only); the demo
  // data is added where the database lacks it, and a database is never erased.
  std::string postgres;
  fs::path dataFolder;                 // the project's data files (language files, catalogue)
  std::vector<fs::path> buildFolders;  // where built libraries are looked for
  std::string company = "SDTest60";
  std::function<void(const std::string&)> progress;  // one line per step (UTF-8)
};

class Installation {
 public:
  explicit Installation(fs::path root);
  const fs::path& Root() const { return root_; }
  fs::path RegistryRoot() const { return root_ / "registry"; }
  fs::path StoreFile() const { return root_ / "Data" / "erp.db"; }
  fs::path CatalogueFile() const { return root_ / "Message" / "Messages.json"; }
  fs::path ClientLibraries() const { return root_ / "C_PKG"; }
  fs::path ServerLibraries() const { return root_ / "S_PKG"; }
  fs::path SharedLibraries() const { return root_ / "lib"; }
  fs::path UpdateFolder() const { return root_ / "Update"; }
  fs::path ReportFolder() const { return root_ / "Reports"; }

  // True when the folder holds an installation (its registry key).
  bool Exists() const;
  // Makes the installation. Settings and data that are there are kept unless options.force;
  // libraries are replaced by later builds. A file is replaced by a new one renamed over it,
  // never rewritten in place, so a process that has the old library loaded keeps working.
  // std::runtime_error naming the step that failed.
  void Create(const InstallOptions& options) const;

  // Points this process at the installation: the registry store (PXQ_REGISTRY_ROOT).
  void Activate() const;
  // The catalogue language of the client profile's interface code page (CHS, CHT, ENG);
  // call after Activate.
  std::string Language() const;
  // The report plug-in of a program code ("PXQR07" -> C_PKG/PXQR07C.so); a path to an existing
  // file is taken as it is. Empty when none is found.
  fs::path FindPlugin(const std::string& programOrFile) const;

 private:
  fs::path root_;
};

// The default identity of the demo installation.
Identity DemoIdentity();

}  // namespace pxq::host
