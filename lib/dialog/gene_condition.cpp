// The save-scheme dialog: its form description, the offered date fields and their rules, and
// the name check.
#include "lib/dialog/gene_condition.h"

#include <exception>
#include <memory>
#include <stdexcept>

#include "lib/controls/register.h"
#include "lib/controls/select_panel.h"
#include "lib/dialog/base_gene.h"
#include "lib/util/alert_log.h"
#include "lib/util/strings.h"
#include "platform/os/codepage.h"
#include "platform/vcl/properties.h"

namespace pxq::dialog {

using namespace vcl;

namespace {

// Fields are numbered from 1: field 1 holds the record kind ("0" or "1") and field 2 holds the
// component name.
std::string Field(const std::string& record, int n) {
  return util::GetField(record, std::string(1, util::kFieldSep), n);
}

// A separator goes before every field except the first, even when earlier fields are empty, so
// positions are kept: {"", "a"} gives the separator followed by "a".
std::string Join(std::initializer_list<std::string> fields) {
  std::string out;
  for (const std::string& f : fields) {
    if (!out.empty() || &f != fields.begin()) out += util::kFieldSep;
    out += f;
  }
  return out;
}

// A record field that must be a number; an error otherwise (loading a record stops there).
int Number(const std::string& text) {
  // std::stoi skips leading spaces and throws on empty or non-numeric text, or on overflow;
  // trailing text is rejected here, so "12x" fails because used is 2 rather than 3.
  size_t used = 0;
  const int n = std::stoi(text, &used);
  if (used != text.size()) throw std::invalid_argument(text);
  return n;
}

// Check states are stored in a record as "Y" or "N", in field 3 and, for a range record, also in
// field 8.
const char* YesNo(const controls::TBitCheckBox* check) { return check->Checked() ? "Y" : "N"; }

// One rule line: the date-rule line of the description, with its component names.
#define PXQ_RULE_LINE(SUFFIX, CHECK, CHECK_CAPTION, LABEL, LABEL_CAPTION, AMOUNT, UNIT, MODE,          \
                      DAYS, DAYS_LABEL, TOP, CHECK_CLICK, CHANGE, UNIT_CHANGE, MODE_CHANGE, ENTER,     \
                      EXIT, DAYS_EXIT)                                                                 \
  "      object " CHECK                                                                                \
  ": TBitCheckBox\n"                                                                                   \
  "        Left = 4\n        Top = " #TOP                                                              \
  "\n        Width = 93\n        Height = 17\n"                                                        \
  "        Caption = '" CHECK_CAPTION "'\n        OnClick = " CHECK_CLICK                              \
  "\n      end\n"                                                                                      \
  "      object " LABEL                                                                                \
  ": TLabel\n"                                                                                         \
  "        Left = 97\n        Top = " #TOP                                                             \
  "\n        Width = 76\n        AutoSize = False\n"                                                   \
  "        Alignment = taRightJustify\n        Caption = '" LABEL_CAPTION                              \
  "'\n      end\n"                                                                                     \
  "      object " AMOUNT                                                                               \
  ": TNtSpinEdit\n"                                                                                    \
  "        Left = 174\n        Top = " #TOP                                                            \
  "\n        Width = 38\n        MaxLength = 3\n"                                                      \
  "        MinValue = -99\n        MaxValue = 99\n        Enabled = False\n"                           \
  "        Hint = '时间: 时'\n        OnEnter = " ENTER "\n        OnChange = " CHANGE                 \
  "\n"                                                                                                 \
  "        OnExit = " EXIT                                                                             \
  "\n      end\n"                                                                                      \
  "      object " UNIT                                                                                 \
  ": TComboBox\n"                                                                                      \
  "        Left = 214\n        Top = " #TOP                                                            \
  "\n        Width = 42\n"                                                                             \
  "        Style = csDropDownList\n        Enabled = False\n"                                          \
  "        Items.Strings = (\n          '周'\n          '月')\n"                                     \
  "        OnEnter = " ENTER "\n        OnChange = " UNIT_CHANGE                                       \
  "\n      end\n"                                                                                      \
  "      object " MODE                                                                                 \
  ": TComboBox\n"                                                                                      \
  "        Left = 258\n        Top = " #TOP                                                            \
  "\n        Width = 74\n"                                                                             \
  "        Style = csDropDownList\n        Enabled = False\n"                                          \
  "        Items.Strings = (\n          '加/减'\n          '第一天'\n          '最后一天')\n" \
  "        OnEnter = " ENTER "\n        OnChange = " MODE_CHANGE                                       \
  "\n      end\n"                                                                                      \
  "      object " DAYS                                                                                 \
  ": TNtSpinEdit\n"                                                                                    \
  "        Left = 334\n        Top = " #TOP                                                            \
  "\n        Width = 44\n        MaxLength = 4\n"                                                      \
  "        MinValue = -999\n        MaxValue = 999\n        Enabled = False\n"                         \
  "        Hint = '时间: 时'\n        OnEnter = " ENTER "\n        OnChange = " CHANGE                 \
  "\n" DAYS_EXIT                                                                                       \
  "      end\n"                                                                                        \
  "      object " DAYS_LABEL                                                                           \
  ": TLabel\n"                                                                                         \
  "        Left = 380\n        Top = " #TOP "\n        Caption = '天'\n      end\n"

}  // namespace

// Registers the dialog under TNTForm so the form description below can be instantiated by class
// name.
PXQ_REGISTER_CLASS(TfrmGeneCondition, TNTForm)
void TfrmGeneCondition::DefineClass(TClassBuilder<TfrmGeneCondition>& c) {
  // The event names in the description are resolved through these registrations, so every handler
  // named there must be listed here.
  c.Method<&TfrmGeneCondition::btnOkClick>("btnOkClick");
  c.Method<&TfrmGeneCondition::FormKeyPress>("FormKeyPress");
  c.Method<&TfrmGeneCondition::cbodateconditionChange>("cbodateconditionChange");
  c.Method<&TfrmGeneCondition::spDate_BClick>("spDate_BClick");
  c.Method<&TfrmGeneCondition::spDate_EClick>("spDate_EClick");
  c.Method<&TfrmGeneCondition::edSetDateClick>("edSetDateClick");
  c.Method<&TfrmGeneCondition::cboSetDay_B2Change>("cboSetDay_B2Change");
  c.Method<&TfrmGeneCondition::cboSetDay_E2Change>("cboSetDay_E2Change");
  c.Method<&TfrmGeneCondition::cboSetDay2Change>("cboSetDay2Change");
  c.Method<&TfrmGeneCondition::seSetDay_B1Change>("seSetDay_B1Change");
  c.Method<&TfrmGeneCondition::seSetDay1Change>("seSetDay1Change");
  c.Method<&TfrmGeneCondition::cboSetDay1Change>("cboSetDay1Change");
  c.Method<&TfrmGeneCondition::seSetDay_B1Enter>("seSetDay_B1Enter");
  c.Method<&TfrmGeneCondition::seSetDay1Enter>("seSetDay1Enter");
  c.Method<&TfrmGeneCondition::seSetDay_B1Exit>("seSetDay_B1Exit");
  c.Method<&TfrmGeneCondition::seSetDay1Exit>("seSetDay1Exit");
  // pnSp and pnEdit share the same bounds and only one is visible at a time; pnEdit starts hidden.
  // The end-date line reuses the start line's change, enter and exit handlers and has only its own
  // mode handler. The single-date line passes an empty exit entry, so seSetDay2 has no OnExit.
  c.Description(
      "object frmGeneCondition: TfrmGeneCondition\n"
      "  Width = 420\n  Height = 211\n  Position = poScreenCenter\n"
      "  BorderIcons = []\n  KeyPreview = True\n  ActiveControl = edConName\n"
      "  OnKeyPress = FormKeyPress\n"
      "  object lblCondition: TDBLabel\n"
      "    Left = 8\n    Top = 15\n    Caption = '         方案名'\n"
      "    FocusControl = edConName\n  end\n"
      "  object edConName: TEdit\n"
      "    Left = 96\n    Top = 11\n    Width = 200\n    MaxLength = 20\n"
      "    Color = 11534335\n    TabOrder = 0\n  end\n"
      "  object gbDateFields: TGroupBox\n"
      "    Left = 6\n    Top = 40\n    Width = 402\n    Height = 102\n"
      "    Caption = '日期字段'\n    TabOrder = 1\n"
      "    object lblPeriod13: TLabel\n"
      "      Left = 8\n      Top = 21\n      Caption = '      条件'\n    end\n"
      "    object cbodatecondition: TComboBox\n"
      "      Left = 90\n      Top = 17\n      Width = 200\n      Style = csDropDownList\n"
      "      OnChange = cbodateconditionChange\n    end\n"
      "    object pnSp: TPanel\n"
      "      Left = 2\n      Top = 44\n      Width = 398\n      Height = 54\n"
      "      BevelOuter = bvNone\n" PXQ_RULE_LINE(
          B, "spDate_B", "起始日期", "lblPeriodB", "        =预定运行日", "seSetDay_B1",
          "cboSetDay_B1", "cboSetDay_B2", "seSetDay_B2", "lblPeriodB1", 2, "spDate_BClick",
          "seSetDay_B1Change", "seSetDay_B1Change", "cboSetDay_B2Change", "seSetDay_B1Enter",
          "seSetDay_B1Exit", "        OnExit = seSetDay_B1Exit\n")
          PXQ_RULE_LINE(E, "spDate_E", "截止日期", "lblPeriodE", "        =预定运行日",
                        "seSetDay_E1", "cboSetDay_E1", "cboSetDay_E2", "seSetDay_E2",
                        "lblPeriodE1", 28, "spDate_EClick", "seSetDay_B1Change",
                        "seSetDay_B1Change", "cboSetDay_E2Change", "seSetDay_B1Enter",
                        "seSetDay_B1Exit", "        OnExit = seSetDay_B1Exit\n")
      "    end\n"
      "    object pnEdit: TPanel\n"
      "      Left = 2\n      Top = 44\n      Width = 398\n      Height = 54\n"
      "      BevelOuter = bvNone\n      Visible = False\n" PXQ_RULE_LINE(
          S, "edSetDate", "变动日期", "lblPeriod15", "=预定运行日", "seSetDay1", "cboSetDay1",
          "cboSetDay2", "seSetDay2", "lblPeriod16", 2, "edSetDateClick", "seSetDay1Change",
          "cboSetDay1Change", "cboSetDay2Change", "seSetDay1Enter", "seSetDay1Exit", "")
      "    end\n"
      "  end\n"
      "  object btnOk: TBitBtn\n"
      "    Left = 244\n    Top = 150\n    Width = 75\n    Height = 25\n"
      "    Caption = '确定'\n    Hint = '确定'\n    TabOrder = 2\n    OnClick = btnOkClick\n"
      "  end\n"
      "  object btnCancel: TBitBtn\n"
      "    Left = 326\n    Top = 150\n    Width = 75\n    Height = 25\n"
      "    Caption = '取消'\n    Hint = '取消'\n    Cancel = True\n"
      "    ModalResult = mrCancel\n    TabOrder = 3\n  end\n"
      "end\n");
}

// The comma operator registers the control classes before the TNTForm base is constructed. owner_
// is null when the owner is not a TfrmBaseGene, and SetDateEnv then disables the date group.
TfrmGeneCondition::TfrmGeneCondition(TComponent* owner, std::string dateFieldList, int skipCount)
    : TNTForm((controls::RegisterControlClasses(), owner)),
      owner_(dynamic_cast<TfrmBaseGene*>(owner)),
      dateFieldList_(std::move(dateFieldList)),
      skipCount_(skipCount) {}

void TfrmGeneCondition::DoCreate() {
  // The components of the description are named fields of the dialog.
  auto find = [this]<class T>(T*& field, const char* name) {
    // The field stays null when the component is missing or is of another type.
    field = dynamic_cast<T*>(FindComponent(name));
  };
#define PXQ_FIND(name) find(name, #name)
  PXQ_FIND(lblCondition);
  PXQ_FIND(edConName);
  PXQ_FIND(gbDateFields);
  PXQ_FIND(lblPeriod13);
  PXQ_FIND(cbodatecondition);
  PXQ_FIND(pnSp);
  PXQ_FIND(spDate_B);
  PXQ_FIND(lblPeriodB);
  PXQ_FIND(seSetDay_B1);
  PXQ_FIND(cboSetDay_B1);
  PXQ_FIND(cboSetDay_B2);
  PXQ_FIND(seSetDay_B2);
  PXQ_FIND(lblPeriodB1);
  PXQ_FIND(spDate_E);
  PXQ_FIND(lblPeriodE);
  PXQ_FIND(seSetDay_E1);
  PXQ_FIND(cboSetDay_E1);
  PXQ_FIND(cboSetDay_E2);
  PXQ_FIND(seSetDay_E2);
  PXQ_FIND(lblPeriodE1);
  PXQ_FIND(pnEdit);
  PXQ_FIND(edSetDate);
  PXQ_FIND(lblPeriod15);
  PXQ_FIND(seSetDay1);
  PXQ_FIND(cboSetDay1);
  PXQ_FIND(cboSetDay2);
  PXQ_FIND(seSetDay2);
  PXQ_FIND(lblPeriod16);
  PXQ_FIND(btnOk);
  PXQ_FIND(btnCancel);
#undef PXQ_FIND
  // The base DoCreate runs only after every field has been looked up.
  TNTForm::DoCreate();
  // Translated before its texts are converted for the interface, so the list of date fields
  // (the owner's captions, already converted) is converted only once.
  try {
    LoadLanguage(this, true);
  } catch (const std::exception& e) {
    // A failed translation is logged and the dialog opens with its built-in texts instead.
    util::WriteAlertLog("NTForm", ClassName() + ": " + e.what(), "D");
  }
  SetLoadLanguageOnShow(false);
  ConvertOnce();
  if (owner_) SetCaption(owner_->Caption());
  // Runs after the conversion, so the owner captions it lists are not converted a second time.
  SetDateEnv();
  // Cleared on each creation; only btnOkClick sets it, after the user confirms a replacement.
  ReplaceExisting = false;
}

// --- Offered date fields ---------------------------------------------------------------------

std::string TfrmGeneCondition::EditCaption(TComponent* edit, const Variant& optionTexts) const {
  // Caption precedence: an option text whose second element names the edit, then the edit's own
  // Caption property, then the caption of an owner TDBLabel focused on it, and finally the
  // component name.
  const std::string& name = edit->Name();
  if (optionTexts.IsArray()) {
    const VarArray& texts = optionTexts.Array();
    for (int i = texts.Low(); i <= texts.High(); ++i) {
      if (!texts[i].IsArray()) continue;
      const VarArray& pair = texts[i].Array();
      // Pairs with fewer than two elements are skipped; indices are taken relative to Low, so the
      // array bounds are not assumed.
      if (pair.High() >= pair.Low() + 1 && pair[pair.Low() + 1].ToAnsi() == name)
        return pair[pair.Low()].ToAnsi();
    }
  }
  if (GetPropInfo(edit, "Caption")) return GetStrPropByName(edit, "Caption");
  // owner_ is only dereferenced here because SetDateEnv calls this method after its null check.
  for (int i = 0; i < owner_->ComponentCount(); ++i) {
    auto* label = dynamic_cast<controls::TDBLabel*>(owner_->Components(i));
    if (label && label->FocusControl() == edit) return label->Caption();
  }
  return name;
}

void TfrmGeneCondition::SetDateEnv() {
  // RuleEditing is cleared and all six combos are set to item 0 before records are built, so each
  // new record takes index 0 and whatever the spin edits currently show.
  RuleEditing = false;
  for (TComboBox* list :
       {cboSetDay_B1, cboSetDay_B2, cboSetDay_E1, cboSetDay_E2, cboSetDay1, cboSetDay2})
    list->SetItemIndex(0);
  cbodatecondition->Items()->Clear();
  if (!owner_) {
    gbDateFields->SetEnabled(false);
    return;
  }
  TStringList& rules = owner_->DateEnvironment();
  // The owner's list is cleared and rebuilt in step with cbodatecondition: item i and record i
  // always describe the same field. SelectedRecord and StoreDateRule depend on this pairing.
  rules.Clear();
  try {
    // The owner's option texts: [caption, component name] pairs.
    Variant optionTexts;
    if (owner_->OptionCount > 0) {
      // The array is indexed 1..OptionCount; it is used only if FillOptionTexts reports success.
      VarArray texts(1, owner_->OptionCount);
      if (owner_->FillOptionTexts(texts, owner_->OptionCount - owner_->BaseOptionCount))
        optionTexts = Variant(std::move(texts));
    }
    // Trailing names are dropped: a list of three names with a skip count of 1 offers the first
    // two. If the skip count reaches the total, nothing is offered.
    const int n = util::CountFields(dateFieldList_, ",") - skipCount_;
    for (int k = 1; k <= n; ++k) {
      const std::string name = util::TrimSpaces(util::GetField(dateFieldList_, ",", k));
      // An empty name or an unknown component yields null, which fails both casts, so it adds
      // neither an item nor a record.
      TComponent* c = name.empty() ? nullptr : owner_->FindComponent(name);
      if (auto* panel = dynamic_cast<controls::TSelectPanel*>(c)) {
        cbodatecondition->Items()->Add(panel->Caption());
        // A range record has 13 fields: kind "0", the name, the start check, amount, unit index,
        // mode index and days, then the same five for the end, and the rule kind "D".
        rules.Add(
            Join({"0", name, YesNo(spDate_B), seSetDay_B1->Text(),
                  std::to_string(cboSetDay_B1->ItemIndex()),
                  std::to_string(cboSetDay_B2->ItemIndex()), seSetDay_B2->Text(), YesNo(spDate_E),
                  seSetDay_E1->Text(), std::to_string(cboSetDay_E1->ItemIndex()),
                  std::to_string(cboSetDay_E2->ItemIndex()), seSetDay_E2->Text(), "D"}));
      } else if (dynamic_cast<TCustomEdit*>(c)) {
        cbodatecondition->Items()->Add(EditCaption(c, optionTexts));
        // An edit record has 8 fields: kind "1", the name, the check, amount, unit index, mode
        // index, days and the rule kind "D".
        rules.Add(Join({"1", name, YesNo(edSetDate), seSetDay1->Text(),
                        std::to_string(cboSetDay1->ItemIndex()),
                        std::to_string(cboSetDay2->ItemIndex()), seSetDay2->Text(), "D"}));
      }
    }
  } catch (const std::exception&) {
    // What was offered before the failure stays offered.
  }
  if (cbodatecondition->Items()->Count() == 0) {
    gbDateFields->SetEnabled(false);
  } else {
    // The first field is selected and its change handler is called directly, so its record is
    // loaded into the rule controls.
    cbodatecondition->SetItemIndex(0);
    cbodateconditionChange(cbodatecondition);
    gbDateFields->SetEnabled(true);
  }
}

// Returns an empty string when there is no owner, nothing is selected (index -1), or the index is
// past the records; callers treat empty as "no record".
std::string TfrmGeneCondition::SelectedRecord() const {
  const int i = cbodatecondition->ItemIndex();
  if (!owner_ || i < 0 || i >= owner_->DateEnvironment().Count()) return {};
  return owner_->DateEnvironment().Strings(i);
}

void TfrmGeneCondition::cbodateconditionChange(TObject*) {
  // Cleared first, so the value changes made below do not store a half-loaded record through the
  // change handlers. StoreDateRule at the end writes the record once.
  RuleEditing = false;
  const std::string record = SelectedRecord();
  if (record.empty()) return;
  try {
    if (Field(record, 1) == "0") {
      pnSp->SetVisible(true);
      pnEdit->SetVisible(false);
      spDate_B->SetChecked(Field(record, 3) == "Y");
      // The sender is the combo rather than the check, so RuleCheck does not store the record at
      // this point.
      spDate_BClick(cbodatecondition);
      // Going through Number and back normalises the stored text, so " 07" becomes "7"; a
      // non-number throws and stops the load.
      seSetDay_B1->SetText(std::to_string(Number(Field(record, 4))));
      cboSetDay_B1->SetItemIndex(Number(Field(record, 5)));
      cboSetDay_B2->SetItemIndex(Number(Field(record, 6)));
      seSetDay_B2->SetText(std::to_string(Number(Field(record, 7))));
      // Called after the mode is set, so the days edit is enabled only for mode 0.
      cboSetDay_B2Change(cbodatecondition);
      spDate_E->SetChecked(Field(record, 8) == "Y");
      spDate_EClick(cbodatecondition);
      seSetDay_E1->SetText(std::to_string(Number(Field(record, 9))));
      cboSetDay_E1->SetItemIndex(Number(Field(record, 10)));
      cboSetDay_E2->SetItemIndex(Number(Field(record, 11)));
      seSetDay_E2->SetText(std::to_string(Number(Field(record, 12))));
      cboSetDay_E2Change(cbodatecondition);
    } else {
      pnEdit->SetVisible(true);
      pnSp->SetVisible(false);
      edSetDate->SetChecked(Field(record, 3) == "Y");
      edSetDateClick(cbodatecondition);
      seSetDay1->SetText(std::to_string(Number(Field(record, 4))));
      cboSetDay1->SetItemIndex(Number(Field(record, 5)));
      cboSetDay2->SetItemIndex(Number(Field(record, 6)));
      seSetDay2->SetText(std::to_string(Number(Field(record, 7))));
      cboSetDay2Change(cbodatecondition);
    }
    // Writes back the normalised values and shows the panel that matches the record kind.
    StoreDateRule();
  } catch (const std::exception&) {
    // A record field that is not a number: the controls keep what was loaded so far.
  }
}

// --- Rule controls -----------------------------------------------------------------------------

void TfrmGeneCondition::RuleCheck(controls::TBitCheckBox* check, controls::TNtSpinEdit* amount,
                                  TComboBox* unit, TComboBox* mode, controls::TNtSpinEdit* days,
                                  bool endLine, TObject* sender) {
  const std::string record = SelectedRecord();
  // The rule kind is read from the last field: field 13 for a range record, field 8 for an edit
  // record.
  const std::string kind = Field(record, Field(record, 1) == "0" ? 13 : 8);
  const bool on = check->Checked();
  if (kind == "D") {
    for (TWinControl* c : {static_cast<TWinControl*>(amount), static_cast<TWinControl*>(unit),
                           static_cast<TWinControl*>(mode), static_cast<TWinControl*>(days)})
      c->SetEnabled(on);
  } else {
    amount->SetEnabled(on);
    // For a kind other than "D", only the amount follows the check, and the end line's unit is
    // forced to index 1.
    if (endLine) unit->SetItemIndex(1);
  }
  // The record is stored only when the check itself sent the click; calls made while loading pass
  // cbodatecondition as the sender.
  if (sender == check) StoreDateRule();
}

void TfrmGeneCondition::spDate_BClick(TObject* sender) {
  RuleCheck(spDate_B, seSetDay_B1, cboSetDay_B1, cboSetDay_B2, seSetDay_B2, false, sender);
}
void TfrmGeneCondition::spDate_EClick(TObject* sender) {
  // Only the end line passes endLine as true.
  RuleCheck(spDate_E, seSetDay_E1, cboSetDay_E1, cboSetDay_E2, seSetDay_E2, true, sender);
}
void TfrmGeneCondition::edSetDateClick(TObject* sender) {
  RuleCheck(edSetDate, seSetDay1, cboSetDay1, cboSetDay2, seSetDay2, false, sender);
}

// The extra days count only with the first mode ("add or subtract days").
void TfrmGeneCondition::cboSetDay_B2Change(TObject*) {
  // The extra-days edit is enabled only for mode index 0; the record is stored only while the user
  // is editing.
  seSetDay_B2->SetEnabled(cboSetDay_B2->ItemIndex() == 0);
  if (RuleEditing) StoreDateRule();
}
void TfrmGeneCondition::cboSetDay_E2Change(TObject*) {
  seSetDay_E2->SetEnabled(cboSetDay_E2->ItemIndex() == 0);
  if (RuleEditing) StoreDateRule();
}
void TfrmGeneCondition::cboSetDay2Change(TObject*) {
  seSetDay2->SetEnabled(cboSetDay2->ItemIndex() == 0);
  if (RuleEditing) StoreDateRule();
}

// The end line's spin edits and unit combo share this handler through the description, so an edit
// on either line stores the whole record.
void TfrmGeneCondition::seSetDay_B1Change(TObject*) {
  if (RuleEditing) StoreDateRule();
}
void TfrmGeneCondition::seSetDay1Change(TObject*) {
  if (RuleEditing) StoreDateRule();
}
void TfrmGeneCondition::cboSetDay1Change(TObject*) {
  if (RuleEditing) StoreDateRule();
}
// Entering any rule control turns editing on; it stays on until SetDateEnv or
// cbodateconditionChange clears it.
void TfrmGeneCondition::seSetDay_B1Enter(TObject*) { RuleEditing = true; }
void TfrmGeneCondition::seSetDay1Enter(TObject*) { RuleEditing = true; }

// A spin edit left without a non-zero number reads 0.
void TfrmGeneCondition::seSetDay_B1Exit(TObject* sender) {
  auto* edit = dynamic_cast<TCustomEdit*>(sender);
  // With a default of 0, blank or non-numeric text such as "abc" is rewritten as "0", while " 5"
  // is left as typed.
  if (edit && util::StrToIntDef(util::TrimSpaces(edit->Text()), 0) == 0) edit->SetText("0");
}
void TfrmGeneCondition::seSetDay1Exit(TObject* sender) { seSetDay_B1Exit(sender); }

// Rebuilds the selected record from the controls, keeping its name and rule kind from the stored
// record, and puts it back at the same index.
void TfrmGeneCondition::StoreDateRule() {
  const int i = cbodatecondition->ItemIndex();
  const std::string record = SelectedRecord();
  if (record.empty()) return;
  const std::string name = Field(record, 2);
  const bool range = Field(record, 1) == "0";
  std::string rebuilt;
  if (range) {
    rebuilt = Join(
        {"0", name, YesNo(spDate_B), seSetDay_B1->Text(), std::to_string(cboSetDay_B1->ItemIndex()),
         std::to_string(cboSetDay_B2->ItemIndex()), seSetDay_B2->Text(), YesNo(spDate_E),
         seSetDay_E1->Text(), std::to_string(cboSetDay_E1->ItemIndex()),
         std::to_string(cboSetDay_E2->ItemIndex()), seSetDay_E2->Text(), Field(record, 13)});
  } else {
    rebuilt = Join({"1", name, YesNo(edSetDate), seSetDay1->Text(),
                    std::to_string(cboSetDay1->ItemIndex()),
                    std::to_string(cboSetDay2->ItemIndex()), seSetDay2->Text(), Field(record, 8)});
  }
  // owner_ is non-null here, because SelectedRecord returns a non-empty record only when an owner
  // exists.
  owner_->DateEnvironment().Put(i, rebuilt);
  pnSp->SetVisible(range);
  pnEdit->SetVisible(!range);
}

// --- Keys and the name ------------------------------------------------------------------------

void TfrmGeneCondition::FormKeyPress(TObject*, char& key) {
  // Enter moves focus to the next control as Tab would. KeyPreview lets the form see the key
  // first, and setting it to 0 consumes the key.
  if (key != '\r') return;
  key = 0;
  SelectNext(ActiveControl(), true, true);
}

void TfrmGeneCondition::btnOkClick(TObject*) {
  const std::string name = edConName->Text();
  // A name made only of spaces is refused just like an empty one.
  if (util::TrimSpaces(name).empty()) {
    // The message comes from the language file and falls back to the built-in text.
    NtConverter->ShowMessageDialog(GetLangMessage("TfrmGeneCondition", "sEmptyProjName", true,
                                                  os::SystemText("方案名不可空白!")),
                                   mtError, {mbOK});
    edConName->SetFocus();
    return;
  }
  Variant row;
  // The name is looked up together with the owner's user and program codes. With no owner, a name
  // is never treated as taken.
  const bool taken =
      owner_ && owner_->CheckCode(Variant("GENES"), Variant("01"),
                                  Variant(VarArray::Of({Variant(name), Variant(owner_->UserCode()),
                                                        Variant(owner_->ProgramCode())})),
                                  false, row);
  if (taken) {
    const std::string question =
        GetLangMessage("TfrmGeneCondition", "sReplaceProj", true,
                       os::SystemText("此方案名已存在！是否将原来的方案替换为此方案?"));
    // Any answer other than OK keeps the dialog open with focus on the name.
    if (NtConverter->ShowMessageDialog(question, mtConfirmation, {mbOK, mbCancel}) != mrOk) {
      edConName->SetFocus();
      return;
    }
    ReplaceExisting = true;
  }
  SetModalResult(mrOk);
}

// Returns a three-element array: the name, the field list as passed and the replace flag.
// Cancelling returns three empty strings. The dialog is freed when the function returns.
Variant RunSaveSchemeDialog(const std::string& dateFieldList, TfrmBaseGene* owner, int skipCount) {
  std::unique_ptr<TfrmGeneCondition> dialog(
      CreateForm<TfrmGeneCondition>(owner, dateFieldList, skipCount));
  if (dialog->ShowModal() != mrOk)
    return Variant(VarArray::Of({Variant(""), Variant(""), Variant("")}));
  return Variant(VarArray::Of({Variant(dialog->edConName->Text()), Variant(dateFieldList),
                               Variant(dialog->ReplaceExisting)}));
}

}  // namespace pxq::dialog
