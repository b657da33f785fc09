/*
 * Registers TfrmStates as a form class whose layout is the kStatesDescription text.
 */
#include "lib/dialog/state_test_form.h"

namespace pxq::dialog::testing {

PXQ_REGISTER_CLASS(TfrmStates, vcl::TForm)
void TfrmStates::DefineClass(vcl::TClassBuilder<TfrmStates>& c) {
  c.Description(kStatesDescription);
}

}  // namespace pxq::dialog::testing
