// The download library through its C entry points, loaded the way the plug-in loads it.
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <ctime>
#include <map>

#include "platform/os/dynlib.h"
#include "runtime/NTDownLoad/ntdownload.h"
#include "runtime/NTDownLoad/test_support.h"
#include "testing/testing.h"

namespace {

namespace fs = std::filesystem;
using pxq::ntdownload::testing::ClaimSize;
using pxq::ntdownload::testing::LoopbackServer;
using pxq::ntdownload::testing::WriteZip;
using pxq::ntdownload::testing::ZipBytes;
using pxq::ntdownload::testing::ZipEntry;
using pxq::testing::ReadFile;
using pxq::testing::TempDir;
using pxq::testing::WriteFile;

// Each test loads the library by path and resolves three entry points, and gets its own temporary
// folder `dir`.
class NTDownLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    library = pxq::os::DynamicLibrary::Load(NTDOWNLOAD_LIBRARY, &error);
    ASSERT_TRUE(library) << error;
    download = Entry<NTDownLoadFileExFn>("NTDownLoadFileEx");
    unzip = Entry<UnZipFilesOrDirFn>("UnZipFilesOrDir");
    compare = Entry<CompareFileToDownFn>("CompareFileToDown");
  }
  template <class F>
  F Entry(const char* name) {
    // EXPECT_TRUE records a missing symbol without stopping SetUp, and F is then a null pointer.
    auto f = reinterpret_cast<F>(library->Symbol(name));
    EXPECT_TRUE(f) << name;
    return f;
  }
  // Every entry below `dir`, with file contents and link targets, symbolic links not followed.
  static std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> entries;
    // recursive_directory_iterator does not follow directory links by default, so a link is
    // recorded as "-> target" and what lies behind it is left out. Keys are paths relative to
    // `dir`, so snapshots of the same tree taken before and after an operation compare equal only
    // if nothing changed.
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      std::string name = fs::relative(e.path(), dir).string();
      if (e.is_symlink()) {
        entries[name] = "-> " + fs::read_symlink(e.path()).string();
      } else if (e.is_directory()) {
        entries[name] = "<folder>";
      } else {
        entries[name] = ReadFile(e.path());
      }
    }
    return entries;
  }
  int Unzip(const fs::path& zip, const fs::path& target, std::string& error, int* count = nullptr) {
    // Both the buffer and n start at non-empty values, so a call that leaves them untouched shows
    // up as "x" or -1 rather than passing as "" or a count.
    char buffer[NTDOWNLOAD_ERROR_SIZE] = "x";
    int n = -1;
    int result = unzip(zip.c_str(), target.c_str(), buffer, &n);
    error = buffer;
    if (count) *count = n;
    return result;
  }
  int Download(const std::string& source, const std::string& remote, const fs::path& local,
               std::string& error, int64_t* size = nullptr, int* status = nullptr) {
    char buffer[NTDOWNLOAD_ERROR_SIZE] = "x";
    // On input `bytes` is the largest size accepted (FetchesOverHttp sets 4), 0 when the caller
    // gives none. On output it holds the size fetched.
    int64_t bytes = size ? *size : 0;
    int code = -1;
    // The third argument reaches the server as the User-Agent header, as FetchesOverHttp checks.
    int result = download(0, source.c_str(), "HRVT", "60", remote.c_str(), local.c_str(), &bytes,
                          buffer, &code, 0);
    error = buffer;
    if (size) *size = bytes;
    if (status) *status = code;
    return result;
  }

  std::unique_ptr<pxq::os::DynamicLibrary> library;
  NTDownLoadFileExFn download = nullptr;
  UnZipFilesOrDirFn unzip = nullptr;
  CompareFileToDownFn compare = nullptr;
  TempDir dir;
};

TEST_F(NTDownLoadTest, ExportsTheSevenEntryPoints) {
  for (const char* name :
       {"NTDownLoadFileEx", "UnZipFilesOrDir", "CompareFileToDown", "CompareFileToDownEx",
        "NeedDownLoad", "UnZipFilesList", "UnZipFilesXML"}) {
    EXPECT_TRUE(library->Symbol(name)) << name;
  }
}

// "pxqr07s.so" must overwrite "PXQR07S.so" and keep the existing name. "./" is dropped and the
// backslash is a separator. The count of 2 counts the two files, not the folder entry.
TEST_F(NTDownLoadTest, UnpacksFilesAndFoldersReplacingFilesThatDifferOnlyInLetterCase) {
  const fs::path target = dir / "S_PKG";
  WriteFile(target / "PXQR07S.so", "old library");
  WriteFile(target / "other.so", "untouched");
  WriteZip(dir / "new.zip", {{"pxqr07s.so", "new library"},
                             {"res/", "", ZipEntry::kFolder},
                             {"res/./lang\\chs.lng", "text"}});
  std::string error;
  int count = 0;
  ASSERT_EQ(Unzip(dir / "new.zip", target, error, &count), 1) << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(count, 2);
  EXPECT_EQ(Snapshot(target), (std::map<std::string, std::string>{{"PXQR07S.so", "new library"},
                                                                  {"other.so", "untouched"},
                                                                  {"res", "<folder>"},
                                                                  {"res/lang", "<folder>"},
                                                                  {"res/lang/chs.lng", "text"}}));
  // No temporary folder is left beside the target.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

// Each case runs in a fresh folder. The whole folder, archive included, must be unchanged
// afterwards, so "ok.txt" stays "old" even when the valid entry precedes the bad one.
TEST_F(NTDownLoadTest, RefusesMaliciousArchivesAndLeavesTheFolderAsItWas) {
  const std::string bigName = "huge.bin";
  struct Case {
    const char* what;
    std::string zip;
    const char* reason;
  } cases[] = {
      {"traversal", ZipBytes({{"ok.txt", "new"}, {"../evil.txt", "x"}}), "leads out of the target"},
      {"deep traversal", ZipBytes({{"a/b/../../../evil.txt", "x"}}), "leads out of the target"},
      {"absolute path", ZipBytes({{"ok.txt", "new"}, {(dir / "evil.txt").string(), "x"}}),
       "absolute path"},
      {"drive letter", ZipBytes({{"C:\\evil.txt", "x"}}), "absolute path"},
      {"symbolic link", ZipBytes({{"ok.txt", "new"}, {"link", "../evil.txt", ZipEntry::kSymlink}}),
       "symbolic link"},
      {"claims gigabytes",
       ClaimSize(ZipBytes({{"ok.txt", "new"}, {bigName, "tiny"}}), bigName, 0xF0000000u),
       "claims 4026531840"},
      {"holds more than it declares",
       ClaimSize(ZipBytes({{"ok.txt", "new"}, {"more.txt", std::string(100, 'm')}}), "more.txt",
                 10),
       "more.txt"},
      {"not an archive", "PK\3\4 this is not a zip file", "cannot open archive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir here;
    const fs::path target = here / "S_PKG";
    WriteFile(target / "ok.txt", "old");
    WriteFile(here / "a.zip", c.zip);
    auto before = Snapshot(here.path());
    std::string error;
    EXPECT_EQ(Unzip(here / "a.zip", target, error), 0);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(Snapshot(here.path()), before);
    // The absolute-path case points into the fixture's `dir`, so the file must be absent there.
    EXPECT_FALSE(fs::exists(dir / "evil.txt"));
  }
}

TEST_F(NTDownLoadTest, RefusesTooManyEntries) {
  std::vector<ZipEntry> entries;
  // i runs from 0 to 10000 inclusive, which gives the 10001 entries the message quotes. Since f0
  // is missing, nothing was written before the refusal.
  for (int i = 0; i <= 10000; ++i) entries.push_back({"f" + std::to_string(i), ""});
  WriteZip(dir / "many.zip", entries);
  std::string error;
  EXPECT_EQ(Unzip(dir / "many.zip", dir / "t", error), 0);
  EXPECT_NE(error.find("10001 entries"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(dir / "t" / "f0"));
}

// A link already in the target folder must not carry files out of it; the files moved in
// before the problem showed are taken back.
TEST_F(NTDownLoadTest, UndoesEveryMoveWhenTheTargetHoldsALinkOutOfIt) {
  // "SUB/x.txt" matches the link "sub" when letter case is ignored, so unpacking it would pass
  // through the link into "outside". The snapshot covers `dir`, so a.txt and b.txt must be back to
  // their earlier state.
  const fs::path target = dir / "S_PKG";
  WriteFile(target / "a.txt", "old a");
  fs::create_directories(dir / "outside");
  fs::create_directory_symlink(dir / "outside", target / "sub");
  WriteZip(dir / "a.zip", {{"a.txt", "new a"}, {"b.txt", "new b"}, {"SUB/x.txt", "x"}});
  auto before = Snapshot(dir.path());
  std::string error;
  EXPECT_EQ(Unzip(dir / "a.zip", target, error), 0);
  EXPECT_NE(error.find("symbolic link at \"sub\""), std::string::npos) << error;
  EXPECT_EQ(Snapshot(dir.path()), before);
}

TEST_F(NTDownLoadTest, ComparesTheStampWithTheFilesModificationTime) {
  const fs::path file = dir / "PXQR07S.so";
  EXPECT_EQ(compare("2024-05-01 10:00", file.c_str()), 1);  // missing
  WriteFile(file, "lib");
  std::tm local{};
  // tm_year 124 and tm_mon 4 give 2024-05-01 10:00 local time, and tm_isdst -1 lets mktime choose
  // daylight saving. The file's time is set to exactly that second.
  local.tm_year = 124, local.tm_mon = 4, local.tm_mday = 1, local.tm_hour = 10;
  local.tm_isdst = -1;
  timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  struct Case {
    const char* stamp;
    int expected;
  } cases[] = {
      {"2024-05-01 10:00", 0},
      {"2024-05-01 10:00:01", 1},
      {"20240501095959", 0},
      {"2024/5/2", 1},
      {"2024-05-01T10:00:00.500", 0},
      {"", 0},
      {"  ", 0},
      {"new", 2},
      {"2024-02-31", 2},
      {"2024-13-01 10:00", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(compare(c.stamp, file.c_str()), c.expected) << c.stamp;

  auto compareEx = Entry<CompareFileToDownExFn>("CompareFileToDownEx");
  // 20 bytes hold "YYYY-MM-DD hh:mm:ss" (19 characters) plus the NUL. The buffer receives the
  // file's own time.
  char stamp[20] = "x";
  EXPECT_EQ(compareEx("2024-06-01", file.c_str(), stamp), 1);
  EXPECT_STREQ(stamp, "2024-05-01 10:00:00");
}

TEST_F(NTDownLoadTest, FetchesFromAFolderMatchingNamesWithoutRegardToCase) {
  WriteFile(dir / "src" / "Pkg" / "PXQR07S.so.zip", "archive");
  std::string error;
  int64_t size = 0;
  int status = -1;
  const fs::path local = dir / "tmp" / "PXQR07S.so.zip";
  ASSERT_EQ(Download("file://" + (dir / "src").string(), "d:\\pkg\\pxqr07s.so.zip", local, error,
                     &size, &status),
            1)
      << error;
  EXPECT_EQ(ReadFile(local), "archive");
  EXPECT_EQ(size, 7);
  EXPECT_EQ(status, 0);

  EXPECT_EQ(Download("file://" + (dir / "src").string(), "d:\\pkg\\missing.zip", local, error), 0);
  EXPECT_NE(error.find("missing.zip"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(local), "archive");  // a failed fetch leaves the old file
  // Two ".." steps from "pkg" climb above src and must be refused.
  EXPECT_EQ(Download("file://" + (dir / "src").string(), "pkg\\..\\..\\etc\\passwd", local, error),
            0);
  EXPECT_NE(error.find("leads out of the update source"), std::string::npos) << error;
}

// The remote "\\pkg\\pxqr07s.so.zip" joined to "/upd" must give exactly the path served, in
// lowercase with forward slashes.
TEST_F(NTDownLoadTest, FetchesOverHttp) {
  LoopbackServer server;
  server.Serve("/upd/pkg/pxqr07s.so.zip", "zip bytes");
  const fs::path local = dir / "a.zip";
  std::string error;
  int64_t size = 0;
  int status = 0;
  ASSERT_EQ(Download(server.Url("/upd"), "\\pkg\\pxqr07s.so.zip", local, error, &size, &status), 1)
      << error;
  EXPECT_EQ(ReadFile(local), "zip bytes");
  EXPECT_EQ(status, 200);
  ASSERT_EQ(server.Hits().size(), 1u);
  EXPECT_EQ(server.Hits()[0].Agent, "HRVT");

  // A trailing slash on the source and a forward-slash remote must join without doubling the
  // slash. The server answers 404 for the unserved name, and no b.zip may be left.
  EXPECT_EQ(Download(server.Url("/upd/"), "pkg/none.zip", dir / "b.zip", error, nullptr, &status),
            0);
  EXPECT_NE(error.find("404"), std::string::npos) << error;
  EXPECT_EQ(status, 404);
  EXPECT_FALSE(fs::exists(dir / "b.zip"));

  // The 9-byte body "zip bytes" exceeds the limit of 4. Afterwards only a.zip may remain in `dir`,
  // so no partial file is left.
  size = 4;  // the largest file accepted
  EXPECT_EQ(Download(server.Url("/upd/"), "pkg/pxqr07s.so.zip", dir / "c.zip", error, &size), 0);
  EXPECT_NE(error.find("larger than 4 bytes"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(dir / "c.zip"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// An empty source sends the library to ClientPath under the redirected registry root, then to
// [AutoUpdate] Source in CorvaneC.ini there. The first call runs before that file exists.
TEST_F(NTDownLoadTest, TakesTheSourceFromTheInstallationsProfileFile) {
  pxq::testing::ScopedEnv registry("PXQ_REGISTRY_ROOT", (dir / "registry").string());
  pxq::testing::WriteRegistryKey(dir / "registry", "Software\\NTQ\\Corvane",
                                 "ClientPath=" + (dir / "inst").string() + "\n");
  WriteFile(dir / "src" / "pkg" / "a.zip", "from the profile");
  std::string error;
  EXPECT_EQ(Download("", "pkg\\a.zip", dir / "a.zip", error), 0);
  EXPECT_NE(error.find("[AutoUpdate] Source is not set"), std::string::npos) << error;
  WriteFile(dir / "inst" / "CorvaneC.ini",
            "[AutoUpdate]\nSource=file://" + (dir / "src").string() + "\n");
  ASSERT_EQ(Download("", "pkg\\a.zip", dir / "a.zip", error), 1) << error;
  EXPECT_EQ(ReadFile(dir / "a.zip"), "from the profile");
}

TEST_F(NTDownLoadTest, ListsUnpacksChosenEntriesAndAsksTheSourceForItsTime) {
  WriteZip(dir / "a.zip", {{"A.so", "a"}, {"sub/b&c.txt", "bc"}, {"c.so", "c"}});
  auto xml = Entry<UnZipFilesXMLFn>("UnZipFilesXML");
  char error[NTDOWNLOAD_ERROR_SIZE];
  char small[16];
  int needed = 0;
  // A 16-byte buffer is too small, so the call returns 0 and reports the size needed. The second
  // call passes exactly that size. '&' must come back as "&amp;".
  EXPECT_EQ(xml((dir / "a.zip").c_str(), small, sizeof small, &needed, error), 0);
  std::string text(static_cast<size_t>(needed), '\0');
  ASSERT_EQ(xml((dir / "a.zip").c_str(), text.data(), needed, &needed, error), 1) << error;
  EXPECT_NE(text.find("<File><Path>sub/b&amp;c.txt</Path><Size>2</Size><Modify>"),
            std::string::npos)
      << text;

  auto list = Entry<UnZipFilesListFn>("UnZipFilesList");
  int count = 0;
  // Names are split at ';' and the newline and matched without regard to case. "a.so" extracts
  // "A.so", c.so is left out and the folder "sub" is created.
  ASSERT_EQ(list((dir / "a.zip").c_str(), (dir / "t").c_str(), "a.so;\nsub/b&c.txt", error, &count),
            1)
      << error;
  EXPECT_EQ(Snapshot(dir / "t"), (std::map<std::string, std::string>{
                                     {"A.so", "a"}, {"sub", "<folder>"}, {"sub/b&c.txt", "bc"}}));
  EXPECT_EQ(list((dir / "a.zip").c_str(), (dir / "t").c_str(), "nope.so", error, &count), 0);
  EXPECT_STREQ(error, "the archive holds no entry \"nope.so\"");

  // The source is `dir` itself, so the remote "a.zip" names dir/a.zip.
  pxq::testing::ScopedEnv registry("PXQ_REGISTRY_ROOT", (dir / "registry").string());
  pxq::testing::WriteRegistryKey(dir / "registry", "Software\\NTQ\\Corvane",
                                 "ClientPath=" + (dir / "inst").string() + "\n");
  WriteFile(dir / "inst" / "CorvaneC.ini",
            "[AutoUpdate]\nSource=file://" + dir.path().string() + "\n");
  auto need = Entry<NeedDownLoadFn>("NeedDownLoad");
  EXPECT_EQ(need("a.zip", (dir / "t" / "missing.so").c_str(), error), 1);
  EXPECT_EQ(need("a.zip", (dir / "t" / "A.so").c_str(), error), 0) << error;  // written later
  // Moving a.zip an hour forward makes the source newer than A.so. The missing source then yields
  // -1, unlike the missing local file, which yields 1.
  fs::last_write_time(dir / "a.zip", fs::last_write_time(dir / "a.zip") + std::chrono::hours(1));
  EXPECT_EQ(need("a.zip", (dir / "t" / "A.so").c_str(), error), 1) << error;
  EXPECT_EQ(need("nope.zip", (dir / "t" / "A.so").c_str(), error), -1);
}

}  // namespace
