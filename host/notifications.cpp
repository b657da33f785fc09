/*
 * Reads an installation's notifications through its application server and renders them either as
 * a JSON array of objects or as a column-aligned text table. Both readers activate the
 * installation first, because the active client profile decides which server is asked. Both
 * outputs pass their times through TimeText. Table cells are also escaped by TerminalText before
 * their widths are measured, so the padding counts the escaped form and not the stored one.
 */
#include "host/notifications.h"

#include <algorithm>
#include <array>

#include "appserver/delivery/delivery_service.h"
#include "appserver/server/settings.h"
#include "appserver/service/host_reads.h"
#include "appserver/service/stamp.h"
#include "host/login.h"
#include "host/terminal_text.h"
#include "host/variant_json.h"

namespace pxq::host {
namespace {

// "YYYYMMDDHHMMSS" as "YYYY-MM-DD hh:mm:ss"; a stamp that is no time is shown as it is.
std::string TimeText(const std::string& stamp) {
  // A result of 0 is the only sign that the stamp could not be read; the stamp text is then
  // returned unchanged.
  const double days = appserver::DaysFromStamp(stamp);
  return days == 0 ? stamp : DateTimeText(days);
}

// Characters, not bytes, so that names and addresses in Chinese keep the columns.
size_t Width(const std::string& text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx), so there is one per code
    // point. A three-byte Chinese character counts 1, while "U01" counts 3.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

}  // namespace

std::vector<appserver::Notification> InstallationNotifications(const Installation& installation) {
  installation.Activate();  // its client profile names the application server
  return appserver::NotificationsFromAnswer(
      Call(ConnectServer(ProfileServer()), "Notifications", {}));
}

std::string InstallationDeliveryStatus(const Installation& installation) {
  installation.Activate();
  return appserver::DeliveryStatus(appserver::ReadServerSettings().delivery);
}

nlohmann::json NotificationsJson(const std::vector<appserver::Notification>& rows) {
  nlohmann::json list = nlohmann::json::array();
  for (const appserver::Notification& n : rows) {
    // One object per row, in the order of the input; both time fields go through TimeText.
    list.push_back({{"job", n.job},
                    {"run", n.run},
                    {"recipient", n.recipient},
                    {"name", n.name},
                    {"kind", n.kind},
                    {"channel", n.channel},
                    {"address", n.address},
                    {"subject", n.subject},
                    {"text", n.text},
                    {"status", n.status},
                    {"time", TimeText(n.stamp)},
                    {"attempts", n.attempts},
                    {"sent", TimeText(n.sentAt)},
                    {"reason", n.reason}});
  }
  return list;
}

std::string NotificationsText(const std::vector<appserver::Notification>& rows) {
  // Empty input gives only this line, without a header.
  if (rows.empty()) return "no notifications\n";
  using Line = std::array<std::string, 7>;
  // The header is the first row, so its titles take part in the width computation.
  std::vector<Line> lines = {
      {"TIME", "RECIPIENT", "CHANNEL", "ADDRESS", "STATUS", "SUBJECT", "REASON"}};
  // Stored texts, shown with their control characters escaped.
  for (const appserver::Notification& n : rows) {
    lines.push_back({TerminalText(TimeText(n.stamp)), TerminalText(n.recipient),
                     TerminalText(n.channel), TerminalText(n.address), TerminalText(n.status),
                     TerminalText(n.subject), TerminalText(n.reason)});
  }
  std::array<size_t, 7> widths{};
  // Each column's width is its widest cell, header included.
  for (const Line& line : lines)
    for (size_t c = 0; c < line.size(); ++c) widths[c] = std::max(widths[c], Width(line[c]));
  std::string out;
  for (const Line& line : lines) {
    // Every column but the last is padded to its width plus two spaces; the last is not padded.
    // For example, with a time column 19 wide, the header "TIME" (4) gets 17 spaces, and a
    // 19-character time gets 2 spaces before "U01".
    for (size_t c = 0; c + 1 < line.size(); ++c)
      out += line[c] + std::string(widths[c] - Width(line[c]) + 2, ' ');
    out += line.back() + "\n";
  }
  return out;
}

}  // namespace pxq::host
