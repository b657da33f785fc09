// Renders the host's windows over a demo installation into PNG files, as a user sees them:
//   pxhost_screenshots INSTALL_DIR OUTPUT_DIR
// The lookup window lists the installation's items with a search text typed in and two rows
// chosen; the calendar shows years minus 1911.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <iostream>

#include "host/host_setup.h"
#include "host/qt_windows.h"
#include "lib/boundary/host_calls.h"

int main(int argc, char** argv) {
  using namespace pxq;
  using namespace pxq::host;
  if (argc != 3) {
    std::cerr << "usage: pxhost_screenshots INSTALL_DIR OUTPUT_DIR\n";
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const Installation installation(argv[1]);
  installation.Activate();
  QApplication app(argc, argv);
  const std::string out = argv[2];
  auto ui = std::make_shared<QtLookupUi>(installation.Language());
  std::string file;
  ui->onShown = [&](QDialog& dialog) {
    if (auto* table = dialog.findChild<QTableWidget*>("rows")) {
      dialog.findChild<QLineEdit*>("search")->setText("ITEM-0001");
      table->clearSelection();
      for (int r : {11, 13}) {  // ITEM-00012 and ITEM-00014
        table->selectionModel()->select(table->model()->index(r, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
      }
    }
    QApplication::processEvents();
    if (!dialog.grab().save(QString::fromStdString(file)))
      std::cerr << "cannot write " << file << "\n";
    dialog.accept();
  };
  auto context = MakeHostContext(installation, ui);
  context->company = "SDTest60";
  const Variant lookup = boundary::host::ComF2Window(NewHostApp(context));
  try {
    file = out + "/pxhost-lookup.png";
    boundary::host::F2Request request;
    request.table = Variant(u"INVMB");
    request.key = Variant(u"01");
    request.multiple = true;
    request.companyCode = Variant(u"SDTest60");
    const Variant rows = boundary::host::F2GetData(lookup, request);
    std::cout << "chosen: " << rows.Dump() << "\n";
    file = out + "/pxhost-calendar.png";
    std::cout << "date: "
              << boundary::host::ShowInputDay(lookup, true, Variant(u"20240501"), Variant()).Dump()
              << "\n";
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
