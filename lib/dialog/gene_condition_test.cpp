// The save-scheme dialog on a report dialog with a date-range panel, a date edit with an
// attached label, a date edit named by the option texts and a missing date field.
#include "lib/dialog/gene_condition.h"

#include <gtest/gtest.h>

#include "lib/controls/select_panel.h"
#include "lib/dialog/test_support.h"
#include "lib/util/strings.h"
#include "platform/os/codepage.h"

namespace pxq::dialog {
namespace {

using namespace vcl;
using testing::Environment;

class TfrmSchemeOwner : public testing::TfrmStandInReport {
  PXQ_CLASS(TfrmSchemeOwner)
 public:
  explicit TfrmSchemeOwner(TComponent* owner) : TfrmStandInReport(owner) {
    sp06 = new controls::TSelectPanel(this);
    sp06->SetName("sp06");
    sp06->SetParent(this);
    sp06->SetStyle(controls::sp_Range);
    sp06->SetCaption("Delivery");
    edDue = new TMaskEdit(this);
    edDue->SetName("edDue");
    edDue->SetParent(this);
    auto* label = new controls::TDBLabel(this);
    label->SetName("lblDue");
    label->SetParent(this);
    label->SetCaption("Due");
    label->SetFocusControl(edDue);
    edNamed = new TEdit(this);
    edNamed->SetName("edNamed");
    edNamed->SetParent(this);
  }
  using TfrmStandInReport::DateFields;
  using TfrmStandInReport::StateControls;
  controls::TSelectPanel* sp06 = nullptr;
  TMaskEdit* edDue = nullptr;
  TEdit* edNamed = nullptr;

 protected:
  void DescribeProgram() override {
    TfrmStandInReport::DescribeProgram();
    // Not containing edPrintDate: the print date is kept at the end.
    SetDateFields("sp06,edDue,nosuch,edNamed");
    OwnOptionCount = 1;
    OptionCount = OwnOptionCount + BaseOptionCount;
  }
  bool FillOptionTexts(VarArray& texts, int n) override {
    texts[1] = Variant(VarArray::Of({Variant("Named"), Variant("edNamed")}));
    return TfrmBaseGene::FillOptionTexts(texts, n);
  }
};
PXQ_REGISTER_CLASS(TfrmSchemeOwner, testing::TfrmStandInReport)
void TfrmSchemeOwner::DefineClass(TClassBuilder<TfrmSchemeOwner>&) {}

std::string Rec(std::initializer_list<const char*> fields) {
  std::string out;
  for (const char* f : fields) out += (out.empty() ? "" : std::string(1, util::kFieldSep)) + f;
  return out;
}

struct SaveDialog : ::testing::Test {
  SaveDialog() {
    owner.reset(CreateForm<TfrmSchemeOwner>(nullptr));
    owner->SetModulePath("/opt/corvane/C_PKG/PXQR07C.DLL");
    owner->SetHostApp(env.host.App());
    owner->InitFromHost(testing::HostParams());
    owner->SetCaption("Plan");
  }
  std::unique_ptr<TfrmGeneCondition> Open(int skip) {
    return std::unique_ptr<TfrmGeneCondition>(
        CreateForm<TfrmGeneCondition>(owner.get(), owner->DateFields(), skip));
  }
  std::vector<std::string> Rules() {
    std::vector<std::string> r;
    for (int i = 0; i < owner->DateEnvironment().Count(); ++i)
      r.push_back(owner->DateEnvironment().Strings(i));
    return r;
  }
  Environment env;
  std::unique_ptr<TfrmSchemeOwner> owner;
};

TEST_F(SaveDialog, OffersTheDateFieldsLessTheSkippedOnes) {
  ASSERT_EQ(owner->DateFields(), "sp06,edDue,nosuch,edNamed,edPrintDate");
  auto dialog = Open(1);
  EXPECT_EQ(dialog->Caption(), "Plan");
  EXPECT_FALSE(dialog->ReplaceExisting);
  ASSERT_EQ(dialog->cbodatecondition->Items()->Count(), 3);
  EXPECT_EQ(dialog->cbodatecondition->Items()->Strings(0), "Delivery");
  EXPECT_EQ(dialog->cbodatecondition->Items()->Strings(1), "Due");    // attached label
  EXPECT_EQ(dialog->cbodatecondition->Items()->Strings(2), "Named");  // option text
  EXPECT_EQ(Rules(), (std::vector<std::string>{
                         Rec({"0", "sp06", "N", "0", "0", "0", "0", "N", "0", "0", "0", "0", "D"}),
                         Rec({"1", "edDue", "N", "0", "0", "0", "0", "D"}),
                         Rec({"1", "edNamed", "N", "0", "0", "0", "0", "D"})}));
  EXPECT_TRUE(dialog->gbDateFields->Enabled());
  EXPECT_TRUE(dialog->pnSp->Visible());
  EXPECT_FALSE(dialog->pnEdit->Visible());
  EXPECT_FALSE(dialog->seSetDay_B1->Enabled());

  // Every name skipped: nothing offered, the group disabled; the list starts afresh.
  dialog.reset();
  dialog = Open(5);
  EXPECT_EQ(dialog->cbodatecondition->Items()->Count(), 0);
  EXPECT_FALSE(dialog->gbDateFields->Enabled());
  EXPECT_TRUE(Rules().empty());
}

TEST_F(SaveDialog, RuleControlsWriteTheSelectedRecord) {
  auto dialog = Open(1);
  // Begin line of the range panel: 2 months, first day.
  dialog->spDate_B->Click();
  EXPECT_TRUE(dialog->seSetDay_B1->Enabled());
  EXPECT_TRUE(dialog->seSetDay_B2->Enabled());
  dialog->seSetDay_B1Enter(dialog->seSetDay_B1);
  dialog->seSetDay_B1->SetText("2");
  dialog->cboSetDay_B1->SelectItem(1);
  dialog->cboSetDay_B2->SelectItem(1);
  EXPECT_FALSE(dialog->seSetDay_B2->Enabled());  // first or last day: no extra days
  EXPECT_EQ(Rules()[0], Rec({"0", "sp06", "Y", "2", "1", "1", "0", "N", "0", "0", "0", "0", "D"}));
  dialog->cboSetDay_B2->SelectItem(0);
  EXPECT_TRUE(dialog->seSetDay_B2->Enabled());
  // A spin edit left without a non-zero number reads 0.
  for (const char* text : {"", "  ", "x", "0"}) {
    dialog->seSetDay_B2->SetText(text);
    dialog->seSetDay_B1Exit(dialog->seSetDay_B2);
    EXPECT_EQ(dialog->seSetDay_B2->Text(), "0") << text;
  }
  dialog->seSetDay_B2->SetText("-3");
  dialog->seSetDay_B1Exit(dialog->seSetDay_B2);
  EXPECT_EQ(Rules()[0], Rec({"0", "sp06", "Y", "2", "1", "0", "-3", "N", "0", "0", "0", "0", "D"}));

  // The single line of the date edit; the range record keeps its rule.
  dialog->cbodatecondition->SelectItem(1);
  EXPECT_TRUE(dialog->pnEdit->Visible());
  EXPECT_FALSE(dialog->pnSp->Visible());
  EXPECT_FALSE(dialog->RuleEditing);
  EXPECT_FALSE(dialog->seSetDay1->Enabled());
  dialog->edSetDate->Click();
  dialog->seSetDay1Enter(dialog->seSetDay1);
  dialog->seSetDay1->SetText("-1");
  dialog->cboSetDay2->SelectItem(2);
  EXPECT_EQ(Rules()[1], Rec({"1", "edDue", "Y", "-1", "0", "2", "0", "D"}));
  // Back on the panel its record is shown again.
  dialog->cbodatecondition->SelectItem(0);
  EXPECT_TRUE(dialog->spDate_B->Checked());
  EXPECT_EQ(dialog->seSetDay_B1->Text(), "2");
  EXPECT_EQ(dialog->cboSetDay_B1->ItemIndex(), 1);
  EXPECT_EQ(dialog->seSetDay_B2->Text(), "-3");
  EXPECT_EQ(Rules()[0], Rec({"0", "sp06", "Y", "2", "1", "0", "-3", "N", "0", "0", "0", "0", "D"}));
}

TEST_F(SaveDialog, NameCheckAndReplaceQuestion) {
  // Names taken on the server: "taken" only.
  env.host.validator->On("CheckValue", [](Args& a) {
    return Variant(a[0].ToAnsi() == "GENES" && a[1].ToAnsi() == "01" &&
                   a[3].Array()[0].ToAnsi() == "taken" && a[3].Array()[1].ToAnsi() == "796" &&
                   a[3].Array()[2].ToAnsi() == "PXQR07");
  });
  auto run = [&](std::function<void(TfrmGeneCondition&)> script) {
    env.app->OnNextModal([script](TCustomForm& f) { script(dynamic_cast<TfrmGeneCondition&>(f)); });
    return RunSaveSchemeDialog(owner->DateFields(), owner.get(), 1);
  };
  auto texts = [](const Variant& v) {
    const VarArray& a = v.Array();
    return std::vector<std::string>{a[0].ToAnsi(), a[1].ToAnsi(), a[2].ToAnsi()};
  };

  // Blanks only: refused, the dialog stays open; cancelling gives three empty texts.
  Variant result = run([&](TfrmGeneCondition& d) {
    d.edConName->SetText("   ");
    d.btnOk->Click();
    EXPECT_EQ(d.ModalResult(), mrNone);
    EXPECT_EQ(d.ActiveControl(), d.edConName);
    d.btnCancel->Click();
  });
  ASSERT_EQ(env.app->Boxes().size(), 1u);
  EXPECT_EQ(env.app->Boxes()[0].Request.Type, mtError);
  EXPECT_EQ(env.app->Boxes()[0].Request.Text.rfind(os::Ansi("方案名不可空白!"), 0), 0u);
  EXPECT_EQ(texts(result), (std::vector<std::string>{"", "", ""}));

  // A free name comes back with its blanks, the list as handed in, no replace.
  result = run([](TfrmGeneCondition& d) {
    d.edConName->SetText("  mine");
    d.btnOk->Click();
  });
  EXPECT_EQ(texts(result)[0], "  mine");
  EXPECT_EQ(texts(result)[1], owner->DateFields());
  EXPECT_FALSE(result.Array()[2].ToBool());

  // A taken name: Cancel to the question keeps the dialog open, OK replaces.
  env.app->AnswerNext(mrCancel);
  env.app->AnswerNext(mrOk);
  result = run([](TfrmGeneCondition& d) {
    d.edConName->SetText("taken");
    d.btnOk->Click();
    EXPECT_EQ(d.ModalResult(), mrNone);
    EXPECT_FALSE(d.ReplaceExisting);
    EXPECT_EQ(d.ActiveControl(), d.edConName);
    d.btnOk->Click();
  });
  EXPECT_EQ(env.app->Boxes().back().Request.Type, mtConfirmation);
  EXPECT_EQ(texts(result)[0], "taken");
  EXPECT_TRUE(result.Array()[2].ToBool());
}

}  // namespace
}  // namespace pxq::dialog
