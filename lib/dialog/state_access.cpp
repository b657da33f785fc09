// The dialog's side of its control state: component lookup, date settings, messages and the
// restore hooks, and the operations that derived dialogs call on the dialog.
#include <cstdlib>

#include "lib/dialog/base_gene.h"
#include "lib/util/strings.h"
#include "platform/os/codepage.h"

namespace pxq::dialog {

using namespace vcl;

// An empty name yields null without calling FindComponent; any other name is looked up among the
// components this form owns.
TComponent* TfrmBaseGene::FindStateComponent(std::string_view name) {
  return name.empty() ? nullptr : FindComponent(std::string(name));
}

void TfrmBaseGene::RaiseStateMessage(std::string_view identifier) { RaiseMessage(identifier); }

void TfrmBaseGene::ShowStateError(std::string_view text) { ShowDialog(text, mtError, {mbOK}); }

// The btnCancel check comes first, so a form without that button never reports Cancel as active,
// even when no control has focus and ActiveControl is also null.
bool TfrmBaseGene::CancelIsActive() { return btnCancel && ActiveControl() == btnCancel; }

// Both restore hooks hand the component and its saved line, unchanged, to the overridable value
// hooks, so derived dialogs customise restoring there rather than here.
void TfrmBaseGene::BeforeRestore(TComponent* component, const std::string& line) {
  BeforeRestoreValue(component, line);
}

void TfrmBaseGene::AfterRestore(TComponent* component, const std::string& line) {
  AfterRestoreValue(component, line);
}

// Every derived dialog looks its texts up under the fixed section "TfrmBaseGene", not under its
// own class name, and passes defaultText along.
std::string TfrmBaseGene::LangText(std::string_view identifier, std::string_view defaultText) {
  return GetLangMessage("TfrmBaseGene", identifier, true, defaultText);
}

// These operations forward to the control state held in state_, which is dereferenced without a
// check, so it must exist before any of them is called.
std::string TfrmBaseGene::CaptureValues(const std::string& controlList) {
  return state_->CaptureValues(controlList);
}

bool TfrmBaseGene::RestoreScheme(const std::string& controlList, const std::string& valueList) {
  return state_->RestoreScheme(controlList, valueList);
}

void TfrmBaseGene::SetDateFields(const std::string& list) { state_->SetDateFields(list); }
void TfrmBaseGene::SetMonthFields(const std::string& list) { state_->SetMonthFields(list); }
void TfrmBaseGene::SetRequiredFields(const std::string& list) { state_->SetRequiredFields(list); }
bool TfrmBaseGene::CheckHostValues(const Variant& values) {
  return state_->CheckHostValues(values);
}
bool TfrmBaseGene::WriteHostValues(const Variant& values) {
  return state_->WriteHostValues(values);
}

// Each date conversion is done by the control state's format object rather than here.
std::string TfrmBaseGene::DisplayToStoredDate(const std::string& text) const {
  return state_->Format().DisplayToStoredDate(text);
}
std::string TfrmBaseGene::StoredToDisplayDate(const std::string& text) const {
  return state_->Format().StoredToDisplayDate(text);
}
std::string TfrmBaseGene::DisplayToStoredMonth(const std::string& text) const {
  return state_->Format().DisplayToStoredMonth(text);
}
Variant TfrmBaseGene::DateRangeValue(TCustomEdit* beginEdit, TCustomEdit* finalEdit) const {
  return state_->DateRangeValue(beginEdit, finalEdit);
}
Variant TfrmBaseGene::PanelValue(controls::TSelectPanel* panel) const {
  return state_->PanelValue(panel);
}

}  // namespace pxq::dialog
