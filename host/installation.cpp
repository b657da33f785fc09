/*
 * Builds a demo installation in one folder and answers where its parts are. Create runs its steps
 * in a fixed order and reports each through the optional progress callback: registry store values,
 * client and server profiles, language files and catalogue, the store with the demo company, built
 * libraries, the update archive, then help pages and folders. Files that must not be seen
 * half-written go through NewFile, which is filled at its Path() and only then committed. Activate
 * points this process at the registry store through an environment variable, and Language reads
 * the profile afterwards.
 */
#include "host/installation.h"

#include <zip.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "appserver/store/passwords.h"
#include "appserver/store/seed.h"
#include "appserver/store/store.h"
#include "host/message_catalogue.h"
#include "host/new_file.h"
#include "lib/config/corvane_ini.h"
#include "platform/os/codepage.h"
#include "platform/os/dynlib.h"
#include "platform/os/registry.h"

namespace pxq::host {
namespace {

// Built libraries an installation takes, by the folder they go to.
const char* const kClientLibraries[] = {"PXQR07C.so", "Ntlanguage.so", "CallWebService.so",
                                        "NTDownLoad.so"};
const char* const kServerLibraries[] = {"PXQR07S.so", "Ntlanguage.so"};
// Automation classes and the libraries that serve them (in bin/).
const std::pair<const char*, const char*> kClasses[] = {
    {"ReportCounterS.dmReportCounter", "ReportCounterS.so"},
    {"QueueManagerC.Class1", "QueueManagerC.so"},
    {"VantorWorkCenter.Manager", "VantorWorkCenter.so"},
};

// Without force an existing file is left as it is, so settings a user edited survive a second run.
void WriteText(const fs::path& file, const std::string& text, bool force) {
  if (!force && fs::exists(file)) return;
  WriteNewFile(file, text);
}

// The first file of that name in the build folders (searched recursively).
fs::path FindBuilt(const std::vector<fs::path>& folders, const std::string& name) {
  // Folders are tried in the order given, and the first match wins over any later folder.
  for (const fs::path& folder : folders) {
    if (fs::exists(folder / name)) return folder / name;
    // A directory that cannot be walked ends its own search quietly through ec instead of
    // throwing, and the next folder is tried.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(
             folder, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->path().filename() == name && it->is_regular_file()) return it->path();
    }
  }
  // An empty path means the library was not built; callers skip it rather than fail.
  return fs::path();
}

// Copies `from` to `to` as a new file (new_file.h); with `keepTime` the copy takes the
// original's modification time.
void ReplaceFile(const fs::path& from, const fs::path& to, bool keepTime) {
  const NewFile next(to);
  // The copy goes to the NewFile path, not to `to`, so a process that has the old file loaded
  // keeps its copy.
  fs::copy_file(from, next.Path());
  // The time is set before Commit, so the committed file already carries the build's time and a
  // later CopyLibrary does not see it as older.
  if (keepTime) fs::last_write_time(next.Path(), fs::last_write_time(from));
  next.Commit();
}

// Unlike CopyLibrary, a newer source does not replace an existing target here; only force does.
void CopyFile(const fs::path& from, const fs::path& to, bool force) {
  if (!force && fs::exists(to)) return;
  ReplaceFile(from, to, false);
}

// Program files follow the build: copied when missing, forced, or built later than installed.
void CopyLibrary(const fs::path& from, const fs::path& to, bool force) {
  // Worked example: a library built at 10:00:10 over one installed at 10:00:00 is newer and is
  // replaced with its time kept. On the next run both times are equal, newer is false, and
  // CopyFile without force skips it.
  const bool newer = fs::exists(to) && fs::last_write_time(from) > fs::last_write_time(to);
  if (force || newer) {
    ReplaceFile(from, to, true);
  } else {
    CopyFile(from, to, false);
  }
}

// A zip archive holding one file under its own name.
void ZipOne(const fs::path& file, const fs::path& archive) {
  // The archive is built under a ".tmp" name and renamed into place only when complete, so a
  // reader never sees a partial zip.
  int error = 0;
  const fs::path temporary = archive.string() + ".tmp";
  // ZIP_EXCL refuses an existing file, so any leftover from an interrupted run is removed first.
  fs::remove(temporary);
  zip_t* zip = zip_open(temporary.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
  if (!zip) throw std::runtime_error("cannot create " + archive.string());
  zip_source_t* source = zip_source_file(zip, file.c_str(), 0, -1);
  // The entry takes only the file name, so the archive holds one file with no folders.
  if (!source || zip_file_add(zip, file.filename().c_str(), source, ZIP_FL_OVERWRITE) < 0) {
    // The source is freed here only when zip_file_add did not take it.
    if (source) zip_source_free(source);
    zip_discard(zip);
    throw std::runtime_error("cannot add " + file.string() + " to " + archive.string());
  }
  if (zip_close(zip) != 0) {
    zip_discard(zip);
    throw std::runtime_error("cannot write " + archive.string());
  }
  fs::rename(temporary, archive);
}

// Registry paths end with a slash: "/x/demo" gives "/x/demo/", and an empty path gives "/".
std::string Folder(const fs::path& path) {
  std::string text = path.string();
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

std::string HelpPage(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>" + title +
         "</title></head>\n<body><h1>" + title + "</h1>\n" + body + "\n</body></html>\n";
}

}  // namespace

// Its company matches the default InstallOptions::company.
Identity DemoIdentity() { return Identity{"U01", "SDTest60", "SDTest60"}; }

// The root is made absolute once, so every path derived from it, and the registry values written
// from it, do not depend on the working directory.
Installation::Installation(fs::path root) : root_(fs::absolute(std::move(root))) {}

namespace {

// The demo company and what the installation adds to it: the four item-category settings and
// the user of stand-alone programs ("796"), who has the planner's rights. Each part is added
// when the store lacks it, so a store seeded by the server alone is completed. Answers whether
// the company was seeded here.
bool AddDemo(appserver::Store& store, const std::string& company) {
  // True when the query returns at least one row for the single bound value.
  const auto has = [&](const char* sql, const std::string& value) {
    return !store.Query(sql, {Variant(value)}).empty();
  };
  bool seeded = false;
  // The company's rights row is taken as the sign that the whole demo seed is present.
  if (!has("SELECT 1 FROM COMPANY_RIGHTS WHERE COMPANY = ?", company)) {
    appserver::DemoOptions demo;
    demo.company = company;
    appserver::SeedDemo(store, demo);
    seeded = true;
  }
  // The settings and the stand-alone user are added in one transaction, so a failure leaves
  // neither half-added.
  appserver::InTransaction(store, [&] {
    // Only SYS007 is checked; when it is present, the four settings are taken to be there
    // together.
    if (!has("SELECT 1 FROM SETTINGS WHERE NAME = 'SYS007' AND COMPANY = ?", company)) {
      const auto t = [](const char* text) { return Variant(std::string(text)); };
      appserver::InsertRows(store, "SETTINGS", {"COMPANY", "NAME", "VALUE"},
                            {{Variant(company), t("SYS007"), t("按材质分类")},
                             {Variant(company), t("SYS008"), t("按用途分类")},
                             {Variant(company), t("SYS009"), t("按来源分类")},
                             {Variant(company), t("SYS010"), t("按价值分类")}});
    }
    if (!has("SELECT 1 FROM USERS WHERE USER_ID = ?", "796")) {
      // The user copies U01's mail, mobile and group, so it has no rows when the seed has no U01.
      store.Execute(
          "INSERT INTO USERS (USER_ID, USER_NAME, MAIL, MOBILE, USER_GROUP) "
          "SELECT '796', '单机测试', MAIL, MOBILE, USER_GROUP FROM USERS WHERE USER_ID = 'U01'");
      // Every RIGHTS row of U01 is copied under user 796.
      store.Execute(
          "INSERT INTO RIGHTS (USER_ID, PROGRAM, ITEM1, ITEM2, ITEM3, LETTERS, ITEM5, ITEM6, "
          "TEXT2, TEXT3, LIMIT_TEXT, LIMIT_LIST) SELECT '796', PROGRAM, ITEM1, ITEM2, ITEM3, "
          "LETTERS, ITEM5, ITEM6, TEXT2, TEXT3, LIMIT_TEXT, LIMIT_LIST FROM RIGHTS "
          "WHERE USER_ID = 'U01'");
      appserver::SetDemoPassword(store, "796");
    }
  });
  // Lets a caller show the demo passwords only when it created them.
  return seeded;
}

// The list is built from the store library's demo password rule and is reported through the
// progress callback.
std::string DemoPasswords() {
  std::string passwords = "the demo users' passwords (shown this once):";
  for (const char* user : {"DS", "U01", "U02", "U03", "U04", "796"})
    passwords += std::string(" ") + user + " " + appserver::DemoPassword(user);
  return passwords;
}

}  // namespace

// The values file of the main registry key is the mark of an installation; other parts may be
// missing.
bool Installation::Exists() const {
  return fs::exists(RegistryRoot() / "HKEY_LOCAL_MACHINE" / "Software" / "NTQ" / "Corvane" /
                    "values");
}

// The last argument 1 overwrites any earlier value, so the most recently activated installation
// wins.
void Installation::Activate() const { ::setenv("PXQ_REGISTRY_ROOT", RegistryRoot().c_str(), 1); }

std::string Installation::Language() const {
  config::TCorvaneIniC ini;
  return LanguageOfCodePage(ini.UICodePage);
}

// A name with a slash, or one that exists relative to the working directory, is a path: it is made
// absolute if it exists and is empty otherwise, and it is never looked up in C_PKG.
fs::path Installation::FindPlugin(const std::string& programOrFile) const {
  if (programOrFile.find('/') != std::string::npos || fs::exists(programOrFile)) {
    return fs::exists(programOrFile) ? fs::absolute(programOrFile) : fs::path();
  }
  std::string name = programOrFile;
  // Program code "PXQR07" becomes "PXQR07C.so"; a name already ending in a library extension is
  // kept.
  if (!os::HasLibraryExtension(name)) name += "C.so";
  // The lookup ignores case, so "pxqr07c.so" finds C_PKG/PXQR07C.so.
  auto found = os::FindEntryIgnoringCase(ClientLibraries(), name);
  return found ? *found : fs::path();
}

void Installation::Create(const InstallOptions& o) const {
  // Progress is optional; without a callback the steps run silently.
  const auto step = [&](const std::string& text) {
    if (o.progress) o.progress(text);
  };
  const bool force = o.force;
  fs::create_directories(root_);

  step("registry store");
  const fs::path hklm = RegistryRoot() / "HKEY_LOCAL_MACHINE" / "Software";
  // Both paths point at the installation root with a trailing slash, as Folder gives.
  WriteText(hklm / "NTQ" / "Corvane" / "values",
            "ClientPath=" + Folder(root_) + "\nServerPath=" + Folder(root_) + "\nProfileType=0\n",
            force);
  // The update of server libraries is switched on; the update folder is its source.
  WriteText(hklm / "HRVT" / "Balcroft" / "values", "GoAhead=1\n", force);
  // Each automation class gets a key whose Library value is its library under bin/, written even
  // before that library is copied.
  for (const auto& [className, library] : kClasses) {
    WriteText(RegistryRoot() / "HKEY_CLASSES_ROOT" / className / "values",
              "Library=" + (root_ / "bin" / library).string() + "\n", force);
  }

  step("profile files");
  // The update source is a file URL to the update folder that this run fills later.
  WriteText(root_ / "CorvaneC.ini",
            "[Client Components]\nLangType=CHS\n\n[ProductVersion]\nVersion=9.0\n\n"
            "[CodePage]\nUICodePage=936\nDBCodePage=936\n\n"
            "[Server Information]\nComputerName=127.0.0.1\nServerPort=7211\nSupportCallBack=0\n\n"
            "[WorkDLLPath]\nC_PKG=C_PKG\n\n[AutoUpdate]\nSource=file://" +
                UpdateFolder().string() + "\n",
            force);
  const std::string serverProfile =
      "[ProductVersion]\nVersion=9.0\n\n[CodePage]\nUICodePage=936\nDBCodePage=936\n\n"
      "[DBE Setting]\nMainAlias=Vantor\nMainDBType=" +
      std::string(o.postgres.empty() ? "SQLITE" : "POSTGRESQL") +
      "\nMainDBName=" + (o.postgres.empty() ? StoreFile().string() : o.postgres) +
      "\nMainServerName=127.0.0.1\n\n"
      "[AppServer]\nListenAddress=127.0.0.1\nListenPort=7211\nInProcessRunner=1\n"
      "RunnerInterval=2\nWebPort=8080\nPortalPort=0\n\n[WorkDLLPath]\nS_PKG=S_PKG\n";
  // For SQLite the profile follows the usual keep-unless-forced rule; the PostgreSQL profile is
  // always written anew.
  if (o.postgres.empty()) {
    WriteText(root_ / "CorvaneS.ini", serverProfile, force);
  } else {
    // The connection string may hold a password: only the owner reads the profile.
    const NewFile next(root_ / "CorvaneS.ini");
    {
      std::ofstream out(next.Path(), std::ios::binary | std::ios::trunc);
      // Permissions are narrowed before the contents are written, so the connection string is
      // never in a file others can read.
      fs::permissions(next.Path(), fs::perms::owner_read | fs::perms::owner_write);
      out << serverProfile;
      if (!out.flush()) throw std::runtime_error("cannot write the server profile");
    }
    next.Commit();
  }

  step("language files and message catalogue");
  // A language missing from the data folder is skipped rather than failing the install.
  for (const char* language : {"CHS", "CHT", "ENG"}) {
    const fs::path from = o.dataFolder / "lang" / language;
    if (!fs::is_directory(from)) continue;
    for (const auto& entry : fs::directory_iterator(from)) {
      if (entry.is_regular_file()) {
        CopyFile(entry.path(), root_ / "MultiLanguage" / language / entry.path().filename(), force);
      }
    }
  }
  const fs::path catalogue = o.dataFolder / "messages" / "Messages.json";
  if (!fs::exists(catalogue))
    throw std::runtime_error("no message catalogue " + catalogue.string());
  // Load throws on a malformed catalogue, which stops Create before the bad file is copied.
  MessageCatalogue::Load(catalogue);  // refuse to install a broken one
  CopyFile(catalogue, CatalogueFile(), force);

  step("store with the demo company " + o.company);
  if (!o.postgres.empty()) {
    auto store = appserver::OpenPostgresStore(o.postgres);
    // A PostgreSQL database is never erased, even with force; passwords are shown only when the
    // company was seeded in this run.
    if (AddDemo(*store, o.company)) step(DemoPasswords());
  } else {
    if (force) {
      // The WAL and shared-memory side files go with the store, so a fresh store never picks up
      // stale journal pages.
      for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(StoreFile().string() + suffix);
    }
    if (!fs::exists(StoreFile())) {
      fs::create_directories(StoreFile().parent_path());
      // The store is built under ".new", and erp.db appears only once it is complete.
      const fs::path temporary = StoreFile().string() + ".new";
      for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(temporary.string() + suffix);
      {
        auto store = appserver::OpenSqliteStore(temporary);
        AddDemo(*store, o.company);
        // The checkpoint moves all journaled pages into the main file, so the side files can be
        // deleted and the rename carries every row.
        store->ExecuteScript("PRAGMA wal_checkpoint(TRUNCATE);");
      }
      // The store object is closed at the end of the block above, before its side files are
      // removed and the file renamed.
      for (const char* suffix : {"-wal", "-shm"}) fs::remove(temporary.string() + suffix);
      fs::rename(temporary, StoreFile());
      step(DemoPasswords());
    }
  }

  step("work libraries");
  // Libraries the build folders lack are skipped; each one found goes through CopyLibrary's
  // newer-or-forced rule.
  for (const char* name : kClientLibraries) {
    const fs::path built = FindBuilt(o.buildFolders, name);
    if (!built.empty()) CopyLibrary(built, ClientLibraries() / name, force);
  }
  for (const char* name : kServerLibraries) {
    const fs::path built = FindBuilt(o.buildFolders, name);
    if (!built.empty()) CopyLibrary(built, ServerLibraries() / name, force);
  }
  for (const auto& [className, library] : kClasses) {
    const fs::path built = FindBuilt(o.buildFolders, library);
    if (!built.empty()) CopyLibrary(built, root_ / "bin" / library, force);
  }
  // The shared libraries those need, from the first build folder that has them.
  for (const fs::path& folder : o.buildFolders) {
    std::error_code ec;
    if (!fs::is_directory(folder / "lib", ec)) continue;
    for (const auto& entry : fs::directory_iterator(folder / "lib")) {
      if (entry.is_regular_file() && os::HasLibraryExtension(entry.path().filename().string())) {
        CopyLibrary(entry.path(), SharedLibraries() / entry.path().filename(), force);
      }
    }
    // Only the first build folder that has lib/ is used, even if later folders have more
    // libraries.
    break;
  }
  // These folders exist even when no library was built, because FindPlugin and the server look
  // inside them.
  fs::create_directories(ClientLibraries());
  fs::create_directories(ServerLibraries());

  step("update folder");
  fs::create_directories(UpdateFolder());
  // Only the server library has an update archive; without an installed library this step does
  // nothing.
  const fs::path serverLibrary = ServerLibraries() / "PXQR07S.so";
  const fs::path archive = UpdateFolder() / "pxqr07s.so.zip";
  // Worked example: after one run the archive and library times are equal, so the zip is skipped.
  // A later library has a different time and is zipped again.
  if (fs::exists(serverLibrary) &&
      (force || !fs::exists(archive) ||
       fs::last_write_time(archive) != fs::last_write_time(serverLibrary))) {
    ZipOne(serverLibrary, archive);
    // The archive is as new as the installed library: nothing to download until it changes.
    fs::last_write_time(archive, fs::last_write_time(serverLibrary));
  }

  step("help pages, phrases, log and report folders");
  // Help pages are written once and kept unless forced, like the profiles.
  WriteText(root_ / "Help" / "index.html",
            HelpPage("帮助", "<p>报表程序的说明按程序分类保存在本文件夹中。</p>"), force);
  WriteText(root_ / "Help" / "PXQ" / "12070000.html",
            HelpPage("PXQR07 采购计划表",
                     "<p>选择计划批号、库别、品号、供应商、计划员、厂别与日期范围，"
                     "然后选择后台处理、直接查询、设计报表或 web 报表。</p>"
                     "<p>条件可以保存为方案，下次直接开启。</p>"),
            force);
  WriteText(root_ / "Phrase.txt", "请尽快交货\n急件，请优先处理\n依计划批次采购\n按月汇总\n",
            force);
  // Empty log and report folders are made so that writers need not create them.
  fs::create_directories(root_ / "Log");
  fs::create_directories(ReportFolder());
}

}  // namespace pxq::host
