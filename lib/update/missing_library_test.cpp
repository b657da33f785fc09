// The download library missing where the plug-in looks for it (this program's folder has none):
// an update that is due fails with the library's fixed text, logged, and the file in use stays
// as it was; nothing is asked of the user.
#include <gtest/gtest.h>

#include "lib/update/nt_download.h"
#include "lib/update/update_file.h"
#include "lib/util/alert_log_hooks.h"
#include "testing/testing.h"

namespace {

namespace fs = std::filesystem;
using pxq::testing::ReadFile;
using pxq::testing::WriteFile;

TEST(MissingDownloadLibrary, AnUpdateFailsWithItsReasonAndLeavesTheFile) {
  pxq::testing::TempDir dir;
  pxq::testing::ScopedEnv registry("PXQ_REGISTRY_ROOT", (dir / "registry").string());
  pxq::util::SetLogProgramFolder(dir / "program");
  pxq::testing::WriteRegistryKey(dir / "registry", pxq::update::kSwitchKey, "GoAhead=1\n");
  pxq::testing::WriteRegistryKey(dir / "registry", "Software\\NTQ\\Corvane",
                                 "ClientPath=" + (dir / "inst").string() + "\n");
  WriteFile(dir / "inst" / "CorvaneC.ini",
            "[AutoUpdate]\nSource=file://" + (dir / "source").string() + "\n");
  const fs::path library = dir / "inst" / "S_PKG" / "PXQR07S.so";
  WriteFile(library, "old library");
  ASSERT_FALSE(pxq::update::TNTDownLoad().LoadError().empty()) << "the library is found here";

  for (const bool interactive : {false, true}) {
    std::string error;
    EXPECT_FALSE(
        pxq::update::UpdateFile("<Path>D:\\Pkg\\PXQR07S.so</Path><Modify>2099-05-01 10:00</Modify>",
                                library.string(), interactive, &error));
    EXPECT_EQ(error, "function NtDownLoad.CompareFileToDown not found!");
    EXPECT_EQ(ReadFile(library), "old library");
  }
  std::string log;
  for (const auto& e : fs::directory_iterator(dir / "program" / "Log")) log += ReadFile(e.path());
  EXPECT_NE(log.find("function NtDownLoad.CompareFileToDown not found!"), std::string::npos) << log;
  pxq::util::SetLogProgramFolder(std::nullopt);
}

}  // namespace
