// The start-up code of the report library: the purchase-plan dialog of the later edition is the
// dialog class that the controller creates, and the application server's TCP client is the dialog
// connection's socket transport (every server address other than 127.0.0.1).
#include "PXQR07C/pxqr07.h"
#include "appserver/net/transport.h"
#include "lib/boundary/class_registry.h"
#include "lib/report/later_edition.h"

namespace pxq::pxqr07 {
namespace {

boundary::ConditionDialog* NewDialog() {
  return &options::CreateDialog<TfrmPxqr07>(report::LaterReportEdition())->Boundary();
}

[[maybe_unused]] const bool kRegistered = [] {
  boundary::frmBaseGeneClass = &NewDialog;
  appserver::RegisterAppServerTransport();
  return true;
}();

}  // namespace
}  // namespace pxq::pxqr07
