// The start-up code of a test copy of the report library (PXQR07D.so): the purchase-plan dialog
// as the dialog class, with the application server in this process on the installation's store,
// so that a test host drives the real dialog and reads jobs and schemes back from the store.
//
// The dialog does what a user would when it is shown and active: it asks the host application
// object for its session (member "Steps", an array of [verb, target, argument] texts) and plays it
// through the form's input: "focus" a control, press a "key" (F2, Tab, Enter), "type" or "set" a
// text, "click" a control, "select" an item index, "save" or "open" a scheme by name, and "trace" a
// control, which calls Trace(target, [text, enabled, checked, list rows]) on the host.
#include <exception>
#include <string>

#include "PXQR07C/pxqr07.h"
#include "appserver/server/in_process.h"
#include "lib/boundary/class_registry.h"
#include "platform/automation/automation.h"
#include "platform/vcl/application.h"
#include "platform/vcl/input.h"

namespace pxq::pxqr07 {
namespace {

using namespace vcl;

class TfrmPxqr07Driven : public TfrmPxqr07 {
  PXQ_CLASS(TfrmPxqr07Driven)
 public:
  using TfrmPxqr07::TfrmPxqr07;

 protected:
  void DoShow() override {
    TfrmPxqr07::DoShow();
    sessionPending_ = true;
  }
  // The session plays once the shown form is active, so that its controls take the focus.
  void Activate() override {
    TfrmPxqr07::Activate();
    if (!sessionPending_ || !Visible()) return;
    sessionPending_ = false;
    Variant steps;
    try {
      steps = Call(HostApp, "Steps");
    } catch (const std::exception&) {
      return;  // a host without a session
    }
    if (!steps.IsArray()) return;
    const VarArray& all = steps.Array();
    for (int i = all.Low(); i <= all.High() && Visible(); ++i) {
      if (!all[i].IsArray()) continue;
      const VarArray& s = all[i].Array();
      auto arg = [&](int k) { return k <= s.High() ? s[k].ToAnsi() : std::string(); };
      Play(arg(0), arg(1), arg(2));
      // Posted work (lookups) runs; a closed dialog waits for its release until the host
      // is back in its loop.
      if (Visible()) Application().ProcessMessages();
    }
  }

 private:
  bool sessionPending_ = false;

  TControl* Target(const std::string& name) {
    const size_t dot = name.find('.');
    if (dot == std::string::npos) return dynamic_cast<TControl*>(FindComponent(name));
    auto* panel = dynamic_cast<controls::TSelectPanel*>(FindComponent(name.substr(0, dot)));
    const std::string part = name.substr(dot + 1);
    if (!panel) return nullptr;
    if (part == "edBegin") return panel->edBegin;
    if (part == "edFinal") return panel->edFinal;
    if (part == "ListBox") return panel->ListBox;
    if (part == "btnBegin") return panel->btnBegin;
    if (part == "btnFinal") return panel->btnFinal;
    if (part == "btnList") return panel->btnList;
    if (part == "chkUserChoice") return panel->chkUserChoice;
    return nullptr;
  }

  static Word Key(const std::string& name) {
    if (name == "F2") return VK_F2;
    if (name == "Tab") return VK_TAB;
    if (name == "Enter") return VK_RETURN;
    return 0;
  }

  void Play(const std::string& verb, const std::string& target, const std::string& argument) {
    TControl* control = Target(target);
    if (verb == "focus") {
      if (auto* w = dynamic_cast<TWinControl*>(control)) FocusControl(w);
    } else if (verb == "key") {
      PressKey(*this, Key(target));
    } else if (verb == "type") {
      TypeText(*this, target);
    } else if (verb == "set" && control) {
      control->SetText(argument);
    } else if (verb == "click" && control) {
      ClickControl(control);
    } else if (verb == "select") {
      if (auto* combo = dynamic_cast<TComboBox*>(control)) combo->SetItemIndex(std::stoi(argument));
      if (auto* group = dynamic_cast<controls::TNtRadioGroup*>(control))
        group->SetItemIndex(std::stoi(argument));
    } else if (verb == "save") {
      Trace(verb, Variant(SaveScheme(StateControls, target, true)));
    } else if (verb == "open") {
      LoadSchemeList();
      for (int i = 0; i < lstCondition->Items()->Count(); ++i) {
        if (lstCondition->Items()->Item(i)->Caption() == target)
          lstCondition->SetSelected(lstCondition->Items()->Item(i));
      }
      miOpen->Click();
    } else if (verb == "trace") {
      const auto* box = dynamic_cast<const TCheckBox*>(control);
      const auto* list = dynamic_cast<const TListView*>(control);
      Trace(target, Variant(VarArray::Of({Variant(control ? control->Text() : std::string()),
                                          Variant(control && control->Enabled()),
                                          Variant(box && box->Checked()),
                                          Variant(list ? list->Items()->Count() : 0)})));
    }
  }

  void Trace(const std::string& step, const Variant& value) {
    Call(HostApp, "Trace", {Variant(step), value});
  }
};

PXQ_REGISTER_CLASS(TfrmPxqr07Driven, TfrmPxqr07)
void TfrmPxqr07Driven::DefineClass(TClassBuilder<TfrmPxqr07Driven>& c) {
  c.Description("inherited frmPxqr07: TfrmPxqr07Driven\nend\n");
}

boundary::ConditionDialog* NewDialog() {
  return &CreateForm<TfrmPxqr07Driven>(nullptr)->Boundary();
}

[[maybe_unused]] const bool kRegistered = [] {
  appserver::RegisterInProcessServer();
  boundary::frmBaseGeneClass = &NewDialog;
  return true;
}();

}  // namespace
}  // namespace pxq::pxqr07
