/*
 * Test helpers that change process state and undo it on destruction: TempDir removes its folder,
 * and ScopedEnv and ScopedCodePage put back the variable or code page they replaced. Around them
 * are small file helpers, a registry key written as a folder tree with a "values" file, a free
 * loopback port lookup, and a shell command runner that collects standard output.
 */
#include "testing/testing.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "platform/os/codepage.h"

namespace pxq::testing {

TempDir::TempDir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  // Up to 100 random names are tried, because create_directory returns false when the name already
  // exists; after 100 collisions the constructor throws.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // For example, pid 1234 and draw 987654 give "pxq-test-1234-987654" under the temporary
    // folder.
    auto candidate = base / ("pxq-test-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing, and a failed removal is ignored.
  std::filesystem::remove_all(path_, ec);
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  // The previous value is read before it is changed; when it was unset, old_ stays empty and the
  // destructor unsets the variable again.
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
  if (value) {
    setenv(name_.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

ScopedEnv::~ScopedEnv() {
  if (old_) {
    setenv(name_.c_str(), old_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

ScopedCodePage::ScopedCodePage(int codePage) : old_(os::AnsiCodePage()) {
  os::SetAnsiCodePage(codePage);
}

ScopedCodePage::~ScopedCodePage() { os::SetAnsiCodePage(old_); }

void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
  // A bare file name has no parent and is written in the current directory.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened gives an empty string.
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteRegistryKey(const std::filesystem::path& root, std::string_view keyPath,
                      std::string_view valuesText, std::string_view hive) {
  std::filesystem::path folder = root / std::string(hive);
  std::string part;
  // Both slash kinds separate segments, and empty segments are skipped, so "Software\\\\NTQ/"
  // gives root/HKEY_LOCAL_MACHINE/Software/NTQ/values.
  for (char c : keyPath) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) folder /= part;
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) folder /= part;
  WriteFile(folder / "values", valuesText);
}

int FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("no socket for a free port");
  sockaddr_in a{};
  a.sin_family = AF_INET;
  // sin_port stays 0, so bind picks a free port and getsockname reads back which one.
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  const bool found = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                     getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0;
  // The socket is closed before the port is returned, so another process may take the port in
  // between.
  close(fd);
  if (!found) throw std::runtime_error("no free port on loopback");
  return ntohs(a.sin_port);
}

CommandOutcome RunCommand(const std::string& command) {
  CommandOutcome o;
  FILE* pipe = ::popen(command.c_str(), "r");
  // If the command cannot be started, the result is status -1 with no output.
  if (!pipe) return o;
  std::array<char, 4096> buffer{};
  size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    o.out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  // A command ended by a signal gives -1 instead of an exit code.
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

}  // namespace pxq::testing
