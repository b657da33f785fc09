/*
 * Tests Authenticate, IssueSessionToken and MakeStoreAuthenticator against each engine in
 * testing::kEngines, on a fresh store seeded with demo users; when FreshStore cannot provide an
 * engine, SeededStore returns null and the test is skipped.
 */
#include "appserver/service/auth.h"

#include <gtest/gtest.h>

#include "appserver/store/passwords.h"
#include "appserver/store/seed.h"
#include "appserver/testing/test_stores.h"
#include "testing/testing.h"

namespace pxq::appserver {
namespace {

class AuthTest : public ::testing::TestWithParam<const char*> {
 protected:
  // demo.planLines and demo.items keep the seed small; the users, rights and password hashes are
  // whatever SeedDemo writes.
  std::unique_ptr<Store> SeededStore() {
    std::string skip;
    auto config = testing::FreshStore(GetParam(), dir_.path(), skip);
    if (!config) return nullptr;
    auto store = OpenStore(*config);
    DemoOptions demo;
    demo.planLines = 20;
    demo.items = 5;
    SeedDemo(*store, demo);
    return store;
  }
  // Returns "accepted" or the AccessDenied message, so each case compares a single string.
  std::string Refusal(Store& store, const Credentials& c) {
    try {
      Authenticate(store, c);
      return "accepted";
    } catch (const AccessDenied& e) {
      return e.what();
    }
  }
  pxq::testing::TempDir dir_;
};

TEST_P(AuthTest, DemoUsersLogInWithTheirDocumentedPasswords) {
  auto store = SeededStore();
  if (!store) GTEST_SKIP();
  // Demo passwords have the form "demo-<user>"; U01 is not a report administrator, while U04 is.
  const SessionIdentity u01 = Authenticate(*store, {"U01", "DEMO", "demo-U01"});
  EXPECT_EQ(u01.user, "U01");
  EXPECT_EQ(u01.company, "DEMO");
  EXPECT_FALSE(u01.reportAdmin);
  EXPECT_TRUE(Authenticate(*store, {"U04", "DEMO", DemoPassword("U04")}).reportAdmin);
  // Hashes are Argon2id with a salt of their own, never the password.
  for (const Row& r : store->Query("SELECT USER_ID, PASSWORD_HASH FROM USERS")) {
    // rfind(..., 0) == 0 tests that the stored hash starts with the Argon2id prefix.
    EXPECT_EQ(Text(r[1]).rfind("$argon2id$", 0), 0u) << Text(r[0]);
    EXPECT_EQ(Text(r[1]).find("demo-"), std::string::npos);
  }
  // A password set later replaces the demo one.
  SetPassword(*store, "U02", "新的口令 secret");
  EXPECT_EQ(Authenticate(*store, {"U02", "DEMO", "新的口令 secret"}).user, "U02");
  // After SetPassword, the old demo password is refused.
  EXPECT_EQ(Refusal(*store, {"U02", "DEMO", "demo-U02"}), kBadCredentials);
}

TEST_P(AuthTest, EveryWrongCredentialIsRefusedAlike) {
  auto store = SeededStore();
  if (!store) GTEST_SKIP();
  // A USERS row with no PASSWORD_HASH shows that an empty hash refuses any secret.
  store->Execute("INSERT INTO USERS (USER_ID) VALUES ('NOPW')");
  const std::string longText(300, 'x');
  const Credentials cases[] = {
      {"U01", "DEMO", "demo-U02"},                     // another user's password
      {"NOBODY", "DEMO", "demo-NOBODY"},               // unknown user
      {"NOPW", "DEMO", ""},                            // user without a password
      {"NOPW", "DEMO", "anything"},                    //
      {"U01", "OTHER", "demo-U01"},                    // unknown company
      {"", "DEMO", "demo-"},                           // no user
      {"u01", "DEMO", "demo-U01"},                     // codes are exact
      {std::string("U01\0x", 5), "DEMO", "demo-U01"},  // NUL in a field
      {"U01", "DEMO", std::string("demo-U01\0", 9)},
      {longText, "DEMO", "demo-U01"},  // over the bounds
      {"U01", longText, "demo-U01"},
      {"U01", "DEMO", longText},
      {"U01", "DEMO", "pxqt." + std::string(64, '0')},  // a token nobody was given
  };
  for (const Credentials& c : cases)
    EXPECT_EQ(Refusal(*store, c), kBadCredentials) << c.user << "/" << c.company << "/" << c.secret;
}

TEST_P(AuthTest, SessionTokensOpenTheirOwnUsersSessionUntilTheyExpire) {
  auto store = SeededStore();
  if (!store) GTEST_SKIP();
  const std::string token = IssueSessionToken(*store, {"U04", "DEMO", true});
  // "pxqt." (5 characters) plus 64 hexadecimal digits.
  EXPECT_EQ(token.size(), 69u);
  EXPECT_NE(token, IssueSessionToken(*store, {"U04", "DEMO", true}));
  EXPECT_TRUE(Authenticate(*store, {"U04", "DEMO", token}).reportAdmin);
  EXPECT_EQ(Refusal(*store, {"U01", "DEMO", token}), kBadCredentials);
  EXPECT_EQ(Refusal(*store, {"U04", "OTHER", token}), kBadCredentials);
  // The store keeps the token's hash only.
  EXPECT_EQ(Int(store->Query("SELECT COUNT(*) FROM SESSION_TOKENS WHERE TOKEN_HASH = ?",
                             {Variant(token)})[0][0]),
            0);
  // Moving every expiry into the past kills the token without waiting the 12 hours.
  store->Execute("UPDATE SESSION_TOKENS SET EXPIRES = '20000101000000'");
  EXPECT_EQ(Refusal(*store, {"U04", "DEMO", token}), kBadCredentials);
  // An identity with an empty user and company cannot get a token.
  EXPECT_THROW(IssueSessionToken(*store, {}), AccessDenied);
}

// The factory's message holds a path and a password; both must reach the log and neither may reach
// the caller.
TEST_P(AuthTest, AStoreFailureIsRefusedWithoutItsDetail) {
  std::string logged;
  const Authenticator authenticate = MakeStoreAuthenticator(
      []() -> std::unique_ptr<Store> {
        throw StoreError("Cannot open the store /secret/path/erp.db: password=hunter2");
      },
      [&](const std::string& line) { logged = line; });
  try {
    authenticate({"U01", "DEMO", "demo-U01"});
    FAIL() << "accepted";
  } catch (const AccessDenied& e) {
    EXPECT_EQ(std::string(e.what()).find("/secret"), std::string::npos);
    EXPECT_EQ(std::string(e.what()).find("hunter2"), std::string::npos);
  }
  EXPECT_NE(logged.find("/secret/path/erp.db"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Engines, AuthTest, ::testing::ValuesIn(testing::kEngines));

}  // namespace
}  // namespace pxq::appserver
