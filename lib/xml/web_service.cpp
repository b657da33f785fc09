/*
 * Calls a web service through a dynamically loaded library and returns its answer as ANSI text.
 * CallWebService names a timestamped answer file, loads the library, offers the trace pause,
 * converts its narrow texts to UTF-8 and calls the entry point, which writes the answer file.
 * ReadLines then reads that file back with CR LF line ends. A nonzero status becomes a
 * WebServiceError, and the answer file is removed whether the call returns or throws.
 */
#include "lib/xml/web_service.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/os/codepage.h"
#include "platform/os/dynlib.h"
#include "platform/os/sysinfo.h"
#include "platform/os/text.h"

namespace pxq::xml {
namespace {

// int CallWebServiceFx(address, operation, request, answerFile): texts in UTF-8, 0 on success.
using CallWebServiceFx = int (*)(const char*, const char*, const char*, const char*);

std::mutex g_pauseMutex;
PauseHandler g_pause;

// The program's arguments without the program name, from /proc/self/cmdline.
std::vector<std::string> ProgramArguments() {
  // Each argument in the file ends with a NUL; a file that cannot be read gives no arguments.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::string current;
  for (char c : all) {
    if (c == '\0') {
      args.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) args.push_back(current);
  if (!args.empty()) args.erase(args.begin());
  return args;
}

// Reasons for the library's status codes 1 to 4; any other nonzero code is reported as an unknown
// failure.
std::string StatusText(int status) {
  switch (status) {
    case 1:
      return "missing argument or empty service address";
    case 2:
      return "the service could not be reached";
    case 3:
      return "the service answered with an HTTP error status";
    case 4:
      return "the answer file could not be written";
    default:
      return "unknown failure";
  }
}

// The file's lines (ended by CR LF, LF or CR), each followed by CR LF.
std::string ReadLines(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw WebServiceError("Cannot open file " + file);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string out;
  out.reserve(bytes.size() + 2);
  for (size_t i = 0; i < bytes.size();) {
    // Each of CR, LF and a CR LF pair ends a line, so "a\r\nb" becomes "a\r\nb\r\n", "a\n" gives
    // "a\r\n" with no empty line after it, and an empty file gives an empty string.
    size_t end = bytes.find_first_of("\r\n", i);
    if (end == std::string::npos) end = bytes.size();
    out.append(bytes, i, end - i).append("\r\n");
    if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() &&
        bytes[end + 1] == '\n') {
      ++end;
    }
    i = end + 1;
  }
  return out;
}

}  // namespace

void SetTracePauseHandler(PauseHandler handler) {
  std::lock_guard lock(g_pauseMutex);
  g_pause = std::move(handler);
}

bool IsTraceRun(const std::vector<std::string>& arguments) {
  return !arguments.empty() && os::UpperAscii(arguments.back()) == "T";
}

void PauseIfTraceRun(const std::vector<std::string>& arguments) {
  if (!IsTraceRun(arguments)) return;
  PauseHandler pause;
  {
    std::lock_guard lock(g_pauseMutex);
    // The handler is copied under the lock and called outside it, so one that waits for the user
    // does not block SetTracePauseHandler, and one that calls it does not lock the mutex twice.
    pause = g_pause;
  }
  if (pause) pause(os::SystemText("跟踪测试中断!可在此时设置Dll之Modules。点\"OK\"继续。"));
}

std::string WebServiceTempFileName(std::chrono::system_clock::time_point now) {
  auto sinceEpoch = now.time_since_epoch();
  std::time_t seconds =
      static_cast<std::time_t>(std::chrono::floor<std::chrono::seconds>(sinceEpoch).count());
  // The floors and the added 1000 keep the milliseconds in 0..999 for times before the epoch too:
  // -1.5 s gives second -2 and 500 ms.
  int millis = static_cast<int>(
      (std::chrono::floor<std::chrono::milliseconds>(sinceEpoch).count() % 1000 + 1000) % 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[64];
  // Seventeen digits: local year, month, day, hour, minute and second, then milliseconds, so calls
  // in different milliseconds get different names.
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d%03d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, millis);
  return os::TempFolder() + "~Kelvra_" + stamp + ".tmp";
}

std::string CallWebService(std::string_view address, std::string_view operation,
                           std::string_view request, std::string_view library) {
  std::string file = WebServiceTempFileName(std::chrono::system_clock::now());
  auto lib = os::DynamicLibrary::Load(library, nullptr,
                                      reinterpret_cast<const void*>(&WebServiceTempFileName));
  if (lib) lib->Leak();  // stays loaded for the rest of the process

  PauseIfTraceRun(ProgramArguments());

  auto call = lib ? reinterpret_cast<CallWebServiceFx>(lib->Symbol("CallWebServiceFx")) : nullptr;
  // With no library or no entry point the answer is empty and no answer file is touched.
  if (!call) return {};

  std::string utf8Address = os::AnsiToUtf8(address);
  std::string utf8Operation = os::AnsiToUtf8(operation);
  std::string utf8Request = os::AnsiToUtf8(request);
  // The answer file is removed however the call ends.
  struct RemoveFile {
    const std::string& path;
    ~RemoveFile() {
      std::error_code ec;
      std::filesystem::remove(path, ec);
    }
  } removeFile{file};
  int status = call(utf8Address.c_str(), utf8Operation.c_str(), utf8Request.c_str(), file.c_str());
  if (status != 0) {
    throw WebServiceError("CallWebService failed (" + std::to_string(status) +
                          "): " + StatusText(status));
  }
  // The return value is built before removeFile's destructor runs, so ReadLines reads the file
  // before it is removed.
  return os::Ansi(ReadLines(file));
}

}  // namespace pxq::xml
