// The notification sender: takes the rows of NOTIFICATIONS that wait ("N") and delivers them,
// "MSG" into the recipient's inbox (inbox.h), "MAIL" and "SMS" through their channels.
//
// A pass claims a batch of rows in one short transaction (PostgreSQL: FOR UPDATE SKIP LOCKED,
// so several senders share the rows; SQLite: under its write lock): status "C", the sender's
// name and time, one more attempt, and the row's key, made on its first claim and kept from
// then on (the mail's Message-ID, the gateway's request key). It sends outside any transaction
// and records each outcome at once in its own: "Y" with SENT_AT, or, after a failure, "N" again
// with NEXT_TRY moved on by the retry pause (doubled for every further attempt), or "F" once
// MaxAttempts are spent, REASON holding why. A message is delivered in the claiming transaction
// itself (the inbox keeps one message per user, job and run).
//
// A sender that stops between sending and recording leaves its rows claimed; after the claim
// timeout another sender takes them over and sends them again under the same key. Delivery is
// therefore at least once, and the key lets the receiving side recognise the repeat (mail
// clients and stores collapse one Message-ID, the gateway drops a request key it has seen).
// Two live senders never send one row, as only one can hold its claim.
//
// A channel that is not configured leaves its rows waiting and writes why into REASON ("mail
// is not configured").
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "appserver/delivery/channels.h"
#include "appserver/delivery/delivery_settings.h"
#include "appserver/delivery/mail_texts.h"
#include "appserver/service/stamp.h"
#include "appserver/store/store.h"

namespace pxq::appserver {

struct SenderOptions {
  std::string name;  // this sender's name in CLAIMED_BY; empty: host name and process
  int maxAttempts = 5;
  int retryPauseSeconds = 60;
  int claimSeconds = 600;
  int batch = 20;
  Language language = Language::Chs;
  std::string reportSite;  // base address of the web report site ("http://host:8080"); may be empty
  std::filesystem::path reportsRoot;  // only files below it are attached
  size_t attachmentLimit = 10u << 20;
  std::string keyDomain = "pxq.invalid";  // the domain part of Message-IDs
  Clock clock = NowStamp;
  std::function<void(const std::string&)> log;
  // Tests: called after a row was sent and before its outcome is recorded.
  std::function<void(const std::string& key)> afterSend;
};

struct SenderChannels {
  std::unique_ptr<Channel> mail, sms;  // null: not configured, for the reason below
  std::string mailUnavailable = "mail is not configured";
  std::string smsUnavailable = "SMS is not configured";
};

// The channels as the settings give them.
SenderChannels ChannelsFromSettings(const DeliverySettings& settings);

class NotificationSender {
 public:
  NotificationSender(Store& store, SenderOptions options, SenderChannels channels);
  // Claims and delivers rows until none is due; answers how many rows it handled.
  int RunPass();
  // One batch: answers how many rows it claimed.
  int RunBatch();

 private:
  struct Claimed;
  void RecordOutcome(const Claimed& row, const SendOutcome& outcome);
  Outgoing Compose(const Claimed& row, bool mail);
  void MarkUnavailable();

  Store& store_;
  SenderOptions options_;
  SenderChannels channels_;
};

}  // namespace pxq::appserver
