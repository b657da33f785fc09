// The login window offscreen, driven as a user would: a refused password, then one the server
// takes; cancelling.
#include "host/login_window.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <vector>

#include "testing/layout_check.h"

namespace pxq::host {
namespace {

using appserver::Credentials;

// The window starts with user U01; `login` refuses every password but "demo-U02". The first try
// must leave the window open with the password cleared and the reason shown. The second try types
// " U02 ", which must come back as "U02", while the company stays the one from the options.
TEST(LoginWindow, ARefusedLoginShowsTheReasonAndTheNextTryIsTaken) {
  LoginWindowOptions options;
  options.language = "ENG";
  options.server = "erp.example:7211";
  options.user = "U01";
  options.company = "SDTest60";
  std::vector<Credentials> tried;
  const auto login = [&](const Credentials& c) {
    tried.push_back(c);
    // An empty text tells the window the server took the credentials; any other text is the reason
    // the window shows.
    return c.secret == "demo-U02" ? std::string() : std::string("用户名或密码不正确");
  };
  std::string reason;
  // onShown runs while the window is open, inside AskLogin, so every step here happens before
  // AskLogin returns.
  options.onShown = [&](QDialog& dialog) {
    auto* password = dialog.findChild<QLineEdit*>("password");
    auto* ok = dialog.findChild<QPushButton*>("ok");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // OK is disabled until the password field holds text.
    EXPECT_FALSE(ok->isEnabled());  // no password yet
    password->setText("wrong");
    ok->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(password->text().isEmpty());
    reason = dialog.findChild<QLabel*>("reason")->text().toStdString();
    dialog.findChild<QLineEdit*>("user")->setText(" U02 ");
    password->setText("demo-U02");
    ok->click();
  };
  const auto taken = AskLogin(options, login);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->user, "U02");
  EXPECT_EQ(taken->company, "SDTest60");
  EXPECT_EQ(taken->secret, "demo-U02");
  EXPECT_EQ(reason, "用户名或密码不正确");
  // Both tries reach `login` in order, and the first carries the prefilled user unchanged.
  ASSERT_EQ(tried.size(), 2u);
  EXPECT_EQ(tried[0].user, "U01");
  EXPECT_EQ(tried[0].secret, "wrong");
}

TEST(LoginWindow, CancelGivesNoCredentialsAndAsksTheServerNothing) {
  LoginWindowOptions options;
  int asked = 0;
  options.onShown = [](QDialog& dialog) {
    dialog.findChild<QLineEdit*>("user")->setText("U01");
    dialog.findChild<QLineEdit*>("company")->setText("SDTest60");
    dialog.findChild<QLineEdit*>("password")->setText("demo-U01");
    // reject() closes the window as a cancel: the filled fields must not reach `login`, so `asked`
    // stays 0 and AskLogin gives nullopt.
    dialog.reject();
  };
  EXPECT_EQ(AskLogin(options,
                     [&](const Credentials&) {
                       ++asked;
                       return std::string();
                     }),
            std::nullopt);
  EXPECT_EQ(asked, 0);
}

// The window fits a small screen and shows its texts whole in each interface language.
TEST(LoginWindow, PassesTheLayoutCheckInEachLanguage) {
  for (const char* language : {"CHS", "CHT", "ENG"}) {
    SCOPED_TRACE(language);
    LoginWindowOptions options;
    options.language = language;
    options.server = "erp.example:7211";
    options.user = "U01";
    options.company = "SDTest60";
    // The layout is checked while the window is shown; reject() then closes it as a cancel, so
    // AskLogin gives nullopt and `login` is never called.
    options.onShown = [](QDialog& dialog) {
      EXPECT_EQ(pxq::testing::CheckWindowLayout(dialog), pxq::testing::NoLayoutFaults());
      dialog.reject();
    };
    EXPECT_FALSE(AskLogin(options, [](const appserver::Credentials&) { return std::string(); }));
  }
}

}  // namespace
}  // namespace pxq::host
