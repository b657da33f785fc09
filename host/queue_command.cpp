#include "host/queue_command.h"

#include "host/exit_status.h"

namespace pxq::host {

// Until the window module is linked in, the command says so; the list is at hand meanwhile.
int RunQueueWindow(const QueueCommand&) {
  throw HostError(kExitFailure,
                  "the job queue window is not part of this build; \"pxhost jobs\" lists the jobs");
}

}  // namespace pxq::host
