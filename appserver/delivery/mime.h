// Mail messages in MIME: UTF-8 texts, headers with non-ASCII words encoded as RFC 2047 words,
// the text and the attachments in base64. Stored texts (names, subjects, file names) go into
// headers only as encoded words or with their line breaks removed, so no text can add a header.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pxq::appserver {

class MailError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

struct MailAttachment {
  std::string name;   // UTF-8 file name
  std::string bytes;  // the content
};

struct MailMessage {
  std::string from, fromName;  // address and display name
  std::string to, toName;
  std::string subject, text;  // UTF-8
  std::string messageId;      // without the angle brackets
  std::string date;           // RFC 5322 date; see MailDate
  std::vector<MailAttachment> attachments;
};

// True for an address fit for an envelope and a header: local part "@" domain, printable ASCII
// without spaces, angle brackets, commas or quotes, at most 254 bytes.
bool IsMailAddress(std::string_view address);

// A header value as RFC 2047 words ("=?UTF-8?B?...?="), each at most 75 characters, folded
// onto continuation lines; printable ASCII without "=?" stays as it is. Line breaks and other
// control characters become spaces; invalid UTF-8 is kept as bytes inside the words.
std::string EncodeHeaderText(std::string_view utf8);

// The whole message with CRLF line ends; MailError when an address is not a mail address.
std::string BuildMailMessage(const MailMessage& message);

// A time (seconds since the epoch) as an RFC 5322 date in UTC.
std::string MailDate(long long seconds);

// Base64 (RFC 4648) in lines of 76 characters, each ended by CRLF.
std::string Base64Lines(std::string_view bytes);

}  // namespace pxq::appserver
