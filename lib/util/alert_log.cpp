/*
 * Appends one timestamped line per call to a log file in the "Log" subfolder of a base folder, and
 * the three public writers differ only in how they pick that folder. WriteAlertLog prefers the
 * install folder read from the registry and falls back to the program folder. WriteUpdaterLog
 * always uses the program folder. WriteGeneratorLog tries the install folder, then the temp
 * folder, then "/tmp". Now and HostFolder read process-wide overrides that SetLogClock and
 * SetLogProgramFolder replace, and ReportError builds a multi-line block from repeated
 * WriteGeneratorLog calls.
 */
#include "lib/util/alert_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>

#include "lib/util/alert_log_hooks.h"
#include "lib/util/dates.h"
#include "platform/os/codepage.h"
#include "platform/os/paths.h"
#include "platform/os/registry.h"
#include "platform/os/sysinfo.h"
#include "platform/os/text.h"

namespace pxq::util {
namespace {

namespace fs = std::filesystem;

// Constructed on first use; while it is empty, Now falls back to LocalTimeNow.
LogClock& Clock() {
  static LogClock clock;
  return clock;
}

// While this holds nullopt, HostFolder asks os::ProgramFolder.
std::optional<fs::path>& ProgramFolderOverride() {
  static std::optional<fs::path> folder;
  return folder;
}

LogTime Now() { return Clock() ? Clock()() : LocalTimeNow(); }

fs::path HostFolder() {
  return ProgramFolderOverride() ? *ProgramFolderOverride() : os::ProgramFolder();
}

// A file name in the ANSI code page as a file-system path.
fs::path NativeName(std::string_view ansi) { return fs::path(os::AnsiToUtf8(ansi)); }

// Unused arguments pass 0, which formats with fewer conversions simply ignore; output longer than
// 63 characters is cut off.
std::string Format(const char* format, int a, int b = 0, int c = 0) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, a, b, c);
  return buf;
}

// Matching is exact and case-sensitive, so only "Y" ("2024") and "M" ("202403") differ; "", "d",
// "YM" and any other text give the daily "20240305".
std::string PeriodStamp(const LogTime& t, std::string_view period) {
  if (period == "Y") return Format("%.4d", t.year);
  if (period == "M") return Format("%.4d%.2d", t.year, t.month);
  return Format("%.4d%.2d%.2d", t.year, t.month, t.day);
}

std::string DateStamp(const LogTime& t) { return Format("%.4d/%.2d/%.2d", t.year, t.month, t.day); }

std::string TimeStamp(const LogTime& t) {
  return Format("%.2d:%.2d:%.2d", t.hour, t.minute, t.second);
}

// Creates the folder when missing and appends one line; false when anything fails.
bool AppendLine(const fs::path& folder, const fs::path& fileName, std::string_view line) {
  std::error_code ec;
  fs::create_directories(folder, ec);  // a failure shows up when the file is opened
  // The file is created when missing, with mode 0644 before the umask; there is no O_TRUNC, so
  // existing lines stay.
  const int fd =
      ::open((folder / fileName).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // One unbuffered write per line: with O_APPEND the line lands whole at the end of the file, so
  // lines of several processes never interleave inside each other.
  const std::string bytes = std::string(line) + "\r\n";
  // A call interrupted by a signal is repeated, but a partial write is not continued and makes the
  // result false.
  ssize_t written;
  do {
    written = ::write(fd, bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  // The descriptor is closed on every path after a successful open, and a failing close also turns
  // the result false.
  const bool closed = ::close(fd) == 0;
  return written == static_cast<ssize_t>(bytes.size()) && closed;
}

// Builds "Alert_<name>_<stamp>" and adds ".log" only when the name has no '.', so "g.txt" with "Y"
// gives "Alert_g.txt_2024". The line reads like "[2024/03/05 09:08:07:006] message". The message
// is not escaped, so an embedded "\r\n" stays inside the line. Any std::exception becomes false.
bool WriteStampedLog(const fs::path& base, std::string_view name, std::string_view message,
                     std::string_view period) {
  try {
    const LogTime t = Now();
    std::string fileName = "Alert_" + std::string(name) + "_" + PeriodStamp(t, period);
    if (name.find('.') == std::string_view::npos) fileName += ".log";
    std::string line = "[" + DateStamp(t) + " " + TimeStamp(t) + Format(":%.3d", t.millisecond) +
                       "] " + std::string(message);
    // The name is converted from the ANSI code page before it joins the path; the folder is
    // already a file-system path.
    return AppendLine(base / "Log", NativeName(fileName), line);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// The milliseconds are the remainder of the epoch count by 1000, giving 0..999 for times after the
// epoch; tm fields are shifted to a four-digit year and months 1..12.
LogTime LocalTimeNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t secs = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&secs, &tm);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return LogTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,          tm.tm_hour,
                 tm.tm_min,         tm.tm_sec,     static_cast<int>(ms)};
}

void SetLogClock(LogClock clock) { Clock() = std::move(clock); }

void SetLogProgramFolder(std::optional<fs::path> folder) {
  ProgramFolderOverride() = std::move(folder);
}

// Opens the key read-only under the local-machine hive; ClientPath wins, ServerPath is read only
// when ClientPath is empty, and a missing key or two empty values give "". The value comes back as
// stored, trailing separator included.
std::string GetInstallFolder() {
  const auto key =
      os::RegistryKey::OpenReadOnly(os::RegistryHive::LocalMachine, "Software\\NTQ\\Corvane");
  if (!key) return {};
  std::string folder = key->ReadStringOrEmpty("ClientPath");
  if (folder.empty()) folder = key->ReadStringOrEmpty("ServerPath");
  return folder;
}

// A stored folder goes through os::FileSystemPath, which the tests show accepting a drive letter
// and "\" separators. An exception while reading or mapping it returns false before anything is
// written.
bool WriteAlertLog(std::string_view name, std::string_view message, std::string_view period) {
  fs::path base;
  try {
    const std::string install = GetInstallFolder();
    base = install.empty() ? HostFolder() : os::FileSystemPath(install);
  } catch (const std::exception&) {
    return false;
  }
  return WriteStampedLog(base, name, message, period);
}

bool WriteUpdaterLog(std::string_view name, std::string_view message, std::string_view period) {
  return WriteStampedLog(HostFolder(), name, message, period);
}

// A lookup failure falls back to "/tmp" instead of failing, while later exceptions return false.
// The file name is always daily and keeps YYYYMMDD, but the line carries no milliseconds and its
// date follows the process short date format, so "DD/MM/YY" gives "[05/03/24 09:08:07]".
bool WriteGeneratorLog(std::string_view message) {
  try {
    fs::path base;
    try {
      std::string folder = GetInstallFolder();
      if (folder.empty()) folder = os::TempFolder();
      base = folder.empty() ? fs::path("/tmp") : os::FileSystemPath(folder);
    } catch (const std::exception&) {
      base = "/tmp";
    }
    const LogTime t = Now();
    const std::string fileName =
        "Alert_PlexaGenerator_" + Format("%.4d%.2d%.2d", t.year, t.month, t.day) + ".log";
    // The date as the process shows its own dates (its short date format).
    const std::string line = "[" + FormatProcessDate(t.year, t.month, t.day) + " " + TimeStamp(t) +
                             "] " + std::string(message);
    return AppendLine(base / "Log", fileName, line);
  } catch (const std::exception&) {
    return false;
  }
}

// Writes a header of 34 dashes, " on <location> " (untrimmed) when the trimmed location is
// non-empty, and 34 more dashes. With an error it adds a heading line, entries for the first
// matching kind in the order shown, and a count line. The programmer message comes last when not
// blank. Results of the individual writes are ignored.
void ReportError(const std::exception* error, std::string_view location,
                 std::string_view programmerMessage) {
  try {
    const std::string dashes(34, '-');
    const std::string on =
        os::Trim(location).empty() ? std::string() : " on " + std::string(location) + " ";
    WriteGeneratorLog(dashes + on + dashes);

    if (error) {
      WriteGeneratorLog(os::SystemText("讯息信息:"));
      auto entry = [](const char* kind, int index, long long code, const std::string& message) {
        char head[96];
        // "%.2d" numbers entries as 01, 02 and so on; a DB error with no sub-errors writes no
        // entry and a count of 0.
        std::snprintf(head, sizeof head, "%s Error %.2d: Code: %lld, Message: ", kind, index, code);
        WriteGeneratorLog(head + message);
      };
      int count = 0;
      if (const auto* db = dynamic_cast<const DBEngineError*>(error)) {
        for (const auto& sub : db->Errors()) {
          ++count;
          entry("EDBEngineError", count, sub.code, sub.message);
        }
      } else if (const auto* win = dynamic_cast<const Win32Error*>(error)) {
        entry("EWin32Error", 1, win->Code(), win->what());
        count = 1;
      } else if (const auto* io = dynamic_cast<const InOutError*>(error)) {
        entry("EInOutError", 1, io->Code(), io->what());
        count = 1;
      } else {
        const auto* own = dynamic_cast<const Error*>(error);
        const std::string className = own ? own->ClassName() : "Exception";
        // Class name and first message go in one write, so the embedded "\r\n" splits them into
        // two lines of one call.
        WriteGeneratorLog("Exception is " + className + "\r\nMessage 01: " + error->what());
        count = 1;
      }
      WriteGeneratorLog("ErrorMessage Count: " + std::to_string(count));
    }

    if (!os::Trim(programmerMessage).empty())
      WriteGeneratorLog("Programer Message: " + std::string(programmerMessage));
  } catch (const std::exception&) {
    // Reporting never raises.
  }
}

}  // namespace pxq::util
