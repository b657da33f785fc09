// The stand-alone program's set-up, shared by PXQR07CE and its tests: the process is prepared
// for an installation made by `pxhost init` (its registry store, the control classes, the
// application server's transports, the stand-alone user's in-process sessions) and the dialog is
// created the way the program runs it, initialising itself from its own file name.
#pragma once

#include <filesystem>
#include <functional>

namespace pxq::pxqr07 {
class TfrmPxqr07;
}

namespace pxq::standalone {

// $PXHOST_INSTALL, else $XDG_DATA_HOME/corvane/demo, else ~/.local/share/corvane/demo.
std::filesystem::path DefaultInstallation();

// Whether `install` holds an installation (its registry store).
bool IsInstallation(const std::filesystem::path& install);

// Points the process at the installation and registers what the dialog needs. Call once, before
// the first dialog and after the QApplication when a view is wanted.
void PrepareProcess(const std::filesystem::path& install);

// The dialog as the program creates it: it initialises itself as user "796" of "SDTest60" and
// shows itself. `onDestroy` runs when the dialog destroys itself (closed by the user or by a
// failed initialisation). `programFile` stands for the program's own file (its name gives the
// program code).
pxqr07::TfrmPxqr07* CreateDialog(const std::filesystem::path& programFile,
                                 std::function<void()> onDestroy);

}  // namespace pxq::standalone
