/*
 * Makes, checks and stores users' Argon2id password hashes through libsodium, whose string form
 * carries its own salt and limits. Each entry point that hashes or verifies first makes sure
 * sodium_init has run. VerifyNothing spends one verification's work so a user without a hash costs
 * the same time as a wrong password. Demo users get hashes kept in a table instead of hashed at
 * seeding; any other user gets a fresh hash of the demo password.
 */
#include "appserver/store/passwords.h"

#include <sodium.h>

#include <map>

namespace pxq::appserver {

namespace {

void InitSodium() {
  // The static runs sodium_init once; a failed result is kept and thrown again on every later
  // call.
  static const int result = sodium_init();
  if (result < 0) throw StoreError("The password library cannot be initialised");
}

// The demo users' hashes of "demo-<user>", made with HashPassword.
const std::map<std::string, std::string, std::less<>>& DemoHashes() {
  // Users missing from this map get a fresh hash in SetDemoPassword instead.
  static const std::map<std::string, std::string, std::less<>> hashes = {
      {"DS",
       "$argon2id$v=19$m=65536,t=2,p=1$ToUazTM1n+yZP1p3Du3lPQ$"
       "kE8dytt5/WuYUrd9gb303EX+P3Pij7Fl1ty8E1qGZEc"},
      {"U01",
       "$argon2id$v=19$m=65536,t=2,p=1$Gh62KKgv7SMbA2M4eAcySA$"
       "gkgA9iXaLGnYnKUorRBX+2Ha5D7ZfqQKDDxfXJfAX/8"},
      {"U02",
       "$argon2id$v=19$m=65536,t=2,p=1$+ok2bbK3oI1FmDDWVcjH8w$"
       "5tdatJX+evOz6tyAy8SWclCyRD8otreIcmk4xCnYe/c"},
      {"U03",
       "$argon2id$v=19$m=65536,t=2,p=1$gdsgH/mImn2nA36M590MIA$"
       "6LqxoEq7GPKMraskVKVN1ZB+ZY1jCGzDGDH0oox9Mk8"},
      {"U04",
       "$argon2id$v=19$m=65536,t=2,p=1$K/u+2Qdr2uMMCeSZ/LIK4w$"
       "rDg1KL+AHKTQQ42VYGL5Ofty9Dcbsb3wqMfWuxL8AR4"},
      {"796",
       "$argon2id$v=19$m=65536,t=2,p=1$GtaJMoj6nTvgpAU1xBcBBQ$"
       "rKt4dlQ7OA5Ko0JbHLfnkfw1SWVsI3kBmLlKMEpvyGY"},
  };
  return hashes;
}

// A hash of a random password nobody knows, verified against for users without a hash.
constexpr char kNobodyHash[] =
    "$argon2id$v=19$m=65536,t=2,p=1$zYSBhBkadH6zx5SPumAD+Q$"
    "LVesKf3dhux/REl8LXg7iFL9ozyFzhXa6PR59EM9eWI";

}  // namespace

std::string HashPassword(std::string_view password) {
  InitSodium();
  // crypto_pwhash_str writes a NUL-terminated string that fits crypto_pwhash_STRBYTES, with a
  // fresh salt on each call, so one password hashes differently each time.
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw StoreError("A password hash cannot be made (out of memory)");
  return out;
}

bool VerifyPassword(const std::string& hash, std::string_view password) {
  // A text of STRBYTES or more cannot be a string crypto_pwhash_str wrote with its terminator, so
  // it is refused without hashing, as is an empty hash.
  if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
  InitSodium();
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

// The answer is dropped; only the time the verification takes matters.
void VerifyNothing(std::string_view password) { VerifyPassword(kNobodyHash, password); }

void SetPassword(Store& store, const std::string& user, std::string_view password) {
  // An empty password stores an empty hash, which VerifyPassword always refuses.
  const std::string hash = password.empty() ? std::string() : HashPassword(password);
  // Zero rows changed means no USERS row has this USER_ID.
  if (store.Execute("UPDATE USERS SET PASSWORD_HASH = ? WHERE USER_ID = ?",
                    {Variant(hash), Variant(user)}) == 0)
    throw StoreError("No user " + user);
}

std::string DemoPassword(std::string_view user) { return "demo-" + std::string(user); }

void SetDemoPassword(Store& store, const std::string& user) {
  const auto known = DemoHashes().find(user);
  // Users not in the table are hashed now with their demo password, at HashPassword's full cost.
  if (known == DemoHashes().end()) return SetPassword(store, user, DemoPassword(user));
  // The kept hash is stored as it is, without hashing.
  if (store.Execute("UPDATE USERS SET PASSWORD_HASH = ? WHERE USER_ID = ?",
                    {Variant(known->second), Variant(user)}) == 0)
    throw StoreError("No user " + user);
}

}  // namespace pxq::appserver
