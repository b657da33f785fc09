/*
 * Checks that TerminalText escapes every control character and broken byte, that TerminalLines
 * differs only in keeping "\n", and that TerminalJson leaves no raw control byte yet parses back
 * to the stored text.
 */
#include "host/terminal_text.h"

#include <gtest/gtest.h>

namespace pxq::host {
namespace {

TEST(TerminalText, ControlCharactersAndBrokenBytesAreEscaped) {
  struct Case {
    std::string text, oneLine, lines;
  } cases[] = {
      {"计划 F01, plain", "计划 F01, plain", "计划 F01, plain"},
      {"\x1b]0;owned\x07\x1b[2J", "\\x1B]0;owned\\x07\\x1B[2J", "\\x1B]0;owned\\x07\\x1B[2J"},
      {"a\nb\r\tc\x7f", "a\\x0Ab\\x0D\\x09c\\x7F", "a\nb\\x0D\\x09c\\x7F"},
      // C1 controls (CSI) and a right-to-left override, each as UTF-8.
      {"\xc2\x9b"
       "31m\xe2\x80\xae"
       "cod.exe",
       "\\u009B31m\\u202Ecod.exe", "\\u009B31m\\u202Ecod.exe"},
      // Bytes that are no UTF-8: a stray byte, a cut sequence, an overlong ESC, a surrogate.
      {"\xff|\xe8\xae|\xc0\x9b|\xed\xa0\x80", "\\xFF|\\xE8\\xAE|\\xC0\\x9B|\\xED\\xA0\\x80",
       "\\xFF|\\xE8\\xAE|\\xC0\\x9B|\\xED\\xA0\\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TerminalText(c.text), c.oneLine);
    EXPECT_EQ(TerminalLines(c.text), c.lines);
  }
}

TEST(TerminalText, JsonKeepsItsValuesButNoRawControlCharacter) {
  const std::string stored = "\x1b[2J\xc2\x9b\x7f\xe2\x80\xae中\xff";
  const std::string text = TerminalJson({{"subject", stored}, {"list", {1, "x"}}});
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // Only the newlines of the indentation may stay raw.
    EXPECT_FALSE((u < 0x20 && c != '\n') || u == 0x7f) << text;
  }
  // The UTF-8 bytes of the C1 control must appear escaped, never as such.
  EXPECT_EQ(text.find("\xc2\x9b"), std::string::npos) << text;
  const auto back = nlohmann::json::parse(text);
  // The escapes decode back to the original characters; the stray byte \xff comes back as U+FFFD.
  EXPECT_EQ(back["subject"], "\x1b[2J\xc2\x9b\x7f\xe2\x80\xae中\xef\xbf\xbd");
  EXPECT_EQ(back["list"][1], "x");
}

}  // namespace
}  // namespace pxq::host
