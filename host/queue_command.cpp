#include "host/queue_command.h"

#include "host/exit_status.h"
#include "lib/config/corvane_ini.h"
#include "lib/i18n/language_files.h"
#include "queue/queue_window.h"
#include "queue/server_jobs.h"

namespace pxq::host {

int RunQueueWindow(const QueueCommand& command) {
  // The interface language of the active installation's client configuration.
  queue::ServerJobs jobs(command.server, i18n::LanguageCode(config::TCorvaneIniC().UICodePage));
  queue::QueueWindowOptions options;
  options.job = command.job;
  queue::ShowQueueWindow(command.view, jobs, jobs, options);
  return kExitOk;
}

}  // namespace pxq::host
