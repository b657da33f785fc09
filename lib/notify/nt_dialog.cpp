/*
 * Implements the base list dialog's keys and show order. With KeyPreview on, FormKeyDown sees
 * unshifted F2, F3, F4 and Enter before the focused control; WndProc sends the three user messages
 * to the same OnF*Key hooks, which by default only focus the control given. DoShow runs the base
 * show, ShowTexts and ConvertOnce before it adjusts data-aware combo boxes.
 */
#include "lib/notify/nt_dialog.h"

#include "lib/i18n/component_kinds.h"
#include "platform/vcl/grids.h"
#include "platform/vcl/stdctrls.h"

namespace pxq::notify {

using namespace vcl;

PXQ_REGISTER_CLASS(TfrmNTDialog, dialog::TNTForm)
void TfrmNTDialog::DefineClass(TClassBuilder<TfrmNTDialog>& c) {
  // Registered by name so the description's OnKeyDown = FormKeyDown binds to this method.
  c.Method<&TfrmNTDialog::FormKeyDown>("FormKeyDown");
  c.Description(R"(
object frmNTDialog: TfrmNTDialog
  BorderStyle = bsDialog
  Caption = 'frmNTDialog'
  Width = 394
  Height = 322
  KeyPreview = True
  OnKeyDown = FormKeyDown
end
)");
}

TfrmNTDialog::TfrmNTDialog(TComponent* owner) : dialog::TNTForm(owner) {}

void TfrmNTDialog::DoShow() {
  dialog::TNTForm::DoShow();
  // ShowTexts runs before ConvertOnce so the texts a descendant sets are converted along with the
  // rest of the form.
  ShowTexts();
  ConvertOnce();
  // The items of a data-aware combo box pair the text shown with the value stored, separated by
  // a tab; in a converted interface the box shows the first part of its selected item.
  if (UIConvertMode() == 0) return;
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* combo = dynamic_cast<TComboBox*>(Components(i));
    if (!combo || !i18n::IsDataAwareComboBox(combo)) continue;
    const int selected = combo->ItemIndex();
    // No selection (index -1) or an index past the items leaves the box's text alone.
    if (selected < 0 || selected >= combo->Items()->Count()) continue;
    const std::string& item = combo->Items()->Strings(selected);
    // An item without a tab makes find return npos, and substr then keeps the whole item.
    combo->SetText(item.substr(0, item.find('\t')));
  }
}

void TfrmNTDialog::FocusIfPossible(TControl* control) {
  if (auto* win = dynamic_cast<TWinControl*>(control); win && win->CanFocus()) {
    FocusControl(win);
  }
}

void TfrmNTDialog::OnF2Key(Word, TControl* control) { FocusIfPossible(control); }
void TfrmNTDialog::OnF3Key(Word, TControl* control) { FocusIfPossible(control); }
void TfrmNTDialog::OnF4Key(Word, TControl* control) { FocusIfPossible(control); }

void TfrmNTDialog::FormKeyDown(TObject*, Word& key, TShiftState shift) {
  // With Shift, Ctrl or Alt held the key passes through unhandled.
  if (!shift.Empty()) return;
  TWinControl* active = ActiveControl();
  switch (key) {
    case kKeyF2:
      // Clearing the key keeps the active control from also receiving F2.
      key = 0;
      OnF2Key(kKeyF2, active);
      return;
    case kKeyF3:
      key = 0;
      OnF3Key(kKeyF3, active);
      return;
    case kKeyF4:
      key = 0;
      OnF4Key(kKeyF4, active);
      return;
    case VK_RETURN:
      // A push button keeps Enter for itself; a check box or radio button moves on.
      if (!active || dynamic_cast<TMemo*>(active) || dynamic_cast<TStringGrid*>(active) ||
          dynamic_cast<TButton*>(active)) {
        return;
      }
      key = 0;
      SelectNext(active, true, true);
      return;
    default:
      return;
  }
}

void TfrmNTDialog::WndProc(TMessage& msg) {
  // For the three user messages LParam carries the control, which is passed on to the hook as it
  // is.
  auto* control = reinterpret_cast<TControl*>(msg.LParam);
  switch (msg.Msg) {
    case kMsgF2Key:
      return OnF2Key(kKeyF2, control);
    case kMsgF3Key:
      return OnF3Key(kKeyF3, control);
    case kMsgF4Key:
      return OnF4Key(kKeyF4, control);
    default:
      dialog::TNTForm::WndProc(msg);
  }
}

}  // namespace pxq::notify
