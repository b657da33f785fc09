/*
 * Builds a multipart/mixed MIME message as one CRLF string. Addresses are checked before use.
 * Header texts stay as printable ASCII or become base64 encoded words split at UTF-8 sequence
 * boundaries. The text part is normalised to CRLF and, like every attachment, base64-encoded in
 * 76-character lines. BuildMailMessage calls the other functions here; UrlEncoded from
 * gateway_template.h percent-encodes attachment names that cannot go into a quoted parameter.
 */
#include "appserver/delivery/mime.h"

#include <openssl/evp.h>

#include <cctype>
#include <cstdio>
#include <ctime>

#include "appserver/delivery/gateway_template.h"

namespace pxq::appserver {

namespace {

// The buffer holds 4 * ceil(n / 3) characters, so 5 bytes give 8 characters with one '=' pad.
// EVP_EncodeBlock returns the count it wrote, and the string is cut to that count. No line breaks
// are added here.
std::string Base64(std::string_view bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

// Plain text must be at most 200 bytes of printable ASCII, spaces included. It must also lack
// "=?", which a reader would take as the start of an encoded word.
bool PlainHeaderText(std::string_view s) {
  if (s.size() > 200 || s.find("=?") != std::string_view::npos) return false;
  for (unsigned char c : s)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

// The length of the UTF-8 sequence starting with byte c (1 for a byte that starts none).
size_t SequenceLength(unsigned char c) {
  // Continuation bytes 0x80..0xbf and lead bytes 0xf8..0xff count as 1. A chunk may therefore end
  // inside a malformed sequence, but never inside a well-formed one.
  if (c >= 0xf0 && c < 0xf8) return 4;
  if (c >= 0xe0) return c < 0xf0 ? 3 : 1;
  if (c >= 0xc0) return 2;
  return 1;
}

// Throws before writing anything when the address fails IsMailAddress. An empty display name gives
// a bare "<address>". A non-empty one goes through EncodeHeaderText, so its line breaks cannot end
// the header.
std::string Mailbox(const std::string& name, const std::string& address) {
  if (!IsMailAddress(address)) throw MailError("not a mail address: the recipient's or sender's");
  if (name.empty()) return "<" + address + ">";
  return EncodeHeaderText(name) + " <" + address + ">";
}

}  // namespace

// Splits at the last '@', so "a@b@c" passes. Both parts must be non-empty: "@x" and "a@" fail. Any
// control byte, space, non-ASCII byte or delimiter that could end the address inside a header
// rejects it.
bool IsMailAddress(std::string_view a) {
  const size_t at = a.rfind('@');
  if (a.size() > 254 || at == std::string_view::npos || at == 0 || at + 1 == a.size()) return false;
  for (unsigned char c : a)
    if (c <= 0x20 || c >= 0x7f || c == '<' || c == '>' || c == ',' || c == '"' || c == ';' ||
        c == '\\' || c == '(' || c == ')')
      return false;
  return true;
}

std::string EncodeHeaderText(std::string_view utf8) {
  std::string clean(utf8);
  // Every control byte, CR and LF included, becomes a space before the plain check. "a\r\nB" thus
  // becomes "a  B", and no later step sees a line break.
  for (char& c : clean)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  if (PlainHeaderText(clean)) return clean;
  // 45 bytes give 60 base64 characters: with "=?UTF-8?B?" and "?=" a word of 72.
  constexpr size_t kChunk = 45;
  std::string out;
  size_t i = 0;
  // Each chunk greedily takes whole sequences while it stays within 45 bytes. For 3-byte Chinese
  // characters that is 15 characters, giving 60 base64 characters in a 72-character word.
  while (i < clean.size()) {
    size_t end = i;
    while (end < clean.size()) {
      size_t len = SequenceLength(static_cast<unsigned char>(clean[end]));
      // A sequence cut short by the end of the text is clipped to the bytes that remain, so the
      // last chunk never reads past the end.
      if (end + len > clean.size()) len = clean.size() - end;
      if (end + len - i > kChunk) break;
      end += len;
    }
    if (end == i) end = i + 1;  // cannot happen with sequences of at most 4 bytes
    // Each word after the first starts a continuation line: CRLF followed by a space folds the
    // header.
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + Base64(std::string_view(clean).substr(i, end - i)) + "?=";
    i = end;
  }
  return out;
}

// Every 76-character line, including a shorter last one, ends in CRLF. Empty input gives an empty
// string.
std::string Base64Lines(std::string_view bytes) {
  const std::string all = Base64(bytes);
  std::string out;
  out.reserve(all.size() + all.size() / 76 * 2 + 2);
  for (size_t i = 0; i < all.size(); i += 76) out += all.substr(i, 76) + "\r\n";
  return out;
}

// Always UTC with English day and month names, as the format requires. Example: 0 gives "Thu, 01
// Jan 1970 00:00:00 +0000".
std::string MailDate(long long seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s, %02d %s %04d %02d:%02d:%02d +0000", days[tm.tm_wday],
                tm.tm_mday, months[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buffer;
}

std::string BuildMailMessage(const MailMessage& m) {
  std::string id = m.messageId;
  // The identifier must pass the address check because it is written between angle brackets in the
  // Message-ID header.
  if (!IsMailAddress(id)) throw MailError("not a message identifier");
  // "=_" never occurs in base64 lines, so the boundary cannot occur in a part.
  const std::string boundary = "=_pxq_" + Base64(id).substr(0, 40);
  std::string out;
  out += "From: " + Mailbox(m.fromName, m.from) + "\r\n";
  out += "To: " + Mailbox(m.toName, m.to) + "\r\n";
  out += "Subject: " + EncodeHeaderText(m.subject) + "\r\n";
  // Date is left out when empty. It still passes through EncodeHeaderText, so a stored date cannot
  // add a line.
  if (!m.date.empty()) out += "Date: " + EncodeHeaderText(m.date) + "\r\n";
  out += "Message-ID: <" + id + ">\r\n";
  out += "MIME-Version: 1.0\r\n";
  out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  out += "--" + boundary + "\r\n";
  out += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
  std::string text;
  text.reserve(m.text.size());
  // Turns a lone LF into CRLF and leaves an existing CRLF alone. Example: "a\nb\r\nc" becomes
  // "a\r\nb\r\nc".
  for (size_t i = 0; i < m.text.size(); ++i) {
    if (m.text[i] == '\n' && (i == 0 || m.text[i - 1] != '\r')) text += '\r';
    text += m.text[i];
  }
  out += Base64Lines(text);
  for (const MailAttachment& a : m.attachments) {
    std::string name;
    // Control bytes are dropped from the file name. A name left empty becomes "report".
    for (char c : a.name)
      if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) name += c;
    if (name.empty()) name = "report";
    // The quoted form is used only when the name needs no escaping. Anything else, such as a
    // Chinese name or a quote, goes into the RFC 2231 filename* parameter, percent-encoded.
    const bool plain = PlainHeaderText(name) && name.find('"') == std::string::npos &&
                       name.find('\\') == std::string::npos;
    const std::string param =
        plain ? "filename=\"" + name + "\"" : "filename*=UTF-8''" + UrlEncoded(name);
    out += "--" + boundary + "\r\n";
    out += "Content-Type: application/octet-stream\r\n";
    out += "Content-Disposition: attachment; " + param + "\r\n";
    out += "Content-Transfer-Encoding: base64\r\n\r\n";
    out += Base64Lines(a.bytes);
  }
  // The closing delimiter carries a trailing "--". A message without attachments still has its
  // text part and this end.
  out += "--" + boundary + "--\r\n";
  return out;
}

}  // namespace pxq::appserver
