// Exit statuses of pxhost and the error that carries one. Every failure of the host reaches the
// user as one clear line and one of these statuses, never as a crash.
#pragma once

#include <stdexcept>
#include <string>

namespace pxq::host {

enum ExitStatus : int {
  kExitOk = 0,
  kExitFailure = 1,           // anything else (a run that produced no job, an I/O error)
  kExitUsage = 2,             // bad command line or malformed conditions file
  kExitPluginMissing = 3,     // the plug-in file is missing or cannot be loaded
  kExitNoExport = 4,          // the plug-in exports no GetController
  kExitControllerFailed = 5,  // GetController raised or answered nothing
  kExitInitializeFailed = 6,  // Initialize raised or answered -1
  kExitClosedDuringInit = 7,  // the dialog closed itself while it was being initialised
  kExitInstallation = 8,      // the installation folder is missing or incomplete
  kExitLogin = 9,             // no usable password, or the application server refused the login
  kExitRefused = 10,          // the server refused a job: not the user's, or no such job
  kExitNotAllowed = 11,       // the job's state does not allow the action (cancel a done job)
};

class HostError : public std::runtime_error {
 public:
  HostError(ExitStatus status, const std::string& message)
      : std::runtime_error(message), status_(status) {}
  ExitStatus Status() const { return status_; }

 private:
  ExitStatus status_;
};

}  // namespace pxq::host
