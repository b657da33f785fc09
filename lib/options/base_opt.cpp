/*
 * Adds to the generic dialog the choice of when a background job is generated (at once, queued or
 * at a time), the notification of recipients, and a periodic page. On that page a repeating
 * schedule, its range and per-field date rules are edited while a preview shows the coming runs.
 * DoCreate binds the named controls into fields, and Notification sets a field to null when its
 * component is removed. The overridden hooks, from InitFromHost to FillEnvironment and
 * BuildConditionPackage, turn these controls into the job's environment and condition package.
 * RequiredParts holds four groups of required field names that RequiredList joins. DateRules keeps
 * one record per cbocondition item, in the same order.
 */
#include "lib/options/base_opt.h"

#include <cmath>
#include <exception>

#include "lib/boundary/host_calls.h"
#include "lib/dialog/guard.h"
#include "lib/package/schedule.h"
#include "lib/util/date_rules.h"
#include "lib/util/dates.h"
#include "lib/util/strings.h"
#include "platform/os/codepage.h"
#include "platform/os/text.h"

namespace pxq::options {

using namespace vcl;

namespace {

// A black down triangle, 7 by 4 pixels, on a transparent background.
TBitmap DropDownArrow() {
  // This colour is the one marked transparent below, so only the triangle's pixels are painted.
  constexpr TColor kBackground = 0xFF00FF;
  TBitmap arrow(7, 4);
  for (int y = 0; y < 4; ++y) {
    // Row y is black from x = y up to x < 7 - y. That gives 7, 5, 3 and 1 pixels in rows 0 to 3, a
    // triangle pointing down.
    for (int x = 0; x < 7; ++x) arrow.SetPixel(x, y, x >= y && x < 7 - y ? 0x000000 : kBackground);
  }
  arrow.SetTransparent(true);
  arrow.SetTransparentColor(kBackground);
  return arrow;
}

// A one-character view of util::kFieldSep, used to split the fields of a rule record.
constexpr std::string_view kSep(&util::kFieldSep, 1);

// The tab sheet a control lies on, or nothing.
TTabSheet* PageOf(TControl* control) {
  // Walks up the parent chain, starting with the control itself.
  for (TControl* c = control; c; c = c->Parent())
    if (auto* page = dynamic_cast<TTabSheet*>(c)) return page;
  return nullptr;
}

// One line of the rule editor as its controls hold it.
TRuleControls RuleLine(controls::TBitCheckBox* on, controls::TNtSpinEdit* amount, TComboBox* unit,
                       TComboBox* mode, controls::TNtSpinEdit* extra) {
  // Captures one rule line: whether it is on, the amount text, the unit and mode indices, and the
  // extra text.
  return TRuleControls{on->Checked(), amount->Text(), unit->ItemIndex(), mode->ItemIndex(),
                       extra->Text()};
}

}  // namespace

TfrmBaseOpt::TfrmBaseOpt(TComponent* owner) : dialog::TfrmBaseGene(owner) {}

void TfrmBaseOpt::Loaded() {
  dialog::TfrmBaseGene::Loaded();
  // Reading a description re-enters Loaded. The flag keeps that inner call from starting another
  // read.
  if (readingEdition_) return;
  // The descriptions are read from the most basic class on, skipping classes without one.
  std::vector<const TMetaClass*> described;
  // Inserting at the front orders the described classes from the most basic to the most derived.
  for (const TMetaClass* c = &ClassType(); c; c = c->Parent())
    if (!c->Description().empty()) described.insert(described.begin(), c);
  // descriptionsRead_ counts the reads already done, so the n-th outer call reads the n-th
  // description and any later call does nothing.
  if (descriptionsRead_ >= described.size()) return;
  const TMetaClass& cls = *described[descriptionsRead_++];
  readingEdition_ = true;
  // The flag is cleared before an exception passes on, so a failed read does not block the next
  // one.
  try {
    edition_->DescriptionRead(*this, cls);
  } catch (...) {
    readingEdition_ = false;
    throw;
  }
  readingEdition_ = false;
}

bool TfrmBaseOpt::Periodic() const { return btnPeriod && btnPeriod->Down(); }

void TfrmBaseOpt::DoCreate() {
  // Each field's address is recorded so that Notification can clear it. A name that is not found
  // leaves its field null.
  auto find = [this]<class T>(T*& field, const char* name) {
    field = dynamic_cast<T*>(FindComponent(name));
    fields_.push_back(reinterpret_cast<TComponent**>(&field));
  };
// The macro passes the field together with its own name as the component name, so field names must
// equal the component names of the form description.
#define PXQ_FIND(name) find(name, #name)
  PXQ_FIND(grpGenTime);
  PXQ_FIND(rdoRealTime);
  PXQ_FIND(rdoQueue);
  PXQ_FIND(rdoExceptTime);
  PXQ_FIND(pnlTime);
  PXQ_FIND(edDate);
  PXQ_FIND(btnDate);
  PXQ_FIND(edHour);
  PXQ_FIND(edMin);
  PXQ_FIND(edSec);
  PXQ_FIND(chkNotify);
  PXQ_FIND(btnNotify);
  PXQ_FIND(chkMessage);
  PXQ_FIND(chkBBCall);
  PXQ_FIND(btnPeriod);
  PXQ_FIND(btnSpd);
  PXQ_FIND(btnOkExit);
  PXQ_FIND(btnOkNoExit);
  PXQ_FIND(pmOKExit);
  PXQ_FIND(miOKExit);
  PXQ_FIND(miOKNoExit);
  PXQ_FIND(tsPeriodOption);
  PXQ_FIND(sePeriodHour);
  PXQ_FIND(sePeriodMin);
  PXQ_FIND(gbCycleStyle);
  PXQ_FIND(rdoEveryday);
  PXQ_FIND(rdoEveryWeek);
  PXQ_FIND(rdoEveryMonth);
  PXQ_FIND(rbEveryHour);
  PXQ_FIND(pnDay);
  PXQ_FIND(pnWeek);
  PXQ_FIND(pnMonth);
  PXQ_FIND(pnEveryHour);
  PXQ_FIND(meDay);
  PXQ_FIND(meWeek);
  PXQ_FIND(cboDayofWeek);
  PXQ_FIND(rdomonth_1);
  PXQ_FIND(rdomonth_2);
  PXQ_FIND(meMonth_M1);
  PXQ_FIND(meMonth_D);
  PXQ_FIND(meMonth_M2);
  PXQ_FIND(cbo1Month_M2);
  PXQ_FIND(cbo2Month_M2);
  PXQ_FIND(edEveryHour);
  PXQ_FIND(gbCycleRang);
  PXQ_FIND(lblPeriod11);
  PXQ_FIND(meStartDate);
  PXQ_FIND(btnStartDate);
  PXQ_FIND(rbCycleRang_1);
  PXQ_FIND(rbCycleRang_2);
  PXQ_FIND(rbCycleRang_3);
  PXQ_FIND(meCycleRang_2);
  PXQ_FIND(meEndDate);
  PXQ_FIND(btnEndDate);
  PXQ_FIND(gbDynamicFields);
  PXQ_FIND(cbocondition);
  PXQ_FIND(pnSp);
  PXQ_FIND(spChangeDate_B);
  PXQ_FIND(seDay_B1);
  PXQ_FIND(cboDay_B1);
  PXQ_FIND(cboDay_B2);
  PXQ_FIND(seDay_B2);
  PXQ_FIND(spChangeDate_E);
  PXQ_FIND(seDay_E1);
  PXQ_FIND(cboDay_E1);
  PXQ_FIND(cboDay_E2);
  PXQ_FIND(seDay_E2);
  PXQ_FIND(pnEdit);
  PXQ_FIND(edChangeDate);
  PXQ_FIND(seDay1);
  PXQ_FIND(cboDay1);
  PXQ_FIND(cboDay2);
  PXQ_FIND(seDay2);
  PXQ_FIND(gbRunPreview);
  PXQ_FIND(lvRunPreview);
  PXQ_FIND(lblRunPreview);
  PXQ_FIND(lblRunNote);
#undef PXQ_FIND
  dialog::TfrmBaseGene::DoCreate();
  if (edDate) edDate->SetText("");
  CloseAfterSubmit = true;
  ShowCloseChoice = true;
  // Copies the glyph of the default choice, closing after submit, onto the OK button.
  ShowCloseChoiceGlyph();
  // The periodic page stays hidden until the period button is down.
  if (tsPeriodOption) tsPeriodOption->SetTabVisible(false);
  if (btnSpd) {
    // The drop-down arrow is a glyph: a symbol font's letter shows as the letter where that
    // font is missing, and no character of the GB2312 or Big5 interface is a down triangle.
    btnSpd->SetGlyph(DropDownArrow());
  }
  // The edition is installed only after the fields are bound and the base creation is done.
  edition_->Install(*this);
}

void TfrmBaseOpt::Notification(TComponent* c, TOperation op) {
  dialog::TfrmBaseGene::Notification(c, op);
  // Only removal matters: every bound field still pointing at the removed component is cleared.
  // This is why other methods test the fields for null.
  if (op != opRemove) return;
  for (TComponent** field : fields_)
    if (*field == c) *field = nullptr;
}

void TfrmBaseOpt::FormShow() {
  dialog::TfrmBaseGene::FormShow();
  if (!btnSpd || !btnOk) return;
  // The drop-down button sits flush against the OK button's right edge, at the same top and
  // height.
  btnSpd->SetVisible(ShowCloseChoice);
  btnSpd->SetBounds(btnOk->Left() + btnOk->Width(), btnOk->Top(), btnSpd->Width(), btnOk->Height());
}

// --- Hooks of the generic dialog -----------------------------------------------------------

void TfrmBaseOpt::LayoutSystemPage() {
  dialog::TfrmBaseGene::LayoutSystemPage();
  // The system page is kept at least 340 by 275 pixels.
  if (Width() < 340) SetWidth(340);
  if (Height() < 275) SetHeight(275);
  if (grpGenTime) grpGenTime->SetBounds(8, 41, 220, 115);
  // The three choices 16 and 15 pixels apart, each as high as the distance to the next.
  if (rdoRealTime) rdoRealTime->SetBounds(rdoRealTime->Left(), 12, rdoRealTime->Width(), 16);
  if (rdoQueue) rdoQueue->SetBounds(rdoQueue->Left(), 28, rdoQueue->Width(), 15);
  if (rdoExceptTime)
    rdoExceptTime->SetBounds(rdoExceptTime->Left(), 43, rdoExceptTime->Width(), 15);
  if (pnlTime) pnlTime->SetBounds(15, 60, 200, 50);
  if (edDate) edDate->SetTop(0);
  if (edHour) edHour->SetLeft(1);
  if (edMin) edMin->SetLeft(64);
  if (edSec) edSec->SetLeft(130);
  if (btnDate) btnDate->Realign();
  if (chkNotify) chkNotify->SetBounds(10, 162, chkNotify->Width(), chkNotify->Height());
  if (btnNotify)
    btnNotify->SetBounds(UICodePage() == "437" ? 160 : 108, 156, btnNotify->Width(),
                         btnNotify->Height());
  // chkMessage takes the same place as chkNotify. chkBBCall takes the column of btnNotify, six
  // pixels lower.
  if (chkMessage) chkMessage->SetBounds(10, 162, chkMessage->Width(), chkMessage->Height());
  if (chkBBCall)
    chkBBCall->SetBounds(UICodePage() == "437" ? 160 : 108, 162, chkBBCall->Width(),
                         chkBBCall->Height());
}

void TfrmBaseOpt::DescribeProgram() {
  dialog::TfrmBaseGene::DescribeProgram();
  // The three date fields of this dialog are appended to those the base class declares.
  // SaveSchemeFromDialog and PreparePeriodicPage recognise them by name.
  SetDateFields(DateFields() + ",edDate,meStartDate,meEndDate");
  EnvCount = 12;
  OptionFlags = dialog::kOptionLookupWindows;
}

void TfrmBaseOpt::AfterConnect(dialog::TSocketConnection* connection) {
  dialog::TfrmBaseGene::AfterConnect(connection);
  if (connection) connection->SetServerName("ReportCounterS.dmReportCounter");
}

void TfrmBaseOpt::HandleF2Key(Word key, TControl* control) {
  // F2 on one of the three date edits opens the date picker on the edit's stored date. Any other
  // control goes to the base class.
  if (control && (control == edDate || control == meStartDate || control == meEndDate)) {
    auto* edit = static_cast<TCustomEdit*>(control);
    if (edit->CanFocus()) edit->SetFocus();
    const std::string picked = PickDate(StoredDate(edit), false);
    // A cancelled pick returns an empty text, which leaves the edit unchanged.
    if (!picked.empty()) edit->SetText(picked);
    return;
  }
  dialog::TfrmBaseGene::HandleF2Key(key, control);
}

bool TfrmBaseOpt::InitFromHost(const Variant& params) {
  const bool result = dialog::TfrmBaseGene::InitFromHost(params);
  if (result) {
    // The setup runs guarded: an error is recorded through RecordError and makes the call return
    // false.
    const bool ready = dialog::GuardedDo(
        [&] {
          if (edDate) edDate->SetText("");
          // A dialog of another program closes without reaching the server.
          if (!ServerObject.IsBlank()) LoadUserRights();
          if (!RunningAsLibrary()) SetVisible(true);
          if (tsPeriodOption) tsPeriodOption->SetTabVisible(Periodic());
          // Cleared so that the next switch to periodic prepares the page again, rebuilding
          // defaults and date rules.
          PeriodicPrepared = false;
        },
        [this](std::string_view error) { RecordError(error); });
    if (!ready) {
      // NotifyXml is cleared on every path, so each host start begins with no recipient list.
      // chkNotifyClick or FillEnvironment later supply the default list.
      NotifyXml.clear();
      return false;
    }
  }
  NotifyXml.clear();
  return result;
}

void TfrmBaseOpt::LoadUserRights() {
  const Variant answer = boundary::host::GetPower(ServerObject, Variant(DataSourceCode()),
                                                  Variant(UserCode()), Variant(ProgramCode()));
  // Only three rights are copied into Rights; the whole answer stays in RightsAnswer.
  RightsAnswer = ReadRightsAnswer(answer);
  Rights.BaseLimited = RightsAnswer.BaseLimited;
  Rights.AmountsAllowed = RightsAnswer.AmountsAllowed;
  Rights.RightFlag7 = RightsAnswer.RightFlag7;
  AfterRightsLoaded();
}

void TfrmBaseOpt::AfterRightsLoaded() {
  dialog::TfrmBaseGene::AfterRightsLoaded();
  ListStateControls();
  // A condition panel that has no state controls is hidden.
  if (pnlCondition && util::TrimSpaces(StateControls).empty()) pnlCondition->SetVisible(false);
}

void TfrmBaseOpt::ListStateControls() {
  // StateControls is rebuilt as "name.property;" entries, one per named input control, with the
  // children of each parent taken in tab order.
  StateControls.clear();
  if (!pgOption) return;
  std::function<void(TWinControl*)> walk = [&](TWinControl* parent) {
    std::vector<TWinControl*> children;
    for (int i = 0; i < parent->ControlCount(); ++i)
      if (auto* w = dynamic_cast<TWinControl*>(parent->Controls(i))) children.push_back(w);
    // stable_sort keeps the control order among equal tab orders.
    std::stable_sort(children.begin(), children.end(),
                     [](TWinControl* a, TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
    for (TWinControl* c : children) {
      std::string suffix;
      // Memos are neither listed nor walked into.
      if (dynamic_cast<TMemo*>(c)) continue;
      // The first matching test decides the suffix, so a select panel or radio group is matched
      // before the edit and combo box tests.
      if (dynamic_cast<controls::TSelectPanel*>(c))
        suffix = ".style";
      else if (dynamic_cast<controls::TNtRadioGroup*>(c))
        suffix = ".itemindex";
      else if (dynamic_cast<TCustomEdit*>(c))
        suffix = ".text";
      else if (dynamic_cast<TComboBox*>(c))
        suffix = ".itemindex";
      else if (dynamic_cast<TCheckBox*>(c) || dynamic_cast<controls::TBitCheckBox*>(c) ||
               dynamic_cast<TRadioButton*>(c))
        suffix = ".checked";
      // Unnamed controls are never listed, but they may still be walked.
      if (!suffix.empty() && !c->Name().empty()) StateControls += c->Name() + suffix + ";";
      // Walks into plain containers, combo boxes and check boxes. Radio groups, select panels and
      // edits are not entered, so their inner controls are not listed.
      if (suffix.empty() || dynamic_cast<controls::TNtRadioGroup*>(c) == nullptr) {
        if (!dynamic_cast<controls::TSelectPanel*>(c) && !dynamic_cast<TCustomEdit*>(c)) walk(c);
      }
    }
  };
  for (int i = 0; i < pgOption->PageCount(); ++i) {
    TTabSheet* page = pgOption->Pages(i);
    // Neither tsOption2 nor the periodic page contributes entries.
    if (page == tsOption2 || page == tsPeriodOption) continue;
    walk(page);
  }
}

std::string TfrmBaseOpt::RequiredList(bool withReport) const {
  std::string list;
  // Part 0, the report's own required fields, is included only with withReport; parts 1 to 3 hold
  // the pattern, range and generation date. For example, parts {"x", "meDay,meStartDate", "",
  // "edDate"} without the report give "meDay,meStartDate,edDate".
  for (int i = withReport ? 0 : 1; i < 4; ++i)
    if (!RequiredParts[i].empty()) list += (list.empty() ? "" : ",") + RequiredParts[i];
  return list;
}

void TfrmBaseOpt::SetOptionRequiredFields(const std::string& list) {
  // The flag tells SetRequiredFields which group this call replaces, and it is cleared before an
  // exception passes on.
  optionHandlerCall_ = true;
  try {
    SetRequiredFields(list);
  } catch (...) {
    optionHandlerCall_ = false;
    throw;
  }
  optionHandlerCall_ = false;
}

void TfrmBaseOpt::SetRequiredFields(const std::string& list) {
  // Each call replaces its own group of entries: an option handler those of the option
  // pages, the report those of its own pages; the other group is kept.
  std::string collected;
  const std::string declared = RequiredFields();
  // The declared entries are separated by commas, each a name or "name;caption".
  const int n = util::CountFields(declared, ",");
  // Matches whole names in collected, which begins with a comma. The added trailing comma lets the
  // last entry match too. For example, ",a;A,b" finds "a" through ",a;" and "b" through ",b,".
  auto listed = [&collected](const std::string& name) {
    const std::string text = collected + ",";
    return text.find("," + name + ",") != std::string::npos ||
           text.find("," + name + ";") != std::string::npos;
  };
  for (int i = 1; i <= n; ++i) {
    const std::string entry = util::GetField(declared, ",", i);
    const std::string name = util::TrimSpaces(util::GetField(entry, ";", 1));
    const std::string caption = util::GetField(entry, ";", 2);
    if (name.empty() || listed(name)) continue;
    auto* control = dynamic_cast<TWinControl*>(FindComponent(name));
    if (!control) continue;
    TTabSheet* page = PageOf(control);
    const bool optionPage = page && (page == tsOption2 || page == tsPeriodOption);
    // From an option handler, the entries off the option pages are kept with their captions, and
    // the new list replaces the option-page ones. From any other caller, only the option-page
    // entries are kept, without captions.
    if (optionHandlerCall_) {
      if (optionPage) continue;
      collected += "," + name + (caption.empty() ? "" : ";" + caption);
    } else if (optionPage) {
      collected += "," + name;
    }
  }
  std::string full = list + collected;
  // Removes the comma that leads when list is empty. For example, "" plus ",meDay" becomes
  // "meDay".
  if (!full.empty() && full[0] == ',') full.erase(0, 1);
  dialog::TfrmBaseGene::SetRequiredFields(full);
}

bool TfrmBaseOpt::FillEnvironment(VarArray& environment, int count) {
  if (!dialog::TfrmBaseGene::FillEnvironment(environment, count)) return false;
  // From here on the process shows its own dates year first, as the job's dates are written.
  util::SetProcessShortDateFormat("YYYY/MM/DD");
  TGenerationInput in;
  // At-time wins over at-once; with neither checked the job is queued.
  in.Mode = rdoExceptTime && rdoExceptTime->Checked() ? gmAtTime
            : rdoRealTime && rdoRealTime->Checked()   ? gmAtOnce
                                                      : gmQueue;
  in.JobKind = JobKind;
  in.Periodic = Periodic();
  in.Now = Clock();
  if (in.Mode == gmAtTime) {
    if (in.Periodic) {
      // The pattern is rebuilt from the controls before the first run date is derived from it.
      BuildCyclePattern();
      in.Hourly = CycleKindOf(CyclePattern) == ckHourly;
      FirstRunDate = options::FirstRunDate(StoredDate(meStartDate), CyclePattern, in.Now);
      in.FirstRunDate = FirstRunDate;
      // A periodic job copies the periodic hour and minute into the time edits with seconds "00",
      // so the lines after the branch read the right time in both cases.
      edHour->SetText(sePeriodHour->Text());
      edMin->SetText(sePeriodMin->Text());
      edSec->SetText("00");
    } else {
      in.AtDate = util::ParseDisplayDate(edDate->Text(), DateType(), DateSeparator());
    }
    in.Hour = edHour->Text();
    in.Minute = edMin->Text();
    in.Second = edSec->Text();
  }
  in.Notify = chkNotify && chkNotify->Checked();
  // A box checked without a click (a restored scheme, a host's condition set) tells the user.
  if (in.Notify && NotifyXml.empty()) NotifyXml = DefaultRecipientXml(UserCode());
  in.NotifyXml = NotifyXml;
  if (!FillGenerationEntries(environment, in)) {
    RaiseMessage("E;000005;" + GetMessageText("I", "000009") + GetMessageText("I", "000010"));
    return false;
  }
  // Without an edition recipient list, the recipients entry carries only the two channel choices.
  if (!edition_->RecipientList()) {
    environment[package::enRecipients] = Variant(
        NotifyChannels(chkMessage && chkMessage->Checked(), chkBBCall && chkBBCall->Checked()));
  }
  return true;
}

bool TfrmBaseOpt::BuildConditionPackage() {
  if (!dialog::TfrmBaseGene::BuildConditionPackage()) return false;
  // A non-periodic job is complete once the base package is built.
  if (!Periodic()) return true;
  try {
    const Variant schedule = CurrentSchedule();
    const TCycleRange range = ReadCycleRange(package::Element(schedule, package::spRange));
    // The job is refused when the end date falls before the first run date, or when a one-run
    // preview reports that the range ends before any run.
    if ((range.Kind == rkEndDate && FirstRunDate > range.End) ||
        PreviewRuns(schedule, {}, {}, Clock(), 1).Status == psEndsBefore) {
      // The job could never run (also a start in the past whose end date has gone by).
      RaiseMessage("E;100082;" + rbCycleRang_3->Caption() + ";" + lblPeriod11->Caption());
      return false;
    }
    // The date rules are resolved against the option texts already stored in the package.
    const Variant rules = RuleListOf(DateRules, ConditionPackage.Array()[package::ptOptionTexts]);
    const Variant package =
        CompletePeriodicPackage(ConditionPackage, schedule, rules, FirstRunDate);
    // A blank completed package raises an error and leaves ConditionPackage unchanged.
    if (package.IsBlank()) {
      RaiseMessage("E;000030");
      return false;
    }
    ConditionPackage = package;
    return true;
  } catch (const std::exception& e) {
    RecordError(e.what());
    return false;
  }
}

// --- Bottom bar and system page ---------------------------------------------------------------

void TfrmBaseOpt::btnOkClick(TObject*) {
  // Submission happens only after the package is built, and the dialog closes only after a
  // successful submit with the close choice set.
  if (!BuildConditionPackage()) return;
  if (!SubmitBackgroundJob()) return;
  if (CloseAfterSubmit) Close();
}

// Returns false, so btnOkClick stops before closing.
bool TfrmBaseOpt::SubmitBackgroundJob() { return false; }

void TfrmBaseOpt::btnCancelClick(TObject* sender) {
  dialog::TfrmBaseGene::btnCancelClick(sender);
  // After the base cancel handling, the result code becomes 2.
  ResultCode = 2;
}

void TfrmBaseOpt::btnInsertClick(TObject* sender) {
  dialog::TfrmBaseGene::btnInsertClick(sender);
  // A failed field check stops the scheme from being saved.
  if (FieldCheckFailed) return;
  SaveSchemeFromDialog();
}

void TfrmBaseOpt::SaveSchemeFromDialog() {
  // The save dialog offers all date fields but the last four, which are to be this dialog's
  // own: the generation date, the periodic start and end dates and the print date.
  const std::string own[] = {"edDate", "meStartDate", "meEndDate", "edPrintDate"};
  std::string fields;
  for (std::string rest = DateFields(); !rest.empty();) {
    const std::string name = util::TrimSpaces(util::NextToken(rest, ","));
    // Empty tokens count as this dialog's own, so they are dropped as well.
    bool mine = name.empty();
    for (const std::string& o : own) mine = mine || o == name;
    if (!mine) fields += name + ",";
  }
  // The four own fields always come last, and the count 4 tells the save dialog so. For example,
  // "meA,edDate" gives "meA,edDate,meStartDate,meEndDate,edPrintDate".
  SaveSchemeThroughDialog(fields + "edDate,meStartDate,meEndDate,edPrintDate", 4);
}

void TfrmBaseOpt::btnSpdClick(TObject*) {
  if (!pmOKExit || !btnOk) return;
  pmOKExit->SetPopupComponent(btnOk);
  const vcl::TPoint origin = btnOk->ClientOrigin();
  // The menu opens just below the OK button, at its left edge.
  pmOKExit->Popup(origin.X, origin.Y + btnOk->Height());
}

void TfrmBaseOpt::miOKExitClick(TObject*) {
  CloseAfterSubmit = true;
  miOKExit->SetChecked(true);
  ShowCloseChoiceGlyph();
  // Each menu item sets and marks the choice, updates the OK glyph and then clicks OK.
  btnOk->Click();
}

void TfrmBaseOpt::miOKNoExitClick(TObject*) {
  CloseAfterSubmit = false;
  miOKNoExit->SetChecked(true);
  ShowCloseChoiceGlyph();
  btnOk->Click();
}

void TfrmBaseOpt::ShowCloseChoiceGlyph() {
  auto* ok = dynamic_cast<TBitBtn*>(btnOk);
  // The glyph comes from the button that carries the current choice: btnOkExit when closing after
  // submit, else btnOkNoExit.
  const TBitBtn* carrier = CloseAfterSubmit ? btnOkExit : btnOkNoExit;
  if (!ok || !carrier) return;
  // A button's glyph leaves its background colour (the bottom-left pixel) unpainted.
  TBitmap glyph = carrier->Glyph();
  glyph.SetTransparent(true);
  ok->SetGlyph(glyph);
  // NumGlyphs is copied so that a bitmap holding several images is split the same way.
  ok->SetNumGlyphs(carrier->NumGlyphs());
}

void TfrmBaseOpt::GenTimeClick(TObject* sender) {
  if (sender == rdoExceptTime) {
    pnlTime->SetEnabled(true);
    // Part 3 is the generation date, required only when generating at a set time.
    RequiredParts[3] = "edDate";
    // In periodic mode the whole periodic list is set, and it already includes part 3.
    SetOptionRequiredFields(Periodic() ? RequiredList(false) : RequiredParts[3]);
  } else {
    pnlTime->SetEnabled(false);
    RequiredParts[3].clear();
    SetOptionRequiredFields(RequiredList(false));
  }
}

void TfrmBaseOpt::chkNotifyClick(TObject*) {
  const bool on = chkNotify->Checked();
  btnNotify->SetEnabled(on);
  // Checking the box fills in the user's default list only when no list exists; an existing list
  // is kept.
  if (on && NotifyXml.empty()) NotifyXml = DefaultRecipientXml(UserCode());
}

void TfrmBaseOpt::btnNotifyClick(TObject*) {
  if (NotifyXml.empty()) NotifyXml = DefaultRecipientXml(UserCode());
  // The editor receives the current list, and its result replaces it. Without an editor the
  // default list remains.
  if (RecipientEditor) NotifyXml = RecipientEditor(*this, NotifyXml);
}

// --- Periodic page ------------------------------------------------------------------------

std::string TfrmBaseOpt::StoredDate(TCustomEdit* edit) {
  // A null edit gives an empty date.
  return edit ? DisplayToStoredDate(edit->Text()) : std::string();
}

void TfrmBaseOpt::btnPeriodClick(TObject*) {
  try {
    if (pnEdit) pnEdit->SetVisible(false);
    if (tsPeriodOption) tsPeriodOption->SetTabVisible(Periodic());
    if (Periodic()) {
      // On the first switch to periodic, the report's required fields are saved as part 0 before
      // SetOptionRequiredFields changes them, and the pattern panels are placed.
      if (!PeriodicPrepared) {
        RequiredParts[0] = RequiredFields();
        for (TPanel* p : {pnDay, pnWeek, pnMonth}) p->SetBounds(110, 13, p->Width(), p->Height());
      }
      PreparePeriodicPage();
      pgOption->SetActivePage(tsPeriodOption);
      // The periodic page needs at least 720 by 590 pixels.
      if (Width() < 720) SetWidth(720);
      if (Height() < 590) SetHeight(590);
      grpGenTime->SetEnabled(false);
      // A periodic job is always generated at a set time. The time group is disabled so this
      // cannot change, and the generation date follows the start date.
      rdoExceptTime->SetChecked(true);
      pnlTime->SetEnabled(true);
      RequiredParts[3] = "edDate";
      edDate->SetText(meStartDate->Text());
      SetOptionRequiredFields(RequiredList(false));
      RefreshPreview();
    } else {
      pgOption->SetActivePage(tsOption1);
      grpGenTime->SetEnabled(true);
      // Leaving periodic mode returns to queued generation through GenTimeClick, which clears part
      // 3.
      rdoQueue->SetChecked(true);
      GenTimeClick(rdoQueue);
      // Part 3 has just been cleared, so this leaves no option-page required fields.
      SetOptionRequiredFields(RequiredParts[3]);
    }
  } catch (const std::exception&) {
    // Switching never fails for the user.
  }
}

void TfrmBaseOpt::PreparePeriodicPage() {
  try {
    // The array holds at least one element, so an OptionCount of 0 still gives a valid array.
    VarArray texts(1, std::max(OptionCount, 1));
    FillOptionTexts(texts, OptionCount - BaseOptionCount);
    if (!PeriodicPrepared) {
      // First-time defaults: index 0 for the lists, "1" for the counts, "0" for the times and day
      // offsets.
      for (TComboBox* c : {cboDayofWeek, cbo1Month_M2, cbo2Month_M2, cboDay_B1, cboDay_B2,
                           cboDay_E1, cboDay_E2, cboDay1, cboDay2})
        c->SetItemIndex(0);
      for (controls::TNtSpinEdit* e : {meDay, meWeek, meMonth_M1, meMonth_D, meMonth_M2})
        e->SetText("1");
      for (controls::TNtSpinEdit* e :
           {sePeriodHour, sePeriodMin, seDay_B1, seDay_B2, seDay_E1, seDay_E2, seDay1, seDay2})
        e->SetText("0");
      cbocondition->Items()->Clear();
      DateRules.clear();
      // The framework's own date fields get no rule; they are skipped by name, because a
      // report appends its fields after them.
      auto framework = [](const std::string& name) {
        return name == "edDate" || name == "meStartDate" || name == "meEndDate" ||
               name == "edPrintDate";
      };
      auto addFields = [&](const std::string& list, const char* kind) {
        const int n = util::CountFields(list, ",");
        for (int k = 1; k <= n; ++k) {
          const std::string name = util::TrimSpaces(util::GetField(list, ",", k));
          if (name.empty() || framework(name)) continue;
          TComponent* c = FindComponent(name);
          util::DateRule rule;
          rule.component = name;
          rule.dateKind = kind;
          // A select panel gets a range rule, shape "0", with begin and end lines. An edit gets a
          // single rule, shape "1", only when an option text names it. Either way an item and a
          // record are added together, keeping cbocondition and DateRules parallel.
          if (auto* panel = dynamic_cast<controls::TSelectPanel*>(c)) {
            rule.shape = "0";
            cbocondition->Items()->Add(panel->Caption());
            DateRules.push_back(RuleFromControls(
                rule.Text(), RuleLine(spChangeDate_B, seDay_B1, cboDay_B1, cboDay_B2, seDay_B2),
                RuleLine(spChangeDate_E, seDay_E1, cboDay_E1, cboDay_E2, seDay_E2)));
          } else if (dynamic_cast<TCustomEdit*>(c)) {
            for (int j = texts.Low(); j <= texts.High(); ++j) {
              // Element 1 of an option text is the component name and element 0 is its caption.
              if (!texts[j].IsArray() || texts[j].Array()[1].ToAnsi() != name) continue;
              rule.shape = "1";
              cbocondition->Items()->Add(texts[j].Array()[0].ToAnsi());
              const TRuleControls single = RuleLine(edChangeDate, seDay1, cboDay1, cboDay2, seDay2);
              DateRules.push_back(RuleFromControls(rule.Text(), single, single));
              break;
            }
          }
        }
      };
      addFields(DateFields(), "D");
      // Rules for date fields are built with the begin and single units at index 1, rules for
      // month fields at index 0. The indices are reset to 0 afterwards.
      cboDay_B1->SetItemIndex(1);
      cboDay1->SetItemIndex(1);
      addFields(MonthFields(), "M");
      cboDay_B1->SetItemIndex(0);
      cboDay1->SetItemIndex(0);
      // When no field got a rule, the rule group is disabled.
      if (cbocondition->Items()->Count() == 0) {
        gbDynamicFields->SetEnabled(false);
      } else {
        cbocondition->SetItemIndex(0);
        LoadSelectedRule();
        gbDynamicFields->SetEnabled(true);
      }
    }
    // The start date is reset to today, the whole part of Clock(), on every preparation.
    meStartDate->SetText(StoredToDisplayDate(util::DateToText(std::floor(Clock()))));
    // The pattern part starts as the daily one.
    RequiredParts[1] = "meDay,meStartDate";
    // On later visits the selected rule and the checked pattern are shown again, and PatternClick
    // resets part 1 to match that pattern.
    if (PeriodicPrepared) {
      if (cbocondition->Items()->Count() > 0) LoadSelectedRule();
      for (controls::TNtRadioButton* r : {rdoEveryday, rdoEveryWeek, rdoEveryMonth})
        if (r->Checked()) PatternClick(r);
      // For a monthly pattern, the monthly sub-choice decides which fields are required.
      if (rdoEveryMonth->Checked()) PatternClick(rdomonth_1->Checked() ? rdomonth_1 : rdomonth_2);
    }
  } catch (const std::exception&) {
    // On an error the first condition is selected. PeriodicPrepared is still set, so the defaults
    // are not applied a second time.
    if (cbocondition->Items()->Count() > 0) cbocondition->SetItemIndex(0);
  }
  PeriodicPrepared = true;
}

void TfrmBaseOpt::ShowPatternPanel(TPanel* panel, const std::string& part) {
  // Only the given panel is shown. The hourly panel goes to (103, 70), the others to (110, 13).
  for (TPanel* p : {pnDay, pnWeek, pnMonth, pnEveryHour}) p->SetVisible(p == panel);
  if (panel == pnEveryHour)
    panel->SetBounds(103, 70, panel->Width(), panel->Height());
  else
    panel->SetBounds(110, 13, panel->Width(), panel->Height());
  RequiredParts[1] = part;
}

void TfrmBaseOpt::PatternClick(TObject* sender) {
  if (sender == rdoEveryday)
    ShowPatternPanel(pnDay, "meDay,meStartDate");
  else if (sender == rdoEveryWeek)
    ShowPatternPanel(pnWeek, "meWeek,meStartDate");
  else if (sender == rdoEveryMonth || sender == rdomonth_1)
    ShowPatternPanel(pnMonth, "meMonth_M1,meMonth_D,meStartDate");
  else if (sender == rdomonth_2)
    ShowPatternPanel(pnMonth, "meMonth_M2,meStartDate");
  else if (sender == rbEveryHour)
    ShowPatternPanel(pnEveryHour, "edEveryHour,meStartDate");
  // The required fields change only in periodic mode; RefreshPreview returns early otherwise.
  if (Periodic()) SetOptionRequiredFields(RequiredList(false));
  RefreshPreview();
}

void TfrmBaseOpt::RangeClick(TObject* sender) {
  // Part 2 is the run count for a range ending after some runs, the end date for a range ending on
  // a date, and nothing for an open range.
  RequiredParts[2] = sender == rbCycleRang_2   ? "meCycleRang_2"
                     : sender == rbCycleRang_3 ? "meEndDate"
                                               : "";
  if (Periodic()) SetOptionRequiredFields(RequiredList(false));
  RefreshPreview();
}

void TfrmBaseOpt::meCycleRang_2Change(TObject*) {
  // Editing the run count selects the range kind that uses it.
  if (!rbCycleRang_2->Checked()) rbCycleRang_2->SetChecked(true);
  RefreshPreview();
}

void TfrmBaseOpt::meEndDateChange(TObject*) {
  // While the form is loading, a changed end date does not select the end-date range, so a
  // restored choice stands.
  if (!rbCycleRang_3->Checked() && !ComponentState().Contains(csLoading))
    rbCycleRang_3->SetChecked(true);
  RefreshPreview();
}

void TfrmBaseOpt::meEndDateExit(TObject*) {
  if (!rbCycleRang_3->Checked()) return;
  // The stored forms are compared: the shown forms do not sort by date in every date type.
  const std::string end = StoredDate(meEndDate);
  const std::string start = StoredDate(meStartDate);
  // An empty end date sorts before any start date: the range would end before it begins.
  if (end < start) {
    // FieldCheckFailed is the flag btnInsertClick tests before saving the scheme.
    FieldCheckFailed = true;
    RaiseMessage("E;100082;" + rbCycleRang_3->Caption() + ";" + lblPeriod11->Caption());
    if (meEndDate->CanFocus()) meEndDate->SetFocus();
  }
}

void TfrmBaseOpt::CountExit(TObject* sender) {
  auto* e = static_cast<TCustomEdit*>(sender);
  e->SetText(NormalizeCount(e->Text()));
}

void TfrmBaseOpt::DayOfMonthExit(TObject* sender) {
  auto* e = static_cast<TCustomEdit*>(sender);
  e->SetText(NormalizeDayOfMonth(e->Text()));
}

void TfrmBaseOpt::ZeroExit(TObject* sender) {
  auto* e = static_cast<TCustomEdit*>(sender);
  e->SetText(NormalizeZero(e->Text()));
}

void TfrmBaseOpt::edEveryHourKeyPress(TObject*, char& key) {
  // Setting key to 0 discards the keystroke.
  if (!AcceptsHourKey(edEveryHour->Text(), edEveryHour->SelStart(), key)) key = 0;
}

void TfrmBaseOpt::edEveryHourExit(TObject*) {
  edEveryHour->SetText(NormalizeHours(edEveryHour->Text()));
}

void TfrmBaseOpt::BuildCyclePattern() {
  try {
    TCycleInput in;
    // Weekly, monthly and hourly are tested in turn; with none checked the pattern is daily.
    in.Kind = rdoEveryWeek->Checked()    ? ckWeekly
              : rdoEveryMonth->Checked() ? ckMonthly
              : rbEveryHour->Checked()   ? ckHourly
                                         : ckDaily;
    in.EveryDays = meDay->Text();
    in.EveryWeeks = meWeek->Text();
    in.Weekday = cboDayofWeek->ItemIndex();
    in.OnWeekday = rdomonth_2->Checked();
    in.EveryMonthsOnDay = meMonth_M1->Text();
    in.DayOfMonth = meMonth_D->Text();
    in.EveryMonthsOnWeekday = meMonth_M2->Text();
    in.Ordinal = cbo1Month_M2->ItemIndex();
    in.MonthWeekday = cbo2Month_M2->ItemIndex();
    in.EveryHours = edEveryHour->Text();
    CyclePattern = CyclePatternOf(in);
  } catch (const std::exception&) {
    // The previous pattern stays.
  }
}

Variant TfrmBaseOpt::CurrentSchedule() {
  BuildCyclePattern();
  TCycleRange range;
  // The range ends after a number of runs, on an end date, or never.
  range.Kind = rbCycleRang_2->Checked()   ? rkAfterRuns
               : rbCycleRang_3->Checked() ? rkEndDate
                                          : rkNoEnd;
  range.Start = StoredDate(meStartDate);
  range.Runs = meCycleRang_2->Text();
  range.End = StoredDate(meEndDate);
  // The time of day comes from the periodic hour and minute values.
  return ScheduleOf(sePeriodHour->Value(), sePeriodMin->Value(), CyclePattern, CycleRangeOf(range));
}

TRunPreview TfrmBaseOpt::CurrentPreview() {
  const Variant schedule = CurrentSchedule();
  VarArray texts(1, std::max(OptionCount, 1));
  VarArray info(1, std::max(OptionCount, 1));
  Variant rules;
  const int n = OptionCount - BaseOptionCount;
  try {
    // Rules are built only when both texts and info fill. Otherwise, or on an exception, the
    // preview runs without rules or option info.
    if (FillOptionTexts(texts, n) && FillOptionInfo(info, n))
      rules = RuleListOf(DateRules, Variant(texts));
  } catch (const std::exception&) {
    rules = Variant();
  }
  return PreviewRuns(schedule, rules.IsBlank() ? Variant() : Variant(info), rules, Clock());
}

void TfrmBaseOpt::RefreshPreview() {
  // Nothing happens until the periodic page has been prepared, nor while the job is not periodic.
  if (!lvRunPreview || !PeriodicPrepared || !Periodic()) return;
  const TRunPreview preview = CurrentPreview();
  lvRunPreview->Items()->Clear();
  // The conditions shown are the moved dates of the rules that are on.
  std::vector<std::pair<int, std::string>> moved;  // value index, caption
  for (size_t i = 0; i < DateRules.size(); ++i) {
    const util::DateRule rule = util::DateRule::Read(DateRules[i]);
    // A rule is shown when its begin line is on, or, for a range, when its end line is on. Index i
    // is also its cbocondition item, since both lists are parallel.
    if (rule.begin.IsOn() || (rule.IsRange() && rule.end.IsOn()))
      moved.emplace_back(static_cast<int>(i), cbocondition->Items()->Strings(static_cast<int>(i)));
  }
  for (const TPreviewRun& run : preview.Runs) {
    TListItem* item = lvRunPreview->Items()->Add();
    item->SetCaption(StoredToDisplayDate(run.Date));
    item->SubItems()->Add(run.Time);
    std::string conditions;
    if (run.OptionInfo.IsArray()) {
      // The option texts are filled again for each run that carries option info.
      const Variant texts = [this] {
        VarArray t(1, std::max(OptionCount, 1));
        FillOptionTexts(t, OptionCount - BaseOptionCount);
        return Variant(std::move(t));
      }();
      for (const auto& [i, caption] : moved) {
        const std::string name = util::DateRule::Read(DateRules[static_cast<size_t>(i)]).component;
        for (int j = texts.Array().Low(); j <= texts.Array().High(); ++j) {
          // The rule's component is matched against element 1 of each option text, and the same
          // index j picks the run's value.
          if (!texts.Array()[j].IsArray() || texts.Array()[j].Array()[1].ToAnsi() != name) continue;
          const Variant& v = run.OptionInfo.Array()[j];
          std::string value;
          // A range value, elements 1 and 2, shows as "begin~end"; any other value shows as one
          // date. Each condition reads as caption, space, value, and the conditions are joined
          // with "; ".
          if (v.IsArray())
            value = StoredToDisplayDate(v.Array()[1].ToAnsi()) + "~" +
                    StoredToDisplayDate(v.Array()[2].ToAnsi());
          else
            value = StoredToDisplayDate(v.ToAnsi());
          conditions += (conditions.empty() ? "" : "; ") + caption + " " + value;
        }
      }
    }
    item->SubItems()->Add(conditions);
  }
  const bool none = preview.Runs.empty();
  // The note in the interface's language: the language file's text, else the system's own.
  std::string note = PreviewNote(preview);
  if (!note.empty()) {
    // The text key depends on whether the preview is hourly, and the first "%s" takes the hours.
    // For example, Hours 3 puts "3" in its place.
    note = GetLangMessage("TfrmBaseOpt", preview.Hourly ? "sRunNoteHourly" : "sRunNoteStartPast",
                          Converted(), note);
    if (const auto at = note.find("%s"); at != std::string::npos)
      note.replace(at, 2, Variant(preview.Hours).ToAnsi());
  }
  if (lblRunNote) {
    lblRunNote->SetCaption(note);
    lblRunNote->SetVisible(!note.empty());
  }
  // The label shows when there are no runs, and the list otherwise.
  lblRunPreview->SetVisible(none);
  lvRunPreview->SetVisible(!none);
  // Before the form's conversion the caption is a system text that the conversion takes to
  // the interface; afterwards it is converted here.
  if (none)
    lblRunPreview->SetCaption(
        preview.Status == psEndsBefore
            ? GetLangMessage("TfrmBaseOpt", "sEndsBeforeFirstRun", Converted(),
                             os::SystemText("退出日期早于第一次运行日，此设置不会运行"))
            : GetLangMessage("TfrmBaseOpt", "sNeverRuns", Converted(),
                             os::SystemText("开始日期或循环模式无效，此设置不会运行")));
}

void TfrmBaseOpt::ScheduleChange(TObject*) { RefreshPreview(); }

void TfrmBaseOpt::pgOptionChangeOpt(TObject* sender) {
  pgOptionChange(sender);
  if (!Periodic()) return;
  BuildCyclePattern();
  FirstRunDate = options::FirstRunDate(StoredDate(meStartDate), CyclePattern, Clock());
  // For a non-hourly pattern, the generation date and time are the first run date and the periodic
  // time. For an hourly one they are now, cut to the minute.
  if (CycleKindOf(CyclePattern) != ckHourly) {
    edDate->SetText(StoredToDisplayDate(FirstRunDate));
    edHour->SetText(sePeriodHour->Text());
    edMin->SetText(sePeriodMin->Text());
  } else {
    const double now = Clock();
    edDate->SetText(StoredToDisplayDate(util::DateToText(std::floor(now))));
    // The fraction of the day times 1440 gives the minutes since midnight. A fraction of 0.5 gives
    // 720, shown as "12" and "00".
    const int minutes = static_cast<int>((now - std::floor(now)) * 24 * 60);
    char hh[16], mm[16];
    std::snprintf(hh, sizeof hh, "%.2d", minutes / 60);
    std::snprintf(mm, sizeof mm, "%.2d", minutes % 60);
    edHour->SetText(hh);
    edMin->SetText(mm);
  }
  RefreshPreview();
}

// --- Rule editor ------------------------------------------------------------------------

void TfrmBaseOpt::LoadSelectedRule() {
  const int i = cbocondition->ItemIndex();
  if (i < 0 || static_cast<size_t>(i) >= DateRules.size()) return;
  // While this is false, the change events fired by loading the controls do not store a
  // half-loaded rule through RuleChange.
  RuleEditing = false;
  const util::DateRule rule = util::DateRule::Read(DateRules[static_cast<size_t>(i)]);
  auto load = [](const util::DateRuleLine& l, controls::TBitCheckBox* on,
                 controls::TNtSpinEdit* amount, TComboBox* unit, TComboBox* mode,
                 controls::TNtSpinEdit* extra) {
    on->SetChecked(l.IsOn());
    amount->SetText(l.amount);
    unit->SetItemIndex(util::StrToIntDef(l.unit, 0));
    mode->SetItemIndex(util::StrToIntDef(l.mode, 0));
    extra->SetText(l.extra);
  };
  if (rule.IsRange()) {
    load(rule.begin, spChangeDate_B, seDay_B1, cboDay_B1, cboDay_B2, seDay_B2);
    load(rule.end, spChangeDate_E, seDay_E1, cboDay_E1, cboDay_E2, seDay_E2);
  } else {
    load(rule.begin, edChangeDate, seDay1, cboDay1, cboDay2, seDay2);
  }
  RuleEditing = false;
  EnableRuleLines();
  // Storing at once writes the record back from the controls, then shows the matching panel and
  // refreshes the preview.
  StoreDateRule();
}

void TfrmBaseOpt::EnableRuleLines() {
  const int i = cbocondition->ItemIndex();
  if (i < 0 || static_cast<size_t>(i) >= DateRules.size()) return;
  const util::DateRule rule = util::DateRule::Read(DateRules[static_cast<size_t>(i)]);
  auto enable = [&rule](controls::TBitCheckBox* on, controls::TNtSpinEdit* amount, TComboBox* unit,
                        TComboBox* mode, controls::TNtSpinEdit* extra, bool endLine) {
    const bool checked = on->Checked();
    amount->SetEnabled(checked);
    // Only a full-date rule enables unit, mode and extra, and extra only with mode index 0.
    // Otherwise the end line's unit is fixed at index 1.
    if (rule.IsFullDate()) {
      unit->SetEnabled(checked);
      mode->SetEnabled(checked);
      extra->SetEnabled(checked && mode->ItemIndex() == 0);
    } else {
      unit->SetEnabled(false);
      mode->SetEnabled(false);
      extra->SetEnabled(false);
      if (endLine) unit->SetItemIndex(1);
    }
  };
  enable(spChangeDate_B, seDay_B1, cboDay_B1, cboDay_B2, seDay_B2, false);
  enable(spChangeDate_E, seDay_E1, cboDay_E1, cboDay_E2, seDay_E2, true);
  enable(edChangeDate, seDay1, cboDay1, cboDay2, seDay2, false);
}

void TfrmBaseOpt::StoreDateRule() {
  const int i = cbocondition->ItemIndex();
  if (i < 0 || static_cast<size_t>(i) >= DateRules.size()) return;
  std::string& record = DateRules[static_cast<size_t>(i)];
  // Field 1 of the record is the shape: "0" for a range with begin and end lines, anything else
  // for a single line.
  const bool range = util::GetField(record, kSep, 1) == "0";
  if (range)
    record =
        RuleFromControls(record, RuleLine(spChangeDate_B, seDay_B1, cboDay_B1, cboDay_B2, seDay_B2),
                         RuleLine(spChangeDate_E, seDay_E1, cboDay_E1, cboDay_E2, seDay_E2));
  else {
    const TRuleControls single = RuleLine(edChangeDate, seDay1, cboDay1, cboDay2, seDay2);
    record = RuleFromControls(record, single, single);
  }
  // The panel of the range lines or of the single line is shown to match the rule.
  pnSp->SetVisible(range);
  pnEdit->SetVisible(!range);
  RefreshPreview();
}

void TfrmBaseOpt::cboconditionChange(TObject*) { LoadSelectedRule(); }

void TfrmBaseOpt::RuleEnter(TObject*) { RuleEditing = true; }

void TfrmBaseOpt::RuleChange(TObject*) {
  // Only changes made after the user enters a rule control are stored.
  if (!RuleEditing) return;
  EnableRuleLines();
  StoreDateRule();
}

void TfrmBaseOpt::RuleCheckClick(TObject*) {
  EnableRuleLines();
  StoreDateRule();
}

}  // namespace pxq::options
