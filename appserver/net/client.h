// The client side of pxappserver: an automation object whose calls travel to the server as
// frames (server.h). A call that finds the connection broken (the server stopped or was killed)
// raises AutomationError "Application server <address>:<port> ...", so the dialog shows a text;
// the next call connects again.
#pragma once

#include <string>

#include "appserver/service/identity.h"
#include "platform/automation/automation.h"

namespace pxq::appserver {

// Connects and greets the server for `serverClass`; AutomationError when it cannot.
AutoRef ConnectAppServer(const std::string& address, int port, const std::string& serverClass);

// The credentials this process's connections present when they open a session (the host sets
// them once the user has logged in). Safe to call from any thread.
void SetClientCredentials(Credentials credentials);
Credentials ClientCredentials();

}  // namespace pxq::appserver
