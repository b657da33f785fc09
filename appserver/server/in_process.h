// The application server inside the dialog's process, for the address "127.0.0.1": the class
// "ReportCounterS.dmReportCounter" on the installation's store, registered in this process or
// served by the library ReportCounterS.so (its export PxqCreateAutoObject). With the profile's
// InProcessRunner on, the first object starts a runner thread that runs due jobs every
// RunnerInterval seconds until the process ends; with WebPort set, it also serves the web report
// site on loopback (when no other process holds the port).
#pragma once

#include "appserver/service/identity.h"
#include "platform/automation/automation.h"

namespace pxq::appserver {

// A new session object on the installation's store; AutomationError when the installation or
// its store cannot be opened, or the process's OS user does not own the store (the SQLite file;
// for PostgreSQL the installation folder): in-process sessions need no password, so they are
// only for the installation's owner, everyone else logs in through pxappserver.
AutoRef CreateInProcessServer();
// The same as a plain pointer the caller owns (the library's factory). When the installation or
// its store cannot be opened the object raises that reason on every call, so the caller still
// gets a text naming the file.
AutoObject* NewInProcessServerObject();
// The identity of every in-process session: the host's own user and company, set by the host
// before the first object is created (the report-administrator right is read from the store).
// Without one, every call of the sessions is refused.
void SetInProcessIdentity(SessionIdentity identity);
// Registers the class in this process (CreateOleObject then finds it without the library).
void RegisterInProcessServer();

}  // namespace pxq::appserver
