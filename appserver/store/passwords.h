// Users' passwords in the store (USERS.PASSWORD_HASH): Argon2id hashes in libsodium's string
// form (algorithm, limits and salt inside), made with the interactive limits. An empty hash
// means the user has no password and cannot log in with one.
//
// The demo users' passwords are fixed and documented: "demo-" and the user code ("demo-U01",
// "demo-796"). Their hashes are made once and kept here, so seeding a store costs no hashing.
#pragma once

#include <string>
#include <string_view>

#include "appserver/store/store.h"

namespace pxq::appserver {

// An Argon2id hash of `password` with a fresh salt; StoreError when the hash cannot be made
// (memory exhausted).
std::string HashPassword(std::string_view password);
// True when `password` matches `hash`; false for an empty or malformed hash.
bool VerifyPassword(const std::string& hash, std::string_view password);
// Takes as long as one VerifyPassword: answers for a user without a hash, so that an unknown
// user and a wrong password cost the same time.
void VerifyNothing(std::string_view password);

// Sets (or, with an empty password, clears) a user's password; StoreError for an unknown user.
void SetPassword(Store& store, const std::string& user, std::string_view password);

// The documented demo password of a demo user ("demo-U01").
std::string DemoPassword(std::string_view user);
// Gives a user of the demo its demo password.
void SetDemoPassword(Store& store, const std::string& user);

}  // namespace pxq::appserver
