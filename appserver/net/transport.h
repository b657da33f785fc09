// Registers the TCP client as the socket transport of the dialog's connection (MainMidas), so
// that every address other than "127.0.0.1" reaches pxappserver. A plug-in calls this once at
// start-up.
#pragma once

namespace pxq::appserver {

void RegisterAppServerTransport();

}  // namespace pxq::appserver
