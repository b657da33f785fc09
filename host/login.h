// Who pxhost is to the application server. With the in-process server (the client profile's
// address "127.0.0.1") the host names its user and company itself; that stays password-free only
// for the installation's own OS user, which the server checks. With a server over TCP the user
// logs in with a password: in the login window (login_window.h) or, for unattended runs, from a
// password file or the variable PXQ_PASSWORD, never from the command line.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "appserver/service/identity.h"
#include "host/installation.h"
#include "platform/variant/variant.h"

namespace pxq::host {

// The variable an unattended run takes the password from when no file is named.
inline constexpr char kPasswordVariable[] = "PXQ_PASSWORD";

// A password that cannot be had or was refused; the text says why (never the password).
class LoginError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The application server of the client profile (call after Installation::Activate).
struct ServerLink {
  std::string address;  // empty or "127.0.0.1": in this process
  int port = 0;
  bool InProcess() const;
  std::string Text() const;  // "host:port", or "in this process"
};
ServerLink ProfileServer();

// An object of the application server's class on the link: created in this process, or a
// connection that opens a session with this process's credentials. AutomationError (or
// AccessDenied's text) when it cannot.
Variant ConnectServer(const ServerLink& link);

// The in-process sessions of this process are the user's (SetInProcessIdentity); answers the
// line pxhost shows about it.
std::string UseInProcessIdentity(const std::string& user, const std::string& company);

// Presents the credentials on every connection of this process (SetClientCredentials) and opens
// one session to check them: an empty text when the server took them, else its reason.
std::string TryLogin(const ServerLink& link, const appserver::Credentials& credentials);

// The password of an unattended run: the first line of `passwordFile` when one is named, else
// $PXQ_PASSWORD. LoginError when there is none, the file cannot be read, is not a regular file,
// or is readable or writable by the group or others (the reason names the file and its mode).
std::string UnattendedPassword(const std::optional<std::filesystem::path>& passwordFile);

// The user and company of the last login, kept in the client profile ([Login] LastUser,
// LastCompany; never the password). Empty texts when there is none.
struct RememberedLogin {
  std::string user;
  std::string company;
};
RememberedLogin LastLogin(const Installation& installation);
// Keeps the login in the client profile (rewritten as a new file). Codes with control
// characters, "=", "[" or "]" are not kept.
void RememberLogin(const Installation& installation, const RememberedLogin& login);

}  // namespace pxq::host
