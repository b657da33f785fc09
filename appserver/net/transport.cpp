/*
 * Hands the dialog library a socket transport that opens each connection with ConnectAppServer,
 * passing on the address, port and server name.
 */
#include "appserver/net/transport.h"

#include "appserver/net/client.h"
#include "lib/dialog/socket_connection.h"

namespace pxq::appserver {

void RegisterAppServerTransport() {
  dialog::SetSocketTransport(
      [](const std::string& address, int port, const std::string& serverName) {
        return ConnectAppServer(address, port, serverName);
      });
}

}  // namespace pxq::appserver
