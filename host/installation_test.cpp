// A demo installation made in a temporary folder and read back the way the plug-in and the
// application server read it.
#include "host/installation.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "appserver/store/store.h"
#include "host/host_app.h"
#include "lib/config/corvane_ini.h"
#include "platform/os/registry.h"
#include "testing/testing.h"

namespace pxq::host {
namespace {

// Reads the whole file as text; a missing file gives an empty string.
std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Members are built in declaration order, so dir exists before build and installation take paths
// inside it; the constructor body then adds the build tree.
struct Fixture {
  Fixture() {
    options.dataFolder = PXQ_DATA_DIR;
    // A build tree with a server library in it.
    fs::create_directories(build / "PXQR07S");
    // The fake server library is one folder deep, so Create has to find it by the recursive
    // search.
    std::ofstream(build / "PXQR07S" / "PXQR07S.so") << "library bytes";
    options.buildFolders = {build};
  }
  pxq::testing::TempDir dir;
  fs::path build = dir / "build";
  Installation installation{dir / "demo"};
  InstallOptions options;
  // The fixture holds PXQ_REGISTRY_ROOT with no value set while a test runs, so Activate in one
  // test does not point the next one at the wrong store.
  pxq::testing::ScopedEnv registry{"PXQ_REGISTRY_ROOT", std::nullopt};
};

// A fresh folder has no installation until Create runs; the checks after Activate read the profile
// through the registry store.
TEST(Installation, EverythingThePluginAndTheServerReadIsThere) {
  Fixture f;
  EXPECT_FALSE(f.installation.Exists());
  f.installation.Create(f.options);
  ASSERT_TRUE(f.installation.Exists());
  f.installation.Activate();

  config::TCorvaneIniC client;
  EXPECT_EQ(client.ClientPath, f.installation.Root().string() + "/");
  EXPECT_EQ(client.UICodePage, "936");
  EXPECT_EQ(client.ErrorId, "");
  EXPECT_EQ(client.ServerList.Array().At(0, 0).ToAnsi(), "127.0.0.1");
  EXPECT_EQ(f.installation.Language(), "CHS");
  auto counter = os::RegistryKey::OpenReadOnly(os::RegistryHive::ClassesRoot,
                                               "ReportCounterS.dmReportCounter");
  ASSERT_TRUE(counter);
  EXPECT_EQ(counter->ReadStringOrEmpty("Library"),
            (f.installation.Root() / "bin" / "ReportCounterS.so").string());
  EXPECT_TRUE(os::RegistryKey::OpenReadOnly(os::RegistryHive::ClassesRoot, kHostAppClass));

  auto store = appserver::OpenSqliteStore(f.installation.StoreFile());
  const auto settings = store->Query(
      "SELECT NAME FROM SETTINGS WHERE COMPANY = 'SDTest60' AND NAME IN ('SYS007', 'SYS010', "
      "'Sys001', 'NTQ002')");
  // Worked example: SYS007 and SYS010 come from AddDemo, Sys001 and NTQ002 from the seed, so four
  // rows prove both parts ran.
  EXPECT_EQ(settings.size(), 4u);
  // User 796 gets one RIGHTS row because U01 has one in the seed.
  EXPECT_EQ(store->Query("SELECT COUNT(*) FROM RIGHTS WHERE USER_ID = '796'")[0][0].ToInt(), 1);
  EXPECT_GT(store->Query("SELECT COUNT(*) FROM LRPLB WHERE COMPANY = 'SDTest60'")[0][0].ToInt(),
            1000);

  EXPECT_TRUE(fs::exists(f.installation.CatalogueFile()));
  EXPECT_TRUE(fs::exists(f.installation.Root() / "MultiLanguage" / "CHT"));
  EXPECT_TRUE(fs::exists(f.installation.Root() / "Help" / "PXQ" / "12070000.html"));
  EXPECT_EQ(Read(f.installation.ServerLibraries() / "PXQR07S.so"), "library bytes");

  // The host's file list describes the archive in the update folder, as new as the library.
  auto context = std::make_shared<HostContext>();
  context->installFolder = f.installation.Root();
  // Only the install folder is set on the context: FileDescription needs nothing else to find the
  // archive in Update/.
  const std::string description = THostApp(context).FileDescription("pxqr07s.so");
  EXPECT_NE(description.find("<Path>\\pxqr07s.so</Path>"), std::string::npos) << description;
  EXPECT_EQ(fs::last_write_time(f.installation.UpdateFolder() / "pxqr07s.so.zip"),
            fs::last_write_time(f.installation.ServerLibraries() / "PXQR07S.so"));
}

// Editing the profile and emptying a table between runs shows that a second Create keeps both, and
// that force restores both.
TEST(Installation, RunningAgainKeepsWhatIsThereUnlessForced) {
  Fixture f;
  f.installation.Create(f.options);
  const fs::path profile = f.installation.Root() / "CorvaneC.ini";
  std::ofstream(profile, std::ios::app) << "[UserDefine]\nCreateGifBeforeSendEF=N\n";
  {
    auto store = appserver::OpenSqliteStore(f.installation.StoreFile());
    // The store is closed at the end of the block, before Create runs again.
    store->Execute("DELETE FROM CMSMB");
  }
  f.installation.Create(f.options);
  EXPECT_NE(Read(profile).find("CreateGifBeforeSendEF=N"), std::string::npos);
  {
    auto store = appserver::OpenSqliteStore(f.installation.StoreFile());
    // The table stays empty because an existing SQLite store is not seeded again without force.
    EXPECT_EQ(store->Query("SELECT COUNT(*) FROM CMSMB")[0][0].ToInt(), 0);
  }
  f.options.force = true;
  f.installation.Create(f.options);
  EXPECT_EQ(Read(profile).find("CreateGifBeforeSendEF=N"), std::string::npos);
  auto store = appserver::OpenSqliteStore(f.installation.StoreFile());
  // Three is the number of CMSMB rows a fresh seed gives, so this proves the store was recreated.
  EXPECT_EQ(store->Query("SELECT COUNT(*) FROM CMSMB")[0][0].ToInt(), 3);
}

TEST(Installation, PluginsAreFoundByProgramCodeOrFile) {
  Fixture f;
  f.installation.Create(f.options);
  std::ofstream(f.installation.ClientLibraries() / "PXQR07C.so") << "x";
  EXPECT_EQ(f.installation.FindPlugin("PXQR07"), f.installation.ClientLibraries() / "PXQR07C.so");
  EXPECT_EQ(f.installation.FindPlugin("pxqr07c.so"),
            f.installation.ClientLibraries() / "PXQR07C.so");
  // An unknown program code gives an empty path rather than an error.
  EXPECT_EQ(f.installation.FindPlugin("PXQR99"), fs::path());
  const fs::path other = f.dir / "other.so";
  std::ofstream(other) << "x";
  // An existing absolute path is returned as it is and not looked up in C_PKG.
  EXPECT_EQ(f.installation.FindPlugin(other.string()), other);
}

// The inode tells whether a path now names a different file rather than the same file rewritten.
ino_t Inode(const fs::path& file) {
  struct stat info {};
  EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
  return info.st_ino;
}

// A later build replaces a library that a process has loaded: the process keeps its copy and
// goes on calling into it.
TEST(Installation, ALaterLibraryIsANewFileAndALoadedCopyKeepsWorking) {
  Fixture f;
  // The built library sits at the top of the build folder, so FindBuilt finds it without the
  // recursive search.
  const fs::path built = f.build / "PXQR07C.so";
  fs::copy_file(PXQ_NOEXPORT_PLUGIN_FILE, built);
  f.installation.Create(f.options);
  const fs::path installed = f.installation.ClientLibraries() / "PXQR07C.so";
  void* handle = ::dlopen(installed.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << ::dlerror();
  auto answer = reinterpret_cast<int (*)()>(::dlsym(handle, "NotAReportPlugin"));
  ASSERT_NE(answer, nullptr);
  // The inode of the loaded copy is taken before the rebuild, for comparison afterwards.
  const ino_t before = Inode(installed);
  const auto profileBefore = Inode(f.installation.Root() / "CorvaneC.ini");

  // A different, later library of the same name.
  fs::copy_file(fs::path(PXQ_FAULT_PLUGIN_DIR) / "pxhost_fault1.so", built,
                fs::copy_options::overwrite_existing);
  // Ten seconds later than the installed copy makes CopyLibrary see a newer build and replace it.
  fs::last_write_time(built, fs::last_write_time(installed) + std::chrono::seconds(10));
  f.installation.Create(f.options);
  // A new inode shows that the library was replaced by a new file and not written over the loaded
  // one.
  ASSERT_NE(Inode(installed), before);
  EXPECT_EQ(pxq::testing::ReadFile(installed), pxq::testing::ReadFile(built));
  EXPECT_EQ(fs::last_write_time(installed), fs::last_write_time(built));
  // The old mapping still answers, so a process keeps working across the replacement.
  EXPECT_EQ(answer(), 1);
  // The profile has the same inode because WriteText skipped it without force.
  EXPECT_EQ(Inode(f.installation.Root() / "CorvaneC.ini"), profileBefore);  // kept as it was
  for (const auto& entry : fs::directory_iterator(f.installation.ClientLibraries()))
    EXPECT_NE(entry.path().extension(), ".new") << entry.path();  // no file left behind
  ::dlclose(handle);
}

}  // namespace
}  // namespace pxq::host
