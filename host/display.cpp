/*
 * Decides before Qt starts whether a window can be shown. It tries the X connection that Qt's
 * default platform would open, and answers a one-line reason when that fails.
 */
#include "host/display.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace pxq::host {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::string NoDisplayReason() {
  const std::string platform = Environment("QT_QPA_PLATFORM");
  // A platform name starting with "xcb" counts as X. Any other name makes the answer empty at
  // once.
  if (!platform.empty() && platform.rfind("xcb", 0) != 0) return {};
  const std::string display = Environment("DISPLAY");
  if (display.empty()) {
    if (platform.empty() && !Environment("WAYLAND_DISPLAY").empty()) return {};
    return "no display (DISPLAY is not set)";
  }
  // The connection Qt's X platform would open; it is closed again at once.
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  const bool failed = xcb_connection_has_error(connection) != 0;
  xcb_disconnect(connection);
  return failed ? "cannot open the display \"" + display + "\"" : std::string();
}

}  // namespace pxq::host
