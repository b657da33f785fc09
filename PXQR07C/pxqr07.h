// TfrmPxqr07: the condition dialog of the purchase-plan report PXQR07 (lot requirement planning).
// On top of the report dialog it offers the report's own conditions on two pages: plan batch
// numbers, a factory, warehouses of that factory, items, suppliers, delivery and purchase date
// ranges and customer-supplied material on the basic page; planners, the lock state, the sort
// order and two print options on the advanced page. Each condition opens its server lookup
// (plan_conditions.h), the factory is checked when it is left or restored, and the conditions
// become the thirteen own option entries of the condition package.
#pragma once

#include <string>

#include "lib/controls/radio_controls.h"
#include "lib/controls/select_panel.h"
#include "lib/report/base_rpt.h"

namespace pxq::pxqr07 {

class TfrmPxqr07 : public report::TfrmBaseRpt {
  PXQ_CLASS(TfrmPxqr07)
 public:
  explicit TfrmPxqr07(vcl::TComponent* owner);

  // --- Basic page (tsOption1)
  controls::TSelectPanel* sp01 = nullptr;  // plan batch numbers
  vcl::TLabel* lbl02 = nullptr;
  vcl::TEdit* ed02 = nullptr;  // factory
  controls::TF2Button* F2Button1 = nullptr;
  controls::TSelectPanel* sp03 = nullptr;  // warehouses
  controls::TSelectPanel* sp04 = nullptr;  // items
  controls::TSelectPanel* sp05 = nullptr;  // suppliers
  controls::TSelectPanel* sp06 = nullptr;  // delivery dates
  controls::TSelectPanel* sp07 = nullptr;  // purchase dates
  vcl::TCheckBox* chk13 = nullptr;         // customer-supplied material only
  // --- Advanced page (TabSheet1)
  vcl::TTabSheet* TabSheet1 = nullptr;
  controls::TSelectPanel* sp08 = nullptr;  // planners
  vcl::TLabel* lbl09 = nullptr;
  vcl::TComboBox* cbo09 = nullptr;           // lock state
  controls::TNtRadioGroup* rgp10 = nullptr;  // sort order
  vcl::TCheckBox* chk11 = nullptr;           // unit prices and amounts
  vcl::TCheckBox* chk12 = nullptr;           // a new page for each plan batch

  // The factory of ed02 when it was last checked.
  const std::string& LastFactory() const { return lastFactory_; }

  // --- Hooks
  void DescribeProgram() override;
  bool InitFromHost(const Variant& params) override;
  bool FillOptionTexts(VarArray& texts, int n) override;
  bool FillOptionInfo(VarArray& info, int n) override;
  void AfterRestoreValue(vcl::TComponent* component, const std::string& line) override;
  void HandleF2Key(vcl::Word key, vcl::TControl* control) override;

 protected:
  void DoCreate() override;
  void Notification(vcl::TComponent* c, vcl::TOperation op) override;
  // Exit of ed02: the factory check.
  void ed02Exit(vcl::TObject* sender);

 private:
  // Empties the warehouses when the factory changed, then checks the factory code.
  void CheckFactory();
  // The plan batch lookup into the part of sp01 that asked.
  void LookupPlanBatch(vcl::TControl* part);
  void FindComponents();

  std::string lastFactory_;
};

}  // namespace pxq::pxqr07
