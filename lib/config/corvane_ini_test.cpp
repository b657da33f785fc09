/*
 * Tests the client and server profile loads against an installation in a temporary folder. The
 * fixture points the registry store at a folder through an environment variable and pins the ANSI
 * code page at 936. Each test writes registry values and profile files before it constructs an
 * object, since construction loads. The cases cover defaults, every key, host lists with ports,
 * conversion modes, registry failures, per-user profiles, database settings, passwords and work
 * folders.
 */
#include "lib/config/corvane_ini.h"

#include <gtest/gtest.h>

#include <optional>

#include "lib/config/password.h"
#include "platform/os/codepage.h"
#include "platform/os/sysinfo.h"
#include "testing/testing.h"

namespace pxq::config {
namespace {

// An installation in a temporary folder: the registry store under registry/, the installation
// folder under install/ (given to the registry with a trailing "/" left off on purpose).
class CorvaneIniTest : public ::testing::Test {
 protected:
  // The installation folder as the loads report it, with a trailing "/".
  std::string Install() const { return (dir_ / "install").string() + "/"; }
  void Registry(const std::string& values) {
    testing::WriteRegistryKey(dir_ / "registry", "Software\\NTQ\\Corvane", values);
  }
  // Both folder values name the same folder, so the client and server files sit side by side.
  void Installed(const std::string& profileType = "0") {
    Registry("ClientPath=" + (dir_ / "install").string() +
             "\nServerPath=" + (dir_ / "install").string() + "\nProfileType=" + profileType + "\n");
  }
  void Client(const std::string& text) { testing::WriteFile(dir_ / "install/CorvaneC.ini", text); }
  void Server(const std::string& text) { testing::WriteFile(dir_ / "install/CorvaneS.ini", text); }
  // Joins every file in the installation's Log folder; empty text means nothing was logged. A
  // missing folder also gives empty text, because the iterator's error goes into ec and the loop
  // never runs.
  std::string GeneratorLog() const {
    std::string text;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "install" / "Log", ec))
      text += testing::ReadFile(e.path());
    return text;
  }

  testing::TempDir dir_;
  // Declared after dir_, so the folder exists when the variable is set and the variable is
  // restored before the folder is removed.
  testing::ScopedEnv root_{"PXQ_REGISTRY_ROOT", (dir_ / "registry").string()};
  // Pins the system code page to 936 for every test, which is why the defaults show "936". A test
  // can override it in a narrower scope.
  testing::ScopedCodePage gbk_{936};
};

// Column i of a host list: host and port.
std::pair<std::string, int64_t> Column(const Variant& list, int i) {
  // Row 0 holds the host and row 1 the port of column i.
  return {list.Array().At(0, i).Narrow(), list.Array().At(1, i).ToInt()};
}

TEST_F(CorvaneIniTest, ClientWithoutProfileFileTakesEveryDefault) {
  Installed();
  TCorvaneIniC ini;
  EXPECT_EQ(ini.ErrorId, "");
  EXPECT_EQ(ini.ClientPath, Install());
  EXPECT_EQ(ini.ProfilePath, Install());
  EXPECT_EQ(ini.IniFileName, Install() + "CorvaneC.ini");
  EXPECT_EQ(ini.ProfileType, "0");
  EXPECT_EQ(ini.ProfileUser, "Default");
  EXPECT_EQ(ini.LangType, "ENG");
  EXPECT_EQ(ini.Version, "");
  EXPECT_EQ(ini.CreateGifBeforeSendEF, "Y");
  EXPECT_EQ(ini.SystemCodePage, "936");
  EXPECT_EQ(ini.UICodePage, "936");
  EXPECT_EQ(ini.DBCodePage, "936");
  EXPECT_EQ(ini.UIConvertMode, 0);
  EXPECT_EQ(ini.DBConvertMode, 0);
  EXPECT_FALSE(ini.SupportCallBack);
  ASSERT_TRUE(ini.ServerList.IsArray());
  const VarArray& list = ini.ServerList.Array();
  EXPECT_EQ(list.DimCount(), 2);
  EXPECT_EQ(list.Low(1), 0);
  EXPECT_EQ(list.High(1), 1);
  EXPECT_EQ(list.Low(2), 0);
  EXPECT_EQ(list.High(2), 0);
  EXPECT_EQ(Column(ini.ServerList, 0), (std::pair<std::string, int64_t>{"127.0.0.1", 211}));
  // With no WorkDLLPath section, the list holds the single default folder under the installation
  // folder.
  EXPECT_EQ(ini.WorkDLLPath, std::vector<std::string>{Install() + "C_PKG/"});
  EXPECT_EQ(ini.AutoCheckNewMsg, "1");
  EXPECT_EQ(ini.CheckInterval, "1");
  EXPECT_EQ(ini.PopupMsg, "1");
  EXPECT_EQ(ini.LoginCheck, "0");
  // A second Load on the same object repeats the whole load and succeeds again.
  EXPECT_TRUE(ini.Load());
}

TEST_F(CorvaneIniTest, ClientReadsEveryKeyOfAFileWrittenOnTheDesktop) {
  Installed();
  // The file starts with a UTF-8 byte-order mark and a comment line. It names a section in lower
  // case, repeats a key and holds a line without "=", and the reader copes with all of these.
  Client(
      "\xEF\xBB\xBF; client profile\r\n"
      "[client components]\r\nlangtype=CHS\r\nLangType=ENG\r\n"
      "[ProductVersion]\r\nVersion=9.0 \xD6\xD0\xCE\xC4\r\n"
      "[UserDefine]\r\nCreateGifBeforeSendEF=N\r\n"
      "[CodePage]\r\nUICodePage=950\r\nDBCodePage=936\r\n"
      "[Server Information]\r\nSupportCallBack=yes\r\nComputerName=  app1;app2;  \r\n"
      "ServerPort=$D3\r\nbroken line\r\n"
      "[WorkDLLPath]\r\nA=D:\\Work\\C_PKG\r\nB=\\Extra\r\nC=rel/dir/\r\n"
      "[TaskMessageCenter Setting]\r\nAutoCheckNewMsg=0\r\nCheckInterval=5\r\nPopupMsg=0\r\n"
      "LoginCheck=1\r\n");
  TCorvaneIniC ini;
  EXPECT_EQ(ini.ErrorId, "");
  EXPECT_EQ(ini.LangType, "CHS");  // the first of duplicate keys
  // The version text is kept byte for byte, with no code-page conversion.
  EXPECT_EQ(ini.Version, "9.0 \xD6\xD0\xCE\xC4");
  EXPECT_EQ(ini.CreateGifBeforeSendEF, "N");
  EXPECT_EQ(ini.UICodePage, "950");
  // UI 950 gives UI mode 2, and UI 950 together with DB 936 gives DB mode 2.
  EXPECT_EQ(ini.UIConvertMode, 2);
  EXPECT_EQ(ini.DBConvertMode, 2);
  EXPECT_TRUE(ini.SupportCallBack);
  ASSERT_EQ(ini.ServerList.Array().High(2), 1);
  // The spaces are trimmed and the trailing ";" removed, which leaves two hosts that both take
  // port 211.
  EXPECT_EQ(Column(ini.ServerList, 0), (std::pair<std::string, int64_t>{"app1", 211}));
  EXPECT_EQ(Column(ini.ServerList, 1), (std::pair<std::string, int64_t>{"app2", 211}));
  // The drive letter is dropped and backslashes become slashes. A leading backslash and a relative
  // path both resolve under the installation folder.
  EXPECT_EQ(ini.WorkDLLPath, (std::vector<std::string>{"/Work/C_PKG/", Install() + "Extra/",
                                                       Install() + "rel/dir/"}));
  EXPECT_EQ(ini.AutoCheckNewMsg, "0");
  EXPECT_EQ(ini.CheckInterval, "5");
  EXPECT_EQ(ini.PopupMsg, "0");
  EXPECT_EQ(ini.LoginCheck, "1");
}

TEST_F(CorvaneIniTest, ClientHostListAndPort) {
  Installed();
  struct Case {
    std::optional<std::string> hosts;  // nullopt: no "ComputerName" key
    const char* port;
    std::vector<std::string> expected;  // empty: "E;000016"
    int64_t expectedPort;
    std::vector<int64_t> ports = {};  // each host's own port, when not all are expectedPort
  } cases[] = {
      {std::nullopt, "", {"127.0.0.1"}, 211},
      {"srv", "212", {"srv"}, 212},
      {"a;b;", "abc", {"a", "b"}, 211},   // each host followed by ";"; non-numeric port
      {"a; b", "0x10", {"a", " b"}, 16},  // pieces are not trimmed
      {"a;;", " ", {"a", ""}, 211},       // only one ";" is removed from the end
      {"", "", {}, 0},
      {" ; ", "", {}, 0},
      // The list form: a host may name its own port.
      {"app1:7211;app2:7212;app3", "211", {"app1", "app2", "app3"}, 0, {7211, 7212, 211}},
      {"[::1]:7300;::1;[fe80::1]", "211", {"::1", "::1", "fe80::1"}, 0, {7300, 211, 211}},
      // Not a port: the piece stays a host.
      {"a:0;b:65536;c:x;d:;:80", "212", {"a:0", "b:65536", "c:x", "d:", ":80"}, 212},
  };
  // Each case rewrites the client file with one WorkDLLPath line. This also shows whether the
  // folders were resolved, which happens only after a successful host check.
  for (const auto& c : cases) {
    std::string text = "[Server Information]\nServerPort=" + std::string(c.port) + "\n";
    if (c.hosts) text += "ComputerName=" + *c.hosts + "\n";
    Client(text + "[WorkDLLPath]\nX=/x\n");
    TCorvaneIniC ini;
    const std::string label = c.hosts.value_or("(none)");
    // An empty expected list means the load stops at the host check. Load is called once more to
    // see that it returns false again.
    if (c.expected.empty()) {
      EXPECT_EQ(ini.ErrorId, kErrorNoServer) << label;
      EXPECT_FALSE(ini.Load()) << label;
      EXPECT_TRUE(ini.ServerList.IsEmpty()) << label;
      // The stopped load leaves the raw "X=/x" line rather than the resolved folder.
      EXPECT_EQ(ini.WorkDLLPath, std::vector<std::string>{"X=/x"}) << label;
      continue;
    }
    EXPECT_EQ(ini.ErrorId, "") << label;
    ASSERT_TRUE(ini.ServerList.IsArray()) << label;
    ASSERT_EQ(ini.ServerList.Array().Length(2), static_cast<int>(c.expected.size())) << label;
    for (int i = 0; i < static_cast<int>(c.expected.size()); ++i) {
      // Uses the per-host ports when the case lists them, else the shared expected port for every
      // column.
      const int64_t port = c.ports.empty() ? c.expectedPort : c.ports[static_cast<size_t>(i)];
      EXPECT_EQ(Column(ini.ServerList, i), std::make_pair(c.expected[i], port)) << label;
    }
    EXPECT_EQ(ini.WorkDLLPath, std::vector<std::string>{"/x/"}) << label;
  }
}

TEST_F(CorvaneIniTest, SupportCallBackAcceptsFourWordsInAnyCase) {
  Installed();
  struct Case {
    const char* value;
    bool expected;
  } cases[] = {{"1", true},   {"y", true},  {"Yes", true}, {"tRuE", true}, {"0", false},
               {"no", false}, {"2", false}, {"", false},   {"YES!", false}};
  for (const auto& c : cases) {
    // Both files get the same value, each in its own section, so the client and server must parse
    // it alike.
    Client(std::string("[Server Information]\nSupportCallBack=") + c.value + "\n");
    Server(std::string("[DBPasswordCtrl]\nSupportCallBack=") + c.value + "\n");
    EXPECT_EQ(TCorvaneIniC().SupportCallBack, c.expected) << c.value;
    EXPECT_EQ(TCorvaneIniS().SupportCallBack, c.expected) << c.value;
  }
}

TEST_F(CorvaneIniTest, CodePagesAndConversionModes) {
  Installed();
  struct Case {
    int system;
    const char* ui;  // nullptr: key missing
    const char* db;
    const char* systemText;
    const char* uiText;
    int uiMode, dbMode;
  } cases[] = {
      {1252, nullptr, nullptr, "437", "437", 0, 0}, {950, nullptr, nullptr, "950", "950", 2, 2},
      {950, "936", "950", "950", "936", 4, 1},      {950, "936", "936", "950", "936", 4, 0},
      {936, "936", "950", "936", "936", 0, 1},      {936, "950", "950", "936", "950", 2, 0},
      {936, "437", "950", "936", "437", 0, 0},
  };
  for (const auto& c : cases) {
    // Overrides the fixture's code page for this case only; the loads below read it during their
    // reset.
    testing::ScopedCodePage system(c.system);
    std::string text = "[CodePage]\n";
    if (c.ui) text += std::string("UICodePage=") + c.ui + "\n";
    if (c.db) text += std::string("DBCodePage=") + c.db + "\n";
    Client(text);
    Server(text);
    TCorvaneIniC client;
    TCorvaneIniS server;
    // Loops over one tuple per object, copying the four values, so both objects are compared
    // against one set of expectations.
    for (auto [systemText, uiText, uiMode, dbMode] :
         {std::tuple{client.SystemCodePage, client.UICodePage, client.UIConvertMode,
                     client.DBConvertMode},
          std::tuple{server.SystemCodePage, server.UICodePage, server.UIConvertMode,
                     server.DBConvertMode}}) {
      SCOPED_TRACE(::testing::Message()
                   << c.system << " " << (c.ui ? c.ui : "-") << " " << (c.db ? c.db : "-"));
      EXPECT_EQ(systemText, c.systemText);
      EXPECT_EQ(uiText, c.uiText);
      EXPECT_EQ(uiMode, c.uiMode);
      EXPECT_EQ(dbMode, c.dbMode);
    }
  }
}

TEST_F(CorvaneIniTest, RegistryFailuresStopTheLoad) {
  {  // no registry store at all
    // With no registry store the key cannot be opened, so both loads stop before any file is
    // looked for.
    TCorvaneIniC client;
    TCorvaneIniS server;
    EXPECT_EQ(client.ErrorId, kErrorRegistryKey);
    EXPECT_EQ(server.ErrorId, kErrorRegistryKey);
    EXPECT_FALSE(client.Load());
    EXPECT_EQ(client.ProfileType, "0");
    EXPECT_EQ(client.ProfileUser, "Default");
    // The reset value, which equals the fixture's code page 936.
    EXPECT_EQ(client.UICodePage, "936");
    EXPECT_EQ(client.IniFileName, "");
    // Nothing past the registry step ran, so the host list, the work folders and the database grid
    // all stay empty.
    EXPECT_TRUE(client.ServerList.IsEmpty());
    EXPECT_TRUE(client.WorkDLLPath.empty());
    EXPECT_TRUE(server.DatabaseSettings.IsEmpty());
  }
  {  // the key exists but names no installation folder
    Registry("ProfileType=1\n");
    // A profile file is written, but without a folder it cannot be found, so LangType is never
    // read.
    Client("[Client Components]\nLangType=CHS\n");
    TCorvaneIniC client;
    // Stopping here sets no error id, unlike the missing key above.
    EXPECT_EQ(client.ErrorId, "");
    EXPECT_FALSE(client.Load());
    EXPECT_EQ(client.ProfileType, "1");
    EXPECT_EQ(client.ClientPath, "");
    EXPECT_EQ(client.LangType, "");
    TCorvaneIniS server;
    EXPECT_EQ(server.ErrorId, "");
    EXPECT_FALSE(server.Load());
  }
}

TEST_F(CorvaneIniTest, PerUserProfiles) {
  // The user name comes from the system and must not be empty, or the per-user folder could not be
  // named.
  const std::string user = os::Ansi(os::UserName());
  ASSERT_FALSE(user.empty());
  const std::string own = Install() + "Profile/" + user + "/";
  Client("[Client Components]\nLangType=CHS\n");
  {  // per-user profiles on, but this user has no file: the shared one, and the user's name
    Installed("1");
    TCorvaneIniC ini;
    EXPECT_EQ(ini.ProfileType, "1");
    EXPECT_EQ(ini.ProfileUser, user);
    EXPECT_EQ(ini.ProfilePath, Install());
    EXPECT_EQ(ini.LangType, "CHS");
  }
  // Written in lower case; the lookup ignores case and still picks this file.
  testing::WriteFile(dir_ / "install/Profile" / user / "corvanec.ini",
                     "[Client Components]\nLangType=CHT\n");
  {
    TCorvaneIniC ini;
    EXPECT_EQ(ini.ProfilePath, own);
    // The file name keeps its canonical case in IniFileName.
    EXPECT_EQ(ini.IniFileName, own + "CorvaneC.ini");
    EXPECT_EQ(ini.LangType, "CHT");
    EXPECT_EQ(ini.ClientPath, Install());  // work folders stay under the installation folder
    EXPECT_EQ(ini.WorkDLLPath, std::vector<std::string>{Install() + "C_PKG/"});
  }
  for (const char* off : {"0", ""}) {  // empty or "0": one shared file
    Installed(off);
    TCorvaneIniC ini;
    // The registry value is stored as read, so an empty one stays empty rather than becoming "0".
    EXPECT_EQ(ini.ProfileType, off);
    EXPECT_EQ(ini.ProfileUser, "Default");
    EXPECT_EQ(ini.LangType, "CHS");
  }
}

TEST_F(CorvaneIniTest, ServerWithoutProfileFileTakesEveryDefault) {
  Installed();
  TCorvaneIniS ini;
  EXPECT_EQ(ini.ErrorId, "");
  EXPECT_EQ(ini.ServerPath, Install());
  EXPECT_EQ(ini.IniFileName, Install() + "CorvaneS.ini");
  ASSERT_TRUE(ini.DatabaseSettings.IsArray());
  const VarArray& db = ini.DatabaseSettings.Array();
  EXPECT_EQ(db.Low(1), 0);
  EXPECT_EQ(db.High(1), 3);
  EXPECT_EQ(db.Low(2), 0);
  EXPECT_EQ(db.High(2), 7);
  // Row 2 holds the DBPasswordCtrl host, its two ports and the code order, and row 3 only three
  // cells; the unset cells are empty variants.
  const Variant expected[4][8] = {
      {"Vantor", "sa", "", "MSSQL", "", "", 300, 3000},
      {"VantorTemp", "sa", "", "PARADOX", "", "PostgreSQL", 300, 3000},
      {"", 211, 1024, "Chinese_Taiwan_Stroke_BIN", {}, {}, {}, {}},
      {"EDIDATA", "sa", "", {}, {}, {}, {}, {}},
  };
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 8; ++j)
      EXPECT_EQ(db.At(i, j), expected[i][j]) << i << "," << j << " " << db.At(i, j).Dump();
  EXPECT_EQ(ini.DatabaseKind, 0);
  // With no main server name, the fallback leaves both control addresses empty.
  EXPECT_EQ(ini.SystemControlAddress, "");
  EXPECT_EQ(ini.OtherSystemControlAddress, "");
  EXPECT_FALSE(ini.SupportCallBack);
  EXPECT_EQ(ini.Version, "");
  EXPECT_EQ(ini.WorkDLLPath, std::vector<std::string>{Install() + "S_PKG/"});
  EXPECT_EQ(GeneratorLog(), "");
}

TEST_F(CorvaneIniTest, ServerReadsAccountsAndDecodesTwoOfThreePasswords) {
  Installed();
  Server(
      "[DBE Setting]\r\n"
      "MainAlias=Main\r\nMainUserName=erp\r\nXXXXXX=" +
      EncodePassword("s3cret") +
      "\r\n"
      "MainDBType=oracle\r\nMainDBName=ERP\r\nMainServerName=dbhost\r\n"
      "SystemControlAddress=  \r\nOtherSystemControlAddress=ctl2\r\n"
      "MainConnectionTimeOut=60\r\nMainCommandTimeOut=x\r\n"
      "TempPassword=" +
      EncodePassword("") +
      "\r\nTempDriverName=SQLite\r\n"
      "DataBaseCodeOrder=Chinese_PRC_BIN\r\n"
      "EctPassword=" +
      EncodePassword("edi") +
      "\r\n"
      "[DBPasswordCtrl]\r\nComputerName=  pwhost  \r\nServerPort=300\r\n"
      "ClientSocketPort=\r\n"
      "[WorkDLLPath]\r\nOne=\\\\nas\\pkg\\s\r\nTwo=\r\n");
  TCorvaneIniS ini;
  const VarArray& db = ini.DatabaseSettings.Array();
  EXPECT_EQ(db.At(0, 0), Variant("Main"));
  EXPECT_EQ(db.At(0, 1), Variant("erp"));
  EXPECT_EQ(db.At(0, 2), Variant("s3cret"));
  EXPECT_EQ(db.At(0, 5), Variant("dbhost"));
  EXPECT_EQ(db.At(0, 6), Variant(60));
  // "x" is not a number, so the command time-out keeps its default.
  EXPECT_EQ(db.At(0, 7), Variant(3000));
  EXPECT_EQ(db.At(1, 2), Variant(""));
  EXPECT_EQ(db.At(1, 5), Variant("SQLite"));
  // The DBPasswordCtrl ComputerName is trimmed of its surrounding spaces.
  EXPECT_EQ(db.At(2, 0), Variant("pwhost"));
  EXPECT_EQ(db.At(2, 1), Variant(300));
  // An empty ClientSocketPort value also falls back to its default.
  EXPECT_EQ(db.At(2, 2), Variant(1024));
  EXPECT_EQ(db.At(2, 3), Variant("Chinese_PRC_BIN"));
  EXPECT_EQ(db.At(3, 2), Variant(EncodePassword("edi")));  // kept as stored
  EXPECT_EQ(ini.DatabaseKind, 1);
  // The blank SystemControlAddress falls back to the main server name, while the other address
  // keeps its own value.
  EXPECT_EQ(ini.SystemControlAddress, "dbhost");
  EXPECT_EQ(ini.OtherSystemControlAddress, "ctl2");
  // The share path keeps its leading double slash, and the empty "Two" value resolves to the
  // installation folder.
  EXPECT_EQ(ini.WorkDLLPath, (std::vector<std::string>{"//nas/pkg/s/", Install()}));
  std::vector<std::string> list{"old", "entries"};
  // The call replaces the list's old entries rather than appending to them.
  ini.GetWorkDLLPath(list);
  EXPECT_EQ(list, ini.WorkDLLPath);
  // Passwords that decode log nothing.
  EXPECT_EQ(GeneratorLog(), "");
}

TEST_F(CorvaneIniTest, ServerDatabaseKind) {
  Installed();
  struct Case {
    const char* type;
    int kind;
  } cases[] = {{"ORACLE", 1}, {"oracle", 1}, {"Db2", 2}, {"MSSQL", 0}, {"ORACLE8", 0}};
  for (const auto& c : cases) {
    Server(std::string("[DBE Setting]\nMainDBType=") + c.type + "\n");
    EXPECT_EQ(TCorvaneIniS().DatabaseKind, c.kind) << c.type;
  }
}

TEST_F(CorvaneIniTest, ServerStoresTheFailureMarkerForABadPasswordAndGoesOn) {
  Installed();
  // TempPassword holds a value that cannot be decoded.
  Server("[DBE Setting]\nXXXXXX=A0Z\nTempPassword=12xy34\nMainAlias=Main\n");
  TCorvaneIniS ini;
  EXPECT_EQ(ini.ErrorId, "");
  // The failed decode neither stops the load nor sets an error id.
  EXPECT_TRUE(ini.Load());
  const VarArray& db = ini.DatabaseSettings.Array();
  EXPECT_EQ(db.At(0, 2), Variant("A"));  // odd trailing character ignored
  EXPECT_EQ(db.At(1, 2), Variant(std::string(kPasswordErrorMarker)));
  EXPECT_EQ(db.At(0, 0), Variant("Main"));
  // The decode failure goes to the log file rather than stopping the load.
  EXPECT_NE(GeneratorLog().find("'xy' is not a valid integer value"), std::string::npos);
}

TEST_F(CorvaneIniTest, WorkFoldersOfBothFiles) {
  Installed();
  // Seven value shapes: a drive letter, a leading backslash, a relative name, a network share, an
  // empty value, an absolute path and a bare "/".
  const std::string section =
      "[WorkDLLPath]\nDrive=D:\\Work\nLead=\\pkg\nRel=rel\nShare=\\\\srv\\share\\x\nEmpty=\n"
      "Abs=/abs/dir\nSlash=/\n";
  const std::vector<std::string> expected{
      "/Work/", Install() + "pkg/", Install() + "rel/", "//srv/share/x/", Install(), "/abs/dir/",
      "/"};
  Client(section);
  Server(section);
  // Both profile kinds resolve the section the same way.
  EXPECT_EQ(TCorvaneIniC().WorkDLLPath, expected);
  EXPECT_EQ(TCorvaneIniS().WorkDLLPath, expected);
}

TEST_F(CorvaneIniTest, DesktopInstallationFolderInTheRegistry) {
  // There is no ProfileType value and no profile file; only the client folder is given.
  Registry("ClientPath=C:\\Corvane\\Client\n");
  TCorvaneIniC ini;
  // The drive letter is dropped and the folder gets a trailing "/".
  EXPECT_EQ(ini.ClientPath, "/Corvane/Client/");
  EXPECT_EQ(ini.IniFileName, "/Corvane/Client/CorvaneC.ini");
  EXPECT_EQ(ini.WorkDLLPath, std::vector<std::string>{"/Corvane/Client/C_PKG/"});
}

}  // namespace
}  // namespace pxq::config
