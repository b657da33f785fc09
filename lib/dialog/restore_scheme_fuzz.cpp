// Restores arbitrary value lists into a described form: the input is a control list, a NUL
// byte and a value list (or a value list for the form's own control list). Nothing may crash,
// and a restore either succeeds or answers false.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "lib/dialog/state_test_form.h"
#include "platform/vcl/headless_test.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pxq::dialog::testing;
  static pxq::vcl::testing::HeadlessApp app;
  static std::unique_ptr<TfrmStates> form(TfrmStates::Create());
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string controls = nul == std::string::npos
                                   ? "sp01.style;sp02.style;sp03.style;ed04.text;ed05.text;"
                                     "cbo06.itemindex;chk07.checked;rgp08.itemindex;ed09.text;"
                                   : input.substr(0, nul);
  const std::string values = nul == std::string::npos ? input : input.substr(nul + 1);
  form->State.SetDateFields("sp02,ed04");
  form->State.SetMonthFields("ed09");
  form->State.RestoreScheme(controls, values);
  form->State.CaptureValues(controls);
  return 0;
}
