// The portal stand-in of an installation: it serves the installation's users (table USERS) as
// the portal's users and, while it runs, is the company's portal: the integration settings
// (NTQINTMA) read by the recipient editor hold "Y" as "StartupPortal" and its address as
// "Portal WS". Stopping it puts the two settings back as they were.
//
//   InstallationPortal portal(MakeStoreFactory(settings.store), {.port = 7212});
//   if (portal.Start()) log("portal at " + portal.Url());
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "appserver/store/store.h"
#include "lib/notify/portal_standin.h"

namespace pxq::notify {

// The installation's users as portal users (UTF-8), by user code.
std::vector<PortalUser> InstallationUsers(appserver::Store& store);

struct InstallationPortalOptions {
  std::string host = "127.0.0.1";
  int port = 0;  // 0: any free port
};

class InstallationPortal {
 public:
  // Every request and the settings take a connection of their own from `openStore`.
  explicit InstallationPortal(appserver::StoreFactory openStore,
                              InstallationPortalOptions options = {});
  ~InstallationPortal();  // Stop
  InstallationPortal(const InstallationPortal&) = delete;
  InstallationPortal& operator=(const InstallationPortal&) = delete;

  // Serves and turns the company's portal on; false (settings untouched) when the address
  // cannot be bound. appserver::StoreError when the settings cannot be written (nothing served).
  bool Start();
  // Stops serving and puts the settings back; answers why they could not be put back (empty
  // when they were). The service is gone either way.
  std::string Stop();
  std::string Url() const;

 private:
  appserver::StoreFactory openStore_;
  PortalStandIn standIn_;
  bool running_ = false;
  std::string previousSwitch_, previousAddress_;
};

}  // namespace pxq::notify
