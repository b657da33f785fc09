// ReportCounterS.so: serves the class "ReportCounterS.dmReportCounter" to CreateOleObject
// (registry HKEY_CLASSES_ROOT\ReportCounterS.dmReportCounter, value Library=ReportCounterS.dll).
#include "appserver/server/in_process.h"
#include "appserver/service/report_counter.h"

extern "C" __attribute__((visibility("default"))) pxq::AutoObject* PxqCreateAutoObject(
    const char* className) {
  if (!className || !pxq::SameName(className, pxq::appserver::kReportCounterClass)) return nullptr;
  return pxq::appserver::NewInProcessServerObject();
}
