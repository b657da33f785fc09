// The job queue window in a real Qt window: `pxhost queue` and the queue manager's OpenReport
// open it. The form (queue_form.h) is shown modally through the running Qt view; a timer polls
// the jobs while it is open, and scrolling the list to its end lists the next page.
#pragma once

#include <functional>
#include <string>

#include "queue/job_service.h"
#include "queue/queue_model.h"

namespace pxq::qt {
class QtView;
}

namespace pxq::queue {

class TfrmQueueManagerC;

struct QueueWindowOptions {
  std::string job;  // show this job's details first; empty: the newest job
  // The desktop's opener for output files; os::ShellOpen when empty.
  std::function<bool(const std::string& file)> open;
  int pollMilliseconds = 5000;
  // Called once the window is shown, before the user acts (tests drive it from here and close
  // it).
  std::function<void(TfrmQueueManagerC&)> onShown;
};

// Shows the window until the user closes it. A QApplication and a Qt view must exist; `view`,
// when given, is that view (scrolling the list to its end then lists the next page; without it
// moving down the list does).
void ShowQueueWindow(const qt::QtView* view, JobService& service, SeenStore& seen,
                     const QueueWindowOptions& options = {});

}  // namespace pxq::queue
