#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "lib/update/file_description.h"
#include "lib/update/nt_download.h"
#include "lib/update/update_file.h"
#include "lib/util/alert_log_hooks.h"
#include "platform/vcl/headless_test.h"
#include "runtime/NTDownLoad/test_support.h"
#include "testing/testing.h"

namespace {

namespace fs = std::filesystem;
using namespace pxq::update;
using pxq::ntdownload::testing::LoopbackServer;
using pxq::ntdownload::testing::ZipBytes;
using pxq::ntdownload::testing::ZipEntry;
using pxq::testing::ReadFile;
using pxq::testing::TempDir;
using pxq::testing::WriteFile;

TEST(FileDescriptionTest, ReadsStampAndPathInEitherForm) {
  struct Case {
    const char* text;
    const char* modify;
    const char* path;
  } cases[] = {
      {"<Path>D:\\Pkg\\PXQR07S.DLL</Path><Modify>2024-05-01 10:00</Modify>", "2024-05-01 10:00",
       "D:\\Pkg\\PXQR07S.DLL"},
      {"Name = 'pxqr07s.dll' Modify = '2024-05-01' Path = '\\\\srv\\pkg\\a.dll'", "2024-05-01",
       "\\\\srv\\pkg\\a.dll"},
      // The tag form comes first; only the first occurrence counts.
      {"Modify = 'old' <Modify>new</Modify><Modify>later</Modify>", "new", ""},
      // A missing closing tag or quote gives an empty value.
      {"<Modify>2024-05-01<Path>x</Path>", "", "x"},
      {"Modify = '2024", "", ""},
      {"", "", ""},
  };
  // Each case checks both fields, with the input text in any failure message.
  for (const Case& c : cases) {
    FileDescription d = ParseFileDescription(c.text);
    EXPECT_EQ(d.Modify, c.modify) << c.text;
    EXPECT_EQ(d.Path, c.path) << c.text;
  }
  // The folder keeps its separator and everything is lower-cased. A folder without a trailing
  // separator gets "\", and a bare file name gets just "\" before it.
  EXPECT_EQ(RemoteZipName(RemoteFolder("D:\\Pkg\\PXQR07S.DLL"), "PXQR07S.DLL"),
            "d:\\pkg\\pxqr07s.dll.zip");
  EXPECT_EQ(RemoteZipName(RemoteFolder("/srv/Pkg/a.so"), "A.so"), "/srv/pkg/a.so.zip");
  EXPECT_EQ(RemoteZipName("D:\\Pkg", "A.so"), "d:\\pkg\\a.so.zip");
  EXPECT_EQ(RemoteZipName(RemoteFolder("a.so"), "A.so"), "\\a.so.zip");
}

TEST(NTDownLoadWrapperTest, MissingLibraryGivesTheFixedTexts) {
  // A name that cannot be loaded leaves every entry point null.
  TNTDownLoad missing("NoSuchDownLoad.dll");
  EXPECT_FALSE(missing.LoadError().empty());
  std::string error;
  EXPECT_EQ(missing.Download("a.zip", "b.zip", error), 0);
  EXPECT_EQ(error, "function NtDownLoad.NTDownLoadFile not found!");
  EXPECT_EQ(missing.Unzip("a.zip", "/tmp", error), 0);
  EXPECT_EQ(error, "function NtDownLoad.UnZipFilesOrDir not found!");
  EXPECT_EQ(missing.UnzipFile("a.zip", "/tmp", "a.so", error), 0);
  EXPECT_EQ(error, "function NtDownLoad.UnZipFilesList not found!");
  // NeedsDownload is the only method that throws instead of returning 0.
  try {
    missing.NeedsDownload("2024-05-01", "a.so");
    ADD_FAILURE() << "no error raised";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "function NtDownLoad.CompareFileToDown not found!");
  }
}

// An installation with the update switched on, a library older than the host's description and
// an update source configured in the client profile file.
class UpdateFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Logs go under dir/program, so Log() sees only this test's files.
    pxq::util::SetLogProgramFolder(dir / "program");
    // The spaces around 1 check that the value is trimmed.
    SetSwitch("GoAhead= 1 \n");
    // ClientPath leads to dir/inst, whose CorvaneC.ini names the update source.
    pxq::testing::WriteRegistryKey(dir / "registry", "Software\\NTQ\\Corvane",
                                   "ClientPath=" + (dir / "inst").string() + "\n");
    SetSource("file://" + (dir / "source").string());
    WriteFile(library, "old library");
    // The library's time, 1 April 2024, is older than the description's stamp of 1 May 2024 10:00.
    SetTime(library, 2024, 4, 1);
    // TMPDIR points here (member `temporary`), so the download folder is made inside it and a test
    // can see that it is removed.
    fs::create_directories(dir / "tmp");
  }
  // Resets the log folder, which lay inside the temporary folder that is removed.
  void TearDown() override { pxq::util::SetLogProgramFolder(std::nullopt); }

  void SetSwitch(const std::string& values) {
    pxq::testing::WriteRegistryKey(dir / "registry", kSwitchKey, values);
  }
  void SetSource(const std::string& source) {
    WriteFile(dir / "inst" / "CorvaneC.ini", "[AutoUpdate]\nSource=" + source + "\n");
  }
  static void SetTime(const fs::path& file, int year, int month, int day) {
    std::tm local{};
    // Local midnight of the given day; tm_isdst -1 lets mktime decide on daylight saving.
    local.tm_year = year - 1900, local.tm_mon = month - 1, local.tm_mday = day;
    local.tm_isdst = -1;
    // Access and modification times are both set to that moment.
    timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  }
  std::string Log() {
    std::string all;
    // No Log folder means nothing was logged, which reads as an empty log.
    if (!fs::exists(dir / "program" / "Log")) return all;
    for (const auto& e : fs::directory_iterator(dir / "program" / "Log")) {
      // Every log file must carry the updater log's name.
      EXPECT_EQ(e.path().filename().string().rfind("Alert_NTDownLoadNewFileU_", 0), 0u);
      all += ReadFile(e.path());
    }
    return all;
  }
  bool Update(bool interactive, std::string* error = nullptr) {
    return UpdateFile(kDescription, library.string(), interactive, error);
  }

  static constexpr char kDescription[] =
      "<Path>D:\\Pkg\\PXQR07S.so</Path><Modify>2024-05-01 10:00</Modify>";
  // Members are built in declaration order: dir comes first because the registry root, TMPDIR and
  // library path below are derived from it.
  TempDir dir;
  pxq::testing::ScopedEnv registry{"PXQ_REGISTRY_ROOT", (dir / "registry").string()};
  // The entry name is lower case while the local file is PXQR07S.so; the unpacking matches it
  // regardless of letter case.
  const std::string newArchive = ZipBytes({{"pxqr07s.so", "new library"}});
  pxq::testing::ScopedEnv temporary{"TMPDIR", (dir / "tmp").string()};
  const fs::path library = dir / "inst" / "S_PKG" / "PXQR07S.so";
};

TEST_F(UpdateFileTest, ReplacesAnOutOfDateLibraryFromAFolderSource) {
  WriteFile(dir / "source" / "pkg" / "pxqr07s.so.zip", newArchive);
  // Starts non-empty to check that a success clears it.
  std::string error = "x";
  EXPECT_TRUE(Update(false, &error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(ReadFile(library), "new library");
  EXPECT_EQ(Log(), "");
  EXPECT_TRUE(fs::is_empty(dir / "tmp"));  // the downloaded archive is removed
  // Now current: no second fetch (the source is gone) and still success.
  fs::remove_all(dir / "source");
  EXPECT_TRUE(Update(false));
}

// The archive may hold more than the file: only the file asked for is unpacked, whatever the
// other entries are called or wherever they point.
TEST_F(UpdateFileTest, OnlyTheFileAskedForIsUnpacked) {
  // An existing folder "keep" and an installed Ntlanguage.so must stay as they are, although the
  // archive holds entries for both.
  fs::create_directories(dir / "inst" / "S_PKG" / "keep");
  WriteFile(dir / "inst" / "S_PKG" / "Ntlanguage.so", "installed translator");
  WriteFile(dir / "source" / "pkg" / "pxqr07s.so.zip",
            ZipBytes({{"readme.txt", "x"},
                      {"pxqr07s.so", "new library"},
                      {"Ntlanguage.so", "planted translator"},
                      {"keep/evil.so", "x"},
                      {"sub/pxqr07s.so", "other library"}}));
  std::string error;
  EXPECT_TRUE(Update(false, &error)) << error;
  EXPECT_EQ(ReadFile(library), "new library");
  EXPECT_EQ(ReadFile(dir / "inst" / "S_PKG" / "Ntlanguage.so"), "installed translator");
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir / "inst" / "S_PKG"))
    files.push_back(fs::relative(e.path(), dir / "inst" / "S_PKG").string());
  std::sort(files.begin(), files.end());
  // Only the three entries that were there before remain; readme.txt and sub/ are never created.
  EXPECT_EQ(files, (std::vector<std::string>{"Ntlanguage.so", "PXQR07S.so", "keep"}));
}

TEST_F(UpdateFileTest, TheSwitchDecidesWhetherTheUpdateRuns) {
  WriteFile(dir / "source" / "pkg" / "pxqr07s.so.zip", newArchive);
  // Zero, a missing GoAhead value and 11 all count as off: the file stays and nothing is logged.
  for (const char* values : {"GoAhead=0\n", "Other=1\n", "GoAhead=11\n"}) {
    SetSwitch(values);
    EXPECT_TRUE(Update(false)) << values;
    EXPECT_EQ(ReadFile(library), "old library") << values;
  }
  EXPECT_EQ(Log(), "");
  // With the whole key gone the update still succeeds, but the missing key is logged.
  fs::remove_all(dir / "registry" / "HKEY_LOCAL_MACHINE" / "Software" / "HRVT");
  EXPECT_TRUE(Update(false));
  EXPECT_EQ(ReadFile(library), "old library");
  EXPECT_NE(Log().find("] Read Upgrader Registry Error: No UPGRADER_REGISTRY_PATH\r\n"),
            std::string::npos);
}

TEST_F(UpdateFileTest, RetriesOverHttpWhenTheUserChoosesRetry) {
  LoopbackServer server;
  // With one failing request the first download fails, the box is answered with Retry, and the
  // second request succeeds.
  server.Serve("/upd/pkg/pxqr07s.so.zip", newArchive, 1);  // the first request fails
  SetSource(server.Url("/upd"));
  pxq::vcl::testing::HeadlessApp app;
  app->AnswerNext(pxq::vcl::mrRetry);
  EXPECT_TRUE(Update(true));
  EXPECT_EQ(ReadFile(library), "new library");
  ASSERT_EQ(app->Boxes().size(), 1u);
  const auto& box = app->Boxes()[0].Request;
  EXPECT_EQ(box.Type, pxq::vcl::mtError);
  EXPECT_TRUE(box.Buttons.Contains(pxq::vcl::mbAbort) && box.Buttons.Contains(pxq::vcl::mbRetry));
  // The box text starts with the step, the file and "failed.", followed by the library's reason,
  // which carries the HTTP status.
  EXPECT_EQ(box.Text.rfind("DownLoad new file[" + library.string() + "] failed. ", 0), 0u)
      << box.Text;
  EXPECT_NE(box.Text.find("404"), std::string::npos) << box.Text;
  auto hits = server.Hits();
  // Exactly two requests, for the same path and with agent HRVT.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].Path, hits[1].Path);
  EXPECT_EQ(hits[0].Agent, "HRVT");
}

TEST_F(UpdateFileTest, AbortOrNoUserEndsAFailedUpdateWithTheReasonLogged) {
  LoopbackServer server;
  // Nothing is served, so every download fails.
  SetSource(server.Url("/upd"));
  pxq::vcl::testing::HeadlessApp app;
  app->AnswerNext(pxq::vcl::mrAbort);
  std::string error;
  EXPECT_FALSE(Update(true, &error));
  EXPECT_EQ(app->Boxes().size(), 1u);
  EXPECT_EQ(error.rfind("DownLoad new file[" + library.string() + "] failed. ", 0), 0u) << error;
  // Without interaction the failure ends at once: no new box, and one request per call, two in
  // all.
  EXPECT_FALSE(Update(false, &error));
  EXPECT_EQ(app->Boxes().size(), 1u);  // no box when not interactive
  EXPECT_EQ(server.Hits().size(), 2u);
  // The last reason is found in the updater log.
  EXPECT_NE(Log().find(error), std::string::npos);
  EXPECT_EQ(ReadFile(library), "old library");
}

// Each archive is refused by the unpacking step with the reason's key words in the error. The old
// library is kept, and no stray file appears inside or outside the program folder.
TEST_F(UpdateFileTest, RefusesUnusableArchivesAndNetworkPaths) {
  struct Case {
    const char* what;
    std::string archive;
    const char* reason;
  } cases[] = {
      {"traversal", ZipBytes({{"pxqr07s.so", "new"}, {"../../evil.so", "x"}}),
       "leads out of the target folder"},
      {"absolute path", ZipBytes({{"pxqr07s.so", "new"}, {(dir / "evil.so").string(), "x"}}),
       "absolute path"},
      {"symbolic link",
       ZipBytes({{"pxqr07s.so", "new"}, {"link.so", "../../evil.so", ZipEntry::kSymlink}}),
       "symbolic link"},
      {"no such file", ZipBytes({{"other.so", "x"}}), "holds no entry \"PXQR07S.so\""},
      {"only in a folder", ZipBytes({{"sub/PXQR07S.so", "x"}}), "holds no entry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case overwrites the same archive path, and the library stays out of date throughout
    // because no case replaces it.
    WriteFile(dir / "source" / "pkg" / "pxqr07s.so.zip", c.archive);
    std::string error;
    EXPECT_FALSE(Update(false, &error));
    EXPECT_EQ(error.rfind("Unzip new file[" + library.string() + "] failed. ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(ReadFile(library), "old library");
    EXPECT_FALSE(fs::exists(dir / "evil.so"));
    EXPECT_FALSE(fs::exists(dir / "inst" / "S_PKG" / "other.so"));
    EXPECT_FALSE(fs::exists(dir / "inst" / "S_PKG" / "sub"));
  }
  std::string error;
  // Network paths fail before any download, with the path in the text, in both slash forms.
  EXPECT_FALSE(UpdateFile(kDescription, "//srv/share/PXQR07S.so", false, &error));
  EXPECT_EQ(error, "Net File can't update![//srv/share/PXQR07S.so]");
  EXPECT_FALSE(UpdateFile(kDescription, "\\\\srv\\share\\PXQR07S.so", false, &error));
  EXPECT_EQ(error, "Net File can't update![\\\\srv\\share\\PXQR07S.so]");
  // The network refusal is logged like any other failure.
  EXPECT_NE(Log().find("Net File can't update![//srv/share/PXQR07S.so]"), std::string::npos);
}

}  // namespace
