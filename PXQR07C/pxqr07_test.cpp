// The purchase-plan dialog in this process, on a scripted host and server: lookups of each
// condition, the factory check, the option entries of the condition package and a scheme
// holding every condition.
#include "PXQR07C/pxqr07.h"

#include <gtest/gtest.h>

#include <memory>

#include "PXQR07C/plan_conditions.h"
#include "lib/dialog/test_support.h"

namespace pxq::pxqr07 {
namespace {

using dialog::testing::Environment;

// One-character codes that open an option entry: the tests expect kCode4 for an entry with a begin
// and a final value, as in options 1, 6 and 7, and kCode5 once option 1 holds a list of codes.
const std::string kCode4(1, '\x04'), kCode5(1, '\x05');

// The dialog with the package and the option counts in reach.
class TfrmPxqr07Probe : public TfrmPxqr07 {
  PXQ_CLASS(TfrmPxqr07Probe)
 public:
  using TfrmPxqr07::ConditionPackage;
  using TfrmPxqr07::FieldCheckFailed;
  using TfrmPxqr07::OptionCount;
  using TfrmPxqr07::StateControls;
  using TfrmPxqr07::TfrmPxqr07;
};

// The probe registers as a class derived from TfrmPxqr07, and its description only inherits
// frmPxqr07, so CreateForm builds the same controls under the probe's type.
PXQ_REGISTER_CLASS(TfrmPxqr07Probe, TfrmPxqr07)
void TfrmPxqr07Probe::DefineClass(vcl::TClassBuilder<TfrmPxqr07Probe>& c) {
  c.Description("inherited frmPxqr07: TfrmPxqr07Probe\nend\n");
}

class Pxqr07Dialog : public ::testing::Test {
 protected:
  // A user whose rights letters are `letters` (the eighth allows amounts).
  std::unique_ptr<TfrmPxqr07Probe> NewDialog(const char* letters = "YYYYYYYY") {
    // The rights record is the second element, a comma-separated text whose fourth field is
    // `letters`; with the default every letter is Y.
    env.server->Returns("GetPower", VarArrayOf({Variant(), std::string("u,Y,N,") + letters + ",e,f",
                                                "a2", "a3", "LIM", VarArrayOf({1, "x"})}));
    // The scripted validator answers the program record for ADMMB and accepts only factories 01
    // and 02 from CMSMB; the key arrives either as a single value or as the first element of an
    // array. Any other request fails, which is how factory 99 fails its check below.
    env.host.validator->On("CheckValue", [](Args& a) {
      const std::string table = a[0].ToAnsi();
      if (table == "ADMMB") {
        a[4] = VarArrayOf({u"PXQR07", u"x", u"x", u"x", u"N", u"x", u"x", u"Purchase Plan"});
        return Variant(true);
      }
      const Variant key = a[3].IsArray() ? a[3].Array()[0] : a[3];
      if (table == "CMSMB" && (key.ToAnsi() == "01" || key.ToAnsi() == "02")) {
        a[4] = VarArrayOf({key, u"Factory"});
        return Variant(true);
      }
      return Variant(false);
    });
    // Every F2 lookup is recorded for Asked and answered with `answer`, which a test sets before
    // pressing F2.
    env.host.lookup->On("F2GetData", [this](Args& a) {
      lookups.push_back(a[0]);
      return answer;
    });
    std::unique_ptr<TfrmPxqr07Probe> form(vcl::CreateForm<TfrmPxqr07Probe>(nullptr));
    form->SetModulePath("/opt/corvane/C_PKG/PXQR07C.so");
    form->SetHostApp(env.host.App());
    // EXPECT rather than ASSERT, because a helper returning a value cannot use ASSERT; the message
    // ids and texts show why initialisation failed.
    EXPECT_TRUE(form->InitFromHost(dialog::testing::HostParams()))
        << form->MessageIds() << form->MessageTexts();
    // A fixed print date makes option 17 predictable: "2024/06/01" is stored as "20240601".
    form->edPrintDate->SetText("2024/06/01");
    return form;
  }

  // Field `i` of the last lookup request.
  Variant Asked(int i) const { return lookups.back().Array()[i]; }

  // The option info of a package built now.
  static VarArray Info(TfrmPxqr07Probe& form) {
    // Element 2 of the package is the option info, indexed by option number from 1 to 17.
    EXPECT_TRUE(form.BuildConditionPackage()) << form.MessageIds() << form.MessageTexts();
    return form.ConditionPackage.Array()[2].Array();
  }

  Environment env;
  Variant answer;
  std::vector<Variant> lookups;
};

TEST_F(Pxqr07Dialog, NewDialogDescribesItsConditions) {
  auto form = NewDialog();
  EXPECT_EQ(form->VersionText, "890925-1.4.1.0");
  EXPECT_EQ(form->OptionCount, 17);
  EXPECT_EQ(form->pgOption->ActivePage(), form->tsOption1);
  EXPECT_EQ(form->TabSheet1->PageIndex(), 1);
  EXPECT_EQ(form->tsOption2->PageIndex(), 2);
  EXPECT_EQ(form->sp01->edBegin->EditMask(), kPlanBatchMask);
  EXPECT_EQ(form->sp03->edBegin->MaxLength(), 10);
  EXPECT_EQ(form->sp04->edFinal->MaxLength(), 20);
  EXPECT_EQ(form->ed02->MaxLength(), 6);

  ASSERT_TRUE(form->BuildConditionPackage()) << form->MessageIds();
  const VarArray texts = form->ConditionPackage.Array()[1].Array();
  const VarArray info = form->ConditionPackage.Array()[2].Array();
  // High() of 17 means the text entries reach index 17; the checks below find sp01 at 1, cbo09 at
  // 9 and edPrintDate last.
  EXPECT_EQ(texts.High(), 17);
  EXPECT_EQ(texts[1].Array()[1].ToAnsi(), "sp01");
  EXPECT_EQ(texts[9].Array()[1].ToAnsi(), "cbo09");
  EXPECT_EQ(texts[17].Array()[1].ToAnsi(), "edPrintDate");
  EXPECT_EQ(info[17].ToAnsi(), "20240601");
  // Options 9 to 13 of a new dialog, for a user allowed to see amounts.
  EXPECT_EQ(info[9].Array()[0].ToInt(), 1);
  EXPECT_EQ(info[9].Array()[1].ToAnsi(), form->cbo09->Items()->Strings(0));
  EXPECT_EQ(info[10].Array()[0].ToInt(), 1);
  EXPECT_EQ(info[11].ToAnsi(), "Y");
  EXPECT_EQ(info[12].ToAnsi(), "N");
  EXPECT_EQ(info[13].ToAnsi(), "N");
  EXPECT_EQ(form->ExtName(), "A");
  // A new dialog's option 1 is a range entry with both ends empty.
  EXPECT_EQ(info[1], VarArrayOf({kCode4, "", ""}));

  // Choosing the second radio item stores 2 in option 10, one more than the item index, and
  // ExtName changes from A to B.
  form->rgp10->SetItemIndex(1);
  EXPECT_EQ(Info(*form)[10].Array()[0].ToInt(), 2);
  EXPECT_EQ(form->ExtName(), "B");
}

TEST_F(Pxqr07Dialog, AmountsNeedTheRight) {
  // The eighth letter N withholds the amounts right.
  auto form = NewDialog("YYYYYYYN");
  EXPECT_FALSE(form->chk11->Enabled());
  EXPECT_FALSE(form->chk11->Checked());
  EXPECT_EQ(Info(*form)[11].ToAnsi(), "N");
  // A scheme saved by a user who may see amounts does not check the box for this one.
  ASSERT_TRUE(form->RestoreScheme("chk11.checked;", "True\r\n"));
  EXPECT_FALSE(form->chk11->Checked());
  EXPECT_EQ(Info(*form)[11].ToAnsi(), "N");
}

TEST_F(Pxqr07Dialog, PlanBatchLookupInRangeAndListMode) {
  auto form = NewDialog();
  answer = VarArrayOf({"LRP2401", "Plan", "x", "01"});
  form->HandleF2Key(dialog::kKeyF2, form->sp01->edFinal);
  // The edit shows the batch padded to 20 characters, a dash and the suffix padded to 4
  // characters; option 1 keeps the padded batch and the suffix without the dash.
  EXPECT_EQ(form->sp01->edFinal->Text(), "LRP2401             -01  ");
  EXPECT_EQ(Asked(0).ToAnsi(), "LRPLA");
  EXPECT_EQ(Asked(1).ToAnsi(), "08");
  EXPECT_EQ(Asked(2), VarArrayOf({"2"}));
  // Field 3 of the request is false for a single pick and true in list mode.
  EXPECT_FALSE(Asked(3).ToBool());
  EXPECT_EQ(Info(*form)[1].Array()[2].ToAnsi(), "LRP2401             01");

  form->sp01->SetUserChoice(false);
  // The third row's suffix, "0003", is longer than two characters and is carried whole into option
  // 1.
  answer = VarArrayOf({VarArrayOf({"LRP2401", "", "", "01"}), VarArrayOf({"LRP2402", "", "", "02"}),
                       VarArrayOf({"LRP2403", "", "", "0003"})});
  form->HandleF2Key(dialog::kKeyF2, form->sp01->ListBox);
  EXPECT_TRUE(Asked(3).ToBool());
  ASSERT_EQ(form->sp01->Items()->Count(), 3);
  EXPECT_EQ(form->sp01->Items()->Item(1)->Caption(), "LRP2402             -02  ");
  const VarArray option1 = Info(*form)[1].Array();
  ASSERT_EQ(option1.Length(), 4);
  // In list mode option 1 holds kCode5 followed by one entry per listed code, so three codes give
  // a length of 4.
  EXPECT_EQ(option1[0].ToAnsi(), kCode5);
  EXPECT_EQ(option1[1].Array()[0].ToAnsi(), "LRP2401             01");
  EXPECT_EQ(option1[3].Array()[0].ToAnsi(), "LRP2403             0003");

  // Nothing chosen: the list stays as it was.
  answer = Variant();
  form->HandleF2Key(dialog::kKeyF2, form->sp01->ListBox);
  EXPECT_EQ(form->sp01->Items()->Count(), 3);
}

TEST_F(Pxqr07Dialog, FactoryLookupAndCheckEmptyTheWarehousesOfAnotherFactory) {
  auto form = NewDialog();
  answer = VarArrayOf({VarArrayOf({"01", "Plant one"})});
  form->ed02->SetText("");
  form->HandleF2Key(dialog::kKeyF2, form->ed02);
  EXPECT_EQ(form->ed02->Text(), "01");
  EXPECT_EQ(Asked(0).ToAnsi(), "CMSMB");

  // Warehouses of factory 01, asked with the factory as parameter.
  ASSERT_TRUE(form->RestoreScheme("ed02.text;", "01\r\n"));
  EXPECT_EQ(form->LastFactory(), "01");
  form->sp03->SetUserChoice(false);
  answer = VarArrayOf({VarArrayOf({"W1", "Main"}), VarArrayOf({"W2", "Spare"})});
  form->HandleF2Key(dialog::kKeyF2, form->sp03->ListBox);
  EXPECT_EQ(Asked(0).ToAnsi(), "CMSMC");
  // The warehouse lookup asks CMSMC and passes the factory as its only parameter.
  EXPECT_EQ(Asked(2), VarArrayOf({"01"}));
  ASSERT_EQ(form->sp03->Items()->Count(), 2);

  // The same factory again keeps them; another factory empties them.
  ASSERT_TRUE(form->RestoreScheme("ed02.text;", "01\r\n"));
  EXPECT_EQ(form->sp03->Items()->Count(), 2);
  // Factory 02 passes the check but differs from 01, so the warehouse list loaded for 01 is
  // emptied.
  ASSERT_TRUE(form->RestoreScheme("ed02.text;", "02\r\n"));
  EXPECT_EQ(form->sp03->Items()->Count(), 0);
  EXPECT_FALSE(form->FieldCheckFailed);

  // An unknown factory fails the check and keeps the focus in ed02.
  ASSERT_TRUE(form->RestoreScheme("ed02.text;", "99\r\n"));
  EXPECT_TRUE(form->FieldCheckFailed);
  EXPECT_NE(form->MessageIds().find("E;000001"), std::string::npos);
}

TEST_F(Pxqr07Dialog, DateRangesAreStoredInOrder) {
  auto form = NewDialog();
  form->sp06->edBegin->SetText("2024/05/31");
  form->sp06->edFinal->SetText("2024/05/01");
  form->sp07->edBegin->SetText("2024/05/02");
  const VarArray info = Info(*form);
  // Option 6 was entered as 2024/05/31 to 2024/05/01 and is stored in order, as 20240501 to
  // 20240531; option 7 has only a begin date, so its final value stays empty.
  EXPECT_EQ(info[6], VarArrayOf({kCode4, "20240501", "20240531"}));
  EXPECT_EQ(info[7], VarArrayOf({kCode4, "20240502", ""}));

  // F2 in a date edit opens the host's date quick-pick.
  form->HandleF2Key(dialog::kKeyF2, form->sp07->edFinal);
  // The scripted host's quick-pick answers 2024/01/05, and that date is written into the edit.
  EXPECT_EQ(form->sp07->edFinal->Text(), "2024/01/05");
}

TEST_F(Pxqr07Dialog, SchemeOfEveryConditionRoundTrips) {
  auto form = NewDialog();
  // Each of options 1 to 13 is given a value that differs from a new dialog's.
  form->sp01->edBegin->SetText("LA001               -0001");
  form->sp01->edFinal->SetText("LA003               -0001");
  form->ed02->SetText("01");
  form->sp03->SetUserChoice(false);
  form->sp03->ListBox->AddRow({"W1", "Main"});
  form->sp04->edBegin->SetText("I001");
  form->sp05->edFinal->SetText("S9");
  form->sp06->edBegin->SetText("2024/05/01");
  form->sp07->edFinal->SetText("2024/05/31");
  form->sp08->SetUserChoice(false);
  form->sp08->ListBox->AddRow({"P1"});
  form->cbo09->SetItemIndex(2);
  form->rgp10->SetItemIndex(1);
  form->chk11->SetChecked(false);
  form->chk12->SetChecked(true);
  form->chk13->SetChecked(true);
  const VarArray before = Info(*form);
  // StateControls names the properties a scheme saves, each as "control.property;"; the loop
  // checks that every condition control appears in it.
  const std::string controls = form->StateControls;
  for (const char* name : {"sp01", "ed02", "sp03", "sp04", "sp05", "sp06", "sp07", "sp08", "cbo09",
                           "rgp10", "chk11", "chk12", "chk13"})
    EXPECT_NE(controls.find(std::string(name) + "."), std::string::npos) << name;
  // CaptureValues reads those properties in the same order, giving the values text that
  // RestoreScheme takes back.
  const std::string values = form->CaptureValues(controls);

  // A second, fresh dialog restores the scheme, and options 1 to 13 must match the first dialog's
  // entry for entry.
  auto other = NewDialog();
  ASSERT_TRUE(other->RestoreScheme(controls, values)) << other->MessageIds();
  const VarArray after = Info(*other);
  for (int i = 1; i <= 13; ++i) EXPECT_EQ(after[i], before[i]) << "option " << i;
}

}  // namespace
}  // namespace pxq::pxqr07
