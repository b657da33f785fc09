// The web report site's own pages (sign-in, signed-in, refusals), in the installation's language:
// "zh-CHS", "zh-CHT" or "en".
#pragma once

#include <string>

#include "appserver/service/identity.h"

namespace pxq::appserver {

// One answer of the site: the HTTP status and the HTML body.
struct WebAnswer {
  int status = 200;
  std::string html;
};

// A page with a status line and one plain reason.
WebAnswer RefusalPage(int status, const std::string& reason);

struct LoginForm {
  std::string user, company;
  std::string returnUrl;  // where a successful sign-in leads; a site path
  bool failed = false;    // the last try was refused
};
std::string LoginPage(const std::string& culture, const LoginForm& form);
// Who is signed in, with the sign-out button.
std::string SignedInPage(const std::string& culture, const SessionIdentity& who);
// The sign-out button put at the end of a report page.
std::string LogoutForm(const std::string& culture);

}  // namespace pxq::appserver
