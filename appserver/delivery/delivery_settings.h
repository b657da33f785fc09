// How an installation delivers notifications, from the server profile CorvaneS.ini (read by
// appserver/server/settings.cpp; docs/notify.md shows a complete example):
//
//   [Mail]      Server (empty: mail is not configured), Port (25; 465 for TLS), Security ("none",
//               "starttls" the default, "tls"), User, Password (stored with the profile's password
//               codec, lib/config/password.h), From (the sender's address), FromName,
//               AttachmentLimit (bytes of report files attached to one mail, 10 MiB; above it the
//               mail carries the link alone), Timeout (seconds for one mail, 60)
//   [SMS]       Url (a template; empty: SMS is not configured), Method ("GET" or "POST"), Body (the
//               POST body's template), ContentType (of the body; "json" in it escapes the values
//               for JSON, otherwise they are URL-encoded), KeyHeader (the request key's header,
//               "Idempotency-Key"), Timeout (seconds, 30)
//   [Delivery]  Interval (seconds between passes, 10), MaxAttempts (5), RetryPause (seconds
//               before the second attempt, doubled for each further one; 60), ClaimTimeout
//               (seconds after which a claim of a sender that stopped is taken over; 600), Batch
//               (rows claimed at once, 20)
#pragma once

#include <cstddef>
#include <string>

namespace pxq::appserver {

struct MailSettings {
  std::string server;
  int port = 25;
  std::string security = "starttls";  // "none", "starttls", "tls"
  std::string user, password;         // the password decoded
  bool passwordUnreadable = false;    // the stored password could not be decoded
  std::string from, fromName;
  size_t attachmentLimit = 10u << 20;
  int timeoutSeconds = 60;
};

struct SmsSettings {
  std::string url;
  std::string method = "GET";
  std::string body;
  std::string contentType = "application/x-www-form-urlencoded";
  std::string keyHeader = "Idempotency-Key";
  int timeoutSeconds = 30;
};

struct DeliverySettings {
  MailSettings mail;
  SmsSettings sms;
  int intervalSeconds = 10;
  int maxAttempts = 5;
  int retryPauseSeconds = 60;
  int claimSeconds = 600;
  int batch = 20;
};

}  // namespace pxq::appserver
