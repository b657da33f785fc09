// The login window of pxhost (Qt): user, company and password for an application server over
// TCP. OK hands the three to `login`, which answers an empty text when the server took them or
// the reason it did not; the reason is shown in the window, the password is cleared and the
// user tries again or cancels. The password never leaves the window except through `login`.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "appserver/service/identity.h"

class QDialog;

namespace pxq::host {

struct LoginWindowOptions {
  std::string language = "CHS";  // catalogue language of the captions (CHS, CHT, ENG)
  std::string server;            // shown in the window ("host:port")
  std::string user;              // first text of the fields (the last login, or given)
  std::string company;
  // Called once the window is shown, before the user acts (tests drive the window from here).
  std::function<void(QDialog&)> onShown;
};

// The credentials the server took, or nullopt when the user cancelled.
std::optional<appserver::Credentials> AskLogin(
    const LoginWindowOptions& options,
    const std::function<std::string(const appserver::Credentials&)>& login);

}  // namespace pxq::host
