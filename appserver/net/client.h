// The client side of pxappserver: an automation object whose calls travel to the server as
// frames (server.h). A call that finds the connection broken (the server stopped or was killed)
// raises AutomationError "Application server <address>:<port> ...", so the dialog shows a text;
// the next call connects again, to another server of the client's list when that one is down.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "appserver/service/identity.h"
#include "platform/automation/automation.h"

namespace pxq::appserver {

// One application server of a client's list.
struct ServerAddress {
  std::string host;
  int port = 0;
  std::string Text() const;  // "host:port"
};

// The application servers of the client profile (CorvaneC.ini [Server Information]
// ComputerName, docs/configuration.md), in their order, without the in-process address
// "127.0.0.1"; empty when the profile cannot be read.
std::vector<ServerAddress> ProfileServers();

// Connects and opens a session of `serverClass` with ClientCredentials(); AutomationError when
// it cannot or the server refuses the session (the text says why). With a certificate authority
// file (ClientCaFile) the connection is TLS, and the server's certificate must chain to that
// authority and name `address`.
//
// Failover: when the client profile lists `address:port` among several servers, the connection
// may use each of them. A server that cannot be reached (not listening, no TLS connection, the
// connection lost while the session opens) is passed over for the next one of the list, in
// order and round to the first; a server that refuses the credentials is not (every server
// checks the same store). When none can be reached the error names each with its reason.
//
// A call that finds the connection lost raises AutomationError ("... connection lost: ...")
// and is not repeated on another server (it may have been carried out). The next call
// connects again, to the server that was in use first and else to the next of the list, and
// the session is restored: the same credentials are presented again (a session is
// re-authenticated, never carried over) and the new session is given the list selection of the
// lost one (the last LoadTable); a list being read in packets cannot go on, so its next
// AS_GetRecords with a count fails until the list is loaded again.
AutoRef ConnectAppServer(const std::string& address, int port, const std::string& serverClass);
// The same with the credentials given.
AutoRef ConnectAppServer(const std::string& address, int port, const std::string& serverClass,
                         Credentials credentials);
// The same over the servers given, in that order (the profile is not read for others).
AutoRef ConnectAppServer(std::vector<ServerAddress> servers, const std::string& serverClass,
                         std::optional<Credentials> credentials = std::nullopt);

// The server a connection of ConnectAppServer is using or used last ("host:port"); an empty
// text for any other object.
std::string ConnectedServer(const AutoRef& server);

// Told, in one line, whenever a connection of this process reaches another server than the one
// it tried first ("Application server b:7212 took over: a:7211 cannot be reached (...)"), so that
// a host can print it or a dialog show it as its status. Empty: nobody is told. Safe to call from
// any thread; the observer is called on the thread that connects.
void SetFailoverObserver(std::function<void(const std::string&)> observer);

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
