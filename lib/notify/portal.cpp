/*
 * Builds the portal's user request, checks and reads its XML answer, and runs the call through a
 * PortalCall whose Call and ShowError the caller supplies. FetchPortalUsers posts a request, then
 * PortalAnswerError decides whether the answer can be returned or must be shown as a failure;
 * ReadPortalUsers turns an answer into users, one per Record.
 */
#include "lib/notify/portal.h"

#include <exception>

#include "lib/xml/xml.h"

namespace pxq::notify {

std::string PortalLanguage(std::string_view displayCodePage) {
  if (displayCodePage == "936") return "zh_CN";
  if (displayCodePage == "950") return "zh_TW";
  return "ch_US";
}

std::string PortalRequest(std::string_view userCode, std::string_view companyCode,
                          std::string_view displayCodePage) {
  std::string r;
  // The spaces between elements are part of the request text as sent.
  r += R"(<?xml version="1.0" encoding="UTF-8"?><Request>   <Access>     <Authentication user=")";
  r += userCode;
  r += R"(" password=""/> )";
  r += R"(    <Connection application="KELVRA" source=""/> )";
  r += R"(    <Organization name=")";
  r += companyCode;
  r += R"("/> )";
  r += R"(    <Locale language=")";
  r += PortalLanguage(displayCodePage);
  r += R"("/> )";
  r += "  </Access> ";
  r += "  <RequestContent/> ";
  r += "</Request>";
  return r;
}

std::string PortalAnswerError(std::string_view answer) {
  const xml::Document doc = xml::LoadXmlText(answer);
  const xml::Node top = doc.AsNode();
  const xml::Node status = top.SelectSingleNode("//Status[@code]");
  // Only a status code of exactly "0" is success; anything else, an absent code included, falls
  // through to the message.
  if (xml::GetAttributeText(status, "code") == "0") return std::string();
  // The description comes from any Status carrying a Description attribute, which need not be the
  // node that carried the code.
  const xml::Node described = top.SelectSingleNode("//Status[@Description]");
  return std::string(kPortalErrorPrefix) + "\n\r" + xml::GetAttributeText(described, "Description");
}

std::vector<PortalUser> ReadPortalUsers(std::string_view answer) {
  std::vector<PortalUser> users;
  const xml::Document doc = xml::LoadXmlText(answer);
  for (const xml::Node& record : doc.AsNode().SelectNodes("//Record")) {
    PortalUser user;
    for (const xml::Node& field : record.ChildElements()) {
      if (field.Name() != "Field") continue;
      const std::string name = xml::GetAttributeText(field, "name");
      // A Record lacking an Id or Name field still yields a user, with that text left empty.
      if (name == "Id") user.Code = xml::GetAttributeText(field, "value");
      if (name == "Name") user.Name = xml::GetAttributeText(field, "value");
    }
    users.push_back(std::move(user));
  }
  return users;
}

std::string FetchPortalUsers(const PortalCall& call, std::string_view address,
                             std::string_view request) {
  // No address or no Call function: an empty answer and no message.
  if (address.empty() || !call.Call) return std::string();
  std::string answer;
  try {
    answer = call.Call(address, kPortalOperation, request);
  } catch (const std::exception& e) {
    if (call.ShowError) {
      // The assignment did not complete, so answer is still empty and "Result:" is followed by
      // nothing.
      call.ShowError(std::string(kPortalErrorPrefix) + e.what() + "\n\r" + "Result:" + answer);
    }
    return std::string();
  }
  // An empty answer is returned without a check and without a message.
  if (answer.empty()) return answer;
  if (std::string error = PortalAnswerError(answer); !error.empty()) {
    if (call.ShowError) call.ShowError(error);
    return std::string();
  }
  return answer;
}

}  // namespace pxq::notify
