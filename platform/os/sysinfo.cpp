/*
 * Answers questions about the running system from POSIX and Linux sources: environment variables,
 * the password database, uname, /proc/self/exe and the locale database. The functions do not
 * depend on one another, except that ProgramFolder is taken from ProgramFile. Most return an empty
 * or fallback value instead of reporting an error. ShellOpen starts xdg-open as a child process
 * and waits for it.
 */
#include "platform/os/sysinfo.h"

#include <pwd.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>

extern char** environ;

namespace pxq::os {

std::string LocaleDateFormat() {
  // A locale object of its own: the process's global locale stays as it is.
  locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (!locale) locale = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  // When even the C locale cannot be created, a fixed month/day/year format is returned.
  if (!locale) return "%m/%d/%y";
  std::string format = nl_langinfo_l(D_FMT, locale);
  freelocale(locale);
  return format;
}

std::string TempFolder() {
  std::string dir;
  if (const char* env = std::getenv("TMPDIR"); env && *env) dir = env;
  if (dir.empty()) dir = "/tmp";
  if (dir.back() != '/') dir += '/';
  return dir;
}

std::string UserName() {
  // The effective user's entry in the password database takes precedence over $USER.
  if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return pw->pw_name;
  if (const char* env = std::getenv("USER"); env && *env) return env;
  return {};
}

std::string ComputerName() {
  char name[256] = {};
  // One byte is held back and the buffer starts zeroed, so the name stays terminated even when
  // gethostname truncates it.
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

std::string OsVersionText() {
  utsname u{};
  if (uname(&u) != 0) return "Linux";
  return std::string(u.sysname) + " " + u.release + " " + u.machine;
}

std::filesystem::path ProgramFile() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Empty when /proc/self/exe cannot be read; ProgramFolder is then empty as well.
  return ec ? std::filesystem::path() : p;
}

std::filesystem::path ProgramFolder() { return ProgramFile().parent_path(); }

bool ShellOpen(const std::string& target) {
  pid_t pid = 0;
  const char* argv[] = {"xdg-open", target.c_str(), nullptr};
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) !=
      0)
    return false;
  // xdg-open hands the document to the desktop and returns; reap it so no zombie is left.
  int status = 0;
  waitpid(pid, &status, 0);
  // True only when xdg-open itself exited normally with status 0.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace pxq::os
