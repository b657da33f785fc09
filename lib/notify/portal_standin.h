// A stand-in for the enterprise portal's web service, for tests and the demo installation: an
// HTTP server on loopback that answers the operation "PORTAL.getAllUser" as posted by the
// web-service library (CallWebService.so) with the users a provider gives. It answers with the
// portal's answer format (portal.h): a Status element with code "0" and one Record a user.
//
//   PortalStandIn portal({.users = [&](const PortalQuery&) { return UsersOf(store); }});
//   if (portal.Start()) address = portal.Url();   // "http://127.0.0.1:<port>/portal"
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/notify/portal.h"

namespace pxq::notify {

// What a request asked for (texts as received, UTF-8).
struct PortalQuery {
  std::string Operation;
  std::string User;
  std::string Company;
  std::string Language;
};

struct PortalStandInOptions {
  std::string host = "127.0.0.1";
  int port = 0;  // 0: any free port
  // The users to answer (UTF-8 texts). Raising makes the answer a failure status with the
  // exception's text as description.
  std::function<std::vector<PortalUser>(const PortalQuery&)> users;
};

class PortalStandIn {
 public:
  explicit PortalStandIn(PortalStandInOptions options);
  ~PortalStandIn();  // stops the service
  PortalStandIn(const PortalStandIn&) = delete;
  PortalStandIn& operator=(const PortalStandIn&) = delete;

  // Binds and serves on a thread of its own; false when it cannot bind.
  bool Start();
  void Stop();
  int Port() const;
  // The service's address, as stored in the company's setting "Portal WS".
  std::string Url() const;
  // The queries received so far.
  std::vector<PortalQuery> Queries() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The answer for a request body (a posted envelope, or a bare request): the users of the
// provider, or a failure status for another operation, a request that cannot be read or a
// provider that raises.
std::string PortalStandInAnswer(
    const std::string& body,
    const std::function<std::vector<PortalUser>(const PortalQuery&)>& users,
    PortalQuery* query = nullptr);

}  // namespace pxq::notify
