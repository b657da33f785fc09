// Who a session of the application server is. A session's identity is fixed when it opens (an
// authenticated hello on TCP, the host's own user in-process) and every operation takes its user
// and company from it, never from a call's arguments.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace pxq::appserver {

struct SessionIdentity {
  std::string user;          // user code as stored
  std::string company;       // company (data source) code
  bool reportAdmin = false;  // the company's report-administrator right: sees every job
};

// What a client presents when it opens a session: a password or a session token as secret.
struct Credentials {
  std::string user;
  std::string company;
  std::string secret;
};

// A refused session or operation. Its text is for the user: it never carries a secret, SQL text
// or a server path.
class AccessDenied : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Checks credentials and answers the session's identity; AccessDenied when they are wrong.
using Authenticator = std::function<SessionIdentity(const Credentials&)>;

}  // namespace pxq::appserver
