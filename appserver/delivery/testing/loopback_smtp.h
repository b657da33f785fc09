// The loopback SMTP server of the sender's tests and benchmark (smtp_server.py on Debian's
// aiosmtpd), run as a child process on a free port for as long as the object lives.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace pxq::appserver::testing {

class LoopbackSmtp {
 public:
  // Starts the server writing into `folder`; throws when it does not come up.
  explicit LoopbackSmtp(std::filesystem::path folder);
  ~LoopbackSmtp();
  LoopbackSmtp(const LoopbackSmtp&) = delete;
  LoopbackSmtp& operator=(const LoopbackSmtp&) = delete;

  int Port() const { return port_; }
  // "ok", "count", "refuse" or "drop" for the mails that arrive from now on.
  void SetMode(const std::string& mode) const;
  // The mails decoded so far (mode "ok"), as JSON texts in the order they arrived.
  std::vector<std::string> Mails() const;
  // The mails counted in mode "count".
  int Counted() const;

 private:
  std::filesystem::path folder_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace pxq::appserver::testing
