// The users' inboxes (table INBOX): the messages of channel "MSG", one a recipient, job and run,
// delivered by the notification sender and read in the job-queue window. A user reads and marks
// only the messages of the session's own user and company.
#pragma once

#include <string>
#include <vector>

#include "appserver/store/store.h"

namespace pxq::appserver {

struct InboxMessage {
  std::string job;
  int run = 0;
  std::string program, subject, text;
  std::string received;  // stamp "YYYYMMDDHHMMSS"
  std::string readAt;    // empty while unread
};

struct Inbox {
  int unread = 0;                      // every unread message of the user in the company
  std::vector<InboxMessage> messages;  // newest first, at most the limit asked for
};

inline constexpr int kInboxListLimit = 200;

// Puts a message into `user`'s inbox (in the caller's transaction when there is one); a message
// of the same job and run that is there already stays as it is, so delivering twice shows it
// once. Answers whether a message was added.
bool DeliverToInbox(Store& store, const std::string& user, const std::string& company,
                    const std::string& job, int run, const std::string& program,
                    const std::string& subject, const std::string& text,
                    const std::string& received);

// The messages of `user` in `company`, newest first, at most `limit` (clamped to 1 ..
// kInboxListLimit); `unreadOnly` leaves the read ones out of the list (not of the count).
Inbox ReadInbox(Store& store, const std::string& user, const std::string& company, bool unreadOnly,
                int limit = kInboxListLimit);

// Marks the user's unread messages of `job` (of run `run` when it is above 0; every job when
// `job` is empty) as read at `stamp`; answers how many were marked.
int MarkInboxRead(Store& store, const std::string& user, const std::string& company,
                  const std::string& job, int run, const std::string& stamp);

}  // namespace pxq::appserver
