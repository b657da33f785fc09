/*
 * Builds the site's own HTML pages as strings: sign-in, signed-in, the sign-out form and refusal
 * pages. TextsOf picks one of three fixed label sets by culture, and every page starts with Head.
 * Values that come from users or requests go through MarkupEscaped. The fixed labels are inserted
 * as they are.
 */
#include "appserver/web/site_pages.h"

#include "lib/util/strings.h"

namespace pxq::appserver {
namespace {

struct Texts {
  const char *title, *user, *company, *password, *signIn, *wrong, *signedIn, *signOut;
};

// Only "en" and "zh-CHT" are matched exactly. Any other culture, including an empty one, gets the
// zh-CHS texts.
const Texts& TextsOf(const std::string& culture) {
  static const Texts kChs{"web报表登录", "用户代码", "公司代码",
                          "密码",        "登录",     "用户、公司或密码不正确。",
                          "已登录：",    "退出登录"};
  static const Texts kCht{"web報表登入", "使用者代碼", "公司代碼",
                          "密碼",        "登入",       "使用者、公司或密碼不正確。",
                          "已登入：",    "登出"};
  static const Texts kEn{"Web report sign-in", "User",    "Company",
                         "Password",           "Sign in", "The user, company or password is wrong.",
                         "Signed in: ",        "Sign out"};
  if (culture == "en") return kEn;
  if (culture == "zh-CHT") return kCht;
  return kChs;
}

// Opens the document and body. Each caller closes them with "</body></html>".
std::string Head(const std::string& title) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + util::MarkupEscaped(title) +
         "</title></head><body>";
}

// Escapes text that goes inside a double-quoted attribute value.
std::string Attr(const std::string& s) { return util::MarkupEscaped(s); }

}  // namespace

// The title is picked from the status. Any status not listed here, 401 or 500 for example, keeps
// its own number as the status but shows the "400 Bad Request" title. The reason is escaped, so
// request text placed in it cannot add markup.
WebAnswer RefusalPage(int status, const std::string& reason) {
  const char* title = "400 Bad Request";
  if (status == 403) title = "403 Forbidden";
  if (status == 404) title = "404 Not Found";
  if (status == 413) title = "413 Payload Too Large";
  if (status == 431) title = "431 Request Header Fields Too Large";
  if (status == 503) title = "503 Service Unavailable";
  return {status, Head(title) + "<h1>" + title + "</h1><p>" + util::MarkupEscaped(reason) +
                      "</p></body></html>\n"};
}

std::string LoginPage(const std::string& culture, const LoginForm& form) {
  const Texts& t = TextsOf(culture);
  std::string html = Head(t.title) + "<h1>" + t.title + "</h1>";
  // The error line appears only after a refused try. The fields keep what was typed, apart from
  // the password.
  if (form.failed) html += std::string("<p class=\"error\">") + t.wrong + "</p>";
  html += "<form method=\"post\" action=\"/Server/Login\">";
  html += "<input type=\"hidden\" name=\"ReturnUrl\" value=\"" + Attr(form.returnUrl) + "\">";
  html += std::string("<p><label>") + t.user +
          " <input name=\"UserID\" autocomplete=\"username\" value=\"" + Attr(form.user) +
          "\"></label></p>";
  html += std::string("<p><label>") + t.company + " <input name=\"CompanyID\" value=\"" +
          Attr(form.company) + "\"></label></p>";
  // The password input never gets a value attribute, so a password is never sent back in the page.
  html += std::string("<p><label>") + t.password +
          " <input name=\"Password\" type=\"password\" autocomplete=\"current-password\">"
          "</label></p>";
  html += std::string("<p><button type=\"submit\">") + t.signIn + "</button></p></form>";
  return html + "</body></html>\n";
}

// Posts to the logout path, which accepts only POST, so following a plain link cannot sign a user
// out.
std::string LogoutForm(const std::string& culture) {
  return std::string("<form method=\"post\" action=\"/Server/Logout\"><button type=\"submit\">") +
         TextsOf(culture).signOut + "</button></form>";
}

std::string SignedInPage(const std::string& culture, const SessionIdentity& who) {
  const Texts& t = TextsOf(culture);
  return Head(t.title) + "<p>" + t.signedIn + util::MarkupEscaped(who.user) + " (" +
         util::MarkupEscaped(who.company) + ")</p>" + LogoutForm(culture) + "</body></html>\n";
}

}  // namespace pxq::appserver
