// The client side of pxappserver: an automation object whose calls travel to the server as
// frames (server.h). A call that finds the connection broken (the server stopped or was killed)
// raises AutomationError "Application server <address>:<port> ...", so the dialog shows a text;
// the next call connects again.
#pragma once

#include <optional>
#include <string>

#include "appserver/service/identity.h"
#include "platform/automation/automation.h"

namespace pxq::appserver {

// Connects and opens a session of `serverClass` with ClientCredentials(); AutomationError when
// it cannot or the server refuses the session (the text says why). With a certificate authority
// file (ClientCaFile) the connection is TLS, and the server's certificate must chain to that
// authority and name `address`.
//
// A call that finds the connection lost connects again. The new session is given the list
// selection of the lost one (the last LoadTable); a list being read in packets cannot go on, so
// its next AS_GetRecords with a count fails until the list is loaded again.
AutoRef ConnectAppServer(const std::string& address, int port, const std::string& serverClass);
// The same with the credentials given.
AutoRef ConnectAppServer(const std::string& address, int port, const std::string& serverClass,
                         Credentials credentials);

// The credentials this process's connections present when they open a session (the host sets
// them once the user has logged in). Safe to call from any thread.
void SetClientCredentials(Credentials credentials);
Credentials ClientCredentials();

// The certificate authority (PEM file) this process's connections verify the server against:
// the one set (an empty text: plain TCP), else the client installation's CorvaneC.ini
// [AppServer] CaFile; none: plain TCP. SetClientCaFile(std::nullopt) goes back to the profile.
void SetClientCaFile(std::optional<std::string> caFile);
std::string ClientCaFile();

}  // namespace pxq::appserver
