/*
 * Exercises the log writers in a temporary tree. The fixture redirects the registry store through
 * PXQ_REGISTRY_ROOT and the temp folder through TMPDIR into subfolders of dir_, sets code page
 * 936, overrides the program folder and freezes the clock at 2024-03-05 09:08:07.006. Tests cover
 * install-folder lookup, file names by period, folder fallbacks, false results when writing fails,
 * mapping of configured folders, whole lines under concurrent processes, the real clock, and the
 * exact text ReportError produces.
 */
#include "lib/util/alert_log.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <tuple>

#include "lib/util/alert_log_hooks.h"
#include "lib/util/dates.h"
#include "platform/os/codepage.h"
#include "testing/testing.h"

namespace pxq::util {
namespace {

namespace fs = std::filesystem;

// A temporary registry, install and program folder, and a clock the test sets.
class AlertLogTest : public ::testing::Test {
 protected:
  // The lambda captures this, so a test changes now_ and the next write stamps the new value.
  AlertLogTest() {
    SetLogClock([this] { return now_; });
    SetLogProgramFolder(dir_ / "prog");
  }
  // Clock and program folder are process-wide, so both are reset here to keep them from leaking
  // into later tests.
  ~AlertLogTest() override {
    SetLogClock({});
    SetLogProgramFolder(std::nullopt);
  }
  // Each "Name=value" line becomes a value of the key; a later call replaces the earlier contents,
  // as the tests depend on.
  void SetInstall(std::string_view values) {
    testing::WriteRegistryKey(dir_ / "reg", "Software\\NTQ\\Corvane", values);
  }
  std::string Read(const fs::path& file) { return testing::ReadFile(file); }

  // Declared before the members that use it, so dir_ is constructed first and destroyed last.
  testing::TempDir dir_;
  testing::ScopedEnv registry_{"PXQ_REGISTRY_ROOT", (dir_ / "reg").string()};
  testing::ScopedEnv tmp_{"TMPDIR", (dir_ / "tmp").string()};
  testing::ScopedCodePage codePage_{936};
  // Fields run year, month, day, hour, minute, second, millisecond, which stamps lines as
  // "[2024/03/05 09:08:07:006]".
  LogTime now_{2024, 3, 5, 9, 8, 7, 6};
};

// Covers the preference order: ClientPath as stored, ServerPath only when ClientPath is empty, ""
// without a key or without either value.
TEST_F(AlertLogTest, InstallFolderFromTheRegistry) {
  EXPECT_EQ(GetInstallFolder(), "");  // no key
  SetInstall("ClientPath=/opt/client/\nServerPath=/opt/server\n");
  EXPECT_EQ(GetInstallFolder(), "/opt/client/");  // as stored
  SetInstall("ClientPath=\nServerPath=/opt/server\n");
  EXPECT_EQ(GetInstallFolder(), "/opt/server");
  SetInstall("Other=1\n");
  EXPECT_EQ(GetInstallFolder(), "");
}

// Only one "\r\n" is appended per call, so the message's own "\r\n" stays inside the second line.
TEST_F(AlertLogTest, AlertLinesAreAppendedWithMillisecondStamps) {
  SetInstall("ClientPath=" + (dir_ / "install").string() + "\n");
  EXPECT_TRUE(WriteAlertLog("libstrs", "first", "D"));
  now_.millisecond = 250;
  EXPECT_TRUE(WriteAlertLog("libstrs", "second\r\nline", "D"));
  EXPECT_EQ(Read(dir_ / "install" / "Log" / "Alert_libstrs_20240305.log"),
            "[2024/03/05 09:08:07:006] first\r\n"
            "[2024/03/05 09:08:07:250] second\r\nline\r\n");
}

// "d", "" and "YM" all fall through to daily names, and the dotted "g.txt" gets no ".log".
TEST_F(AlertLogTest, FileNamesFollowThePeriodAndTheName) {
  SetInstall("ServerPath=" + (dir_ / "install").string() + "\n");
  struct Case {
    const char* name;
    const char* period;
    const char* file;
  } cases[] = {
      {"a", "D", "Alert_a_20240305.log"}, {"b", "d", "Alert_b_20240305.log"},
      {"c", "M", "Alert_c_202403.log"},   {"d", "Y", "Alert_d_2024.log"},
      {"e", "", "Alert_e_20240305.log"},  {"f", "YM", "Alert_f_20240305.log"},
      {"g.txt", "Y", "Alert_g.txt_2024"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(WriteAlertLog(c.name, "x", c.period)) << c.name;
    EXPECT_TRUE(fs::exists(dir_ / "install" / "Log" / c.file)) << c.file;
  }
}

// With no key, alert logs go to dir_/prog, the overridden program folder.
TEST_F(AlertLogTest, WithoutInstallFolderTheProgramFolderServes) {
  EXPECT_TRUE(WriteAlertLog("n", "m", "Y"));
  EXPECT_EQ(Read(dir_ / "prog" / "Log" / "Alert_n_2024.log"), "[2024/03/05 09:08:07:006] m\r\n");

  // The updater log never looks at the registry.
  SetInstall("ClientPath=" + (dir_ / "install").string() + "\n");
  EXPECT_TRUE(WriteUpdaterLog("u", "m", "M"));
  EXPECT_TRUE(fs::exists(dir_ / "prog" / "Log" / "Alert_u_202403.log"));
  EXPECT_FALSE(fs::exists(dir_ / "install" / "Log" / "Alert_u_202403.log"));
}

// With no install key, the generator log lands in TMPDIR, which is dir_/tmp here.
TEST_F(AlertLogTest, GeneratorLogFolders) {
  EXPECT_TRUE(WriteGeneratorLog("in temp"));
  EXPECT_EQ(Read(dir_ / "tmp" / "Log" / "Alert_PlexaGenerator_20240305.log"),
            "[2024/03/05 09:08:07] in temp\r\n");
  SetInstall("ClientPath=" + (dir_ / "install").string() + "\n");
  EXPECT_TRUE(WriteGeneratorLog("installed"));
  EXPECT_EQ(Read(dir_ / "install" / "Log" / "Alert_PlexaGenerator_20240305.log"),
            "[2024/03/05 09:08:07] installed\r\n");
  // The date as the process shows its own dates.
  SetProcessShortDateFormat("DD/MM/YY");
  EXPECT_TRUE(WriteGeneratorLog("day first"));
  SetProcessShortDateFormat("YYYY/MM/DD");
  EXPECT_EQ(Read(dir_ / "install" / "Log" / "Alert_PlexaGenerator_20240305.log"),
            "[2024/03/05 09:08:07] installed\r\n[05/03/24 09:08:07] day first\r\n");
}

// "blocker" is a file, so the Log folder cannot be created beneath it and open fails; every writer
// must report false rather than throw.
TEST_F(AlertLogTest, WritersAnswerFalseWhenTheFileCannotBeWritten) {
  testing::WriteFile(dir_ / "blocker", "a file where the folder should be");
  SetInstall("ClientPath=" + (dir_ / "blocker").string() + "\n");
  EXPECT_FALSE(WriteAlertLog("x", "m", "D"));
  EXPECT_FALSE(WriteGeneratorLog("m"));
  SetLogProgramFolder(dir_ / "blocker");
  EXPECT_FALSE(WriteUpdaterLog("x", "m", "D"));
  // A name that leads out of the folder into one that does not exist.
  EXPECT_FALSE(WriteUpdaterLog("x/../../missing/y", "m", "D"));
}

// The key holds a desktop-style path such as "C:/tmp/x/Corvane/Client" written with backslashes;
// both writers must end up in the real folder under dir_.
TEST_F(AlertLogTest, ConfiguredFoldersAreMappedToThisPlatform) {
  // The installation folder written the desktop way, with a drive letter and "\" separators.
  std::string desktop = "C:" + (dir_ / "Corvane" / "Client").string();
  for (char& c : desktop)
    if (c == '/') c = '\\';
  SetInstall("ClientPath=" + desktop + "\n");
  EXPECT_TRUE(WriteAlertLog("a", "m", "D"));
  EXPECT_TRUE(WriteGeneratorLog("m"));
  EXPECT_TRUE(fs::exists(dir_ / "Corvane" / "Client" / "Log" / "Alert_a_20240305.log"));
  EXPECT_TRUE(
      fs::exists(dir_ / "Corvane" / "Client" / "Log" / "Alert_PlexaGenerator_20240305.log"));

  // A folder name outside ASCII (the registry store holds UTF-8, read in the ANSI code page).
  SetInstall("ServerPath=" + (dir_ / "客户端").string() + "\\\n");
  // The stored value carries a trailing "\" that the mapping must absorb.
  EXPECT_TRUE(WriteAlertLog("b", "m", "D"));
  EXPECT_TRUE(fs::exists(dir_ / "客户端" / "Log" / "Alert_b_20240305.log"));
}

// Two forked children each append 40 lines of 10000 identical letters; afterwards every line must
// have its exact length, a single letter and the frozen stamp, and each letter must appear 40
// times.
TEST_F(AlertLogTest, LongLinesOfTwoProcessesStayWhole) {
  SetInstall("ClientPath=" + (dir_ / "install").string() + "\n");
  constexpr int kLines = 40;
  constexpr size_t kLength = 10000;  // more than a stdio buffer
  pid_t children[2];
  for (int i = 0; i < 2; ++i) {
    children[i] = fork();
    ASSERT_GE(children[i], 0);
    if (children[i] == 0) {
      const std::string message(kLength, static_cast<char>('a' + i));
      bool ok = true;
      // The write comes first in the expression, so every call still runs after an earlier
      // failure.
      for (int n = 0; n < kLines; ++n) ok = WriteAlertLog("two", message, "D") && ok;
      // _exit ends the child at once, so it never returns into the test framework or runs the
      // fixture's teardown.
      _exit(ok ? 0 : 1);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string text = Read(dir_ / "install" / "Log" / "Alert_two_20240305.log");
  const std::string stamp = "[2024/03/05 09:08:07:006] ";
  int lines[2] = {0, 0};
  // Walks the file line by line on "\r\n"; a torn or merged line breaks the length or
  // single-letter check.
  for (size_t pos = 0; pos < text.size();) {
    const size_t end = text.find("\r\n", pos);
    ASSERT_NE(end, std::string::npos);
    const std::string line = text.substr(pos, end - pos);
    ASSERT_EQ(line.size(), stamp.size() + kLength);
    ASSERT_EQ(line.substr(0, stamp.size()), stamp);
    const char letter = line[stamp.size()];
    ASSERT_TRUE(letter == 'a' || letter == 'b');
    ASSERT_EQ(line.find_first_not_of(letter, stamp.size()), std::string::npos);
    ++lines[letter - 'a'];
    pos = end + 2;
  }
  EXPECT_EQ(lines[0], kLines);
  EXPECT_EQ(lines[1], kLines);
}

// Clears the clock so Now uses LocalTimeNow, then requires the stamp to lie between readings taken
// before and after the write, compared field by field as tuples.
TEST_F(AlertLogTest, TheRealClockStampsLines) {
  SetLogClock({});
  SetInstall("ClientPath=" + (dir_ / "install").string() + "\n");
  auto key = [](const LogTime& t) {
    return std::tuple(t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond);
  };
  const LogTime before = LocalTimeNow();
  ASSERT_TRUE(WriteAlertLog("clock", "now", "D"));
  const LogTime after = LocalTimeNow();
  char name[40];
  std::snprintf(name, sizeof name, "Alert_clock_%.4d%.2d%.2d.log", before.year, before.month,
                before.day);
  std::string text = Read(dir_ / "install" / "Log" / name);
  // The file is named by the date at write time, so when the date changed between the readings the
  // name from the later reading is tried.
  if (text.empty()) {  // midnight passed between the two readings
    std::snprintf(name, sizeof name, "Alert_clock_%.4d%.2d%.2d.log", after.year, after.month,
                  after.day);
    text = Read(dir_ / "install" / "Log" / name);
  }
  LogTime stamped;
  ASSERT_EQ(std::sscanf(text.c_str(), "[%4d/%2d/%2d %2d:%2d:%2d:%3d] now\r\n", &stamped.year,
                        &stamped.month, &stamped.day, &stamped.hour, &stamped.minute,
                        &stamped.second, &stamped.millisecond),
            7)
      << text;
  EXPECT_LE(key(before), key(stamped));
  EXPECT_LE(key(stamped), key(after));
  // "[2024/03/05 09:08:07:006" is 24 characters, so "]" must sit at index 24; fewer millisecond
  // digits would shift it.
  EXPECT_EQ(text.substr(24, 6), "] now\r");  // three-digit milliseconds
}

// Deletes the day's generator log before each report, so only that report's lines are read; with
// no install key the file sits in dir_/tmp.
class ReportErrorTest : public AlertLogTest {
 protected:
  std::string Report(const std::exception* error, std::string_view location,
                     std::string_view message) {
    const fs::path file = dir_ / "tmp" / "Log" / "Alert_PlexaGenerator_20240305.log";
    std::error_code ec;
    fs::remove(file, ec);
    ReportError(error, location, message);
    std::string text = Read(file);
    // Drop the time stamps; they are tested above.
    std::string out;
    for (size_t pos = 0; pos < text.size();) {
      // The generator stamp "[2024/03/05 09:08:07] " is 22 characters: 1 + 10 + 1 + 8 + 1 + 1.
      if (text.compare(pos, 22, "[2024/03/05 09:08:07] ") == 0) pos += 22;
      out += text[pos++];
    }
    return out;
  }
  const std::string dashes_ = std::string(34, '-');
  // The expected heading is the same text converted with os::Ansi, since the code writes it
  // through os::SystemText under code page 936.
  const std::string head_ = os::Ansi("讯息信息:") + "\r\n";
};

// Blank location and message count as absent, while a non-blank location is kept untrimmed, so "
// Load " gives two spaces on each side. A plain std::exception reports as "Exception", and an
// empty DB error list gives "ErrorMessage Count: 0" with no entries.
TEST_F(ReportErrorTest, BlocksByKindOfError) {
  EXPECT_EQ(Report(nullptr, "", ""), dashes_ + dashes_ + "\r\n");
  EXPECT_EQ(Report(nullptr, "  ", "  "), dashes_ + dashes_ + "\r\n");
  EXPECT_EQ(Report(nullptr, " Load ", " note "),
            dashes_ + " on  Load  " + dashes_ + "\r\nProgramer Message:  note \r\n");

  const std::runtime_error plain("boom");
  EXPECT_EQ(Report(&plain, "Decode", ""), dashes_ + " on Decode " + dashes_ + "\r\n" + head_ +
                                              "Exception is Exception\r\nMessage 01: boom\r\n"
                                              "ErrorMessage Count: 1\r\n");
  const Error convert("EConvertError", "'zz' is not a valid integer value");
  EXPECT_EQ(Report(&convert, "", "p"),
            dashes_ + dashes_ + "\r\n" + head_ +
                "Exception is EConvertError\r\nMessage 01: 'zz' is not a valid integer value\r\n"
                "ErrorMessage Count: 1\r\nProgramer Message: p\r\n");

  const DBEngineError db("db", {{9733, "Key violation"}, {65535, "Busy"}});
  EXPECT_EQ(Report(&db, "", ""),
            dashes_ + dashes_ + "\r\n" + head_ +
                "EDBEngineError Error 01: Code: 9733, Message: Key violation\r\n"
                "EDBEngineError Error 02: Code: 65535, Message: Busy\r\n"
                "ErrorMessage Count: 2\r\n");
  const DBEngineError none("db", {});
  EXPECT_EQ(Report(&none, "", ""),
            dashes_ + dashes_ + "\r\n" + head_ + "ErrorMessage Count: 0\r\n");

  const Win32Error win(5, "Access denied");
  EXPECT_EQ(Report(&win, "", ""), dashes_ + dashes_ + "\r\n" + head_ +
                                      "EWin32Error Error 01: Code: 5, Message: Access denied\r\n"
                                      "ErrorMessage Count: 1\r\n");
  const InOutError io(103, "File not open");
  EXPECT_EQ(Report(&io, "", ""), dashes_ + dashes_ + "\r\n" + head_ +
                                     "EInOutError Error 01: Code: 103, Message: File not open\r\n"
                                     "ErrorMessage Count: 1\r\n");
}

}  // namespace
}  // namespace pxq::util
