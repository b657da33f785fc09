// The ways out of the sender: mail over SMTP and short messages through an HTTP gateway, both
// with libcurl. A channel sends one notification under the key the sender stored for it first
// (the mail's Message-ID, the gateway's request key), so a notification sent again after a
// sender stopped between sending and recording carries the same key as the first time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "appserver/delivery/delivery_settings.h"
#include "appserver/delivery/mime.h"

namespace pxq::appserver {

struct Outgoing {
  std::string key;      // Message-ID or request key
  std::string address;  // e-mail address or mobile number
  std::string name;     // the recipient's name
  std::string job;
  std::string subject, text;  // UTF-8, in the installation's language
  std::vector<MailAttachment> attachments;
};

struct SendOutcome {
  bool ok = false;
  std::string reason;  // why it failed: the server's answer or the transport's error
};

class Channel {
 public:
  virtual ~Channel() = default;
  virtual SendOutcome Send(const Outgoing& message) = 0;
};

// Mail through libcurl's SMTP client; one connection kept between mails of a pass.
std::unique_ptr<Channel> MakeMailChannel(const MailSettings& settings);
// Short messages through the gateway: a 2xx answer is sent, anything else failed.
std::unique_ptr<Channel> MakeSmsChannel(const SmsSettings& settings);

// Why a channel cannot send with these settings ("mail is not configured", ...); empty when it
// can.
std::string MailUnavailable(const MailSettings& settings);
std::string SmsUnavailable(const SmsSettings& settings);

}  // namespace pxq::appserver
