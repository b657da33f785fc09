// The start-up code of the report library: the purchase-plan dialog is the dialog class that
// the controller creates.
#include "PXQR07C/pxqr07.h"
#include "lib/boundary/class_registry.h"

namespace pxq::pxqr07 {
namespace {

boundary::ConditionDialog* NewDialog() { return &vcl::CreateForm<TfrmPxqr07>(nullptr)->Boundary(); }

[[maybe_unused]] const bool kRegistered = [] {
  boundary::frmBaseGeneClass = &NewDialog;
  return true;
}();

}  // namespace
}  // namespace pxq::pxqr07
