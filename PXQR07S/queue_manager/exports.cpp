// QueueManagerC.so: the automation server library of the job queue manager.
#include <cstring>

#include "PXQR07S/queue_manager/queue_manager.h"
#include "platform/automation/classes.h"
#include "platform/os/sysinfo.h"

extern "C" __attribute__((visibility("default"))) pxq::AutoObject* PxqCreateAutoObject(
    const char* className) {
  using namespace pxq::queue_manager;
  if (className == nullptr || strcasecmp(className, kClassName) != 0) return nullptr;
  try {
    return new TQueueManager(InstallationReportsRoot(),
                             [](const std::string& file) { return pxq::os::ShellOpen(file); });
  } catch (...) {
    return nullptr;
  }
}
