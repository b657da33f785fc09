/*
 * Tests the portal exchange layer by layer. PortalRequest builds the request text, and
 * PortalAnswerError and ReadPortalUsers read an answer. FetchPortalUsers calls through a
 * PortalCall whose Call and ShowError members are lambdas here, so each failure path can be driven
 * by hand. The last test makes real calls with xml::CallWebService to a PortalStandIn server on
 * loopback. The canned answers kThreeUsers and kRefused feed the reading tests and the fetch test
 * alike.
 */
#include "lib/notify/portal.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "lib/notify/portal_standin.h"
#include "lib/xml/web_service.h"
#include "platform/os/codepage.h"

namespace pxq::notify {
namespace {

// The three records list their fields in different orders, and the third has no Name field. Its
// user therefore comes back with an empty name, which shows that fields are looked up by name and
// not by position.
const char* const kThreeUsers =
    R"(<?xml version="1.0" encoding="UTF-8"?><Response><Status code="0" Description=""/>)"
    R"(<Record><Field name="Id" value="P1"/><Field name="Name" value="Ann"/></Record>)"
    R"(<Record><Field name="Name" value="Bob"/><Field name="Id" value="P2"/></Record>)"
    R"(<Record><Field name="Other" value="x"/><Field name="Id" value="P3"/></Record></Response>)";
// A status with a nonzero code is a failure, and its Description is appended to the fixed error
// prefix.
const char* const kRefused =
    R"(<Response><Status code="-1" Description="no such company"/></Response>)";

TEST(PortalRequest, IsTheFixedTextWithUserCompanyAndLanguage) {
  // For code page 936 the whole text is compared, and it carries the language zh_CN. The other
  // code pages are checked only for the pieces that differ.
  EXPECT_EQ(PortalRequest("U01", "C01", "936"),
            R"(<?xml version="1.0" encoding="UTF-8"?><Request>   <Access>     )"
            R"(<Authentication user="U01" password=""/>     )"
            R"(<Connection application="KELVRA" source=""/>     <Organization name="C01"/>     )"
            R"(<Locale language="zh_CN"/>   </Access>   <RequestContent/> </Request>)");
  const std::string big5 = PortalRequest("U01", "C01", "950");
  EXPECT_NE(big5.find(R"(<Authentication user="U01" password=""/> )"), std::string::npos);
  EXPECT_NE(big5.find(R"(<Organization name="C01"/> )"), std::string::npos);
  EXPECT_NE(big5.find(R"(<Locale language="zh_TW"/> )"), std::string::npos);
  // Code page 437 is expected to give the language ch_US.
  EXPECT_NE(PortalRequest("U01", "C01", "437").find(R"(<Locale language="ch_US"/> )"),
            std::string::npos);
}

TEST(PortalAnswer, GivesOneUserARecordOrTheFailure) {
  EXPECT_EQ(PortalAnswerError(kThreeUsers), "");
  EXPECT_EQ(ReadPortalUsers(kThreeUsers),
            (std::vector<PortalUser>{{"P1", "Ann"}, {"P2", "Bob"}, {"P3", ""}}));
  EXPECT_EQ(PortalAnswerError(kRefused), "Call portal webservice error! \n\rno such company");
  // No status, or no XML at all, is no success either.
  EXPECT_EQ(PortalAnswerError("<Response/>"), "Call portal webservice error! \n\r");
  // A text that is not XML, such as a gateway page, yields the prefix with an empty description
  // instead of success.
  EXPECT_EQ(PortalAnswerError("<html>502 Bad Gateway"), "Call portal webservice error! \n\r");
  EXPECT_TRUE(ReadPortalUsers("not xml").empty());
}

TEST(FetchPortalUsers, ShowsEveryFailureAndAnswersEmpty) {
  std::vector<std::string> shown;
  int calls = 0;
  std::string reply;
  PortalCall call;
  // The fake call counts its calls, checks the operation name and throws when reply is "raise".
  // Setting reply before each fetch then chooses the path FetchPortalUsers takes.
  call.Call = [&](std::string_view, std::string_view operation, std::string_view) {
    ++calls;
    EXPECT_EQ(operation, "PORTAL.getAllUser");
    if (reply == "raise") throw std::runtime_error("unreachable");
    return reply;
  };
  call.ShowError = [&](const std::string& m) { shown.push_back(m); };

  // An empty address returns an empty text before any call, so calls stays 0.
  EXPECT_EQ(FetchPortalUsers(call, "", "req"), "");  // no address: no call
  EXPECT_EQ(calls, 0);
  reply = "raise";
  // A thrown exception answers empty and is shown as its message followed by "Result:" after the
  // prefix.
  EXPECT_EQ(FetchPortalUsers(call, "http://p", "req"), "");
  reply = kRefused;
  EXPECT_EQ(FetchPortalUsers(call, "http://p", "req"), "");
  reply = "";
  // An empty reply adds nothing to shown, so the final check holds exactly two messages: the
  // exception and the refusal.
  EXPECT_EQ(FetchPortalUsers(call, "http://p", "req"), "");  // nothing, and nothing shown
  reply = kThreeUsers;
  EXPECT_EQ(FetchPortalUsers(call, "http://p", "req"), kThreeUsers);
  EXPECT_EQ(shown, (std::vector<std::string>{"Call portal webservice error! unreachable\n\rResult:",
                                             "Call portal webservice error! \n\rno such company"}));
}

// The request goes through the web-service library to the stand-in on loopback and back.
TEST(PortalStandIn, AnswersTheUsersThroughTheWebServiceLibrary) {
  // The users callback throws for any company but C01. The server turns that into a failure status
  // carrying the exception's message, as the call for C99 below expects.
  PortalStandIn portal({.users = [](const PortalQuery& q) {
    if (q.Company != "C01") throw std::runtime_error("unknown company " + q.Company);
    return std::vector<PortalUser>{{"U01", "王计划"}, {"U02", "A & B"}, {"U03", "<x>"}};
  }});
  ASSERT_TRUE(portal.Start());
  const std::string answer =
      xml::CallWebService(portal.Url(), kPortalOperation, PortalRequest("U01", "C01", "950"));
  EXPECT_EQ(PortalAnswerError(answer), "");
  EXPECT_EQ(
      ReadPortalUsers(answer),
      (std::vector<PortalUser>{{"U01", os::Ansi("王计划")}, {"U02", "A & B"}, {"U03", "<x>"}}));
  ASSERT_EQ(portal.Queries().size(), 1u);
  EXPECT_EQ(portal.Queries()[0].User, "U01");
  // Code page 950 reaches the server as the language zh_TW.
  EXPECT_EQ(portal.Queries()[0].Language, "zh_TW");

  const std::string refused =
      xml::CallWebService(portal.Url(), kPortalOperation, PortalRequest("U01", "C99", "936"));
  EXPECT_EQ(PortalAnswerError(refused), "Call portal webservice error! \n\runknown company C99");
  const std::string other =
      xml::CallWebService(portal.Url(), "PORTAL.other", PortalRequest("U01", "C01", "936"));
  EXPECT_EQ(PortalAnswerError(other),
            "Call portal webservice error! \n\rUnknown operation PORTAL.other.");
}

}  // namespace
}  // namespace pxq::notify
