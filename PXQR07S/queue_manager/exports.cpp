// QueueManagerC.so: the automation server library of the job queue manager.
#include <cstring>

#include "PXQR07S/queue_manager/queue_manager.h"
#include "platform/automation/classes.h"
#include "platform/os/sysinfo.h"

#if PXQ_QUEUE_WINDOW
#include <QApplication>

#include "lib/config/corvane_ini.h"
#include "lib/dialog/socket_connection.h"
#include "lib/i18n/language_files.h"
#include "lib/util/alert_log.h"
#include "lib/util/strings.h"
#include "queue/queue_window.h"
#include "queue/server_jobs.h"

namespace {

constexpr char kAppServerClass[] = "ReportCounterS.dmReportCounter";

// Shows a job in the job queue window when this process shows windows (a Qt application runs),
// over the application server the client configuration names, as the report dialogs reach it.
void ShowJob(const std::string& job) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
  using namespace pxq;
  try {
    config::TCorvaneIniC ini;
    dialog::TSocketConnection connection(nullptr);
    connection.SetServerName(kAppServerClass);
    std::string address = "127.0.0.1";
    const Variant& list = ini.ServerList;
    if (list.IsArray() && list.Array().DimCount() == 2) {
      address = list.Array().At(0, 0).ToAnsi();
      connection.SetPort(list.Array().At(1, 0).ToInt32());
    }
    connection.SetAddress(address);
    if (util::IsLocalHost(address))
      connection.SetAppServer(Variant(CreateOleObject(kAppServerClass)));
    else
      connection.Open();
    queue::ServerJobs jobs(connection.AppServer(), i18n::LanguageCode(ini.UICodePage));
    queue::QueueWindowOptions options;
    options.job = job;
    queue::ShowQueueWindow(nullptr, jobs, jobs, options);
  } catch (const std::exception& e) {
    // The report has been opened; the window is a convenience, so its failure is only logged.
    util::WriteAlertLog("QueueManagerC", std::string("the job queue window: ") + e.what(), "D");
  }
}

}  // namespace
#else
namespace {
const pxq::queue_manager::TQueueManager::JobWindow ShowJob = nullptr;
}  // namespace
#endif

extern "C" __attribute__((visibility("default"))) pxq::AutoObject* PxqCreateAutoObject(
    const char* className) {
  using namespace pxq::queue_manager;
  if (className == nullptr || strcasecmp(className, kClassName) != 0) return nullptr;
  try {
    return new TQueueManager(
        InstallationReportsRoot(), [](const std::string& file) { return pxq::os::ShellOpen(file); },
        ShowJob);
  } catch (...) {
    return nullptr;
  }
}
