// Test helpers: a form that records the lookup requests it receives.
#pragma once

#include <vector>

#include "lib/controls/lookup.h"
#include "platform/vcl/form.h"

namespace pxq::controls::testing {

class TLookupForm : public vcl::TForm {
 public:
  using vcl::TForm::TForm;
  std::vector<vcl::TControl*> Lookups;  // lParam of every WM_OPENLOOKUP, in order

  void WndProc(vcl::TMessage& msg) override {
    if (msg.Msg == WM_OPENLOOKUP) {
      Lookups.push_back(reinterpret_cast<vcl::TControl*>(msg.LParam));
      return;
    }
    vcl::TForm::WndProc(msg);
  }
};

}  // namespace pxq::controls::testing
