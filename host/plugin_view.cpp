// Start-up code compiled into the report plug-ins: when the host that loads a plug-in runs a
// Qt application, the plug-in's forms appear in real windows. A plug-in keeps its own copy of
// the UI model (its own application object), so it needs its own Qt view; the host cannot
// observe the plug-in's forms. Without a QApplication (unattended runs, tests) nothing happens
// and the forms stay headless.
#include <QApplication>

#include "platform/qt/control_peers.h"
#include "platform/qt/view.h"

namespace {

struct PluginQtView {
  PluginQtView() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    // Lives as long as the process: a plug-in is never unloaded while its forms may exist.
    new pxq::qt::QtView();
    pxq::qt::RegisterControlPeers();
  }
};

const PluginQtView start;

}  // namespace
