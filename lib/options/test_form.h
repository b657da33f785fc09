// Test fixture of the options dialog: a job dialog of program PXQR07 whose first page holds two
// date-range selection panels (delivery and purchase dates), so that the periodic page offers
// two changing date conditions; its job is always accepted.
#pragma once

#include <memory>

#include "lib/controls/select_panel.h"
#include "lib/dialog/test_support.h"
#include "lib/options/base_opt.h"

namespace pxq::options::testing {

class TfrmOptTest : public TfrmBaseOpt {
  PXQ_CLASS(TfrmOptTest)
 public:
  explicit TfrmOptTest(vcl::TComponent* owner);
  using TfrmBaseOpt::ConditionPackage;
  using TfrmBaseOpt::FieldCheckFailed;
  using TfrmBaseOpt::OptionCount;
  using TfrmBaseOpt::Rights;
  controls::TSelectPanel* sp06 = nullptr;
  controls::TSelectPanel* sp07 = nullptr;
  int submitted = 0;

 protected:
  void DoCreate() override;
  void DescribeProgram() override;
  bool FillOptionTexts(VarArray& texts, int n) override;
  bool FillOptionInfo(VarArray& info, int n) override;
  bool SubmitBackgroundJob() override;
};

// The moment every test dialog reads as "now": 2024-06-01 12:00.
double TestNow();

// Creates the dialog as the controller does and initialises it; GetPower answers with the
// rights letters `letters`.
std::unique_ptr<TfrmOptTest> NewOptDialog(dialog::testing::Environment& env,
                                          const char* letters = "YYYYYYYY");

}  // namespace pxq::options::testing
