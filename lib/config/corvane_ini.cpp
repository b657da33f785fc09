/*
 * Loads the client and server profile settings of an installation. Each Load first resets the
 * fields to defaults, then LocateProfile reads the registry and picks the profile file, and only
 * then are the file's keys read. A false return leaves the fields as far as the load got. The
 * conversion modes are derived at the reset and again after the code pages are read. The client
 * builds a host list with ports; the server builds a 4-by-8 grid of database settings and a
 * database kind.
 */
#include "lib/config/corvane_ini.h"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "lib/config/folders.h"
#include "lib/config/password.h"
#include "platform/os/codepage.h"
#include "platform/os/profile.h"
#include "platform/os/registry.h"
#include "platform/os/sysinfo.h"
#include "platform/os/text.h"

namespace pxq::config {
namespace {

constexpr char kKeyPath[] = "Software\\NTQ\\Corvane";

using Lines = std::vector<std::pair<std::string, std::string>>;

// Folders are kept in the ANSI code page; the file system names files in UTF-8.
std::filesystem::path FileSystemPath(std::string_view ansi) { return os::AnsiToUtf8(ansi); }

// The comparison ignores case on ASCII letters. Anything but these four words, including empty
// text, counts as no.
bool IsYes(std::string_view value) {
  const std::string upper = os::UpperAscii(value);
  return upper == "1" || upper == "Y" || upper == "YES" || upper == "TRUE";
}

// The conversion modes follow from the code pages; applied at the start of a load and again
// once the profile file has been read.
template <class Ini>
void DeriveConvertModes(Ini& ini) {
  // Worked example: UI 936 with system 950 and DB 950 gives UI mode 4 and DB mode 1. UI 950 with
  // DB 936 gives 2 and 2.
  if (ini.UICodePage == "950") {
    ini.UIConvertMode = 2;
  } else if (ini.UICodePage == "936" && ini.SystemCodePage == "950") {
    ini.UIConvertMode = 4;
  } else {
    ini.UIConvertMode = 0;
  }
  if (ini.UICodePage == "950" && ini.DBCodePage == "936") {
    ini.DBConvertMode = 2;
  } else if (ini.UICodePage == "936" && ini.DBCodePage == "950") {
    ini.DBConvertMode = 1;
  } else {
    ini.DBConvertMode = 0;
  }
}

template <class Ini>
void SetInitialValues(Ini& ini, std::string& installFolder) {
  ini.ErrorId.clear();
  installFolder.clear();
  ini.ProfilePath.clear();
  ini.ProfileType = "0";
  ini.ProfileUser = "Default";
  ini.DBCodePage = "936";
  // Any ANSI code page other than 936 or 950 is recorded as 437, and the UI code page starts out
  // equal to it, so 1252 gives "437" for both.
  ini.SystemCodePage = std::to_string(os::AnsiCodePage());
  if (ini.SystemCodePage != "936" && ini.SystemCodePage != "950") ini.SystemCodePage = "437";
  ini.UICodePage = ini.SystemCodePage;
  ini.SupportCallBack = false;
  ini.IniFileName.clear();
  DeriveConvertModes(ini);
}

// The name is matched ignoring case, so "corvanec.ini" counts for "CorvaneC.ini". A directory of
// that name does not count.
bool IsFileIn(const std::string& folder, std::string_view fileName) {
  auto found = os::FindEntryIgnoringCase(FileSystemPath(folder), fileName);
  std::error_code ec;
  return found && !std::filesystem::is_directory(*found, ec);
}

// Reads the installation folder and the profile type from the registry and chooses the profile
// file: the user's own under "Profile/<user>/" when per-user profiles are on and it exists,
// else the one in the installation folder (which need not exist). False when the load stops.
template <class Ini>
bool LocateProfile(Ini& ini, std::string& installFolder, std::string_view folderValue,
                   std::string_view fileName) {
  auto key = os::RegistryKey::OpenReadOnly(os::RegistryHive::LocalMachine, kKeyPath);
  // Without the key the load stops with kErrorRegistryKey, and every other field keeps its reset
  // value.
  if (!key) {
    ini.ErrorId = kErrorRegistryKey;
    return false;
  }
  const std::string configured = key->ReadStringOrEmpty(folderValue);
  // The profile type is stored even when the folder value is missing; in that case the load stops
  // without setting an error id.
  ini.ProfileType = key->ReadStringOrEmpty("ProfileType");
  if (configured.empty()) return false;
  installFolder = InstallationFolder(configured);
  ini.ProfilePath = installFolder;
  // Any profile type other than empty or "0" turns per-user profiles on. The user name is then
  // stored even when that user's folder holds no file.
  if (!ini.ProfileType.empty() && ini.ProfileType != "0") {
    ini.ProfileUser = os::Ansi(os::UserName());
    ini.ProfilePath = installFolder + "Profile/" + ini.ProfileUser + "/";
  }
  // With this fallback IniFileName points into the installation folder whether or not a file
  // exists there. Reading an absent file yields every default.
  if (!IsFileIn(ini.ProfilePath, fileName)) ini.ProfilePath = installFolder;
  ini.IniFileName = ini.ProfilePath + std::string(fileName);
  return true;
}

// Keeps the section as "name=value" lines. The client holds these in WorkDLLPath until its host
// list has been checked.
std::vector<std::string> RawLines(const Lines& lines) {
  std::vector<std::string> raw;
  for (const auto& [name, value] : lines) raw.push_back(name + "=" + value);
  return raw;
}

// The "WorkDLLPath" lines as absolute folders, in their order; the names are dropped. Without
// lines, the one default folder under the installation folder.
std::vector<std::string> WorkFolders(const Lines& lines, const std::string& installFolder,
                                     std::string_view defaultName) {
  if (lines.empty()) return {installFolder + std::string(defaultName)};
  std::vector<std::string> folders;
  for (const auto& [name, value] : lines)
    folders.push_back(ResolvePath(EndsWithSeparator(value) ? value : value + "\\", installFolder));
  return folders;
}

// A piece "host:port" or "[address]:port" with a port from 1 to 65535: the host and that port;
// "[address]" the address; anything else is a host alone. Without a port of its own a host takes
// the key's port.
std::pair<std::string, int32_t> HostAndPort(std::string_view piece, int32_t port) {
  // A piece that is bracketed from end to end is an address without a port, so "[fe80::1]" takes
  // the key's port.
  if (piece.size() > 2 && piece.front() == '[' && piece.back() == ']')
    return {std::string(piece.substr(1, piece.size() - 2)), port};
  const size_t colon = piece.rfind(':');
  // More than five characters after the last colon cannot be a port up to 65535. This limit also
  // keeps the sum in the loop below from overflowing. "d:", with nothing after the colon, stays a
  // host.
  if (colon == std::string_view::npos || colon + 1 == piece.size() || colon + 6 < piece.size())
    return {std::string(piece), port};
  int32_t own = 0;
  for (const char c : piece.substr(colon + 1)) {
    if (c < '0' || c > '9') return {std::string(piece), port};
    own = own * 10 + (c - '0');
  }
  std::string_view host = piece.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  } else if (host.find(':') != std::string_view::npos) {
    // Worked example: "::1" parses "1" after its last colon, but its host part ":" holds another
    // colon, so the whole piece stays the host.
    return {std::string(piece), port};  // an IPv6 address without brackets has no port
  }
  // "a:0", "b:65536" and ":80" fail here, so each stays a whole piece with the key's port.
  if (own < 1 || own > 65535 || host.empty()) return {std::string(piece), port};
  return {std::string(host), own};
}

// "host1;host2:7212" -> [0..1, 0..1]: hosts in row 0, their ports in row 1 (the key's port for
// a host without its own). The pieces are not trimmed.
Variant HostList(std::string_view hosts, int32_t port) {
  // Starts as two rows by one column. Each piece gets a column, including an empty piece between
  // separators, and Redim(i) makes column i exist before it is filled.
  VarArray list(0, 1, 0, 0);
  for (int i = 0;; ++i) {
    const size_t separator = hosts.find(';');
    list.Redim(i);
    const auto [host, own] = HostAndPort(hosts.substr(0, separator), port);
    list.At(0, i) = Variant(host);
    list.At(1, i) = Variant(own);
    if (separator == std::string_view::npos) break;
    hosts.remove_prefix(separator + 1);
  }
  return Variant(std::move(list));
}

}  // namespace

TCorvaneIniC::TCorvaneIniC() { Load(); }

bool TCorvaneIniC::Load() {
  SetInitialValues(*this, ClientPath);
  if (!LocateProfile(*this, ClientPath, "ClientPath", "CorvaneC.ini")) return false;

  const os::ProfileFile ini(FileSystemPath(IniFileName));
  LangType = ini.ReadString("Client Components", "LangType", "ENG");
  Version = ini.ReadString("ProductVersion", "Version", "");
  CreateGifBeforeSendEF = ini.ReadString("UserDefine", "CreateGifBeforeSendEF", "Y");
  UICodePage = ini.ReadString("CodePage", "UICodePage", SystemCodePage);
  DBCodePage = ini.ReadString("CodePage", "DBCodePage", "936");
  SupportCallBack = IsYes(ini.ReadString("Server Information", "SupportCallBack", "0"));
  std::string hosts = os::Trim(ini.ReadString("Server Information", "ComputerName", "127.0.0.1"));
  const int32_t port = ini.ReadInteger("Server Information", "ServerPort", 211);
  const Lines folders = ini.ReadSectionValues("WorkDLLPath");
  WorkDLLPath = RawLines(folders);
  AutoCheckNewMsg = ini.ReadString("TaskMessageCenter Setting", "AutoCheckNewMsg", "1");
  CheckInterval = ini.ReadString("TaskMessageCenter Setting", "CheckInterval", "1");
  PopupMsg = ini.ReadString("TaskMessageCenter Setting", "PopupMsg", "1");
  LoginCheck = ini.ReadString("TaskMessageCenter Setting", "LoginCheck", "0");
  // Recomputed because the code pages just read may differ from those set at the reset.
  DeriveConvertModes(*this);

  // The text was trimmed above; here one trailing ";" is dropped. So "a;;" still lists an empty
  // second host, and " ; " ends up empty.
  if (!hosts.empty() && hosts.back() == ';') hosts.pop_back();
  if (hosts.empty()) {
    // On this stop ServerList stays empty and WorkDLLPath keeps the raw "name=value" lines.
    ErrorId = kErrorNoServer;
    return false;
  }
  ServerList = HostList(hosts, port);
  // Reached only with a valid host list; the raw lines give way to resolved folders here.
  WorkDLLPath = WorkFolders(folders, ClientPath, "C_PKG/");
  return true;
}

TCorvaneIniS::TCorvaneIniS() { Load(); }

bool TCorvaneIniS::Load() {
  SetInitialValues(*this, ServerPath);
  if (!LocateProfile(*this, ServerPath, "ServerPath", "CorvaneS.ini")) return false;

  const os::ProfileFile ini(FileSystemPath(IniFileName));
  // Row 0 is the main database, row 1 the temporary one, row 2 the DBPasswordCtrl values and row 3
  // the Ect account. Cells that no line writes, such as row 3 from column 3 on, stay empty
  // variants.
  VarArray db(0, 3, 0, 7);
  auto text = [&](int i, int j, std::string_view key, std::string_view defaultValue) {
    db.At(i, j) = Variant(ini.ReadString("DBE Setting", key, defaultValue));
  };
  auto number = [&](int i, int j, std::string_view section, std::string_view key,
                    int32_t defaultValue) {
    db.At(i, j) = Variant(ini.ReadInteger(section, key, defaultValue));
  };
  auto password = [&](int i, int j, std::string_view key) {
    // These passwords are decoded as they are read. The Ect password in row 3 is read with text,
    // so it stays as stored.
    db.At(i, j) = Variant(DecodePassword(ini.ReadString("DBE Setting", key, "")));
  };

  Version = ini.ReadString("ProductVersion", "Version", "");
  UICodePage = ini.ReadString("CodePage", "UICodePage", SystemCodePage);
  DBCodePage = ini.ReadString("CodePage", "DBCodePage", "936");
  text(0, 0, "MainAlias", "Vantor");
  text(0, 1, "MainUserName", "sa");
  password(0, 2, "XXXXXX");
  text(0, 3, "MainDBType", "MSSQL");
  text(0, 4, "MainDBName", "");
  text(0, 5, "MainServerName", "");
  SystemControlAddress = ini.ReadString("DBE Setting", "SystemControlAddress", "");
  OtherSystemControlAddress = ini.ReadString("DBE Setting", "OtherSystemControlAddress", "");
  number(0, 6, "DBE Setting", "MainConnectionTimeOut", 300);
  number(0, 7, "DBE Setting", "MainCommandTimeOut", 3000);
  text(1, 0, "TempAlias", "VantorTemp");
  text(1, 1, "TempUserName", "sa");
  password(1, 2, "TempPassword");
  text(1, 3, "TempDBType", "PARADOX");
  text(1, 4, "TempDBName", "");
  text(1, 5, "TempDriverName", "PostgreSQL");
  number(1, 6, "DBE Setting", "TempConnectionTimeOut", 300);
  number(1, 7, "DBE Setting", "TempCommandTimeOut", 3000);
  db.At(2, 0) = Variant(os::Trim(ini.ReadString("DBPasswordCtrl", "ComputerName", "")));
  number(2, 1, "DBPasswordCtrl", "ServerPort", 211);
  number(2, 2, "DBPasswordCtrl", "ClientSocketPort", 1024);
  SupportCallBack = IsYes(ini.ReadString("DBPasswordCtrl", "SupportCallBack", "0"));
  text(2, 3, "DataBaseCodeOrder", "Chinese_Taiwan_Stroke_BIN");
  text(3, 0, "EctAlias", "EDIDATA");
  text(3, 1, "EctUserName", "sa");
  text(3, 2, "EctPassword", "");
  const Lines folders = ini.ReadSectionValues("WorkDLLPath");

  // These references point into db, so they must be used before db is moved into DatabaseSettings
  // below.
  const std::string& mainServer = db.At(0, 5).Narrow();
  // An address of spaces only falls back to the main server name. An address that is not blank is
  // kept untrimmed.
  if (os::Trim(SystemControlAddress).empty()) SystemControlAddress = mainServer;
  if (os::Trim(OtherSystemControlAddress).empty()) OtherSystemControlAddress = mainServer;
  const std::string& mainType = db.At(0, 3).Narrow();
  DatabaseKind = 0;
  // Only the whole name matches, ignoring case: "oracle" gives 1, while "ORACLE8" stays 0.
  if (os::EqualsIgnoreCase(mainType, "ORACLE")) DatabaseKind = 1;
  if (os::EqualsIgnoreCase(mainType, "DB2")) DatabaseKind = 2;
  DatabaseSettings = Variant(std::move(db));
  DeriveConvertModes(*this);
  // The server has no host check, so once the profile is located this load returns true.
  WorkDLLPath = WorkFolders(folders, ServerPath, "S_PKG/");
  return true;
}

void TCorvaneIniS::GetWorkDLLPath(std::vector<std::string>& list) const { list = WorkDLLPath; }

}  // namespace pxq::config
