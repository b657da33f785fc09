// A described form with one control of every kind a condition scheme holds, and the dialog
// side of the control state answered plainly: date type 1 with "/", messages recorded. Used by
// the control-state tests and its fuzz target.
#pragma once

#include <string>
#include <vector>

#include "lib/controls/radio_controls.h"
#include "lib/controls/register.h"
#include "lib/controls/select_panel.h"
#include "lib/dialog/control_state.h"
#include "platform/vcl/form.h"

namespace pxq::dialog::testing {

// Acts both as the form holding the controls and as the owner that State queries for components,
// date settings, messages and restore hooks.
class TfrmStates : public vcl::TForm, public TControlStateOwner {
  PXQ_CLASS(TfrmStates)
 public:
  // State is given this form as its owner; as a member it is destroyed before the form's base
  // classes.
  explicit TfrmStates(vcl::TComponent* owner) : vcl::TForm(owner), State(*this) {}

  // The control classes are registered first so the described TSelectPanel, TNtRadioGroup and
  // other controls can be built from the description; the form has no owner component, so the
  // caller frees it.
  static TfrmStates* Create() {
    controls::RegisterControlClasses();
    return vcl::CreateForm<TfrmStates>(nullptr);
  }

  TControlState State;
  // DateType and DateSeparator return these fields, so a test can change the date type or
  // separator before exercising a conversion.
  int dateType = 1;
  std::string separator = "/";
  // State messages by identifier and error texts both land here in call order, so a test checks a
  // single list.
  std::vector<std::string> messages;
  std::vector<std::string> restored;  // "before name" / "after name"

 protected:
  vcl::TComponent* FindStateComponent(std::string_view name) override {
    return name.empty() ? nullptr : FindComponent(std::string(name));
  }
  int DateType() override { return dateType; }
  std::string DateSeparator() override { return separator; }
  void RaiseStateMessage(std::string_view id) override { messages.emplace_back(id); }
  void ShowStateError(std::string_view text) override { messages.emplace_back(text); }
  // Looks btnCancel up by name on each call, so a test makes Cancel active by focusing the
  // described button.
  bool CancelIsActive() override { return ActiveControl() == FindComponent("btnCancel"); }
  void BeforeRestore(vcl::TComponent* c, const std::string&) override {
    restored.push_back("before " + c->Name());
  }
  void AfterRestore(vcl::TComponent* c, const std::string&) override {
    restored.push_back("after " + c->Name());
  }
  // Returns the identifier itself and ignores the default text, so tests can assert on identifiers
  // rather than catalogue texts.
  std::string LangText(std::string_view id, std::string_view) override { return std::string(id); }
};

// The layout: select panels of the discrete, range and user-choice styles, two mask edits and an
// edit on the first page; a drop-down list with three items, a check box, a two-item radio group
// and a mask edit on the second; OK and Cancel buttons outside the page control.
inline const char* const kStatesDescription = R"(
object frmStates: TfrmStates
  ClientWidth = 500
  ClientHeight = 400
  object pgOption: TPageControl
    Align = alClient
    object tsOption1: TTabSheet
      Caption = 'one'
      object sp01: TSelectPanel
        Left = 0
        Top = 0
        Width = 300
        Height = 90
        Style = sp_Discrete
        TabOrder = 0
      end
      object sp02: TSelectPanel
        Left = 0
        Top = 100
        Width = 300
        Height = 60
        Style = sp_Range
        TabOrder = 1
      end
      object sp03: TSelectPanel
        Left = 0
        Top = 170
        Width = 300
        Height = 90
        Style = sp_UserChoice
        TabOrder = 2
      end
      object ed04: TMaskEdit
        Left = 310
        Top = 0
        TabOrder = 3
      end
      object ed05: TEdit
        Left = 310
        Top = 30
        TabOrder = 4
      end
    end
    object tsOption2: TTabSheet
      Caption = 'two'
      object cbo06: TComboBox
        Style = csDropDownList
        Items.Strings = (
          'a'
          'b'
          'c')
        TabOrder = 0
      end
      object chk07: TCheckBox
        Top = 30
        Caption = 'chk07'
        TabOrder = 1
      end
      object rgp08: TNtRadioGroup
        Top = 60
        Height = 80
        Items.Strings = (
          'x'
          'y')
        TabOrder = 2
      end
      object ed09: TMaskEdit
        Top = 150
        TabOrder = 3
      end
    end
  end
  object btnOk: TButton
    Top = 370
    TabOrder = 1
  end
  object btnCancel: TButton
    Left = 100
    Top = 370
    TabOrder = 2
  end
end
)";

}  // namespace pxq::dialog::testing
