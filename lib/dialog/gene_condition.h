// TfrmGeneCondition: the small modal dialog that asks for a scheme's name when the conditions
// of a dialog are saved, asks before a scheme of the same name is replaced, and lets the user
// give each date condition of the owner a relative date rule: instead of the date typed now,
// the scheme holds the planned run date moved by weeks or months, then by days or to the first
// or last day of that week or month.
//
// The rules are written into the owner's date-environment list (one record per offered date
// field, in the order of the field list), which CaptureValues reads when the scheme is stored:
//
//   range panel P: "0" #3 P #3 on #3 amount #3 unit #3 mode #3 days #3 (the end line) #3 "D"
//   date edit E:   "1" #3 E #3 on #3 amount #3 unit #3 mode #3 days #3 "D"
//
// (on "Y"/"N"; unit 0 weeks, 1 months; mode 0 add days, 1 first day, 2 last day).
#pragma once

#include <string>

#include "lib/controls/bit_check_box.h"
#include "lib/controls/labelled_edits.h"
#include "lib/dialog/nt_form.h"
#include "platform/variant/variant.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/stdctrls.h"

namespace pxq::dialog {

class TfrmBaseGene;

class TfrmGeneCondition : public TNTForm {
  PXQ_CLASS(TfrmGeneCondition)
 public:
  // `owner` is the dialog whose scheme is saved; `dateFieldList` its comma list of date
  // fields, of which the last `skipCount` names are not offered. The owner's date-environment
  // list starts afresh, every rule off.
  TfrmGeneCondition(vcl::TComponent* owner, std::string dateFieldList, int skipCount);

  controls::TDBLabel* lblCondition = nullptr;
  vcl::TEdit* edConName = nullptr;
  vcl::TGroupBox* gbDateFields = nullptr;
  vcl::TLabel* lblPeriod13 = nullptr;
  vcl::TComboBox* cbodatecondition = nullptr;
  vcl::TPanel* pnSp = nullptr;
  controls::TBitCheckBox* spDate_B = nullptr;
  vcl::TLabel* lblPeriodB = nullptr;
  controls::TNtSpinEdit* seSetDay_B1 = nullptr;
  vcl::TComboBox* cboSetDay_B1 = nullptr;
  vcl::TComboBox* cboSetDay_B2 = nullptr;
  controls::TNtSpinEdit* seSetDay_B2 = nullptr;
  vcl::TLabel* lblPeriodB1 = nullptr;
  controls::TBitCheckBox* spDate_E = nullptr;
  vcl::TLabel* lblPeriodE = nullptr;
  controls::TNtSpinEdit* seSetDay_E1 = nullptr;
  vcl::TComboBox* cboSetDay_E1 = nullptr;
  vcl::TComboBox* cboSetDay_E2 = nullptr;
  controls::TNtSpinEdit* seSetDay_E2 = nullptr;
  vcl::TLabel* lblPeriodE1 = nullptr;
  vcl::TPanel* pnEdit = nullptr;
  controls::TBitCheckBox* edSetDate = nullptr;
  vcl::TLabel* lblPeriod15 = nullptr;
  controls::TNtSpinEdit* seSetDay1 = nullptr;
  vcl::TComboBox* cboSetDay1 = nullptr;
  vcl::TComboBox* cboSetDay2 = nullptr;
  controls::TNtSpinEdit* seSetDay2 = nullptr;
  vcl::TLabel* lblPeriod16 = nullptr;
  vcl::TBitBtn* btnOk = nullptr;
  vcl::TBitBtn* btnCancel = nullptr;

  const std::string& DateFieldList() const { return dateFieldList_; }
  int SkipCount() const { return skipCount_; }
  // The user agreed to replace a scheme of the same name.
  bool ReplaceExisting = false;
  // The user entered a rule control since the selected date field last changed.
  bool RuleEditing = false;

  // Offers the owner's date fields (less the last SkipCount) with their rules all off.
  void SetDateEnv();
  // Writes the rule controls back into the selected field's record of the owner's list.
  void StoreDateRule();

  // Event handlers bound in the description.
  void btnOkClick(vcl::TObject* sender);
  void FormKeyPress(vcl::TObject* sender, char& key);
  void cbodateconditionChange(vcl::TObject* sender);
  void spDate_BClick(vcl::TObject* sender);
  void spDate_EClick(vcl::TObject* sender);
  void edSetDateClick(vcl::TObject* sender);
  void cboSetDay_B2Change(vcl::TObject* sender);
  void cboSetDay_E2Change(vcl::TObject* sender);
  void cboSetDay2Change(vcl::TObject* sender);
  void seSetDay_B1Change(vcl::TObject* sender);
  void seSetDay1Change(vcl::TObject* sender);
  void cboSetDay1Change(vcl::TObject* sender);
  void seSetDay_B1Enter(vcl::TObject* sender);
  void seSetDay1Enter(vcl::TObject* sender);
  void seSetDay_B1Exit(vcl::TObject* sender);
  void seSetDay1Exit(vcl::TObject* sender);

 protected:
  void DoCreate() override;

 private:
  // The record of the selected date field in the owner's list; empty when there is none.
  std::string SelectedRecord() const;
  // A rule line's check box enables its controls (a year-month field: only the amount).
  void RuleCheck(controls::TBitCheckBox* check, controls::TNtSpinEdit* amount, vcl::TComboBox* unit,
                 vcl::TComboBox* mode, controls::TNtSpinEdit* days, bool endLine,
                 vcl::TObject* sender);
  // The caption under which an edit of the owner is offered.
  std::string EditCaption(vcl::TComponent* edit, const Variant& optionTexts) const;

  TfrmBaseGene* owner_;
  std::string dateFieldList_;
  int skipCount_;
};

// Shows the save-scheme dialog modally and frees it: [name (untrimmed), the date-field list,
// ReplaceExisting], or three empty texts when it was cancelled.
Variant RunSaveSchemeDialog(const std::string& dateFieldList, TfrmBaseGene* owner, int skipCount);

}  // namespace pxq::dialog
