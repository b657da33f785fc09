// The client side of pxappserver: an automation object whose calls travel to the server as
// frames (server.h). A call that finds the connection broken (the server stopped or was killed)
// raises AutomationError "Application server <address>:<port> ...", so the dialog shows a text;
// the next call connects again.
#pragma once

#include <string>

#include "platform/automation/automation.h"

namespace pxq::appserver {

// Connects and greets the server for `serverClass`; AutomationError when it cannot.
AutoRef ConnectAppServer(const std::string& address, int port, const std::string& serverClass);

}  // namespace pxq::appserver
