// One report plug-in driven the way the client drives it: the library is loaded from its file,
// GetController gives a controller, HostApp and the notification sink are set, Initialize gets
// the host parameter array [user, company, data source, host window, extra], the dialog is
// shown modally (or given conditions unattended), the outcome is read on notification 304, and
// the controller is destroyed. Every failure becomes a HostError with its exit status.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/exit_status.h"
#include "host/host_app.h"
#include "lib/boundary/base_controller.h"
#include "platform/os/dynlib.h"

namespace pxq::host {

struct Identity {
  std::string user = "796";
  std::string company = "SDTest60";
  std::string dataSource = "SDTest60";
};

// The host parameter array (texts as wide texts, as automation delivers them).
Variant HostParameters(const Identity& identity, std::int64_t hostWindow = 0);

class PluginSession {
 public:
  // Loads the plug-in and obtains a controller with HostApp set. HostError: kExitPluginMissing,
  // kExitNoExport or kExitControllerFailed.
  PluginSession(const std::string& pluginFile, std::shared_ptr<HostContext> context);
  // Destroys the controller (and with it a dialog that is still open). The library stays
  // loaded: objects it handed out may still be referenced.
  ~PluginSession();
  PluginSession(const PluginSession&) = delete;
  PluginSession& operator=(const PluginSession&) = delete;

  // Initialize with the parameter array. HostError kExitInitializeFailed when it raises or
  // answers -1, kExitClosedDuringInit when the dialog went away or reported an error message
  // while it was being initialised; the message names the plug-in and the messages raised.
  void Initialize(const Variant& params);
  // Shows the dialog modally; the modal result (2 when the dialog was already gone).
  int ShowModal();
  // Hands a condition set to the dialog: ApplyConditions([empty, X]); 0 or -1.
  int ApplyConditions(const Variant& conditionSet);

  // Runs one operation on the controller. A plug-in that raises from it becomes HostError
  // kExitFailure naming the plug-in and the operation; the host goes on.
  template <class Operation>
  auto Call(const std::string& name, Operation&& operation)
      -> decltype(operation(std::declval<boundary::TDLLBaseController&>())) {
    if (!controller_)
      throw HostError(kExitFailure, file_ + ": " + name + ": the plug-in is closed");
    try {
      return operation(*controller_);
    } catch (const std::exception& e) {
      throw HostError(kExitFailure, file_ + ": " + name + " failed: " + e.what());
    } catch (...) {
      throw HostError(kExitFailure, file_ + ": " + name + " failed");
    }
  }

  // Destroys the controller now (closing a dialog that is still open); the outcome stays
  // readable. Nothing is reached through the session afterwards but its outcome.
  void Close();

  bool DialogClosed() const { return closed_; }
  std::int32_t ResultCode() const { return resultCode_; }
  const Variant& ResultData() const { return resultData_; }
  // Notification codes received, in order.
  const std::vector<std::int32_t>& Notifications() const { return notifications_; }
  boundary::TDLLBaseController& Controller() { return *controller_; }

 private:
  std::string Describe(const std::string& what, size_t firstMessage) const;

  std::string file_;
  std::shared_ptr<HostContext> context_;
  std::unique_ptr<os::DynamicLibrary> library_;
  std::unique_ptr<boundary::TDLLBaseController> controller_;
  std::vector<std::int32_t> notifications_;
  bool closed_ = false;
  std::int32_t resultCode_ = 0;
  Variant resultData_;
};

}  // namespace pxq::host
