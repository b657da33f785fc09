/*
 * Shows a modal Qt dialog that asks for user, company and password, with captions in the requested
 * language. It stays open until the login callback accepts what was typed or the user cancels.
 * Each OK press trims the user and company, passes them with the untrimmed password to login, and
 * closes the dialog when login returns an empty text. Any other text is shown in red, the password
 * is cleared, and the user can try again. A cancel returns nullopt.
 */
#include "host/login_window.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace pxq::host {
namespace {

struct LoginCaptions {
  const char* title;
  const char* server;
  const char* user;
  const char* company;
  const char* password;
  const char* ok;
  const char* cancel;
};

// Any language other than "CHT" or "ENG", the empty one included, gets the simplified Chinese
// captions.
const LoginCaptions& LoginCaptionsOf(const std::string& language) {
  static const LoginCaptions chs{"登录", "应用服务器:", "用户:", "公司:", "密码:", "登录", "取消"};
  static const LoginCaptions cht{
      "登錄", "應用伺服器:", "使用者:", "公司:", "密碼:", "登錄", "取消"};
  static const LoginCaptions eng{
      "Log in", "Application server:", "User:", "Company:", "Password:", "Log in", "Cancel"};
  if (language == "CHT") return cht;
  if (language == "ENG") return eng;
  return chs;
}

QString FromUtf8(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

std::optional<appserver::Credentials> AskLogin(
    const LoginWindowOptions& options,
    const std::function<std::string(const appserver::Credentials&)>& login) {
  const LoginCaptions& c = LoginCaptionsOf(options.language);
  QDialog dialog;
  dialog.setObjectName("login");
  dialog.setWindowTitle(QString::fromUtf8(c.title));
  // Each widget has the dialog as its parent, so it is destroyed together with the stack-allocated
  // dialog.
  auto* user = new QLineEdit(FromUtf8(options.user), &dialog);
  user->setObjectName("user");
  auto* company = new QLineEdit(FromUtf8(options.company), &dialog);
  company->setObjectName("company");
  auto* password = new QLineEdit(&dialog);
  password->setObjectName("password");
  password->setEchoMode(QLineEdit::Password);
  auto* reason = new QLabel(&dialog);
  reason->setObjectName("reason");
  reason->setWordWrap(true);
  reason->setStyleSheet("color: #b00020");
  reason->hide();

  auto* form = new QFormLayout;
  if (!options.server.empty())
    form->addRow(QString::fromUtf8(c.server), new QLabel(FromUtf8(options.server), &dialog));
  form->addRow(QString::fromUtf8(c.user), user);
  form->addRow(QString::fromUtf8(c.company), company);
  form->addRow(QString::fromUtf8(c.password), password);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setText(QString::fromUtf8(c.ok));
  ok->setObjectName("ok");
  buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8(c.cancel));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(form);
  layout->addWidget(reason);
  layout->addWidget(buttons);

  // OK only with all three filled in.
  const auto update = [=] {
    ok->setEnabled(!user->text().trimmed().isEmpty() && !company->text().trimmed().isEmpty() &&
                   !password->text().isEmpty());
  };
  for (QLineEdit* edit : {user, company, password})
    QObject::connect(edit, &QLineEdit::textChanged, &dialog, update);
  update();

  std::optional<appserver::Credentials> taken;
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    // The accepted signal is ignored while OK is disabled, so an incomplete form never reaches
    // login.
    if (!ok->isEnabled()) return;
    appserver::Credentials credentials{Utf8(user->text().trimmed()),
                                       Utf8(company->text().trimmed()), Utf8(password->text())};
    // login runs synchronously inside the modal loop; the dialog stays open until it returns.
    const std::string refused = login(credentials);
    if (refused.empty()) {
      taken = std::move(credentials);
      dialog.accept();
      return;
    }
    reason->setText(FromUtf8(refused));
    reason->show();
    password->clear();
    password->setFocus();
  });
  (options.user.empty() ? user : password)->setFocus();
  if (options.onShown) {
    // A zero timer runs onShown only once exec's event loop has started. The reference captures
    // stay valid because exec returns before AskLogin does.
    QTimer::singleShot(0, &dialog, [&dialog, &options] { options.onShown(dialog); });
  }
  dialog.exec();
  // The typed password is not kept in the window's memory longer than needed.
  password->clear();
  return taken;
}

}  // namespace pxq::host
