/*
 * Turns an installation's settings into the sender's options and a status text, and runs the
 * sender on a background thread. Each pass opens a fresh store and fresh channels, runs one
 * NotificationSender pass and then waits for the interval, a Wake or destruction. The mutex guards
 * only the stop and wake flags; the pass itself runs with the lock released.
 */
#include "appserver/delivery/delivery_service.h"

namespace pxq::appserver {

SenderOptions SenderOptionsFromSettings(const ServerSettings& s) {
  SenderOptions o;
  const DeliverySettings& d = s.delivery;
  o.maxAttempts = d.maxAttempts;
  o.retryPauseSeconds = d.retryPauseSeconds;
  o.claimSeconds = d.claimSeconds;
  o.batch = d.batch;
  o.language = LanguageOfCodePage(s.displayCodePage);
  if (s.webPort > 0)
    o.reportSite = std::string(s.webCertificate.empty() ? "http://" : "https://") + s.webAddress +
                   ":" + std::to_string(s.webPort);
  o.reportsRoot = s.reportsRoot;
  o.attachmentLimit = d.mail.attachmentLimit;
  // The key domain is the part after the last "@" of a valid From address; otherwise it is left as
  // it was.
  if (const auto at = d.mail.from.rfind('@'); at != std::string::npos && IsMailAddress(d.mail.from))
    o.keyDomain = d.mail.from.substr(at + 1);
  return o;
}

std::string DeliveryStatus(const DeliverySettings& s) {
  std::string mail = MailUnavailable(s.mail), sms = SmsUnavailable(s.sms);
  if (mail.empty())
    mail =
        "mail: " + s.mail.server + ":" + std::to_string(s.mail.port) + " (" + s.mail.security + ")";
  if (sms.empty()) sms = "SMS: " + s.sms.method + " gateway";
  return mail + "\n" + sms + "\nmessages: delivered to the inboxes\n";
}

DeliveryService::DeliveryService(StoreFactory openStore, DeliverySettings settings,
                                 SenderOptions options) {
  // The thread uses members declared before `thread_` in the class, so they are already
  // constructed when it starts.
  thread_ = std::thread([this, openStore = std::move(openStore), settings = std::move(settings),
                         options = std::move(options)] {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      // Releasing the lock during a pass keeps Wake and the destructor from blocking behind a slow
      // pass.
      lock.unlock();
      try {
        auto store = openStore();
        NotificationSender(*store, options, ChannelsFromSettings(settings)).RunPass();
      } catch (const std::exception& e) {
        // The rows keep their state; the next pass tries again.
        if (options.log) options.log(std::string("Notification sender: ") + e.what());
      }
      lock.lock();
      // The wait is at least 1 second. Because of the predicate, a Wake that arrived during the
      // pass ends the wait at once, and spurious wakeups are ignored.
      wake_.wait_for(lock, std::chrono::seconds(std::max(1, settings.intervalSeconds)),
                     [this] { return stop_ || woken_; });
      woken_ = false;
    }
  });
}

// Setting stop under the lock makes the waiting predicate see it; a pass already under way
// finishes before the join returns.
DeliveryService::~DeliveryService() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void DeliveryService::Wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  wake_.notify_all();
}

}  // namespace pxq::appserver
