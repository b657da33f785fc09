// TfrmRunningWinC: the small borderless window "报表开启中，请稍候..." with a searching
// animation, shown over the report dialog while a design or web report job is being opened.
#pragma once

#include "lib/dialog/nt_form.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/stdctrls.h"

namespace pxq::report {

class TfrmRunningWinC : public dialog::TNTForm {
  PXQ_CLASS(TfrmRunningWinC)
 public:
  explicit TfrmRunningWinC(vcl::TComponent* owner);

  vcl::TLabel* Label1 = nullptr;
  vcl::TAnimate* Animate1 = nullptr;

 protected:
  void DoCreate() override;
};

}  // namespace pxq::report
