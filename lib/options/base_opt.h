// TfrmBaseOpt: the condition dialog whose result is a job for the report server. On top of
// the generic dialog it offers when the job runs (job queue, at once, at a given date and time,
// or periodically on its own page), notification when the job is done, whether the dialog
// closes after a submission, the user's rights for the program, the list of controls that
// make up a condition scheme, and the required option fields.
//
// The periodic page builds the schedule of the job: a cycle pattern (every n days, weeks or
// months, or every x hours), a range (start date, and no end, n runs or an end date) and one
// date rule per date condition of the report, by which that condition moves with each run. A
// read-only list on the page shows the next runs with the conditions each will receive.
//
// The plain parts (patterns, ranges, the run preview, rights, environment entries) are in
// schedule.h, run_preview.h and generation.h.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lib/controls/bit_check_box.h"
#include "lib/controls/labelled_edits.h"
#include "lib/controls/radio_controls.h"
#include "lib/controls/speed_buttons.h"
#include "lib/dialog/base_gene.h"
#include "lib/options/edition.h"
#include "lib/options/generation.h"
#include "lib/options/run_preview.h"
#include "lib/options/schedule.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/spin.h"

namespace pxq::options {

// Creates a dialog of class F (derived from TfrmBaseOpt) of `edition`, as vcl::CreateForm does
// for the later edition: the edition is known before the descriptions are read.
template <class F>
F* CreateDialog(const TEdition& edition, vcl::TComponent* owner = nullptr);

class TfrmBaseOpt : public dialog::TfrmBaseGene {
  PXQ_CLASS(TfrmBaseOpt)
 public:
  explicit TfrmBaseOpt(vcl::TComponent* owner);

  // --- System page and bottom bar
  vcl::TGroupBox* grpGenTime = nullptr;
  controls::TNtRadioButton* rdoRealTime = nullptr;
  controls::TNtRadioButton* rdoQueue = nullptr;
  controls::TNtRadioButton* rdoExceptTime = nullptr;
  vcl::TPanel* pnlTime = nullptr;
  vcl::TMaskEdit* edDate = nullptr;
  controls::TF2Button* btnDate = nullptr;
  controls::TNtSpinEdit* edHour = nullptr;
  controls::TNtSpinEdit* edMin = nullptr;
  controls::TNtSpinEdit* edSec = nullptr;
  controls::TBitCheckBox* chkNotify = nullptr;
  controls::TF2Button* btnNotify = nullptr;
  // The earlier edition's notification in place of chkNotify and btnNotify: a message, the
  // pager, both or neither (environment entry 12). Each edition has only its own pair.
  controls::TBitCheckBox* chkMessage = nullptr;
  controls::TBitCheckBox* chkBBCall = nullptr;
  vcl::TSpeedButton* btnPeriod = nullptr;
  vcl::TSpeedButton* btnSpd = nullptr;
  // Hidden; they carry the glyphs btnOk shows for the two close choices (close after processing,
  // keep the dialog open).
  vcl::TBitBtn* btnOkExit = nullptr;
  vcl::TBitBtn* btnOkNoExit = nullptr;
  vcl::TPopupMenu* pmOKExit = nullptr;
  vcl::TMenuItem* miOKExit = nullptr;
  vcl::TMenuItem* miOKNoExit = nullptr;

  // --- Periodic page
  vcl::TTabSheet* tsPeriodOption = nullptr;
  controls::TNtSpinEdit* sePeriodHour = nullptr;
  controls::TNtSpinEdit* sePeriodMin = nullptr;
  vcl::TGroupBox* gbCycleStyle = nullptr;
  controls::TNtRadioButton* rdoEveryday = nullptr;
  controls::TNtRadioButton* rdoEveryWeek = nullptr;
  controls::TNtRadioButton* rdoEveryMonth = nullptr;
  controls::TNtRadioButton* rbEveryHour = nullptr;
  vcl::TPanel* pnDay = nullptr;
  vcl::TPanel* pnWeek = nullptr;
  vcl::TPanel* pnMonth = nullptr;
  vcl::TPanel* pnEveryHour = nullptr;
  controls::TNtSpinEdit* meDay = nullptr;
  controls::TNtSpinEdit* meWeek = nullptr;
  vcl::TComboBox* cboDayofWeek = nullptr;
  controls::TNtRadioButton* rdomonth_1 = nullptr;
  controls::TNtRadioButton* rdomonth_2 = nullptr;
  controls::TNtSpinEdit* meMonth_M1 = nullptr;
  controls::TNtSpinEdit* meMonth_D = nullptr;
  controls::TNtSpinEdit* meMonth_M2 = nullptr;
  vcl::TComboBox* cbo1Month_M2 = nullptr;
  vcl::TComboBox* cbo2Month_M2 = nullptr;
  vcl::TEdit* edEveryHour = nullptr;
  vcl::TGroupBox* gbCycleRang = nullptr;
  vcl::TLabel* lblPeriod11 = nullptr;
  vcl::TMaskEdit* meStartDate = nullptr;
  controls::TF2Button* btnStartDate = nullptr;
  controls::TNtRadioButton* rbCycleRang_1 = nullptr;
  controls::TNtRadioButton* rbCycleRang_2 = nullptr;
  controls::TNtRadioButton* rbCycleRang_3 = nullptr;
  controls::TNtSpinEdit* meCycleRang_2 = nullptr;
  vcl::TMaskEdit* meEndDate = nullptr;
  controls::TF2Button* btnEndDate = nullptr;
  vcl::TGroupBox* gbDynamicFields = nullptr;
  vcl::TComboBox* cbocondition = nullptr;
  vcl::TPanel* pnSp = nullptr;
  controls::TBitCheckBox* spChangeDate_B = nullptr;
  controls::TNtSpinEdit* seDay_B1 = nullptr;
  vcl::TComboBox* cboDay_B1 = nullptr;
  vcl::TComboBox* cboDay_B2 = nullptr;
  controls::TNtSpinEdit* seDay_B2 = nullptr;
  controls::TBitCheckBox* spChangeDate_E = nullptr;
  controls::TNtSpinEdit* seDay_E1 = nullptr;
  vcl::TComboBox* cboDay_E1 = nullptr;
  vcl::TComboBox* cboDay_E2 = nullptr;
  controls::TNtSpinEdit* seDay_E2 = nullptr;
  vcl::TPanel* pnEdit = nullptr;
  controls::TBitCheckBox* edChangeDate = nullptr;
  controls::TNtSpinEdit* seDay1 = nullptr;
  vcl::TComboBox* cboDay1 = nullptr;
  vcl::TComboBox* cboDay2 = nullptr;
  controls::TNtSpinEdit* seDay2 = nullptr;
  vcl::TGroupBox* gbRunPreview = nullptr;
  vcl::TListView* lvRunPreview = nullptr;
  vcl::TLabel* lblRunPreview = nullptr;
  vcl::TLabel* lblRunNote = nullptr;

  // --- Hooks (slots 58 to 82 of the generic dialog)
  void LayoutSystemPage() override;
  bool BuildConditionPackage() override;
  void DescribeProgram() override;
  void SetRequiredFields(const std::string& list) override;
  bool InitFromHost(const Variant& params) override;
  bool FillEnvironment(VarArray& environment, int count) override;
  void AfterRightsLoaded() override;
  void AfterConnect(dialog::TSocketConnection* connection) override;
  void HandleF2Key(vcl::Word key, vcl::TControl* control) override;

  // --- New hooks, in slot order
  // 83: reads the user's rights for the program from the application server (GetPower).
  virtual void LoadUserRights();
  // 84: fills the rule editor and the pattern defaults (the first time) and the start date.
  virtual void PreparePeriodicPage();
  // 85: CyclePattern from the checked pattern; errors keep the previous pattern.
  virtual void BuildCyclePattern();
  // 86: writes the rule editor's controls back into the selected rule.
  virtual void StoreDateRule();
  // 87: StateControls from the controls of the report's own pages.
  virtual void ListStateControls();

  // --- State read by derived dialogs and tests
  bool CloseAfterSubmit = true;
  bool ShowCloseChoice = true;
  std::string NotifyXml;
  // Report, pattern, range and time parts of the required-field list.
  std::string RequiredParts[4];
  Variant CyclePattern;
  std::string FirstRunDate;
  bool PeriodicPrepared = false;
  bool RuleEditing = false;
  // One date rule per item of cbocondition.
  std::vector<std::string> DateRules;
  TRightsAnswer RightsAnswer;
  // Whether periodic generation is on (btnPeriod down).
  bool Periodic() const;

  // The recipient editor: given the list and the user, returns the edited list (or the list
  // unchanged when the user cancelled). Without one, btnNotify keeps the list as it is.
  std::function<std::string(TfrmBaseOpt& dialog, const std::string& xml)> RecipientEditor;
  // The moment of submission (day count with time); the local clock unless a test sets it.
  std::function<double()> Clock = LocalNow;

  // The schedule the page describes now, and its next runs with their conditions.
  Variant CurrentSchedule();
  TRunPreview CurrentPreview();

  // The edition the dialog belongs to.
  const TEdition& Edition() const { return *edition_; }
  // After each description of the class chain: the edition adds its controls of that level.
  void Loaded() override;

 protected:
  void DoCreate() override;
  void FormShow() override;
  void Notification(vcl::TComponent* c, vcl::TOperation op) override;
  void btnOkClick(vcl::TObject* sender) override;
  void btnCancelClick(vcl::TObject* sender) override;
  void btnInsertClick(vcl::TObject* sender) override;
  // Saves the current conditions as a scheme; the generic dialog owns the save flow.
  virtual void SaveSchemeFromDialog();
  // Submits the job (the report base sends it to the server); true when it was registered.
  virtual bool SubmitBackgroundJob();

  // Event handlers bound in the description.
  void GenTimeClick(vcl::TObject* sender);
  void chkNotifyClick(vcl::TObject* sender);
  void btnNotifyClick(vcl::TObject* sender);
  void btnSpdClick(vcl::TObject* sender);
  void miOKExitClick(vcl::TObject* sender);
  void miOKNoExitClick(vcl::TObject* sender);
  // btnOk takes the glyph of the close choice.
  void ShowCloseChoiceGlyph();
  void btnPeriodClick(vcl::TObject* sender);
  void pgOptionChangeOpt(vcl::TObject* sender);
  void PatternClick(vcl::TObject* sender);
  void RangeClick(vcl::TObject* sender);
  void meCycleRang_2Change(vcl::TObject* sender);
  void meEndDateChange(vcl::TObject* sender);
  void meEndDateExit(vcl::TObject* sender);
  void CountExit(vcl::TObject* sender);
  void DayOfMonthExit(vcl::TObject* sender);
  void ZeroExit(vcl::TObject* sender);
  void edEveryHourKeyPress(vcl::TObject* sender, char& key);
  void edEveryHourExit(vcl::TObject* sender);
  void cboconditionChange(vcl::TObject* sender);
  void RuleEnter(vcl::TObject* sender);
  void RuleChange(vcl::TObject* sender);
  void RuleCheckClick(vcl::TObject* sender);
  void ScheduleChange(vcl::TObject* sender);

 private:
  std::string RequiredList(bool withReport) const;
  void SetOptionRequiredFields(const std::string& list);
  void ShowPatternPanel(vcl::TPanel* panel, const std::string& part);
  void LoadSelectedRule();
  void EnableRuleLines();
  std::string StoredDate(vcl::TCustomEdit* edit);
  void RefreshPreview();
  std::vector<vcl::TComponent**> fields_;
  bool optionHandlerCall_ = false;
  template <class F>
  friend F* CreateDialog(const TEdition& edition, vcl::TComponent* owner);
  const TEdition* edition_ = &LaterEdition();
  size_t descriptionsRead_ = 0;
  bool readingEdition_ = false;
};

template <class F>
F* CreateDialog(const TEdition& edition, vcl::TComponent* owner) {
  F* form = new F(owner);
  static_cast<TfrmBaseOpt*>(form)->edition_ = &edition;
  try {
    form->AfterConstruction();
  } catch (...) {
    delete form;
    throw;
  }
  return form;
}

}  // namespace pxq::options
