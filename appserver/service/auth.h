// Who may open a session: a user of the store with a password (USERS.PASSWORD_HASH) or a session
// token given out earlier, in a company the store knows. Every refusal of credentials says the
// same ("用户名或密码不正确") and costs the same time, so a caller cannot tell an unknown user from
// a wrong password.
#pragma once

#include <cstddef>
#include <string>

#include "appserver/service/identity.h"
#include "appserver/store/store.h"

namespace pxq::appserver {

// The longest user code, company code and secret accepted (bytes).
inline constexpr size_t kMaxUserBytes = 64;
inline constexpr size_t kMaxCompanyBytes = 64;
inline constexpr size_t kMaxSecretBytes = 256;
// How long a session token is good for.
inline constexpr int kSessionTokenSeconds = 12 * 3600;

inline constexpr char kBadCredentials[] = "用户名或密码不正确";

// The identity of the credentials' user in their company (reportAdmin from COMPANY_RIGHTS);
// AccessDenied when the secret is neither the user's password nor a live token of that user and
// company, the company is unknown or a field is too long or holds a NUL.
SessionIdentity Authenticate(Store& store, const Credentials& credentials);

// A new random session token for the identity, good for kSessionTokenSeconds; the store keeps
// only its hash. Tokens have the form "pxqt." and 64 hexadecimal digits.
std::string IssueSessionToken(Store& store, const SessionIdentity& identity);

// Authenticate on a store connection of its own for every call (the server's threads call it).
// Store failures are refused as AccessDenied with a short reason; the detail goes to `log`.
Authenticator MakeStoreAuthenticator(StoreFactory openStore,
                                     std::function<void(const std::string&)> log = {});

// The identity of a user in a company without a secret (in-process sessions of the
// installation's own OS user): reportAdmin from the store.
SessionIdentity IdentityOf(Store& store, const std::string& user, const std::string& company);

}  // namespace pxq::appserver
