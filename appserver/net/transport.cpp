#include "appserver/net/transport.h"

#include "appserver/net/client.h"
#include "lib/dialog/socket_connection.h"

namespace pxq::appserver {

void RegisterAppServerTransport() { dialog::SetSocketTransport(ConnectAppServer); }

}  // namespace pxq::appserver
