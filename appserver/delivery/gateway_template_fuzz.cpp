// The gateway template and the mail builder over stored texts: the input's first line is a
// template, the rest a value for every placeholder and the text of a mail.
#include <cstddef>
#include <cstdint>
#include <string>

#include "appserver/delivery/gateway_template.h"
#include "appserver/delivery/mime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t line = input.find('\n');
  const std::string pattern = input.substr(0, line);
  const std::string value = line == std::string::npos ? std::string() : input.substr(line + 1);
  using namespace pxq::appserver;
  const TemplateValues values = {
      {"mobile", value}, {"text", value}, {"key", value}, {"job", value}};
  for (TemplateEscape escape : {TemplateEscape::Url, TemplateEscape::Json}) {
    try {
      const std::string out = ExpandTemplate(pattern, values, escape);
      // A URL-encoded value adds no character that could end a header or change a query.
      if (escape == TemplateEscape::Url && pattern.find_first_of("\r\n&=") == std::string::npos &&
          out.find_first_of("\r\n&=") != std::string::npos)
        __builtin_trap();
    } catch (const TemplateError&) {
    }
  }
  MailMessage m;
  m.from = "reports@example.com";
  m.to = "user@example.com";
  m.toName = value;
  m.subject = value;
  m.text = value;
  m.messageId = "key@example.com";
  m.attachments.push_back({value, value});
  const std::string mail = BuildMailMessage(m);
  // The header block ends at the first empty line; a stored text never adds a header line.
  const std::string headers = mail.substr(0, mail.find("\r\n\r\n"));
  size_t lines = 0;
  for (size_t i = 0; (i = headers.find("\r\n", i)) != std::string::npos; i += 2)
    if (i + 2 < headers.size() && headers[i + 2] != ' ') ++lines;
  if (lines != 5) __builtin_trap();  // From, To, Subject, Message-ID, MIME-Version, Content-Type
  return 0;
}
