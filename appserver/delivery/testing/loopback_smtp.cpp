/*
 * Runs a Python SMTP server as a child process on a free loopback port and talks to it only
 * through files in one folder: the server creates "ready" once up, reads "mode" written by
 * SetMode, and leaves mail-<n>.json files and a "count" file that Mails and Counted read. The
 * constructor blocks until "ready" appears and the destructor terminates and reaps the child.
 */
#include "appserver/delivery/testing/loopback_smtp.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "testing/testing.h"

namespace pxq::appserver::testing {

LoopbackSmtp::LoopbackSmtp(std::filesystem::path folder) : folder_(std::move(folder)) {
  std::filesystem::create_directories(folder_);
  port_ = pxq::testing::FreeLoopbackPort();
  const std::string script = PXQ_SMTP_SERVER_SCRIPT, port = std::to_string(port_),
                    out = folder_.string();
  // In the child, _exit(127) runs only when execl fails, so the child never returns into the
  // parent's code.
  pid_ = ::fork();
  if (pid_ == 0) {
    ::execl("/usr/bin/python3", "python3", script.c_str(), port.c_str(), out.c_str(), nullptr);
    ::_exit(127);
  }
  // Polls up to 300 times 50 ms, about 15 s; a child that has already exited stops the wait early,
  // and pid_ = -1 keeps the destructor from signalling a reaped pid.
  for (int i = 0; i < 300; ++i) {
    if (std::filesystem::exists(folder_ / "ready")) return;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  throw std::runtime_error("the loopback SMTP server (python3 aiosmtpd) did not start");
}

LoopbackSmtp::~LoopbackSmtp() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

void LoopbackSmtp::SetMode(const std::string& mode) const {
  pxq::testing::WriteFile(folder_ / "mode", mode);
}

std::vector<std::string> LoopbackSmtp::Mails() const {
  std::vector<std::pair<int, std::string>> found;
  for (const auto& e : std::filesystem::directory_iterator(folder_)) {
    const std::string name = e.path().filename().string();
    // stoi reads the number after "mail-" and stops at the dot, and sorting the pairs orders
    // numerically, so mail-10 follows mail-9 whatever the directory order.
    if (name.rfind("mail-", 0) == 0 && e.path().extension() == ".json")
      found.emplace_back(std::stoi(name.substr(5)), pxq::testing::ReadFile(e.path()));
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> out;
  for (auto& f : found) out.push_back(std::move(f.second));
  return out;
}

int LoopbackSmtp::Counted() const {
  const auto file = folder_ / "count";
  // No "count" file yet reads as 0.
  return std::filesystem::exists(file) ? std::stoi(pxq::testing::ReadFile(file)) : 0;
}

}  // namespace pxq::appserver::testing
