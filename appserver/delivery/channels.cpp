/*
 * Sends notifications by mail over SMTP and by short message through an HTTP gateway, both with
 * libcurl, and reports whether the settings allow either. Each channel owns one curl handle that
 * its Send resets and configures afresh for every message, then turns the transfer's result into a
 * SendOutcome. Mail builds the whole message first and uploads it through a read callback; SMS
 * expands the gateway templates and counts only a 2xx status as sent. MailUnavailable and
 * SmsUnavailable check the settings up front and return the first reason a channel cannot work, or
 * empty.
 */
#include "appserver/delivery/channels.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "appserver/delivery/gateway_template.h"

namespace pxq::appserver {

namespace {

// libcurl's global set-up, once per process before the first handle.
void InitCurl() {
  // A function-local static is initialised once even when several threads reach it together, so
  // libcurl's global set-up runs a single time per process; its result is not checked here.
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)done;
}

// Owns one easy handle for the life of a channel; copying is deleted so the handle is cleaned up
// exactly once. `curl` stays null when creation fails, and both Send methods check for that before
// using it.
struct Handle {
  Handle() {
    InitCurl();
    curl = curl_easy_init();
  }
  ~Handle() {
    if (curl) curl_easy_cleanup(curl);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  CURL* curl = nullptr;
};

// Read cursor over a finished mail: `data` must stay alive until curl_easy_perform returns, and
// `offset` counts the bytes already handed to libcurl.
struct Upload {
  const std::string* data;
  size_t offset = 0;
};

// Hands libcurl at most one buffer's worth of the rest of the mail per call; returning 0 once
// everything is sent ends the upload. For a 10-byte mail the first call returns 10 and the next
// returns 0.
size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
  auto* u = static_cast<Upload*>(user);
  const size_t n = std::min(size * count, u->data->size() - u->offset);
  std::memcpy(buffer, u->data->data() + u->offset, n);
  u->offset += n;
  return n;
}

// Keeps at most the first 512 bytes of the gateway's answer, yet always returns the full chunk
// size, since returning less would make libcurl abort the transfer. With 300 bytes kept, a
// 400-byte chunk adds only 212.
size_t KeepAnswer(char* data, size_t size, size_t count, void* user) {
  auto* answer = static_cast<std::string*>(user);
  const size_t n = size * count;
  if (answer->size() < 512) answer->append(data, std::min(n, 512 - answer->size()));
  return n;
}

// Builds the failure text from libcurl's generic message, the error buffer's detail when it says
// something else, and the server's reply code when there is one; a reply of 535 adds " (server
// answer 535)".
std::string CurlReason(CURLcode code, const char* detail, long response) {
  std::string reason = curl_easy_strerror(code);
  if (detail && *detail && reason != detail) reason += std::string(": ") + detail;
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
  if (response > 0) reason += " (server answer " + std::to_string(response) + ")";
  return reason;
}

class MailChannel final : public Channel {
 public:
  explicit MailChannel(const MailSettings& s) : settings_(s) {}

  SendOutcome Send(const Outgoing& o) override {
    MailMessage m;
    m.from = settings_.from;
    m.fromName = settings_.fromName;
    m.to = o.address;
    m.toName = o.name;
    m.subject = o.subject;
    m.text = o.text;
    m.messageId = o.key;
    m.date = MailDate(static_cast<long long>(std::time(nullptr)));
    m.attachments = o.attachments;
    std::string mail;
    // A message that cannot be built becomes a failed outcome before any connection is made.
    try {
      mail = BuildMailMessage(m);
    } catch (const MailError& e) {
      return {false, e.what()};
    }
    if (!handle_.curl) return {false, "libcurl cannot be initialised"};
    CURL* c = handle_.curl;
    // The reset also clears every option of the previous mail, which is why each option below is
    // set again on every call.
    curl_easy_reset(c);  // keeps the connection for the next mail
    // "tls" connects with implicit TLS through smtps; "starttls" connects plain and upgrades. With
    // CURLUSESSL_ALL the transfer fails rather than fall back to an unencrypted connection.
    const bool tls = settings_.security == "tls";
    const std::string url = std::string(tls ? "smtps://" : "smtp://") + settings_.server + ":" +
                            std::to_string(settings_.port);
    // The error buffer must be registered again after each reset and must stay in scope while
    // perform runs.
    char error[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(settings_.timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(c, CURLOPT_USE_SSL,
                     settings_.security == "starttls" || tls ? static_cast<long>(CURLUSESSL_ALL)
                                                             : static_cast<long>(CURLUSESSL_NONE));
    // Without a user no credentials are sent, so the server sees no authentication.
    if (!settings_.user.empty()) {
      curl_easy_setopt(c, CURLOPT_USERNAME, settings_.user.c_str());
      curl_easy_setopt(c, CURLOPT_PASSWORD, settings_.password.c_str());
    }
    const std::string from = "<" + settings_.from + ">";
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
    // Each mail has exactly one envelope recipient; the list must outlive perform and is freed
    // right after it.
    curl_slist* rcpt = curl_slist_append(nullptr, ("<" + o.address + ">").c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
    Upload upload{&mail};
    curl_easy_setopt(c, CURLOPT_READFUNCTION, ReadUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    // Giving the size in advance lets libcurl know where the upload ends.
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(mail.size()));
    const CURLcode code = curl_easy_perform(c);
    curl_slist_free_all(rcpt);
    if (code == CURLE_OK) return {true, ""};
    // After a failure the SMTP reply code, for example 550 for a refused recipient, is added to
    // the reason; it stays 0 when no reply came.
    long response = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response);
    return {false, CurlReason(code, error, response)};
  }

 private:
  MailSettings settings_;
  Handle handle_;
};

class SmsChannel final : public Channel {
 public:
  explicit SmsChannel(const SmsSettings& s) : settings_(s) {}

  SendOutcome Send(const Outgoing& o) override {
    const TemplateValues values = {
        {"mobile", o.address}, {"text", o.text}, {"key", o.key}, {"job", o.job}};
    // Only "POST" or "post" sends a body; any other method is sent as a GET with no body.
    const bool post = settings_.method == "POST" || settings_.method == "post";
    const bool json = settings_.contentType.find("json") != std::string::npos;
    std::string url, body;
    try {
      // The URL is always URL-encoded, whatever the body's content type; only the body switches to
      // JSON escaping.
      url = ExpandTemplate(settings_.url, values, TemplateEscape::Url);
      if (post)
        body = ExpandTemplate(settings_.body, values,
                              json ? TemplateEscape::Json : TemplateEscape::Url);
    } catch (const TemplateError& e) {
      return {false, std::string("the gateway template is invalid: ") + e.what()};
    }
    if (!handle_.curl) return {false, "libcurl cannot be initialised"};
    CURL* c = handle_.curl;
    curl_easy_reset(c);
    char error[CURL_ERROR_SIZE] = "";
    std::string answer;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // Limits the expanded URL to HTTP and HTTPS, so a template cannot switch the request to
    // another scheme.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(settings_.timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, KeepAnswer);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer);
    curl_slist* headers = nullptr;
    // The key header is built every time but attached only when a header name is configured.
    const std::string key = settings_.keyHeader + ": " + o.key;
    if (!settings_.keyHeader.empty()) headers = curl_slist_append(headers, key.c_str());
    const std::string type = "Content-Type: " + settings_.contentType;
    if (post) {
      headers = curl_slist_append(headers, type.c_str());
      curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
      curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
    // A null list means no extra headers; the list is freed only after perform, because libcurl
    // reads it during the transfer.
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    const CURLcode code = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    if (code != CURLE_OK) return {false, CurlReason(code, error, 0)};
    // Redirects are not followed after the reset, so a 3xx answer also counts as a failure.
    if (status < 200 || status > 299)
      return {false, "the gateway answered HTTP " + std::to_string(status)};
    return {true, ""};
  }

 private:
  SmsSettings settings_;
  Handle handle_;
};

}  // namespace

std::unique_ptr<Channel> MakeMailChannel(const MailSettings& settings) {
  return std::make_unique<MailChannel>(settings);
}

std::unique_ptr<Channel> MakeSmsChannel(const SmsSettings& settings) {
  return std::make_unique<SmsChannel>(settings);
}

// Checks run in order and the first failure is returned; the port is not checked.
std::string MailUnavailable(const MailSettings& s) {
  if (s.server.empty()) return "mail is not configured";
  if (!IsMailAddress(s.from)) return "mail is not configured: [Mail] From is not a mail address";
  if (s.security != "none" && s.security != "starttls" && s.security != "tls")
    return "mail is not configured: [Mail] Security is none, starttls or tls";
  if (s.passwordUnreadable) return "mail is not configured: [Mail] Password cannot be decoded";
  return {};
}

std::string SmsUnavailable(const SmsSettings& s) {
  if (s.url.empty()) return "SMS is not configured";
  if (s.method != "GET" && s.method != "POST" && s.method != "get" && s.method != "post")
    return "SMS is not configured: [SMS] Method is GET or POST";
  try {
    CheckTemplate(s.url);
    // An empty body template has no placeholders and passes, so a GET gateway needs no body.
    CheckTemplate(s.body);
  } catch (const TemplateError& e) {
    return std::string("SMS is not configured: a template is invalid (") + e.what() + ")";
  }
  return {};
}

}  // namespace pxq::appserver
