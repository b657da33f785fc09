// The portal's user list: the request sent to the portal's web service (operation
// "PORTAL.getAllUser"), the check of its answer and the reading of the users in it.
//
// An answer holds a Status element (attribute code "0" on success, Description otherwise) and
// any number of Record elements whose Field children (name, value) carry a user: the field
// "Id" the user's code, "Name" the user's name. Formats in docs/notify.md.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pxq::notify {

inline constexpr std::string_view kPortalOperation = "PORTAL.getAllUser";
inline constexpr std::string_view kPortalErrorPrefix = "Call portal webservice error! ";

struct PortalUser {
  std::string Code;
  std::string Name;
  bool operator==(const PortalUser&) const = default;
};

// The locale of a display code page: "zh_CN" for "936", "zh_TW" for "950", else "ch_US".
std::string PortalLanguage(std::string_view displayCodePage);
// The request for the user and company codes in the display code page's language.
std::string PortalRequest(std::string_view userCode, std::string_view companyCode,
                          std::string_view displayCodePage);

// The check of an answer: empty when its status code is "0", else the message to show (the
// error prefix, a line feed and a carriage return, and the status description). An answer
// without a status, or one that is not XML, is a failure too.
std::string PortalAnswerError(std::string_view answer);
// The users of an answer, in document order: one for every Record element.
std::vector<PortalUser> ReadPortalUsers(std::string_view answer);

// How FetchPortalUsers reaches the service and shows a failure.
struct PortalCall {
  // Calls the operation at the address with the request; raises on failure.
  std::function<std::string(std::string_view address, std::string_view operation,
                            std::string_view request)>
      Call;
  std::function<void(const std::string& message)> ShowError;
};

// The portal's answer, empty when the address is empty, the call fails or the answer's status
// is not "0" (the last two show a message).
std::string FetchPortalUsers(const PortalCall& call, std::string_view address,
                             std::string_view request);

}  // namespace pxq::notify
