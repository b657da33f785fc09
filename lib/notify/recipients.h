// The recipient list of a job: who is told when the job is done, and on which channels. It
// travels as an XML text (environment entry 12 of the condition package):
//
//   <?xml version="1.0" encoding="GB2312"?><Root><R1 ID="U01" Name="" Mail="m1" Type="1"
//   Msg="YNN"/></Root>
//
// one element "R1", "R2", ... a recipient, with the attributes ID, Name, Mob, Mail, Type and
// Msg in this order (Mob, Mail and Type only when not empty). Msg holds three letters "Y"/"N"
// for the message, short-message and e-mail channels. A list without recipients is the text
// "N". The format is described in docs/notify.md.
//
// This part has no user interface: the application server's job runner reads the list with
// ParseRecipients to record the notifications of a finished job.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pxq::notify {

inline constexpr std::string_view kRecipientXmlDeclaration =
    R"(<?xml version="1.0" encoding="GB2312"?>)";
// The text of a list without recipients.
inline constexpr std::string_view kNoRecipients = "N";

// Recipient types.
inline constexpr char kSystemUser = '1';
inline constexpr char kPortalUser = '5';

struct Recipient {
  std::string ID;    // user code
  std::string Name;  // may be empty
  std::string Mob;   // mobile telephone number
  std::string Mail;  // e-mail address
  std::string Type;  // "1" system user, "5" portal user, or empty
  std::string Msg;   // channels: message, SMS, e-mail, each "Y" or "N"

  bool Message() const { return Channel(0); }
  bool Sms() const { return Channel(1); }
  bool Email() const { return Channel(2); }
  bool Channel(size_t index) const { return index < Msg.size() && Msg[index] == 'Y'; }
  bool operator==(const Recipient&) const = default;
};

// The recipients of a list text in list order. Every child element of the root named "R"
// followed by a number is a recipient, whatever its number, so a list whose numbers have gaps
// loses no one. A text that is not XML (such as "N" or an empty text) gives no recipient.
// Texts are narrow texts of the ANSI code page.
std::vector<Recipient> ParseRecipients(std::string_view xml);

// The list text: the declaration and the root with the recipients that have a user code,
// numbered from 1; "N" when none has one. A Msg that is not three letters "Y"/"N" is written
// as three letters (a missing or other letter is "N").
std::string RecipientsXml(const std::vector<Recipient>& recipients);

// The three channel letters of a Msg text, as RecipientsXml writes them.
std::string ChannelLetters(std::string_view msg);

}  // namespace pxq::notify
