/*
 * Implements the purchase-plan condition dialog on top of the report base form. DoCreate binds the
 * component fields by name, and Notification rebinds them whenever a component is removed. Each
 * hook runs the base version first and then adds this form's controls. InitFromHost sets limits
 * and defaults, FillOptionTexts and FillOptionInfo fill the thirteen own option entries at their
 * TOwnOption indexes, and HandleF2Key routes F2 through RouteFor. CheckFactory keeps lastFactory_
 * across exit and restore, so the warehouses are cleared only when the factory actually changes.
 */
#include "PXQR07C/pxqr07.h"

#include <exception>

#include "PXQR07C/plan_conditions.h"
#include "lib/package/package.h"

namespace pxq::pxqr07 {

using namespace vcl;

namespace {

// The condition a control feeds: the selection panel of a panel part, else the control itself.
std::string ConditionName(TControl* control) {
  // A panel, or a part owned by a panel, yields the panel name such as sp03, so RouteFor sees the
  // condition rather than the part. A null control gives an empty name and therefore route None.
  if (auto* panel = dynamic_cast<controls::TSelectPanel*>(control)) return panel->Name();
  if (auto* panel = control ? dynamic_cast<controls::TSelectPanel*>(control->Owner()) : nullptr)
    return panel->Name();
  return control ? control->Name() : std::string();
}

Variant Texts(const std::vector<std::string>& texts) {
  std::vector<Variant> v;
  for (const std::string& t : texts) v.emplace_back(t);
  return Variant(VarArray::Of(std::move(v)));
}

std::string ItemText(TStrings* items, int index) {
  // An index of -1 (nothing selected) or one past the end gives an empty text instead of an
  // out-of-range access.
  return items && index >= 0 && index < items->Count() ? items->Strings(index) : std::string();
}

void ClearPanel(controls::TSelectPanel* panel) {
  // Range mode keeps its values in the two edits and list mode in the list rows, so only the
  // active form is cleared.
  if (panel->InRangeMode()) {
    panel->edBegin->SetText("");
    panel->edFinal->SetText("");
  } else {
    panel->ListBox->ClearRows();
  }
}

}  // namespace

TfrmPxqr07::TfrmPxqr07(TComponent* owner) : report::TfrmBaseRpt(owner) {}

void TfrmPxqr07::FindComponents() {
  // dynamic_cast yields null when the named component is missing or of another type, so any field
  // may be null afterwards.
  auto find = [this]<class T>(T*& field, const char* name) {
    field = dynamic_cast<T*>(FindComponent(name));
  };
#define PXQ_FIND(name) find(name, #name)
  PXQ_FIND(sp01);
  PXQ_FIND(lbl02);
  PXQ_FIND(ed02);
  PXQ_FIND(F2Button1);
  PXQ_FIND(sp03);
  PXQ_FIND(sp04);
  PXQ_FIND(sp05);
  PXQ_FIND(sp06);
  PXQ_FIND(sp07);
  PXQ_FIND(chk13);
  PXQ_FIND(TabSheet1);
  PXQ_FIND(sp08);
  PXQ_FIND(lbl09);
  PXQ_FIND(cbo09);
  PXQ_FIND(rgp10);
  PXQ_FIND(chk11);
  PXQ_FIND(chk12);
#undef PXQ_FIND
}

void TfrmPxqr07::DoCreate() {
  FindComponents();
  report::TfrmBaseRpt::DoCreate();
  VersionText = "890925-1.4.1.0";
  // lastFactory_ starts empty, so the first check of a non-empty factory counts as a change and
  // clears sp03.
  lastFactory_.clear();
}

void TfrmPxqr07::Notification(TComponent* c, TOperation op) {
  report::TfrmBaseRpt::Notification(c, op);
  // Every removal triggers a fresh lookup of all fields by name.
  if (op == opRemove && c) FindComponents();
}

// --- Hooks ---------------------------------------------------------------------------------------

void TfrmPxqr07::DescribeProgram() {
  report::TfrmBaseRpt::DescribeProgram();
  // The two date panels are checked and converted as dates and get date rules when periodic.
  SetDateFields(DateFields() + ",sp06,sp07");
  // OptionCount is the base entries plus the 13 own ones; with the four base entries named in
  // plan_conditions.h, that makes 17.
  OwnOptionCount = kOwnOptionCount;
  OptionCount = OwnOptionCount + BaseOptionCount;
}

bool TfrmPxqr07::InitFromHost(const Variant& params) {
  // The base result is kept and only lowered to false by an exception here, so the settings below
  // still run after a failed base initialisation.
  bool result = report::TfrmBaseRpt::InitFromHost(params);
  try {
    ed02->SetMaxLength(6);
    // Warehouses, suppliers and planners are limited to 10 characters and items to 20; both range
    // edits of a panel get the same limit.
    for (auto [panel, length] : {std::pair{sp03, 10}, {sp04, 20}, {sp05, 10}, {sp08, 10}}) {
      panel->edBegin->SetMaxLength(length);
      panel->edFinal->SetMaxLength(length);
    }
    cbo09->SetItemIndex(0);
    rgp10->SetItemIndex(0);
    // Amounts are printed only for users whose rights allow them.
    chk11->SetChecked(Rights.AmountsAllowed);
    chk11->SetEnabled(Rights.AmountsAllowed);
    // The batch mask makes typed ranges take the same 20-plus-4 form that PlanBatchCode produces
    // from lookups.
    sp01->SetEditMask(kPlanBatchMask);
    chk12->SetChecked(false);
    SetPageLastControl(tsOption1, chk13);
    SetPageLastControl(TabSheet1, chk12);
  } catch (const std::exception& e) {
    RecordError(e.what());
    result = false;
  }
  return result;
}

bool TfrmPxqr07::FillOptionTexts(VarArray& texts, int n) {
  // If the base fails, no own entry is written.
  if (!report::TfrmBaseRpt::FillOptionTexts(texts, n)) return false;
  try {
    texts[opBatches] = package::OptionText(sp01->Caption(), "sp01");
    texts[opFactory] = package::OptionText(lbl02->Caption(), "ed02");
    texts[opWarehouses] = package::OptionText(sp03->Caption(), "sp03");
    texts[opItems] = package::OptionText(sp04->Caption(), "sp04");
    texts[opSuppliers] = package::OptionText(sp05->Caption(), "sp05");
    texts[opDelivery] = package::OptionText(sp06->Caption(), "sp06");
    texts[opPurchase] = package::OptionText(sp07->Caption(), "sp07");
    texts[opPlanners] = package::OptionText(sp08->Caption(), "sp08");
    texts[opLock] = package::OptionText(lbl09->Caption(), "cbo09");
    texts[opSort] = package::OptionText(rgp10->Caption(), "rgp10");
    texts[opAmounts] = package::OptionText(chk11->Caption(), "chk11");
    texts[opPageBreak] = package::OptionText(chk12->Caption(), "chk12");
    texts[opCustomerOnly] = package::OptionText(chk13->Caption(), "chk13");
    return true;
  } catch (const std::exception& e) {
    RecordError(e.what());
    return false;
  }
}

bool TfrmPxqr07::FillOptionInfo(VarArray& info, int n) {
  const bool base = report::TfrmBaseRpt::FillOptionInfo(info, n);
  // SetExtName runs before the base result is checked, so the layout follows the sort order even
  // when option info fails. A null rgp10 counts as index 0, which gives layout A.
  SetExtName(LayoutFor(rgp10 ? rgp10->ItemIndex() : 0));
  if (!base) return false;
  try {
    const std::string mask =
        !sp01->EditMask().empty() ? sp01->EditMask() : sp01->edBegin->EditMask();
    info[opBatches] = WithoutSeparators(PanelValue(sp01), mask);
    info[opFactory] = Variant(ed02->Text());
    info[opWarehouses] = PanelValue(sp03);
    info[opItems] = PanelValue(sp04);
    info[opSuppliers] = PanelValue(sp05);
    info[opDelivery] = DateRangeValue(sp06->edBegin, sp06->edFinal);
    info[opPurchase] = DateRangeValue(sp07->edBegin, sp07->edFinal);
    info[opPlanners] = PanelValue(sp08);
    info[opLock] = ChoiceValue(cbo09->ItemIndex(), ItemText(cbo09->Items(), cbo09->ItemIndex()));
    info[opSort] = ChoiceValue(rgp10->ItemIndex(), ItemText(rgp10->Items(), rgp10->ItemIndex()));
    // A disabled box (no rights to amounts) never asks for amounts.
    info[opAmounts] = Variant(YesNo(chk11->Checked() && Rights.AmountsAllowed));
    info[opPageBreak] = Variant(YesNo(chk12->Checked()));
    info[opCustomerOnly] = Variant(YesNo(chk13->Checked()));
    return true;
  } catch (const std::exception& e) {
    RecordError(e.what());
    return false;
  }
}

void TfrmPxqr07::AfterRestoreValue(TComponent* component, const std::string& line) {
  report::TfrmBaseRpt::AfterRestoreValue(component, line);
  if (!component) return;
  // Restoring ed02 runs the same check as leaving it, so a restored factory that differs clears
  // sp03.
  if (component->Name() == "ed02") CheckFactory();
  // A scheme saved by a user allowed to see amounts does not give them to one who is not.
  if (component == chk11 && !Rights.AmountsAllowed) chk11->SetChecked(false);
}

void TfrmPxqr07::HandleF2Key(Word key, TControl* control) {
  // Controls with route None, including null ones, keep the base dialog's F2 handling.
  const LookupRoute route = RouteFor(ConditionName(control));
  if (route.kind == LookupKind::None) {
    report::TfrmBaseRpt::HandleF2Key(key, control);
    return;
  }
  auto* w = dynamic_cast<TWinControl*>(control);
  if (w && w->CanFocus()) FocusControl(w);
  switch (route.kind) {
    case LookupKind::PlanBatch:
      LookupPlanBatch(control);
      break;
    case LookupKind::Factory: {
      const Variant answer = LookupByF2(Variant(route.table), Variant(route.query),
                                        Texts(route.parameters), Variant(ed02->Text()), false);
      const std::string code = FirstColumn(answer);
      if (!code.empty()) ed02->SetText(code);  // nothing chosen: ed02 keeps its text
      break;
    }
    case LookupKind::Panel: {
      const Variant parameters =
          route.factoryParameter ? Texts({ed02->Text()}) : Texts(route.parameters);
      FillPanelFromLookup(control, Variant(route.table), Variant(route.query), false,
                          Variant(control->Text()), parameters);
      break;
    }
    case LookupKind::DatePick: {
      auto* edit = dynamic_cast<TCustomEdit*>(control);
      auto* panel = dynamic_cast<controls::TSelectPanel*>(control->Owner());
      // Only the begin or final edit of a date panel receives a date; F2 on any other part of sp06
      // or sp07 does nothing.
      if (!edit || !panel || (edit != panel->edBegin && edit != panel->edFinal)) break;
      // The displayed text is converted to its stored form for the picker; an empty pick leaves
      // the edit unchanged.
      const std::string picked = PickDate(DisplayToStoredDate(edit->Text()), false);
      if (!picked.empty()) edit->SetText(picked);
      break;
    }
    case LookupKind::None:
      break;
  }
}

// --- Conditions --------------------------------------------------------------------------------

void TfrmPxqr07::LookupPlanBatch(TControl* part) {
  const LookupRoute route = RouteFor("sp01");
  // In list mode the lookup is asked for several rows, in range mode for one.
  const bool list = !sp01->InRangeMode();
  const Variant answer = LookupByF2(Variant(route.table), Variant(route.query),
                                    Texts(route.parameters), Variant(std::string()), list);
  const std::vector<std::string> codes = PlanBatchCodes(answer);
  if (codes.empty()) return;  // nothing chosen: the panel stays as it was
  if (list) {
    sp01->ListBox->BeginUpdate();
    for (const std::string& code : codes) sp01->ListBox->AddRow({code});
    sp01->ListBox->EndUpdate();
    return;
  }
  // Any part other than edFinal, including the panel itself, fills edBegin; in range mode only the
  // first code is used.
  TCustomEdit* edit = part == sp01->edFinal ? sp01->edFinal : sp01->edBegin;
  edit->SetText(codes.front());
}

void TfrmPxqr07::ed02Exit(TObject*) { CheckFactory(); }

void TfrmPxqr07::CheckFactory() {
  const std::string factory = ed02->Text();
  // The warehouses belong to the factory they were chosen for.
  if (factory != lastFactory_) ClearPanel(sp03);
  lastFactory_ = factory;
  // An empty factory is accepted without a server check.
  if (factory.empty()) {
    FieldCheckFailed = false;
    return;
  }
  Variant row;
  // The code is checked against table CMSMB, query 01, the same pair the F2 lookup uses; a match
  // clears the failure flag.
  if (ValidateField(Variant("CMSMB"), Variant("01"), Texts({factory}), "E", 0, row)) {
    FieldCheckFailed = false;
    return;
  }
  // On failure the flag is set, focus returns to ed02 when it can take focus, and its text is
  // selected for retyping.
  FieldCheckFailed = true;
  if (ed02->CanFocus()) FocusControl(ed02);
  ed02->SelectAll();
}

}  // namespace pxq::pxqr07
