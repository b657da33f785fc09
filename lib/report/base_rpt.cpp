// TfrmBaseRpt: the system page's additions (output choices, date type, footer and sign-off),
// the package entries and the hooks. The four ways a job leaves the dialog are in
// submission.cpp.
#include "lib/report/base_rpt.h"

#include <exception>
#include <initializer_list>

#include "lib/package/package.h"
#include "lib/report/running_win.h"
#include "lib/util/strings.h"
#include "platform/os/codepage.h"
#include "platform/os/sysinfo.h"
#include "platform/os/text.h"

namespace pxq::report {

using namespace vcl;

namespace {

// Wraps the elements as a one-dimensional variant array, the form the code checks and lookups
// below take for their parameters.
Variant Params(std::vector<Variant> elements) { return Variant(VarArray::Of(std::move(elements))); }

// Element i of a row as text; empty when the row has no such element.
std::string RowText(const Variant& row, int i) {
  // Non-arrays, other dimensions, out-of-range indexes and blank elements all read as empty text,
  // so callers can use fixed row positions without checking the row's size.
  if (!row.IsArray()) return {};
  const VarArray& a = row.Array();
  if (a.DimCount() != 1 || i < a.Low() || i > a.High()) return {};
  return a[i].IsBlank() ? std::string() : a[i].ToAnsi();
}

bool NonEmptyRow(const Variant& row) { return row.IsArray() && !row.Array().Elements().empty(); }

// Example: a 20-character computer name keeps its first 15 characters; an empty name gives
// "Unknown".
std::string DefaultWorkstationName() {
  std::string name = os::ComputerName();
  if (name.empty()) return "Unknown";
  return name.substr(0, 15);
}

}  // namespace

TfrmBaseRpt::TfrmBaseRpt(TComponent* owner) : options::TfrmBaseOpt(owner) {
  // These are default hooks; tests replace the fields after construction.
  WorkstationName = DefaultWorkstationName;
  OsVersion = [] { return os::OsVersionText(); };
  MakeSubmission();
}

void TfrmBaseRpt::FindComponents() {
  // The macro passes each field's own name as the component name, so a field is null when no
  // component of that name and type exists.
  auto find = [this]<class T>(TComponentRef<T>& field, const char* name) {
    field = dynamic_cast<T*>(FindComponent(name));
  };
#define PXQ_FIND(name) find(name, #name)
  PXQ_FIND(lblDateType);
  PXQ_FIND(cboDateType);
  PXQ_FIND(grpGenType);
  PXQ_FIND(chkView);
  PXQ_FIND(chkHTML);
  PXQ_FIND(chkDirectPrint);
  PXQ_FIND(grpNote);
  PXQ_FIND(lblNoteID);
  PXQ_FIND(edNoteID);
  PXQ_FIND(btnNote);
  PXQ_FIND(lblNote1);
  PXQ_FIND(lblNote2);
  PXQ_FIND(lblNote3);
  PXQ_FIND(edNote1);
  PXQ_FIND(edNote2);
  PXQ_FIND(edNote3);
  PXQ_FIND(chkNoteEPPrint);
  PXQ_FIND(grpSignIn);
  PXQ_FIND(lblSignInID);
  PXQ_FIND(edSignInID);
  PXQ_FIND(btnSignIn);
  PXQ_FIND(lblSignIn1);
  PXQ_FIND(lblSignIn2);
  PXQ_FIND(lblSignIn3);
  PXQ_FIND(edSignIn1);
  PXQ_FIND(edSignIn2);
  PXQ_FIND(edSignIn3);
  PXQ_FIND(chkSignInEPPrint);
  PXQ_FIND(btnQuery);
  PXQ_FIND(btnDesign);
  PXQ_FIND(btnWebDesign);
#undef PXQ_FIND
}

void TfrmBaseRpt::DoCreate() {
  // The fields are bound before the base creation runs so they are already set during it. The
  // output choice and layout suffix are reset afterwards.
  FindComponents();
  options::TfrmBaseOpt::DoCreate();
  outputFlags_ = kOutputView;
  extName_.clear();
  if (btnWebDesign && btnPeriod) btnWebDesign->SetLeft(btnPeriod->Left() + btnPeriod->Width() + 15);
}

void TfrmBaseRpt::FormShow() {
  options::TfrmBaseOpt::FormShow();
  if (btnNote && edNoteID) btnNote->SetF2Control(edNoteID);
  if (btnSignIn && edSignInID) btnSignIn->SetF2Control(edSignInID);
  // Any value of SYS181 other than "N" shows the button.
  if (btnWebDesign) btnWebDesign->SetVisible(GetSetting("SYS181") != "N");
}

void TfrmBaseRpt::Notification(TComponent* c, TOperation op) {
  options::TfrmBaseOpt::Notification(c, op);
  // runningWin_ is a raw pointer; clearing it when the window is removed keeps CloseRunningWindow
  // and RunningWindow away from a freed object.
  if (op == opRemove && c == runningWin_) runningWin_ = nullptr;
}

void TfrmBaseRpt::SetExtName(std::string_view text) {
  // Example: "  rpt1a  " becomes "RPT1A"; a longer text keeps its first 10 characters.
  extName_ = os::UpperAscii(os::Trim(text)).substr(0, 10);
}

void TfrmBaseRpt::SetOwnOptionCount(int n) {
  OwnOptionCount = n;
  // BaseOptionCount comes from DescribeProgram, so calling this after it gives n + 4 options.
  OptionCount = n + BaseOptionCount;
}

// --- Hooks ---------------------------------------------------------------------------------

void TfrmBaseRpt::DescribeProgram() {
  options::TfrmBaseOpt::DescribeProgram();
  EnvCount = kReportEnvCount;
  BaseOptionCount = kReportBaseOptionCount;
  OptionCount = OwnOptionCount + BaseOptionCount;
  JobKind = "R";
  outputFlags_ = kOutputView;
  // The date display type of the company (1 to 5); anything else is the first type.
  int dateType = util::StrToIntDef(GetSetting("Sys001"), 1);
  if (dateType < 1 || dateType > 5) dateType = 1;
  if (cboDateType) cboDateType->SetItemIndex(dateType - 1);
  for (TEdit* e :
       std::initializer_list<TEdit*>{edNote1, edNote2, edNote3, edSignIn1, edSignIn2, edSignIn3})
    if (e) e->SetMaxLength(255);
  SetWidth(Width() + 80);
}

bool TfrmBaseRpt::InitFromHost(const Variant& params) {
  // The note defaults and the minguo trim run only when the base accepted the host parameters. A
  // throw among them is recorded and makes the result false.
  bool result = options::TfrmBaseOpt::InitFromHost(params);
  if (result) {
    try {
      LoadNoteDefaults();
      if (GetSetting("SYS026") == "2" && cboDateType) {
        const int keep = cboDateType->ItemIndex();
        // Example: with five items and index 4 selected, the last two items are deleted and the
        // selection falls back to index 0.
        while (cboDateType->Items()->Count() > 3)
          cboDateType->Items()->Delete(cboDateType->Items()->Count() - 1);
        // A minguo type of the company falls back to the first type.
        cboDateType->SetItemIndex(keep >= 0 && keep < 3 ? keep : 0);
      }
    } catch (const std::exception& e) {
      RecordError(e.what());
      result = false;
    }
  }
  // The buttons are set whether or not initialisation succeeded. The direct-query rule runs last
  // so it can override the enabling of btnQuery.
  if (btnQuery) btnQuery->SetEnabled(LocalServer());
  if (btnDesign) btnDesign->SetEnabled(LocalServer());
  ApplyDirectQueryRule();
  return result;
}

void TfrmBaseRpt::ApplyDirectQueryRule() {
  Variant row;
  // The program code is upper-cased for the check. Only a non-empty row whose element 3 is "Y"
  // disables btnQuery; a failed check leaves the button as it is.
  if (CheckCode("ADMMB", "11", Params({Variant(os::UpperAscii(ProgramCode()))}), false, row) &&
      NonEmptyRow(row) && RowText(row, 3) == "Y" && btnQuery)
    btnQuery->SetEnabled(false);
}

void TfrmBaseRpt::LoadNoteDefaults() {
  // Both blocks start enabled, so they stay editable when no stored row exists.
  if (btnNote) btnNote->SetEnabled(true);
  if (btnSignIn) btnSignIn->SetEnabled(true);
  Variant row;
  if (CheckCode("CMSMT", "01", Params({Variant(ProgramCode())}), false, row) && NonEmptyRow(row)) {
    // Read before the form was converted: the texts still need the display's code page, as
    // those of a lookup or a code check later do.
    if (!Converted() && NtConverter) row = NtConverter->ConvertFromDatabase(row);
    // Row layout: 0 footer code, 1 footer flag, 3 to 5 footer lines, 6 sign-off code, 7 sign-off
    // flag, 9 to 11 sign-off lines.
    edNoteID->SetText(RowText(row, 0));
    edNote1->SetText(RowText(row, 3));
    edNote2->SetText(RowText(row, 4));
    edNote3->SetText(RowText(row, 5));
    btnNote->SetEnabled(RowText(row, 1) == "Y");
    edSignInID->SetText(RowText(row, 6));
    edSignIn1->SetText(RowText(row, 9));
    edSignIn2->SetText(RowText(row, 10));
    edSignIn3->SetText(RowText(row, 11));
    btnSignIn->SetEnabled(RowText(row, 7) == "Y");
  }
  // Each block's edits are read-only exactly when its button is disabled.
  for (TEdit* e : std::initializer_list<TEdit*>{edNoteID, edNote1, edNote2, edNote3})
    e->SetReadOnly(!btnNote->Enabled());
  for (TEdit* e : std::initializer_list<TEdit*>{edSignInID, edSignIn1, edSignIn2, edSignIn3})
    e->SetReadOnly(!btnSignIn->Enabled());
}

void TfrmBaseRpt::LayoutSystemPage() {
  options::TfrmBaseOpt::LayoutSystemPage();
  if (Width() < 585) SetWidth(585);
  if (Height() < 460) SetHeight(460);
  if (!tsOption2 || !grpNote || !grpSignIn || !grpGenType) return;
  const int right = edPrintDate ? edPrintDate->Left() + edPrintDate->Width() + 30 : 170;
  if (lblDateType) {
    lblDateType->SetLeft(right);
    lblDateType->SetTop(12);
  }
  if (cboDateType && lblDateType) {
    cboDateType->SetLeft(lblDateType->Left() + lblDateType->Width() + 6);
    cboDateType->SetTop(8);
    // English item texts are longer.
    cboDateType->SetWidth(UICodePage() == "437" ? 180 : 150);
  }
  const int genLeft = grpGenTime ? grpGenTime->Left() + grpGenTime->Width() + 8 : 236;
  // The width makes the group end at x = 428, the right edge of the 420-wide blocks at left 8.
  // With grpGenTime at left 8 and width 220, genLeft is 236 and the width is 192.
  grpGenType->SetBounds(genLeft, grpGenTime ? grpGenTime->Top() : 41, 420 + 8 - genLeft,
                        grpGenTime ? grpGenTime->Height() : 115);
  const int notifyBottom = btnNotify ? btnNotify->Top() + btnNotify->Height() : 180;
  grpNote->SetBounds(8, notifyBottom + 6, 420, 99);
  grpSignIn->SetBounds(8, grpNote->Top() + grpNote->Height() + 5, 420, 99);
  // The page shows both blocks whole.
  const int needHeight = grpSignIn->Top() + grpSignIn->Height() + 6 - tsOption2->ClientHeight();
  if (needHeight > 0) SetHeight(Height() + needHeight);
  const int needWidth = grpNote->Left() + grpNote->Width() + 8 - tsOption2->ClientWidth();
  if (needWidth > 0) SetWidth(Width() + needWidth);
  if (btnNote) btnNote->Realign();
  if (btnSignIn) btnSignIn->Realign();
}

bool TfrmBaseRpt::FillEnvironment(VarArray& environment, int count) {
  const bool result = options::TfrmBaseOpt::FillEnvironment(environment, count);
  // Only entries that exist in the environment are written; the output flags are masked to their
  // three bits.
  if (environment.Contains(package::enOutputFlags))
    environment[package::enOutputFlags] = Variant(outputFlags_ & 7);
  if (environment.Contains(package::enLayoutSuffix))
    environment[package::enLayoutSuffix] = Variant(extName_);
  return result;
}

bool TfrmBaseRpt::FillOptionTexts(VarArray& texts, int n) {
  const bool result = options::TfrmBaseOpt::FillOptionTexts(texts, n);
  try {
    // Each entry pairs a visible caption with the control's name; indexes 1 to n stay with the
    // derived dialog. Any throw is recorded and returns false.
    texts[n + 1] = Params({Variant(grpSignIn->Caption()), Variant(std::string("grpSignIn"))});
    texts[n + 2] = Params({Variant(grpNote->Caption()), Variant(std::string("grpNote"))});
    texts[n + 3] = Params({Variant(lblDateType->Caption()), Variant(std::string("cboDateType"))});
  } catch (const std::exception& e) {
    RecordError(e.what());
    return false;
  }
  return result;
}

bool TfrmBaseRpt::FillOptionInfo(VarArray& info, int n) {
  const bool result = options::TfrmBaseOpt::FillOptionInfo(info, n);
  try {
    auto block = [](TCheckBox* every, TEdit* id, TEdit* l1, TEdit* l2, TEdit* l3) {
      return Params({Variant(every->Caption()), Variant(every->Checked()), Variant(id->Text()),
                     Variant(l1->Text()), Variant(l2->Text()), Variant(l3->Text())});
    };
    info[n + 1] = block(chkSignInEPPrint, edSignInID, edSignIn1, edSignIn2, edSignIn3);
    info[n + 2] = block(chkNoteEPPrint, edNoteID, edNote1, edNote2, edNote3);
    const int item = cboDateType->ItemIndex();
    // The date type is stored 1-based with its item text, so index 2 gives 3. No selection gives 0
    // with an empty text.
    info[n + 3] = Params({Variant(item + 1), Variant(item >= 0 ? cboDateType->Items()->Strings(item)
                                                               : std::string())});
  } catch (const std::exception& e) {
    RecordError(e.what());
    return false;
  }
  return result;
}

bool TfrmBaseRpt::RunWithMode(int mode) {
  // Mode 3 clicks btnDesign and mode 4 clicks btnQuery before Close and the base run; other modes
  // only close and defer to the base.
  if (mode == 3 && btnDesign) btnDesign->Click();
  if (mode == 4 && btnQuery) btnQuery->Click();
  Close();
  return options::TfrmBaseOpt::RunWithMode(mode);
}

void TfrmBaseRpt::HandleF2Key(Word key, TControl* control) {
  // Only F2 in the footer or sign-off code edit is handled here; every other control goes to the
  // base.
  const bool note = control && control == edNoteID;
  const bool signIn = control && control == edSignInID;
  if (!note && !signIn) {
    options::TfrmBaseOpt::HandleF2Key(key, control);
    return;
  }
  TEdit* id = note ? edNoteID : edSignInID;
  if (id->ReadOnly()) return;
  if (id->CanFocus()) id->SetFocus();
  // The lookup kind is "1" for the footer and "2" for the sign-off. A result that is not a
  // non-empty array changes nothing.
  const Variant row = LookupByF2("CMSMS", "01", Params({Variant(std::string(note ? "1" : "2"))}),
                                 Variant(std::string()), false);
  if (!NonEmptyRow(row)) return;
  TEdit* lines[3] = {note ? edNote1 : edSignIn1, note ? edNote2 : edSignIn2,
                     note ? edNote3 : edSignIn3};
  id->SetText(RowText(row, 0));
  // Recording the picked code makes the following CodeExit see an unchanged text and skip a second
  // check. Note that this row's lines sit at 2 to 4, not at 1 to 3 as in CodeExit.
  codeOnEntry_ = id->Text();
  for (int i = 0; i < 3; ++i) lines[i]->SetText(RowText(row, i + 2));
}

void TfrmBaseRpt::ListStateControls() {
  options::TfrmBaseOpt::ListStateControls();
  // Each edit adds "name.text;" and each check box adds "name.checked;"; other controls in the
  // groups are skipped.
  for (TGroupBox* group : std::initializer_list<TGroupBox*>{grpNote, grpSignIn}) {
    if (!group) continue;
    for (int i = 0; i < group->ControlCount(); ++i) {
      TControl* c = group->Controls(i);
      if (dynamic_cast<TEdit*>(c))
        StateControls += c->Name() + ".text;";
      else if (dynamic_cast<TCheckBox*>(c))
        StateControls += c->Name() + ".checked;";
    }
  }
}

// --- System page events --------------------------------------------------------------------

void TfrmBaseRpt::OutputClick(TObject* sender) {
  // Example: view and direct print checked give 1 | 4 = 5.
  const int flags = (chkView->Checked() ? kOutputView : 0) |
                    (chkHTML->Checked() ? kOutputHtml : 0) |
                    (chkDirectPrint->Checked() ? kOutputDirectPrint : 0);
  if (flags != 0) {
    outputFlags_ = flags;
    return;
  }
  // With all three boxes cleared, outputFlags_ keeps its last value and a message is raised.
  RaiseMessage("I;000005");
  // The box the user cleared is checked again, so the page shows the choice that is sent.
  if (auto* box = dynamic_cast<TCheckBox*>(sender)) box->SetChecked(true);
}

void TfrmBaseRpt::CodeEnter(TObject* sender) {
  if (auto* edit = dynamic_cast<TEdit*>(sender)) codeOnEntry_ = edit->Text();
}

void TfrmBaseRpt::CodeExit(TObject* sender) {
  auto* id = dynamic_cast<TEdit*>(sender);
  if (!id || (id != edNoteID && id != edSignInID)) return;
  if (id->Text() == codeOnEntry_) return;
  const bool note = id == edNoteID;
  TEdit* lines[3] = {note ? edNote1 : edSignIn1, note ? edNote2 : edSignIn2,
                     note ? edNote3 : edSignIn3};
  const std::string code = id->Text();
  // The code and its lines are cleared first, so an empty or unknown code leaves the whole block
  // empty.
  id->SetText("");
  for (TEdit* line : lines) line->SetText("");
  codeOnEntry_.clear();
  if (code.empty()) return;
  Variant row;
  if (CheckCode("CMSMS", "01", Params({Variant(std::string(note ? "1" : "2")), Variant(code)}),
                false, row) &&
      row.IsArray()) {
    id->SetText(code);
    codeOnEntry_ = code;
    // A known code is put back, and its lines come from row elements 1 to 3.
    for (int i = 0; i < 3; ++i) lines[i]->SetText(RowText(row, i + 1));
    return;
  }
  // The warning uses message 100235 for the footer and 100236 for the sign-off, and focus returns
  // to the edit.
  RaiseMessage("W;000004;" + GetMessageText("R", note ? "100235" : "100236"));
  if (id->CanFocus()) id->SetFocus();
}

void TfrmBaseRpt::btnPeriodRptClick(TObject* sender) {
  btnPeriodClick(sender);
  // A periodic job disables the query, design and web buttons. Back to a one-off job, query and
  // design follow LocalServer and web is enabled again.
  if (Periodic()) {
    for (TButton* b : std::initializer_list<TButton*>{btnQuery, btnDesign})
      if (b) b->SetEnabled(false);
    if (btnWebDesign) btnWebDesign->SetEnabled(false);
  } else {
    if (btnQuery) btnQuery->SetEnabled(LocalServer());
    if (btnDesign) btnDesign->SetEnabled(LocalServer());
    if (btnWebDesign) btnWebDesign->SetEnabled(true);
  }
  // This runs last, so a program that forbids direct queries keeps btnQuery disabled.
  ApplyDirectQueryRule();
}

// --- Texts and the running window -----------------------------------------------------------

std::string TfrmBaseRpt::RptText(std::string_view name, std::string_view defaultText) const {
  return GetLangMessage("TfrmBaseRpt", name, true, os::SystemText(defaultText));
}

void TfrmBaseRpt::ShowRunningWindow() {
  if (!runningWin_) runningWin_ = CreateForm<TfrmRunningWinC>(this);
  runningWin_->Show();
  // Pending messages are processed so the window is painted before the animation starts and the
  // caller's work goes on.
  Application().ProcessMessages();
  if (runningWin_->Animate1) runningWin_->Animate1->Play();
}

void TfrmBaseRpt::CloseRunningWindow() {
  if (!runningWin_) return;
  // The animation is stopped before the window is hidden and deleted. The pointer is cleared so
  // the next ShowRunningWindow makes a new window.
  if (runningWin_->Animate1) runningWin_->Animate1->Stop();
  runningWin_->Hide();
  delete runningWin_;
  runningWin_ = nullptr;
}

}  // namespace pxq::report
