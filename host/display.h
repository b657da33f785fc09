// Whether pxhost can open windows here, asked before Qt is started: Qt aborts the process when
// its platform cannot connect to a display, where the host should say so in one line.
#pragma once

#include <string>

namespace pxq::host {

// Why no window can be opened, or empty when one can (as far as can be told beforehand). Only
// the X display that Qt uses by default (no platform chosen, or "xcb") is tried; a session that
// offers only Wayland, and other platforms ("offscreen", ...), are left to Qt.
std::string NoDisplayReason();

}  // namespace pxq::host
