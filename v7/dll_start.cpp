// The start-up code of the earlier edition's report library: the purchase-plan dialog of the
// earlier edition is the dialog class that the controller creates, and the application server's
// TCP client is the dialog connection's socket transport (every server address other than
// 127.0.0.1).
#include "PXQR07C/pxqr07.h"
#include "appserver/net/transport.h"
#include "lib/boundary/class_registry.h"

namespace pxq::pxqr07 {
namespace {

boundary::ConditionDialog* NewDialog() {
  return &options::CreateDialog<TfrmPxqr07>(options::EarlierEdition())->Boundary();
}

[[maybe_unused]] const bool kRegistered = [] {
  boundary::frmBaseGeneClass = &NewDialog;
  appserver::RegisterAppServerTransport();
  return true;
}();

}  // namespace
}  // namespace pxq::pxqr07
