/*
 * Tests the recipient list text. It checks the exact form RecipientsXml writes, reading lists with
 * gaps, foreign elements or broken XML, and that writing and then reading gives back the same
 * recipients.
 */
#include "lib/notify/recipients.h"

#include <gtest/gtest.h>

#include "platform/os/codepage.h"

namespace pxq::notify {
namespace {

TEST(Recipients, WritesTheListInItsFixedForm) {
  // Each row gives its fields in the order ID, Name, Mob, Mail, Type, Msg.
  const std::vector<Recipient> rows = {
      {"U01", os::Ansi("测试"), "", "m1", "1", "YNN"},
      {"", "nobody", "", "", "", "YYY"},  // a row without a code is left out
      {"U02", "a\"&<b", "139", "", "", "NY"},
  };
  // The third input row is written as R2 because the row without a code uses no number. Its Msg
  // "NY" becomes "NYN", and the quote, ampersand and less-than sign in its name are escaped.
  EXPECT_EQ(RecipientsXml(rows),
            R"(<?xml version="1.0" encoding="GB2312"?><Root>)"
            R"(<R1 ID="U01" Name=")" +
                os::Ansi("测试") +
                R"(" Mail="m1" Type="1" Msg="YNN"/>)"
                R"(<R2 ID="U02" Name="a&quot;&amp;&lt;b" Mob="139" Msg="NYN"/></Root>)");
  EXPECT_EQ(RecipientsXml({}), "N");
  // A list whose only row lacks a code is written as "N", just like an empty list.
  EXPECT_EQ(RecipientsXml({{"", "x", "", "", "1", "YYY"}}), "N");
}

TEST(Recipients, ReadsEveryRecipientOfAList) {
  struct Case {
    const char* name;
    std::string xml;
    std::vector<Recipient> expected;
  } cases[] = {
      {"default list",
       R"(<?xml version="1.0" encoding="GB2312"?><Root><R1 ID="U01" Name="" Type="5" Msg="YNN"/></Root>)",
       {{"U01", "", "", "", "5", "YNN"}}},
      // A list whose numbers have gaps (an older editor numbered by grid row) loses no one.
      {"gaps",
       R"(<Root><R1 ID="A"/><R3 ID="B" Mob="1" Mail="m"/><R9 ID="C"/></Root>)",
       {{"A", "", "", "", "", ""}, {"B", "", "1", "m", "", ""}, {"C", "", "", "", "", ""}}},
      {"other elements",
       R"(<Root><X ID="A"/><R ID="B"/><Rx ID="C"/><R2 ID="D"/></Root>)",
       {{"D", "", "", "", "", ""}}},
      {"no list", "N", {}},
      {"empty", "", {}},
      {"broken", R"(<Root><R1 ID="A"></Root>)", {}},
  };
  // The case name is streamed into the failure message, so the failing case can be told apart.
  for (const Case& c : cases) EXPECT_EQ(ParseRecipients(c.xml), c.expected) << c.name;
}

TEST(Recipients, ListSurvivesWritingAndReading) {
  const std::vector<Recipient> rows = {{"U01", os::Ansi("王计划"), "138", "w@x", "5", "YNY"},
                                       {"U&2", "<b>", "", "", "", "NNN"}};
  // The round trip holds because every Msg is already three letters and the name is in the ANSI
  // code page. The ampersand in an ID and the markup in a name are escaped on writing and restored
  // on reading.
  EXPECT_EQ(ParseRecipients(RecipientsXml(rows)), rows);
  EXPECT_TRUE(rows[0].Message());
  EXPECT_FALSE(rows[0].Sms());
  EXPECT_TRUE(rows[0].Email());
}

}  // namespace
}  // namespace pxq::notify
