// `pxhost queue`: the job queue window of the logged-in user over the application server's queue
// operations (appserver/service/job_queue_client.h). The window itself lives in queue/; this is
// the one function through which the command opens it.
#pragma once

#include <string>

#include "host/installation.h"
#include "platform/variant/variant.h"

namespace pxq::qt {
class QtView;
}

namespace pxq::host {

struct QueueCommand {
  const Installation* installation = nullptr;
  const qt::QtView* view = nullptr;  // the running QApplication's view of the UI model
  Variant server;                    // the application-server object, its session logged in
  std::string user, company;
  std::string job;  // a job to show first; empty: the newest
};

// Shows the window until it is closed; answers the exit status.
int RunQueueWindow(const QueueCommand& command);

}  // namespace pxq::host
