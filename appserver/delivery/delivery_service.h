// The sender running beside the job runner: a thread that makes a pass over the waiting
// notifications every [Delivery] Interval seconds (and at once when woken) until it is
// destroyed. Started by pxappserver serve and by the in-process server with its runner.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "appserver/delivery/sender.h"
#include "appserver/server/settings.h"

namespace pxq::appserver {

// The sender's options from an installation's settings: limits, language, the web report
// site's address, the reports folder.
SenderOptions SenderOptionsFromSettings(const ServerSettings& settings);

// One line a channel: "mail: <host>:<port>" or why it is off ("mail is not configured").
std::string DeliveryStatus(const DeliverySettings& settings);

class DeliveryService {
 public:
  DeliveryService(StoreFactory openStore, DeliverySettings settings, SenderOptions options);
  ~DeliveryService();
  DeliveryService(const DeliveryService&) = delete;
  DeliveryService& operator=(const DeliveryService&) = delete;
  // Starts the next pass now (a run just finished).
  void Wake();

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false, woken_ = false;
  std::thread thread_;
};

}  // namespace pxq::appserver
