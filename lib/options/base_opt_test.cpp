#include "lib/options/base_opt.h"

#include <gtest/gtest.h>

#include <memory>

#include "lib/dialog/test_support.h"
#include "lib/util/dates.h"
#include "platform/vcl/input.h"

namespace pxq::options {
namespace {

using dialog::testing::Environment;
using dialog::testing::HostParams;

Variant Arr(std::vector<Variant> elements) { return Variant(VarArray::Of(std::move(elements))); }

// A job dialog of program PXQR07 with one own condition, and a job that is always accepted.
class TfrmOptTest : public TfrmBaseOpt {
  PXQ_CLASS(TfrmOptTest)
 public:
  explicit TfrmOptTest(vcl::TComponent* owner) : TfrmBaseOpt(owner) { SetName("frmPxqr07"); }
  using TfrmBaseOpt::ConditionPackage;
  using TfrmBaseOpt::Rights;
  int submitted = 0;

 protected:
  bool SubmitBackgroundJob() override {
    ++submitted;
    ResultCode = 1;
    return true;
  }
};

PXQ_REGISTER_CLASS(TfrmOptTest, TfrmBaseOpt)
void TfrmOptTest::DefineClass(vcl::TClassBuilder<TfrmOptTest>& c) {
  c.Description("inherited frmPxqr07: TfrmOptTest\nend\n");
}

const double kNow = util::TextToDate("20240601") + 0.5;

std::unique_ptr<TfrmOptTest> NewDialog(Environment& env, const char* letters = "YYYYYYYY") {
  env.server->Returns("GetPower", Arr({Variant(), std::string("u,Y,N,") + letters + ",e,f", "a2",
                                       "a3", "LIM", Arr({1, "x"})}));
  std::unique_ptr<TfrmOptTest> form(vcl::CreateForm<TfrmOptTest>(nullptr));
  form->Clock = [] { return kNow; };
  form->SetModulePath("/opt/corvane/C_PKG/PXQR07C.DLL");
  form->SetHostApp(env.host.App());
  EXPECT_TRUE(form->InitFromHost(HostParams())) << form->MessageIds() << form->MessageTexts();
  form->edPrintDate->SetText("2024/06/01");
  return form;
}

VarArray Environment12(TfrmOptTest& form) {
  VarArray env(1, 12);
  EXPECT_TRUE(form.FillEnvironment(env, 12));
  return env;
}

TEST(TfrmBaseOpt, NewDialogQueuesTheJobWithoutRecipients) {
  Environment env;
  auto form = NewDialog(env);
  VarArray e = Environment12(*form);
  EXPECT_EQ(e[10].ToInt(), 0);
  EXPECT_EQ(e[11], Variant::Date(kNow));
  EXPECT_EQ(e[12].ToAnsi(), "");
  EXPECT_FALSE(form->tsPeriodOption->TabVisible());
  EXPECT_TRUE(form->CloseAfterSubmit);
}

TEST(TfrmBaseOpt, AtTimeJobAndNotificationWithTheDefaultList) {
  Environment env;
  auto form = NewDialog(env);
  form->rdoExceptTime->SetChecked(true);
  EXPECT_TRUE(form->pnlTime->Enabled());
  form->edDate->SetText("2024/05/01");
  form->edHour->SetText("08");
  form->edMin->SetText("30");
  form->edSec->SetText("15");
  form->chkNotify->Click();
  EXPECT_TRUE(form->btnNotify->Enabled());
  VarArray e = Environment12(*form);
  EXPECT_EQ(e[10].ToInt(), 2);
  EXPECT_DOUBLE_EQ(e[11].DateDays(),
                   util::TextToDate("20240501") + (8 * 3600 + 30 * 60 + 15) / 86400.0);
  EXPECT_EQ(e[12].ToAnsi(), DefaultRecipientXml("796"));

  // The recipient editor gets the list and its answer is kept.
  form->RecipientEditor = [](TfrmBaseOpt&, const std::string& xml) { return xml + "<!-- -->"; };
  form->btnNotify->Click();
  EXPECT_EQ(form->NotifyXml, DefaultRecipientXml("796") + "<!-- -->");

  // A time that cannot be read puts the job back into the queue and fails.
  form->edHour->SetText("25");
  VarArray bad(1, 12);
  EXPECT_FALSE(form->FillEnvironment(bad, 12));
  EXPECT_EQ(bad[10].ToInt(), 0);
  EXPECT_NE(form->MessageIds().find("E;000005"), std::string::npos);
}

TEST(TfrmBaseOpt, RightsAndLayout) {
  Environment env("437");
  auto form = NewDialog(env, "YYYYYYN");  // seven letters
  EXPECT_TRUE(form->Rights.AmountsAllowed);
  EXPECT_FALSE(form->Rights.RightFlag7);
  EXPECT_EQ(form->Rights.BaseLimited,
            "LIM\x03"
            "1\x03x\x03");
  form->LayoutSystemPage();
  EXPECT_EQ(form->btnNotify->Left(), 160);
  Environment env936;
  auto chinese = NewDialog(env936);
  chinese->LayoutSystemPage();
  EXPECT_EQ(chinese->btnNotify->Left(), 108);
}

TEST(TfrmBaseOpt, KeepOpenChoiceAndCancel) {
  Environment env;
  auto form = NewDialog(env);
  form->Show();
  form->miOKNoExit->Click();
  EXPECT_EQ(form->submitted, 1);
  EXPECT_FALSE(form->CloseAfterSubmit);
  form->btnOk->Click();
  EXPECT_EQ(form->submitted, 2);
  EXPECT_TRUE(form->Visible());
  form->ResultCode = 0;
  form->btnCancel->Click();
  EXPECT_EQ(form->ResultCode, 2);
}

TEST(TfrmBaseOpt, PeriodicPackageOfEachPattern) {
  Environment env;
  auto form = NewDialog(env);
  form->Show();
  form->btnPeriod->Click();
  ASSERT_TRUE(form->Periodic());
  EXPECT_TRUE(form->tsPeriodOption->TabVisible());
  EXPECT_TRUE(form->rdoExceptTime->Checked());
  EXPECT_FALSE(form->grpGenTime->Enabled());
  form->meStartDate->SetText("2024/05/01");
  form->sePeriodHour->SetText("6");
  form->sePeriodMin->SetText("5");
  struct Case {
    std::function<void(TfrmOptTest&)> choose;
    Variant pattern;
    const char* firstRun;
  };
  const Case cases[] = {
      {[](TfrmOptTest& f) {
         f.rdoEveryday->SetChecked(true);
         f.meDay->SetText("2");
       },
       Arr({0, "2"}), "20240501"},
      {[](TfrmOptTest& f) {
         f.rdoEveryWeek->SetChecked(true);
         f.cboDayofWeek->SetItemIndex(5);
       },
       Arr({1, Arr({"1", 5})}), "20240503"},
      {[](TfrmOptTest& f) {
         f.rdoEveryMonth->SetChecked(true);
         f.rdomonth_2->SetChecked(true);
         f.meMonth_M2->SetText("3");
         f.cbo1Month_M2->SetItemIndex(4);
         f.cbo2Month_M2->SetItemIndex(5);
       },
       Arr({2, Arr({1, "3", 4, 5})}), "20240726"},
      // Hourly: the first run is the moment of submission, which lies after the start.
      {[](TfrmOptTest& f) {
         f.rbEveryHour->SetChecked(true);
         f.edEveryHour->SetText("1.5");
       },
       Arr({3, 1.5}), "20240601"},
  };
  for (const Case& c : cases) {
    c.choose(*form);
    ASSERT_TRUE(form->BuildConditionPackage()) << form->MessageIds();
    const VarArray& package = form->ConditionPackage.Array();
    ASSERT_EQ(package.High(), 4);
    EXPECT_EQ(package[3], Arr({"Y", "06:05", c.pattern, Arr({"20240501", 0})}));
    EXPECT_EQ(form->FirstRunDate, c.firstRun);
    EXPECT_EQ(package[0].Array()[9].ToAnsi(), "r");
    EXPECT_EQ(package[0].Array()[10].ToInt(), 2);
  }
  // Only the chosen pattern's panel shows.
  form->rdoEveryday->SetChecked(true);
  EXPECT_TRUE(form->pnDay->Visible());
  EXPECT_FALSE(form->pnEveryHour->Visible());
  // Switching off returns to the queue.
  form->btnPeriod->Click();
  EXPECT_TRUE(form->rdoQueue->Checked());
  EXPECT_TRUE(form->grpGenTime->Enabled());
}

TEST(TfrmBaseOpt, PreviewShowsRunsOrWhyThereAreNone) {
  Environment env;
  auto form = NewDialog(env);
  form->Show();
  form->btnPeriod->Click();
  form->meStartDate->SetText("2024/05/01");
  form->rdoEveryWeek->SetChecked(true);
  form->cboDayofWeek->SelectItem(3);
  EXPECT_EQ(form->lvRunPreview->Items()->Count(), 5);
  EXPECT_EQ(form->lvRunPreview->Items()->Item(1)->Caption(), "2024/05/08");
  form->meEndDate->SetText("2024/04/30");
  EXPECT_TRUE(form->rbCycleRang_3->Checked());
  EXPECT_EQ(form->lvRunPreview->Items()->Count(), 0);
  EXPECT_TRUE(form->lblRunPreview->Visible());
  EXPECT_FALSE(form->BuildConditionPackage());
  EXPECT_NE(form->MessageIds().find("E;100082"), std::string::npos);
}

}  // namespace
}  // namespace pxq::options
