// PXQR07CE: the purchase-plan dialog as a stand-alone test program. The program holds the
// dialog itself (the objects of PXQR07C.so, not the library) and runs it the way the dialog runs
// outside a host: it initialises itself as user "796" of company and data source "SDTest60",
// creates the host application object "VantorWorkCenter.Manager" by class name, takes its
// program code from the program's file name (PXQR07CE gives PXQR07), marks its caption as the
// program version and shows itself.
//
//   PXQR07CE [--install DIR]                     the dialog in a window until it closes
//   PXQR07CE [--install DIR] --describe          prints the dialog's identity as JSON and exits
//   PXQR07CE [--install DIR] --screenshot FILE   renders the window offscreen into a PNG file
//
// DIR is an installation made by `pxhost init DIR` (default $PXHOST_INSTALL, else
// $XDG_DATA_HOME/corvane/demo, else ~/.local/share/corvane/demo); its registry store names the
// host object's library and the installation's folders.
#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "PXQR07C/pxqr07.h"
#include "appserver/net/client.h"
#include "platform/os/codepage.h"
#include "platform/os/sysinfo.h"
#include "platform/qt/view.h"
#include "platform/vcl/application.h"
#include "standalone/program.h"

namespace {

namespace fs = std::filesystem;
using pxq::pxqr07::TfrmPxqr07;

constexpr const char* kUsage = "usage: PXQR07CE [--install DIR] [--describe | --screenshot FILE]\n";

std::string Utf8(const std::string& ansi) { return pxq::os::AnsiToUtf8(ansi); }
// What the dialog became after it initialised itself.
nlohmann::json Describe(const TfrmPxqr07& form) {
  return {{"user", Utf8(form.UserCode())},
          {"company", Utf8(form.CompanyCode())},
          {"dataSource", Utf8(form.DataSourceCode())},
          {"programCode", Utf8(form.ProgramCode())},
          {"serverClass", Utf8(form.ServerClassName())},
          {"programName", Utf8(form.ProgramName())},
          {"caption", Utf8(form.Caption())},
          {"visible", form.Visible()},
          {"messages", Utf8(form.MessageIds())}};
}

}  // namespace

int main(int argc, char** argv) {
  fs::path install = pxq::standalone::DefaultInstallation();
  bool describe = false;
  std::string screenshot;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--install") == 0 && i + 1 < argc) {
      install = argv[++i];
    } else if (std::strcmp(argv[i], "--describe") == 0) {
      describe = true;
    } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  if (!pxq::standalone::IsInstallation(install)) {
    std::cerr << "PXQR07CE: no installation in " << install.string()
              << " (make one with: pxhost init " << install.string() << ")\n";
    return 8;
  }
  if ((describe || !screenshot.empty()) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");

  QApplication app(argc, argv);
  // Without a user (describing, taking a picture) the dialog initialises on the model alone,
  // whose message boxes are recorded, not shown; the window follows.
  const bool unattended = describe || !screenshot.empty();
  std::unique_ptr<pxq::qt::QtView> view;
  pxq::standalone::PrepareProcess(install);
  // A server of the client profile's list that takes over from one that is down is named on
  // standard error, once.
  pxq::appserver::SetFailoverObserver([](const std::string& line) {
    static std::mutex mutex;
    static std::string said;
    std::lock_guard lock(mutex);
    if (line != said) std::cerr << "PXQR07CE: " << line << "\n";
    said = line;
  });
  if (!unattended) view = std::make_unique<pxq::qt::QtView>();

  bool closed = false;
  auto* form = pxq::standalone::CreateDialog(pxq::os::ProgramFile(), [&closed] {
    closed = true;
    QApplication::quit();
  });

  if (describe) {
    nlohmann::json json = Describe(*form);
    pxq::vcl::Application().ProcessMessages();
    json["closed"] = closed;
    std::cout << json.dump(2) << "\n";
    if (!closed) delete form;
    return json["closed"] ? 1 : 0;
  }
  if (!screenshot.empty()) {
    pxq::vcl::Application().ProcessMessages();
    if (!closed) {
      view = std::make_unique<pxq::qt::QtView>();
      form->Hide();
      form->Show();
    }
    QApplication::processEvents();
    const bool written = !closed && view->SaveScreenshot(*form, screenshot);
    if (!written) std::cerr << "PXQR07CE: cannot write " << screenshot << "\n";
    if (!closed) delete form;
    return written ? 0 : 1;
  }
  pxq::vcl::Application().ProcessMessages();
  if (!closed) QApplication::exec();
  return 0;
}
