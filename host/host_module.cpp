// VantorWorkCenter.so: the host application object for programs that create it by class name
// ("VantorWorkCenter.Manager", the stand-alone programs). The installation is the one the
// registry store names (ClientPath); lookup windows and the calendar are Qt windows when the
// program runs a QApplication.
#include <cstring>

#include "host/host_setup.h"
#include "host/qt_windows.h"
#include "platform/automation/classes.h"
#include "platform/os/registry.h"

extern "C" __attribute__((visibility("default"))) pxq::AutoObject* PxqCreateAutoObject(
    const char* className) {
  using namespace pxq::host;
  if (!className || !pxq::SameName(className, kHostAppClass)) return nullptr;
  try {
    auto key = pxq::os::RegistryKey::OpenReadOnly(pxq::os::RegistryHive::LocalMachine,
                                                  "Software\\NTQ\\Corvane");
    if (!key) return nullptr;
    const Installation installation(key->ReadStringOrEmpty("ClientPath"));
    auto context =
        MakeHostContext(installation, std::make_shared<QtLookupUi>(installation.Language()));
    return new THostApp(std::move(context));
  } catch (const std::exception&) {
    return nullptr;
  }
}
