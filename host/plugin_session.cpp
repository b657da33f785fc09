/*
 * Loads a report plug-in library, obtains its controller and drives it, turning every failure into
 * a HostError with its own exit status. The constructor sets the controller's HostApp and an
 * OnNotify callback. That callback records each notification code and, on the destroyed
 * notification, stores the closing flag and the outcome in the session. The outcome therefore
 * stays readable after Close has destroyed the controller. Messages the shared host context
 * records during Initialize are appended to its error texts.
 */
#include "host/plugin_session.h"

#include <filesystem>

#include "platform/os/codepage.h"

namespace pxq::host {

Variant HostParameters(const Identity& identity, std::int64_t hostWindow) {
  // Five elements in this order: user, company and data source converted from UTF-8 to wide text,
  // then the window handle, then an empty wide text.
  return Variant(VarArray::Of({Variant(os::Utf8ToWide(identity.user)),
                               Variant(os::Utf8ToWide(identity.company)),
                               Variant(os::Utf8ToWide(identity.dataSource)), Variant(hostWindow),
                               Variant(std::u16string())}));
}

PluginSession::PluginSession(const std::string& pluginFile, std::shared_ptr<HostContext> context)
    : file_(pluginFile), context_(std::move(context)) {
  // Checked before loading, so that a missing file gets its own message instead of the loader's
  // error text.
  if (!std::filesystem::exists(file_)) {
    throw HostError(kExitPluginMissing, "the report plug-in " + file_ + " does not exist");
  }
  std::string error;
  // A path, so that the library loader takes the file itself and not a namesake on the path.
  library_ = os::DynamicLibrary::Load(std::filesystem::absolute(file_).string(), &error);
  if (!library_) {
    throw HostError(kExitPluginMissing,
                    "the report plug-in " + file_ + " cannot be loaded: " + error);
  }
  // Objects of the plug-in (its controller's destructor, automation objects it handed out) may
  // be reached until the process ends.
  library_->Leak();
  auto getController =
      reinterpret_cast<boundary::GetControllerProc>(library_->Symbol(boundary::kGetControllerName));
  // A library without the export gives a null symbol, which is reported as kExitNoExport.
  if (!getController) {
    throw HostError(kExitNoExport, file_ + " is not a report plug-in: it exports no " +
                                       std::string(boundary::kGetControllerName));
  }
  // Anything GetController throws is caught here, so the host reports kExitControllerFailed
  // instead of terminating.
  try {
    controller_.reset(getController());
  } catch (const std::exception& e) {
    throw HostError(kExitControllerFailed, file_ + ": GetController failed: " + e.what());
  } catch (...) {
    throw HostError(kExitControllerFailed, file_ + ": GetController failed");
  }
  if (!controller_) {
    throw HostError(kExitControllerFailed, file_ + ": GetController answered no controller");
  }
  controller_->HostApp = NewHostApp(context_);
  // The callback captures this. PluginSession can be neither copied nor moved, and its destructor
  // destroys the controller, so the captured pointer stays valid for as long as the controller can
  // notify.
  controller_->OnNotify = [this](std::int32_t code, boundary::TDLLBaseController* sender) {
    notifications_.push_back(code);
    if (code == boundary::kNotifyDestroyed) {
      closed_ = true;
      // A plug-in that names no sender leaves the outcome as it was.
      if (sender) {
        resultCode_ = sender->ResultCode;
        resultData_ = sender->ResultData;
      }
    }
  };
}

PluginSession::~PluginSession() { Close(); }

void PluginSession::Close() {
  // After the first call controller_ is null, so the destructor's Close after an explicit Close
  // does nothing.
  if (!controller_) return;
  try {
    controller_.reset();
  } catch (...) {
    // A plug-in that raises while it is destroyed must not take the host with it.
    (void)controller_.release();
  }
}

std::string PluginSession::Describe(const std::string& what, size_t firstMessage) const {
  std::string text = file_ + ": " + what;
  // Adds one indented line "id text" for each message recorded since firstMessage, leaving out the
  // text when it is empty. For example, with five messages and firstMessage 3, messages 3 and 4
  // are listed.
  for (size_t i = firstMessage; i < context_->messages.size(); ++i) {
    const RecordedMessage& m = context_->messages[i];
    text += "\n  " + m.id + (m.text.empty() ? std::string() : " " + m.text);
  }
  return text;
}

void PluginSession::Initialize(const Variant& params) {
  // The message count before the call, so that only the messages Initialize raises go into the
  // error text and into the error check.
  const size_t firstMessage = context_->messages.size();
  std::int32_t answer = -1;
  bool empty = false;
  try {
    answer = controller_->Initialize(params);
    // A destroyed notification during Initialize sets closed_, which counts the same as IsEmpty
    // answering true.
    empty = closed_ || controller_->IsEmpty();
  } catch (const std::exception& e) {
    throw HostError(kExitInitializeFailed,
                    Describe(std::string("Initialize failed: ") + e.what(), firstMessage));
  } catch (...) {
    throw HostError(kExitInitializeFailed, Describe("Initialize failed", firstMessage));
  }
  bool errorRaised = false;
  for (size_t i = firstMessage; i < context_->messages.size(); ++i) {
    // An id beginning with "E;" marks an error message.
    if (context_->messages[i].id.rfind("E;", 0) == 0) errorRaised = true;
  }
  // The checks run in a fixed order: a closed or empty dialog comes before a nonzero answer, and
  // that comes before a recorded error message.
  if (empty) {
    throw HostError(kExitClosedDuringInit,
                    Describe("the dialog closed itself during initialisation", firstMessage));
  }
  if (answer != 0) {
    throw HostError(kExitInitializeFailed,
                    Describe("Initialize answered " + std::to_string(answer), firstMessage));
  }
  if (errorRaised) {
    // The dialog asked to be closed; it would vanish as soon as it is shown.
    throw HostError(kExitClosedDuringInit,
                    Describe("the dialog closed itself during initialisation", firstMessage));
  }
}

int PluginSession::ShowModal() {
  const Variant result = Call("ShowModal", [](auto& c) { return c.ShowModal(); });
  try {
    // A blank result, or one that cannot be converted to a 32-bit integer, counts as kModalCancel.
    return result.IsBlank() ? boundary::kModalCancel : result.ToInt32();
  } catch (const std::exception&) {
    return boundary::kModalCancel;
  }
}

int PluginSession::ApplyConditions(const Variant& conditionSet) {
  return Call("ApplyConditions", [&](auto& c) {
    // The condition set goes second in a two-element array whose first element is an empty
    // Variant.
    return c.ApplyConditions(Variant(VarArray::Of({Variant(), conditionSet})));
  });
}

}  // namespace pxq::host
