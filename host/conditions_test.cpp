/*
 * Checks three things: that absent identity fields take the defaults, that conditions become the
 * dialog's nested condition set, and that each malformed form is refused with a message naming the
 * reason.
 */
#include "host/conditions.h"

#include <gtest/gtest.h>

namespace pxq::host {
namespace {

TEST(Conditions, ParsedIntoTheConditionSetOfTheDialog) {
  const Conditions c = ParseConditions(
      R"({"user": "U02", "mode": 4,
          "values": [["sp03.style", "sp_Range\u0003A\u0003B"], [" chk11 .checked", "True"]]})",
      Identity{"U01", "C01", "DS1"});
  EXPECT_EQ(c.identity.user, "U02");
  EXPECT_EQ(c.identity.company, "C01");
  EXPECT_EQ(c.mode, 4);
  const Variant set = ConditionSet(c);
  const VarArray& x = set.Array();
  EXPECT_EQ(x[0].ToInt(), 4);
  EXPECT_TRUE(x[1].Array()[0].ToBool());
  const VarArray& names = x[1].Array()[1].Array()[0].Array();
  const VarArray& lines = x[1].Array()[1].Array()[1].Array();
  EXPECT_EQ(names[0].Array()[0].Wide(), u"sp03.style");
  EXPECT_EQ(names[0].Array()[1].Wide(), u"sp03");
  // The entry " chk11 .checked" shows that blanks around the component are trimmed.
  EXPECT_EQ(names[1].Array()[1].Wide(), u"chk11");
  EXPECT_EQ(lines[0].Wide(), u"sp_Range\u0003A\u0003B");
  EXPECT_EQ(lines[1].Wide(), u"True");
  // Without values the dialog gets nothing to restore.
  EXPECT_TRUE(ConditionSet(ParseConditions(R"({"mode": 0})", {})).Array()[1].Array()[1].IsEmpty());
}

TEST(Conditions, MalformedFilesAreRefusedWithTheReason) {
  // Each case pairs an input with a fragment that its error text must contain. A missing mode is
  // refused even when values are present.
  const std::pair<const char*, const char*> cases[] = {
      {"", "not valid JSON"},
      {"[]", "not a JSON object"},
      {R"({"values": []})", "\"mode\""},
      {R"({"mode": "2"})", "\"mode\""},
      {R"({"mode": 9})", "\"mode\""},
      {R"({"mode": 2, "user": 5})", "\"user\""},
      {R"({"mode": 2, "company": ""})", "\"company\""},
      {R"({"mode": 2, "values": {}})", "array of pairs"},
      {R"({"mode": 2, "values": [["a.b"]]})", "entry 1 must be a pair"},
      {R"({"mode": 2, "values": [["a.b", 1]]})", "entry 1 must be a pair"},
      {R"({"mode": 2, "values": [["a.b", "x"], ["chk11", "True"]]})", "entry 2: \"chk11\""},
      {R"({"mode": 2, "values": [[".text", "x"]]})", "component.property"},
  };
  for (const auto& [json, reason] : cases) {
    SCOPED_TRACE(json);
    try {
      ParseConditions(json, {});
      // Reaching this line means the input was accepted, which no case allows.
      ADD_FAILURE() << "accepted";
    } catch (const ConditionsError& e) {
      EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(LoadConditions("/nonexistent/c.json", {}), ConditionsError);
}

}  // namespace
}  // namespace pxq::host
