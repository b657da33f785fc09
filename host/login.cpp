/*
 * Decides how pxhost reaches the application server, and reads and writes the remembered login in
 * the client profile. ProfileServer reads the address and port from the profile's ServerList. A
 * ServerLink with an empty or local-host address counts as in-process, and ConnectServer then
 * creates the object in this process instead of connecting. TryLogin sets the process-wide
 * credentials before it opens a checking connection, and leaves them set whatever the result.
 * UnattendedPassword takes the password from a file that only its owner can access, or from the
 * environment. LastLogin and RememberLogin read and rewrite the same profile file.
 */
#include "host/login.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "appserver/net/client.h"
#include "appserver/server/in_process.h"
#include "host/new_file.h"
#include "lib/boundary/host_calls.h"
#include "lib/config/corvane_ini.h"
#include "lib/util/strings.h"
#include "platform/automation/classes.h"
#include "platform/os/paths.h"
#include "platform/os/profile.h"
#include "platform/os/text.h"

namespace pxq::host {
namespace {

namespace fs = std::filesystem;

constexpr char kLoginSection[] = "Login";
// A password file's first line is the password; anything longer is no password file.
constexpr size_t kMaxPasswordBytes = 1024;

// The client profile file the client configuration reads (per-user profiles included).
fs::path ClientProfile(const Installation& installation) {
  config::TCorvaneIniC ini;
  // When the loaded configuration names no file, the profile is taken to be CorvaneC.ini at the
  // installation root.
  if (!ini.IniFileName.empty()) return os::FileSystemPath(ini.IniFileName);
  return installation.Root() / "CorvaneC.ini";
}

// Rejects empty codes, control bytes and the INI syntax characters, so a stored value can never
// end its line, open a section or add a second key. For example, "U04\nLastUser=U01" is refused.
// Bytes of 0x80 and above pass, so UTF-8 names can be stored.
bool Storable(const std::string& code) {
  if (code.empty()) return false;
  for (const char c : code) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == '=' || c == '[' || c == ']') return false;
  }
  return true;
}

// The key of a "name=value" line, trimmed; empty for other lines.
std::string KeyOf(const std::string& line) {
  const size_t equals = line.find('=');
  return equals == std::string::npos ? std::string() : os::Trim(line.substr(0, equals));
}

bool IsSection(const std::string& line) {
  const std::string trimmed = os::Trim(line);
  // Any line whose trimmed text starts with '[' ends the previous section, even if it is
  // malformed.
  return !trimmed.empty() && trimmed.front() == '[';
}

// The profile's text with `values` set in `section` (lines of other sections and keys kept).
std::string WithValues(const std::string& text, const std::string& section,
                       const std::vector<std::pair<std::string, std::string>>& values) {
  std::vector<std::string> lines;
  size_t start = 0;
  // A trailing newline does not produce an empty last line, because the loop stops once start
  // reaches the end of the text.
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // Carriage returns are dropped here and every line is written back with "\n" alone, so a CRLF
  // profile comes out with LF endings.
  for (std::string& line : lines)
    if (!line.empty() && line.back() == '\r') line.pop_back();

  size_t header = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    // There is no break, so if the section header appears more than once, the last one is used.
    if (os::EqualsIgnoreCase(os::Trim(lines[i]), "[" + section + "]")) header = i;
  }
  if (header == lines.size()) {
    if (!lines.empty() && !os::Trim(lines.back()).empty()) lines.emplace_back();
    lines.push_back("[" + section + "]");
  }
  size_t end = header + 1;
  while (end < lines.size() && !IsSection(lines[end])) ++end;
  // Every line of the section whose key matches, compared case-insensitively, is replaced and
  // written with the given spelling, so "lastuser=U09" becomes "LastUser=...". A key that is
  // missing goes after the section's last non-blank line, so blank lines before the next section
  // stay below it; ++end keeps that inserted line inside the section for the next key.
  for (const auto& [key, value] : values) {
    bool found = false;
    for (size_t i = header + 1; i < end; ++i) {
      if (os::EqualsIgnoreCase(KeyOf(lines[i]), key)) {
        lines[i] = key + "=" + value;
        found = true;
      }
    }
    if (!found) {
      size_t at = end;
      while (at > header + 1 && os::Trim(lines[at - 1]).empty()) --at;
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), key + "=" + value);
      ++end;
    }
  }
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

}  // namespace

// Loopback addresses checked by util::IsLocalHost count as in-process, as an empty address does.
bool ServerLink::InProcess() const { return address.empty() || util::IsLocalHost(address); }

std::string ServerLink::Text() const {
  return InProcess() ? "in this process" : address + ":" + std::to_string(port);
}

ServerLink ProfileServer() {
  config::TCorvaneIniC ini;
  ServerLink link;
  // Only a two-dimensional ServerList is read: the address comes from its first cell and the port
  // from the next cell along the first dimension. Otherwise the link stays empty and so counts as
  // in-process.
  if (ini.ServerList.IsArray() && ini.ServerList.Array().DimCount() == 2) {
    const VarArray& list = ini.ServerList.Array();
    link.address = list.At(list.Low(1), list.Low(2)).ToAnsi();
    link.port = list.At(list.Low(1) + 1, list.Low(2)).ToInt();
  }
  return link;
}

Variant ConnectServer(const ServerLink& link) {
  if (link.InProcess()) return Variant(CreateOleObject(boundary::host::kAppServerClass));
  return Variant(
      appserver::ConnectAppServer(link.address, link.port, boundary::host::kAppServerClass));
}

std::string UseInProcessIdentity(const std::string& user, const std::string& company) {
  appserver::SetInProcessIdentity({user, company, false});
  return "the application server runs in this process as user " + user + " of " + company +
         ": no password, which only the installation's own OS user may do";
}

std::string TryLogin(const ServerLink& link, const appserver::Credentials& credentials) {
  appserver::SetClientCredentials(credentials);
  try {
    // The connection object is thrown away; only whether it could be opened matters here.
    ConnectServer(link);
    return std::string();
  } catch (const std::exception& e) {
    return e.what();
  }
}

std::string UnattendedPassword(const std::optional<fs::path>& passwordFile) {
  if (!passwordFile) {
    const char* variable = std::getenv(kPasswordVariable);
    // A variable that is set but empty is treated the same as one that is unset.
    if (!variable || !*variable) {
      throw LoginError(
          "the application server needs a password: name a file with --password-file FILE or "
          "set " +
          std::string(kPasswordVariable));
    }
    return variable;
  }
  const std::string name = passwordFile->string();
  struct stat info {};
  // stat follows symbolic links, so the checks below apply to the file a link points to.
  if (::stat(name.c_str(), &info) != 0) {
    throw LoginError("cannot read the password file " + name + ": " + std::strerror(errno));
  }
  if (!S_ISREG(info.st_mode)) throw LoginError("the password file " + name + " is no file");
  // Any group or other permission bit refuses the file, execute included. The mode is shown as
  // four octal digits, for example 0640.
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    throw LoginError("the password file " + name + " may be read or changed by others (mode " +
                     mode + "); allow its owner only: chmod 600 " + name);
  }
  std::ifstream in(*passwordFile, std::ios::binary);
  // Reading one byte past the limit lets an over-long first line be detected. Example: 5000 'x'
  // bytes read 1025, with no newline and a size over 1024, so the file is refused. A 1024-byte
  // file with no newline is accepted.
  std::string head(kMaxPasswordBytes + 1, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  const size_t end = head.find('\n');
  std::string password = head.substr(0, end);
  // Only a trailing '\r' is removed; blanks are not trimmed and are part of the password.
  if (!password.empty() && password.back() == '\r') password.pop_back();
  if (password.empty() || (end == std::string::npos && head.size() > kMaxPasswordBytes)) {
    throw LoginError("the password file " + name + " holds no password on its first line");
  }
  return password;
}

RememberedLogin LastLogin(const Installation& installation) {
  const os::ProfileFile profile(ClientProfile(installation));
  // Missing keys, or a missing section, give empty texts.
  return {profile.ReadString(kLoginSection, "LastUser", ""),
          profile.ReadString(kLoginSection, "LastCompany", "")};
}

void RememberLogin(const Installation& installation, const RememberedLogin& login) {
  // Values that cannot be stored are skipped without a word, and the file is left as it was.
  if (!Storable(login.user) || !Storable(login.company)) return;
  const fs::path file = ClientProfile(installation);
  std::string text;
  {
    // A missing or unreadable profile reads as empty text, so the rewrite then holds only the new
    // [Login] section.
    std::ifstream in(file, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  WriteNewFile(file, WithValues(text, kLoginSection,
                                {{"LastUser", login.user}, {"LastCompany", login.company}}));
}

}  // namespace pxq::host
