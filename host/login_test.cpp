// Where pxhost takes a password from for unattended runs, the server the client profile names,
// and the login remembered in the client profile.
#include "host/login.h"

#include <gtest/gtest.h>

#include "testing/testing.h"

namespace pxq::host {
namespace {

namespace fs = std::filesystem;

// The variable is cleared first so that a failing file case cannot quietly fall back to it.
TEST(Login, UnattendedPasswordComesFromAPrivateFileOrTheVariable) {
  pxq::testing::TempDir dir;
  pxq::testing::ScopedEnv variable(kPasswordVariable, std::nullopt);
  const auto file = [&](const std::string& name, const std::string& text, fs::perms mode) {
    const fs::path path = dir / name;
    pxq::testing::WriteFile(path, text);
    fs::permissions(path, mode);
    return path;
  };
  const auto owner = fs::perms::owner_read | fs::perms::owner_write;
  // Reading stops at the first "\n" and the "\r" before it is dropped, so the second line is never
  // read.
  EXPECT_EQ(UnattendedPassword(file("a", "demo-U01\r\nsecond line", owner)), "demo-U01");
  // Owner read alone is enough; non-ASCII text and a trailing blank are kept exactly as written.
  EXPECT_EQ(UnattendedPassword(file("b", "密码 with blanks ", fs::perms::owner_read)),
            "密码 with blanks ");
  // Each case names part of the expected reason. "groupw" (0620) shows that write permission for
  // the group is refused as well as read permission.
  struct Case {
    fs::path file;
    const char* reason;
  } refused[] = {
      {file("group", "demo-U01\n", owner | fs::perms::group_read), "(mode 0640)"},
      {file("world", "demo-U01\n", owner | fs::perms::others_read), "(mode 0604)"},
      {file("groupw", "demo-U01\n", owner | fs::perms::group_write), "may be read or changed"},
      {file("empty", "\nsecond line", owner), "holds no password"},
      {file("long", std::string(5000, 'x'), owner), "holds no password"},
      {dir / "missing", "cannot read the password file"},
      {dir.path(), "is no file"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.file.string());
    try {
      UnattendedPassword(c.file);
      ADD_FAILURE() << "taken";
    } catch (const LoginError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
      // No refusal message may repeat the password text held in the file.
      EXPECT_EQ(std::string(e.what()).find("demo-U01"), std::string::npos) << e.what();
    }
  }
  try {
    UnattendedPassword(std::nullopt);
    ADD_FAILURE() << "taken";
  } catch (const LoginError& e) {
    EXPECT_NE(std::string(e.what()).find("--password-file FILE or set PXQ_PASSWORD"),
              std::string::npos)
        << e.what();
  }
  // The variable is set only now, after the case with neither a file nor the variable has been
  // shown to fail.
  pxq::testing::ScopedEnv set(kPasswordVariable, "demo-U02");
  EXPECT_EQ(UnattendedPassword(std::nullopt), "demo-U02");
}

TEST(Login, TheClientProfileNamesTheServerAndKeepsTheLastLoginButNoPassword) {
  pxq::testing::TempDir dir;
  pxq::testing::ScopedEnv registry{"PXQ_REGISTRY_ROOT", std::nullopt};
  const Installation installation(dir / "demo");
  InstallOptions options;
  options.dataFolder = PXQ_DATA_DIR;
  installation.Create(options);
  installation.Activate();
  // A freshly created profile names the local host, so it counts as in-process.
  EXPECT_TRUE(ProfileServer().InProcess());
  EXPECT_EQ(LastLogin(installation).user, "");

  const fs::path profile = installation.Root() / "CorvaneC.ini";
  std::string text = pxq::testing::ReadFile(profile);
  text.replace(text.find("ComputerName=127.0.0.1"), 22, "ComputerName=erp.example");
  // The appended [Login] section uses CRLF endings, a lowercase key and a blank line before
  // [Other], so that the rewrite's key matching, line endings and blank-line placement are all
  // tested.
  pxq::testing::WriteFile(profile, text + "[Login]\r\nlastuser=U09\r\n\r\n[Other]\r\nA=1\r\n");
  const ServerLink link = ProfileServer();
  EXPECT_FALSE(link.InProcess());
  EXPECT_EQ(link.Text(), "erp.example:7211");

  RememberLogin(installation, {"U02", "SDTest60"});
  RememberLogin(installation, {"U03", "SDTest60"});
  // Refused because of the newline, so nothing is written and U03 stays.
  RememberLogin(installation, {"U04\nLastUser=U01", "SDTest60"});  // not kept
  EXPECT_EQ(LastLogin(installation).user, "U03");
  EXPECT_EQ(LastLogin(installation).company, "SDTest60");
  const std::string after = pxq::testing::ReadFile(profile);
  EXPECT_EQ(after.find("U02"), std::string::npos) << after;
  EXPECT_EQ(after.find("U04"), std::string::npos) << after;
  // The rewrite kept the section's order, wrote the key as "LastUser", inserted LastCompany above
  // the blank line, and converted CRLF to LF.
  EXPECT_NE(after.find("[Login]\nLastUser=U03\nLastCompany=SDTest60\n\n[Other]\nA=1\n"),
            std::string::npos)
      << after;
  EXPECT_NE(after.find("ComputerName=erp.example\n"), std::string::npos) << after;
  EXPECT_EQ(ProfileServer().Text(), "erp.example:7211");
}

}  // namespace
}  // namespace pxq::host
