// Notifications of finished jobs (table NOTIFICATIONS): when a run of a job ends, one row for
// each recipient of the job's list (environment entry 12 of its package, kept in
// JOBS.NOTIFY_XML) and each channel the recipient asked for: "MSG" the system's message to the
// user, "SMS" a short message to the mobile number, "MAIL" an e-mail. A row holds what a sender
// needs: the address (user code, mobile number or e-mail address; from the list, else from the
// USERS table), the recipient's name and type, the job's company, program and user, a subject
// and a text (the outcome, the run's messages and the report files). A sender takes rows of
// status "N" and marks them itself; a row without an address has status "X".
//
// The list is the recipient XML of lib/notify (ParseRecipients); "N", an empty text or a text
// that is not XML notify nobody. A number 2, 3 or 4 (the older build's choice) notifies the
// job's own user by message, pager (SMS) or both.
#pragma once

#include <string>
#include <vector>

#include "appserver/store/store.h"

namespace pxq::appserver {

inline constexpr const char* kChannelMessage = "MSG";
inline constexpr const char* kChannelSms = "SMS";
inline constexpr const char* kChannelMail = "MAIL";

struct Notification {
  std::string job;
  int run = 0;
  std::string recipient, channel, name, kind, address, company, program, user, subject, text, stamp,
      status;
  // The sender's record (appserver/delivery/sender.h): "N" waiting, "C" being sent, "Y" sent at
  // `sentAt`, "F" failed; `reason` why the last attempt failed or why nothing is sent.
  int attempts = 0;
  std::string sentAt, reason;
};

// Whether the run a notification tells of succeeded, from the subject RecordNotifications wrote.
bool NotifiedRunSucceeded(const std::string& subject);

// Records the notifications of run `run` of `job` (in the caller's transaction when there is
// one); answers how many rows were written. A recipient listed twice is notified once.
int RecordNotifications(Store& store, const std::string& job, int run, bool ok,
                        const std::vector<std::string>& messages,
                        const std::vector<std::string>& outputs, const std::string& stamp);

// The notifications of a job, by run, recipient and channel.
std::vector<Notification> JobNotifications(Store& store, const std::string& job);

}  // namespace pxq::appserver
