// The notifications the job runner recorded in an installation's store (pxhost notifications):
// one row a recipient and channel of a finished run, as a sender would take them.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "appserver/service/notifications.h"
#include "host/installation.h"

namespace pxq::host {

// The notifications the session may see (those of its user's jobs or addressed to its user,
// every one of the company for its report administrator), read through the application server
// the client profile names, the jobs in the order their runs finished. Activates the
// installation; AutomationError when the server cannot be reached or refuses.
std::vector<appserver::Notification> InstallationNotifications(const Installation& installation);

// How the installation's server delivers them: a line a channel, "mail is not configured" when
// its settings lack the server (appserver/delivery/delivery_service.h).
std::string InstallationDeliveryStatus(const Installation& installation);

// [{"job", "run", "recipient", "name", "kind", "channel", "address", "subject", "text",
//   "status", "time", "attempts", "sent", "reason"}], the times as "YYYY-MM-DD hh:mm:ss"; status
// "N" waiting, "C" being sent, "Y" sent, "F" failed, "X" no address.
nlohmann::json NotificationsJson(const std::vector<appserver::Notification>& rows);
// A table: time, recipient, channel, address, status, subject, reason (control characters escaped,
// terminal_text.h); a line saying so when empty.
std::string NotificationsText(const std::vector<appserver::Notification>& rows);

}  // namespace pxq::host
