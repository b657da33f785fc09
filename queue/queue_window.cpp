/*
 * Shows the queue form modally, wired to a JobService, a seen store, the application clock and a
 * file opener, and drives it with a repeating poll timer and, when a Qt view is given, a scroll
 * hook that lists the next page. The timer and the hooks capture local objects by reference and
 * are used only while ShowModal runs.
 */
#include "queue/queue_window.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <memory>

#include "appserver/service/stamp.h"
#include "platform/os/sysinfo.h"
#include "platform/qt/peer.h"
#include "platform/qt/view.h"
#include "queue/queue_form.h"

namespace pxq::queue {

void ShowQueueWindow(const qt::QtView* view, JobService& service, SeenStore& seen,
                     const QueueWindowOptions& options) {
  std::unique_ptr<TfrmQueueManagerC> form(vcl::CreateForm<TfrmQueueManagerC>(nullptr));
  // Without a caller's opener, output files go to os::ShellOpen.
  form->Attach(
      service, seen, [] { return appserver::NowStamp(); },
      options.open ? options.open
                   : std::function<bool(const std::string&)>(
                         [](const std::string& f) { return os::ShellOpen(f); }));
  QTimer poll;
  poll.setInterval(options.pollMilliseconds);
  QObject::connect(&poll, &QTimer::timeout, [&] { form->Poll(); });
  // Once shown: the job asked for, the list's scroll bar, the poll, then the caller's hook.
  QTimer::singleShot(0, [&] {
    if (!options.job.empty()) form->SelectJob(options.job);
    if (qt::Peer* peer = view ? view->PeerOf(*form->grJobs) : nullptr) {
      if (auto* area = qobject_cast<QAbstractScrollArea*>(peer->Widget())) {
        QScrollBar* bar = area->verticalScrollBar();
        QObject::connect(bar, &QScrollBar::valueChanged, [&form, bar](int value) {
          // Scrolling to the bar's maximum lists the next page.
          if (value >= bar->maximum()) form->ListMore();
        });
      }
    }
    poll.start();
    if (options.onShown) options.onShown(*form);
  });
  form->ShowModal();
}

}  // namespace pxq::queue
