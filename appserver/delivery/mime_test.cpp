/*
 * Checks gateway template expansion and MIME header building. Values are escaped for the target
 * (URL or JSON), and malformed templates throw TemplateError. Long Chinese subjects split into
 * encoded words of at most 75 characters, while plain ASCII is left unchanged. CR/LF in names and
 * subjects cannot start a new header, and malformed addresses are rejected.
 */
#include <gtest/gtest.h>

#include "appserver/delivery/gateway_template.h"
#include "appserver/delivery/mime.h"

namespace pxq::appserver {
namespace {

TEST(GatewayTemplate, ValuesAreEscapedForWhereTheyGoAndMalformedTemplatesAreRefused) {
  const TemplateValues v = {{"mobile", "+86 138"}, {"text", "报表 \"完成\"&x=1\n"}, {"key", "k1"}};
  // URL escaping percent-encodes '+', space, '"', '&', '=', the newline and each byte of the UTF-8
  // characters. Letters, digits and the key "k1" pass through.
  EXPECT_EQ(ExpandTemplate("https://g/send?to={mobile}&m={text}&k={key}", v, TemplateEscape::Url),
            "https://g/send?to=%2B86%20138&m=%E6%8A%A5%E8%A1%A8%20%22%E5%AE%8C%E6%88%90%22%26x%"
            "3D1%0A&k=k1");
  // Doubled braces stand for literal braces. JSON escaping turns the quote and newline into \" and
  // \n and leaves Chinese and '&' as they are.
  EXPECT_EQ(ExpandTemplate(R"({{"to":"{mobile}","text":"{text}"}})", v, TemplateEscape::Json),
            R"({"to":"+86 138","text":"报表 \"完成\"&x=1\n"})");
  // The invalid byte 0xff becomes the UTF-8 form of the replacement character U+FFFD.
  EXPECT_EQ(JsonEscaped("a\xff"), "a\xef\xbf\xbd");
  for (const char* bad : {"{nobody}", "{text", "a } b", "{}", "{{text}"})
    EXPECT_THROW(ExpandTemplate(bad, v, TemplateEscape::Url), TemplateError) << bad;
}

TEST(Mime, HeadersCarryEncodedWordsAndNoStoredTextAddsAHeader) {
  // Long Chinese text: words of at most 75 characters, split between characters.
  std::string subject;
  // 160 three-byte characters are 480 bytes. At 15 characters per word that makes 32 words.
  for (int i = 0; i < 40; ++i) subject += "采购计划";
  const std::string encoded = EncodeHeaderText(subject);
  size_t start = 0, words = 0;
  while (start < encoded.size()) {
    size_t end = encoded.find("\r\n ", start);
    if (end == std::string::npos) end = encoded.size();
    const std::string word = encoded.substr(start, end - start);
    EXPECT_LE(word.size(), 75u);
    EXPECT_EQ(word.rfind("=?UTF-8?B?", 0), 0u) << word;
    ++words;
    // Skips the CRLF-plus-space fold between two words.
    start = end + 3;
  }
  EXPECT_GT(words, 5u);
  EXPECT_EQ(EncodeHeaderText("Report done"), "Report done");
  // CR and LF each become a space, so "Bcc" stays inside the same header line.
  EXPECT_EQ(EncodeHeaderText("a\r\nBcc: x@y"), "a  Bcc: x@y");

  // Aggregate order: from, fromName, to, toName, subject, text, messageId, date, attachments. The
  // display name and the subject carry the injected lines.
  MailMessage m{"from@example.com",
                "",
                "to@example.com",
                "x\r\nBcc: evil@example.com",
                "s\r\nBcc: evil@example.com",
                "text",
                "id.1@example.com",
                "",
                {}};
  const std::string mail = BuildMailMessage(m);
  const std::string headers = mail.substr(0, mail.find("\r\n\r\n"));
  EXPECT_EQ(headers.find("\r\nBcc"), std::string::npos) << headers;
  for (const char* address : {"a b@example.com", "a@example.com>, evil@x", "nobody", "@x", "a@"})
    EXPECT_FALSE(IsMailAddress(address)) << address;
  EXPECT_TRUE(IsMailAddress("zhang.san+r@example.com"));
  // The CR/LF and angle bracket make IsMailAddress fail, so Mailbox throws before any header is
  // written.
  m.to = "evil@x>\r\nRCPT TO:<y@z";
  EXPECT_THROW(BuildMailMessage(m), MailError);
}

}  // namespace
}  // namespace pxq::appserver
