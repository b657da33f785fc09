// Keyboard, pages and the scheme list's view: the key preview of the dialog (Esc, F1, F2,
// Ctrl+Alt+V, page cycling, Enter), the guarded page change, the view modes, the save button's
// field check and the lookup request.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "lib/boundary/host_calls.h"
#include "lib/controls/lookup.h"
#include "lib/controls/select_panel.h"
#include "lib/dialog/base_gene.h"
#include "lib/dialog/guard.h"
#include "lib/util/dates.h"
#include "platform/os/codepage.h"
#include "platform/vcl/grids.h"

namespace pxq::dialog {

using namespace vcl;

namespace {

constexpr Word kKeyF1 = 112;
constexpr Word kKeyPageUp = 33;
constexpr Word kKeyPageDown = 34;

// The view handlers in the order ToolButton1 cycles through them.
constexpr const char* kViewNames[] = {"ViewIcon", "ViewSmallIcon", "ViewList", "ViewReport"};

// The first enabled control of `parent` in tab order that can take the focus.
TWinControl* FirstEnabled(TWinControl* parent) {
  for (TWinControl* c : parent->GetTabOrderList()) {
    if (c->CanFocus() && c->TabStop()) return c;
  }
  return nullptr;
}

// The line of a memo's caret.
int CaretLine(const TMemo* memo) {
  const std::string text = memo->Text();
  const size_t caret =
      std::min<size_t>(static_cast<size_t>(std::max(memo->SelStart(), 0)), text.size());
  return static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(caret), '\n'));
}

}  // namespace

void TfrmBaseGene::FocusFirstControl() {
  if (!pgOption || !pgOption->ActivePage()) return;
  TWinControl* first = FirstEnabled(pgOption->ActivePage());
  if (auto* panel = dynamic_cast<controls::TSelectPanel*>(first);
      panel && !panel->ComponentState().Contains(csDestroying)) {
    first = panel->InRangeMode() ? static_cast<TWinControl*>(panel->edBegin)
                                 : static_cast<TWinControl*>(panel->ListBox);
  }
  if (first) SetActiveControl(first);
}

bool TfrmBaseGene::CheckActiveField(TWinControl* target) {
  FieldCheckFailed = false;
  if (target && target->CanFocus()) FocusControl(target);
  return !FieldCheckFailed;
}

// --- Keys ----------------------------------------------------------------------------------------

void TfrmBaseGene::FormKeyDown(TObject*, Word& key, TShiftState shift) {
  const bool ctrl = shift.Contains(ssCtrl);
  if (key == VK_ESCAPE) {
    key = 0;
    Close();
    return;
  }
  if (key == kKeyF1 && shift.Empty()) {
    key = 0;
    CallHelp();
    return;
  }
  if (key == kKeyF2 && shift.Empty()) {
    key = 0;
    DispatchHook(kHookHandleF2Key, kKeyF2, ActiveControl());
    return;
  }
  if (ctrl && shift.Contains(ssAlt) && key == 'V') {
    key = 0;
    ShowModuleProperties();
    return;
  }
  if (ctrl && (key == VK_TAB || key == kKeyPageDown || key == kKeyPageUp)) {
    const bool forward = key == VK_TAB ? !shift.Contains(ssShift) : key == kKeyPageDown;
    key = 0;
    CyclePage(forward);
    return;
  }
  if (key == VK_RETURN && shift.Empty()) {
    if (HandleEnter(ActiveControl())) key = 0;
  }
}

void TfrmBaseGene::FormKeyPress(TObject*, char& key) {
  // Enter was handled on key down; a consumed Enter types nothing.
  if (key == '\r' && dynamic_cast<TButtonControl*>(ActiveControl()) == nullptr &&
      dynamic_cast<TMemo*>(ActiveControl()) == nullptr)
    key = 0;
}

bool TfrmBaseGene::HandleEnter(TWinControl* active) {
  if (!active) return false;
  // Buttons take Enter as a click.
  if (dynamic_cast<TButtonControl*>(active)) return false;
  auto* memo = dynamic_cast<TMemo*>(active);
  TTabSheet* lastOf = nullptr;
  for (const auto& [page, control] : pageLastControls_)
    if (control == active) lastOf = page;
  if (memo && CaretLine(memo) < 2) return false;  // a line break in the first two lines
  if (lastOf && pgOption) {
    const int index = lastOf->PageIndex();
    if (index + 1 < pgOption->PageCount()) {
      pgOption->ChangeActivePageByUser(pgOption->Pages(index + 1));
      return true;
    }
  }
  if (auto* grid = dynamic_cast<TStringGrid*>(active)) {
    int col = grid->Col() + 1, row = grid->Row();
    if (col >= grid->ColCount()) {
      col = grid->FixedCols();
      if (row + 1 >= grid->RowCount()) grid->SetRowCount(grid->RowCount() + 1);
      ++row;
    }
    grid->SelectCell(col, row);
    return true;
  }
  SelectNext(active, true, true);
  return true;
}

void TfrmBaseGene::CyclePage(bool forward) {
  if (!pgOption || pgOption->PageCount() == 0) return;
  const int count = pgOption->PageCount();
  const int current = pgOption->ActivePage() ? pgOption->ActivePage()->PageIndex() : 0;
  for (int step = 1; step <= count; ++step) {
    const int next = ((current + (forward ? step : -step)) % count + count) % count;
    TTabSheet* page = pgOption->Pages(next);
    if (!page->TabVisible()) continue;
    pgOption->ChangeActivePageByUser(page);
    return;
  }
}

void TfrmBaseGene::SetPageLastControl(TTabSheet* page, TWinControl* control) {
  for (auto& entry : pageLastControls_) {
    if (entry.first == page) {
      entry.second = control;
      return;
    }
  }
  pageLastControls_.emplace_back(page, control);
}

void TfrmBaseGene::ShowModuleProperties() {
  // The properties of the module file: path, size, modification time and version text.
  std::string text = modulePath_;
  struct stat info {};
  if (stat(modulePath_.c_str(), &info) == 0) {
    char when[32] = {};
    std::tm local{};
    localtime_r(&info.st_mtime, &local);
    // The date as the process shows its own dates, as the system shows a file's time.
    std::snprintf(when, sizeof when, " %02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    text += "\r" + std::to_string(static_cast<long long>(info.st_size)) + " bytes\r" +
            util::FormatProcessDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) + when;
  }
  text += "\r" + VersionText;
  ShowMessageBox(text, mtInformation, {mbOK});
}

// --- F2 and lookups ------------------------------------------------------------------------------

void TfrmBaseGene::HandleF2Key(Word, TControl* control) {
  auto* w = dynamic_cast<TWinControl*>(control);
  if (w && w->CanFocus()) FocusControl(w);
  if (control && control == edPrintDate) {
    const std::string picked = PickDate(edPrintDate->Text(), false);
    if (!picked.empty()) edPrintDate->SetText(picked);
  }
}

void TfrmBaseGene::WndProc(TMessage& msg) {
  if (msg.Msg == controls::WM_OPENLOOKUP) {
    DispatchHook(kHookHandleF2Key, kKeyF2, reinterpret_cast<TControl*>(msg.LParam));
    return;
  }
  TNTForm::WndProc(msg);
}

// --- Pages ---------------------------------------------------------------------------------------

void TfrmBaseGene::pgOptionChanging(TObject*, bool& allowChange) {
  PageChanging = true;
  // The exit check of the active control runs before the page goes.
  if (ActiveControl() && ActiveControl() != this) {
    FieldCheckFailed = false;
    TWinControl* active = ActiveControl();
    FocusControl(pgOption);
    if (FieldCheckFailed && active->CanFocus()) FocusControl(active);
  }
  PageChanging = false;
  allowChange = !FieldCheckFailed;
}

void TfrmBaseGene::pgOptionChange(TObject*) { FocusFirstControl(); }

void TfrmBaseGene::tsOption2Show(TObject*) {
  if (SystemPageReady) return;
  SystemPageReady = true;
  LayoutSystemPage();
}

void TfrmBaseGene::LayoutSystemPage() {
  if (!tsOption2) return;
  tsOption2->Font()->Assign(*Font());
  tsOption2->Font()->SetSize(9);
  if (Height() < 110) SetHeight(110);
  if (Width() < 315) SetWidth(315);
  if (lblToday) {
    lblToday->SetBounds(8, 12, lblToday->Width(), lblToday->Height());
    lblToday->SetAutoSize(true);
  }
  // The date field starts at 60, or after its label where the label is longer ("Print date").
  const int dateLeft = lblToday ? std::max(60, lblToday->Left() + lblToday->Width() + 4) : 60;
  if (edPrintDate) edPrintDate->SetBounds(dateLeft, 8, 85, edPrintDate->Height());
  if (btnPrintDate) btnPrintDate->Realign();
}

// --- The scheme list's view ----------------------------------------------------------------------

void TfrmBaseGene::SetViewMode(int mode) {
  if (mode < 0 || mode > 3) return;
  viewMode_ = mode;
  if (lstCondition) lstCondition->SetViewStyle(static_cast<TViewStyle>(mode));
  TMenuItem* items[] = {miViewIcon, miViewSmallIcon, miViewList, miViewReport};
  for (int i = 0; i < 4; ++i)
    if (items[i]) items[i]->SetChecked(i == mode);
  if (ToolButton1) ToolButton1->SetTag(mode);
}

void TfrmBaseGene::ViewIconExecute(TObject*) { SetViewMode(0); }
void TfrmBaseGene::ViewSmallIconExecute(TObject*) { SetViewMode(1); }
void TfrmBaseGene::ViewListExecute(TObject*) { SetViewMode(2); }
void TfrmBaseGene::ViewReportExecute(TObject*) { SetViewMode(3); }

void TfrmBaseGene::ToolButton1Click(TObject*) {
  // The next view by the name of its handler.
  const int next = ((ToolButton1 ? static_cast<int>(ToolButton1->Tag()) : viewMode_) + 1) % 4;
  const std::string handler = std::string(kViewNames[next]) + "Execute";
  if (const TPublishedMethod* m = ClassType().FindMethod(handler)) {
    TNotifyEvent e;
    if (e.Assign(m->Make(*this))) e(this);
  }
}

// --- Buttons -------------------------------------------------------------------------------------

void TfrmBaseGene::btnOkClick(TObject*) {}

void TfrmBaseGene::btnCancelClick(TObject*) { Close(); }

void TfrmBaseGene::btnInsertClick(TObject*) {
  // Going to the scheme pane runs the exit check of the active field; a failed check ends the
  // click silently.
  if (!CheckActiveField(lstCondition)) return;
}

}  // namespace pxq::dialog
