/*
 * Checks credentials against the store and issues session tokens. Authenticate first bounds each
 * field, then chooses by the secret's shape: a 69-character text starting with kTokenPrefix is
 * looked up as a token by its BLAKE2b hash, and anything else is verified as the user's password.
 * Either way the company must also appear in the store before IdentityOf builds the identity.
 * IssueSessionToken stores only the hash with an expiry. MakeStoreAuthenticator wraps Authenticate
 * with a fresh store for each call and turns store failures into a generic refusal.
 */
#include "appserver/service/auth.h"

#include <sodium.h>

#include "appserver/service/stamp.h"
#include "appserver/store/passwords.h"

namespace pxq::appserver {

namespace {

constexpr std::string_view kTokenPrefix = "pxqt.";
// 32 random bytes give 64 hex digits, so a token is 5 + 64 = 69 characters.
constexpr size_t kTokenBytes = 32;

bool Bounded(std::string_view text, size_t limit) {
  // NUL is refused here because the store rejects such text with StoreError, which would otherwise
  // surface as a store failure instead of kBadCredentials.
  return text.size() <= limit && text.find('\0') == std::string_view::npos;
}

// The stored form of a token: the hexadecimal BLAKE2b hash. Tokens are random, so a fast hash
// is enough.
std::string TokenHash(std::string_view token) {
  // The function-local static runs sodium_init once per process, on first use; a negative result
  // is kept, and every later call throws.
  static const int ready = sodium_init();
  if (ready < 0) throw StoreError("The hash library cannot be initialised");
  unsigned char hash[crypto_generichash_BYTES];
  crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(token.data()),
                     token.size(), nullptr, 0);
  char hex[sizeof hash * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
  return hex;
}

bool KnownCompany(Store& store, const std::string& company) {
  // A company counts as known when any one of the three tables has a row for it; an empty code is
  // unknown without a query.
  return !company.empty() && !store
                                  .Query(
                                      "SELECT 1 FROM CMSMA WHERE COMPANY = ? UNION ALL "
                                      "SELECT 1 FROM SETTINGS WHERE COMPANY = ? UNION ALL "
                                      "SELECT 1 FROM COMPANY_RIGHTS WHERE COMPANY = ?",
                                      {Variant(company), Variant(company), Variant(company)})
                                  .empty();
}

bool LiveToken(Store& store, const Credentials& c) {
  const Rows rows = store.Query(
      "SELECT EXPIRES FROM SESSION_TOKENS WHERE TOKEN_HASH = ? AND USER_ID = ? AND COMPANY = ?",
      {Variant(TokenHash(c.secret)), Variant(c.user), Variant(c.company)});
  // The token must match hash, user and company together, so another user's token, or the same
  // user in another company, is refused; EXPIRES and NowStamp are compared as text.
  return !rows.empty() && Text(rows[0][0]) > NowStamp();
}

bool PasswordMatches(Store& store, const Credentials& c) {
  const Rows rows =
      store.Query("SELECT PASSWORD_HASH FROM USERS WHERE USER_ID = ?", {Variant(c.user)});
  // A missing user and a user without a hash both still run VerifyNothing on the secret, so they
  // do work like a real check before refusing.
  if (rows.empty() || Text(rows[0][0]).empty()) {
    VerifyNothing(c.secret);
    return false;
  }
  return VerifyPassword(Text(rows[0][0]), c.secret);
}

}  // namespace

SessionIdentity IdentityOf(Store& store, const std::string& user, const std::string& company) {
  SessionIdentity identity{user, company, false};
  identity.reportAdmin = !store
                              .Query(
                                  "SELECT 1 FROM COMPANY_RIGHTS WHERE COMPANY = ? AND USER_ID = ? "
                                  "AND REPORT_ADMIN = 'Y'",
                                  {Variant(company), Variant(user)})
                              .empty();
  return identity;
}

SessionIdentity Authenticate(Store& store, const Credentials& c) {
  // The company may be empty here; KnownCompany then refuses it with the same message.
  if (!Bounded(c.user, kMaxUserBytes) || !Bounded(c.company, kMaxCompanyBytes) ||
      !Bounded(c.secret, kMaxSecretBytes) || c.user.empty() || c.secret.empty())
    throw AccessDenied(kBadCredentials);
  // Only a secret of exactly 69 characters that starts with "pxqt." takes the token path; it is
  // then tried only as a token.
  const bool token = c.secret.size() == kTokenPrefix.size() + 2 * kTokenBytes &&
                     c.secret.compare(0, kTokenPrefix.size(), kTokenPrefix) == 0;
  const bool accepted = token ? LiveToken(store, c) : PasswordMatches(store, c);
  // The company is checked after the secret, and every refusal uses kBadCredentials, so the
  // message does not show which part failed.
  if (!accepted || !KnownCompany(store, c.company)) throw AccessDenied(kBadCredentials);
  return IdentityOf(store, c.user, c.company);
}

std::string IssueSessionToken(Store& store, const SessionIdentity& identity) {
  if (identity.user.empty() || identity.company.empty())
    throw AccessDenied("没有登录的用户不能取得会话凭证");
  // sodium_init is called here too because IssueSessionToken may run before any TokenHash call;
  // libsodium answers 1 once it is already initialised.
  if (sodium_init() < 0) throw StoreError("The random source cannot be initialised");
  unsigned char random[kTokenBytes];
  randombytes_buf(random, sizeof random);
  char hex[kTokenBytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, random, sizeof random);
  const std::string token = std::string(kTokenPrefix) + hex;
  const std::string now = NowStamp();
  // Expired tokens are purged and the new hash is inserted in one transaction; the raw token goes
  // back to the caller only.
  InTransaction(store, [&] {
    store.Execute("DELETE FROM SESSION_TOKENS WHERE EXPIRES <= ?", {Variant(now)});
    store.Execute(
        "INSERT INTO SESSION_TOKENS (TOKEN_HASH, USER_ID, COMPANY, EXPIRES) VALUES (?, ?, ?, ?)",
        {Variant(TokenHash(token)), Variant(identity.user), Variant(identity.company),
         Variant(AddSeconds(now, kSessionTokenSeconds))});
  });
  return token;
}

Authenticator MakeStoreAuthenticator(StoreFactory openStore,
                                     std::function<void(const std::string&)> log) {
  return [openStore = std::move(openStore), log = std::move(log)](const Credentials& c) {
    try {
      auto store = openStore();
      return Authenticate(*store, c);
    } catch (const AccessDenied&) {
      throw;
    } catch (const std::exception& e) {
      if (log) log(std::string("Login refused, the store failed: ") + e.what());
      throw AccessDenied("服务器暂时无法验证登录，请稍后再试");
    }
  };
}

}  // namespace pxq::appserver
