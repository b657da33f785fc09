#include "host/queue_command.h"

#include "host/exit_status.h"
#include "queue/queue_window.h"
#include "queue/server_jobs.h"

namespace pxq::host {

int RunQueueWindow(const QueueCommand& command) {
  queue::ServerJobs jobs(command.server,
                         command.installation ? command.installation->Language() : "CHS");
  queue::QueueWindowOptions options;
  options.job = command.job;
  queue::ShowQueueWindow(command.view, jobs, jobs, options);
  return kExitOk;
}

}  // namespace pxq::host
