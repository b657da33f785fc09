#include "lib/options/base_opt.h"

#include <gtest/gtest.h>

#include <memory>

#include "lib/dialog/test_support.h"
#include "lib/options/test_form.h"
#include "lib/util/dates.h"
#include "platform/vcl/input.h"

namespace pxq::options {
namespace {

using dialog::testing::Environment;

using testing::NewOptDialog;
using testing::TestNow;
using testing::TfrmOptTest;

std::unique_ptr<TfrmOptTest> NewDialog(Environment& env, const char* letters = "YYYYYYYY") {
  return NewOptDialog(env, letters);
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
  EXPECT_EQ(e[11], Variant::Date(TestNow()));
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

  // A time that cannot be read, or a part of it left blank, puts the job back into the queue
  // and fails.
  for (vcl::TCustomEdit* part : {static_cast<vcl::TCustomEdit*>(form->edHour),
                                 static_cast<vcl::TCustomEdit*>(form->edSec)}) {
    SCOPED_TRACE(part->Name());
    for (const char* text : {"99", ""}) {
      const std::string before = part->Text();
      part->SetText(text);
      form->RaiseMessage("");
      VarArray bad(1, 12);
      EXPECT_FALSE(form->FillEnvironment(bad, 12)) << text;
      EXPECT_EQ(bad[10].ToInt(), 0);
      EXPECT_EQ(form->MessageIds().rfind("E;000005;", 0), 0u) << form->MessageIds();
      part->SetText(before);
    }
  }
}

// Building the environment sets the process's short date format, whatever it was, so the dates
// the process then shows by its own settings read year first.
TEST(TfrmBaseOpt, TheEnvironmentSetsTheProcessShortDateFormat) {
  Environment env;
  auto form = NewDialog(env);
  util::SetProcessShortDateFormat("MM/DD/YY");
  Environment12(*form);
  EXPECT_EQ(util::ProcessShortDateFormat(), "YYYY/MM/DD");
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
  // OK shows the glyph of the close choice, carried by one of two hidden buttons.
  auto* ok = dynamic_cast<vcl::TBitBtn*>(form->btnOk);
  ASSERT_NE(ok, nullptr);
  for (const vcl::TBitBtn* carrier : {form->btnOkExit, form->btnOkNoExit}) {
    ASSERT_NE(carrier, nullptr);
    EXPECT_FALSE(carrier->Visible());
    EXPECT_FALSE(carrier->Glyph().Empty());
  }
  EXPECT_NE(form->btnOkExit->Glyph(), form->btnOkNoExit->Glyph());
  // The picture of the carrier, drawn without its background.
  auto shows = [&](const vcl::TBitBtn* carrier) {
    vcl::TBitmap glyph = carrier->Glyph();
    glyph.SetTransparent(true);
    return ok->Glyph() == glyph && ok->Glyph().Transparent();
  };
  EXPECT_TRUE(shows(form->btnOkExit));
  form->Show();
  form->miOKNoExit->Click();
  EXPECT_EQ(form->submitted, 1);
  EXPECT_FALSE(form->CloseAfterSubmit);
  EXPECT_TRUE(shows(form->btnOkNoExit));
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
       VarArrayOf({0, "2"}), "20240501"},
      {[](TfrmOptTest& f) {
         f.rdoEveryWeek->SetChecked(true);
         f.cboDayofWeek->SetItemIndex(5);
       },
       VarArrayOf({1, VarArrayOf({"1", 5})}), "20240503"},
      {[](TfrmOptTest& f) {
         f.rdoEveryMonth->SetChecked(true);
         f.rdomonth_2->SetChecked(true);
         f.meMonth_M2->SetText("3");
         f.cbo1Month_M2->SetItemIndex(4);
         f.cbo2Month_M2->SetItemIndex(5);
       },
       VarArrayOf({2, VarArrayOf({1, "3", 4, 5})}), "20240726"},
      // Hourly: the first run is the moment of submission, which lies after the start.
      {[](TfrmOptTest& f) {
         f.rbEveryHour->SetChecked(true);
         f.edEveryHour->SetText("1.5");
       },
       VarArrayOf({3, 1.5}), "20240601"},
  };
  for (const Case& c : cases) {
    c.choose(*form);
    ASSERT_TRUE(form->BuildConditionPackage()) << form->MessageIds();
    const VarArray& package = form->ConditionPackage.Array();
    ASSERT_EQ(package.High(), 4);
    EXPECT_EQ(package[3], VarArrayOf({"Y", "06:05", c.pattern, VarArrayOf({"20240501", 0})}));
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
  // A start after the test's clock (2024/06/01): the runs follow the pattern from the start.
  form->meStartDate->SetText("2024/07/03");
  form->rdoEveryWeek->SetChecked(true);
  form->cboDayofWeek->SelectItem(3);
  EXPECT_EQ(form->lvRunPreview->Items()->Count(), 5);
  EXPECT_EQ(form->lvRunPreview->Items()->Item(1)->Caption(), "2024/07/10");
  EXPECT_FALSE(form->lblRunNote->Visible());
  // A start in the past runs at once, and the preview says so.
  form->meStartDate->SetText("2024/05/01");
  EXPECT_EQ(form->lvRunPreview->Items()->Item(0)->Caption(), "2024/06/01");
  EXPECT_EQ(form->lvRunPreview->Items()->Item(1)->Caption(), "2024/06/05");
  EXPECT_TRUE(form->lblRunNote->Visible());
  form->meEndDate->SetText("2024/04/30");
  EXPECT_TRUE(form->rbCycleRang_3->Checked());
  EXPECT_EQ(form->lvRunPreview->Items()->Count(), 0);
  EXPECT_TRUE(form->lblRunPreview->Visible());
  EXPECT_FALSE(form->BuildConditionPackage());
  EXPECT_NE(form->MessageIds().find("E;100082"), std::string::npos);
  // A start in the past whose end date has gone by would never run either.
  form->meEndDate->SetText("2024/05/20");
  EXPECT_EQ(form->lvRunPreview->Items()->Count(), 0);
  EXPECT_TRUE(form->lblRunPreview->Visible());
  EXPECT_FALSE(form->BuildConditionPackage());
}

// The company's date display type (setting Sys001).
void SetDateType(Environment& env, int type) {
  VarArray settings(0, 1, 0, 0);
  settings.At(0, 0) = Variant(u"Sys001");
  settings.At(1, 0) = Variant(std::to_string(type));
  env.host.counter->Returns("GetSysInfo", Variant(settings));
}

// Leaving meEndDate compares the dates, not the shown texts, which do not sort by date in
// the month-first and day-first display types.
TEST(TfrmBaseOpt, EndDateBeforeStartOnLeavingTheEndDate) {
  struct Case {
    int type;
    const char* start;
    const char* end;
    bool refused;
  };
  const Case cases[] = {
      {1, "20240501", "20240430", true},  {1, "20240501", "20240501", false},
      {2, "20240501", "20240430", true},  {2, "20240501", "20250115", false},
      {3, "20240515", "20240601", false}, {3, "20240515", "20240514", true},
      {1, "20240501", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.start + " " + c.end);
    Environment env;
    SetDateType(env, c.type);
    auto form = NewDialog(env);
    form->Show();
    form->btnPeriod->Click();
    form->meStartDate->SetText(form->StoredToDisplayDate(c.start));
    form->SetActiveControl(form->meEndDate);
    form->meEndDate->SetText(form->StoredToDisplayDate("20991231"));
    form->meEndDate->SetText(form->StoredToDisplayDate(c.end));
    ASSERT_TRUE(form->rbCycleRang_3->Checked());
    form->SetActiveControl(form->meCycleRang_2);
    EXPECT_EQ(form->MessageIds().find("E;100082") != std::string::npos, c.refused)
        << form->MessageIds();
    EXPECT_EQ(form->FieldCheckFailed, c.refused);
    if (c.refused) {
      EXPECT_EQ(form->ActiveControl(), form->meEndDate);
    }
  }
}

// A report with two date-range panels: one rule each, in the order of the date fields, with
// the option index appended in the package; switching periodic generation off and on again
// keeps what was edited.
TEST(TfrmBaseOpt, DateRulesOfTwoDatePanels) {
  Environment env;
  auto form = NewDialog(env);
  form->sp06->edBegin->SetText("2024/01/01");
  form->sp06->edFinal->SetText("2024/01/31");
  form->sp07->edBegin->SetText("2024/02/01");
  form->sp07->edFinal->SetText("2024/02/29");
  form->Show();
  form->btnPeriod->Click();
  ASSERT_EQ(form->cbocondition->Items()->Count(), 2);
  EXPECT_EQ(form->cbocondition->Items()->Strings(0), form->sp06->Caption());
  EXPECT_EQ(form->cbocondition->Items()->Strings(1), form->sp07->Caption());
  const std::string rest =
      "\x03N\x03"
      "0\x03"
      "0\x03"
      "0\x03"
      "0\x03N\x03"
      "0\x03"
      "0\x03"
      "0\x03"
      "0\x03"
      "D";
  EXPECT_EQ(form->DateRules, (std::vector<std::string>{"0\x03sp06" + rest, "0\x03sp07" + rest}));

  // sp07 moves: begin = the first day of the run's month, end = the run date.
  form->cbocondition->SelectItem(1);
  form->spChangeDate_B->Click();
  form->SetActiveControl(form->cboDay_B1);
  form->cboDay_B1->SelectItem(1);
  form->cboDay_B2->SelectItem(1);
  form->spChangeDate_E->Click();
  const std::vector<std::string> edited = form->DateRules;
  EXPECT_EQ(edited[1],
            "0\x03sp07\x03Y\x03"
            "0\x03"
            "1\x03"
            "1\x03"
            "0\x03Y\x03"
            "0\x03"
            "0\x03"
            "0\x03"
            "0\x03"
            "D");

  form->btnPeriod->Click();
  form->btnPeriod->Click();
  EXPECT_EQ(form->DateRules, edited);
  EXPECT_EQ(form->cbocondition->Items()->Count(), 2);

  form->meStartDate->SetText("2024/06/12");
  ASSERT_TRUE(form->BuildConditionPackage()) << form->MessageIds();
  const VarArray& package = form->ConditionPackage.Array();
  const VarArray& rules = package[4].Array();
  EXPECT_EQ(rules[0].ToInt(), 2);
  EXPECT_EQ(rules[1].ToAnsi(), edited[0] +
                                   "\x03"
                                   "1");
  EXPECT_EQ(rules[2].ToAnsi(), edited[1] +
                                   "\x03"
                                   "2");
  // Element 2 carries the conditions of the first run (12 June): sp06 as entered.
  EXPECT_EQ(package[2].Array()[1], VarArrayOf({4, "20240101", "20240131"}));
  EXPECT_EQ(package[2].Array()[2], VarArrayOf({4, "20240601", "20240612"}));
  // Building again does not append the indexes twice.
  ASSERT_TRUE(form->BuildConditionPackage());
  EXPECT_EQ(form->ConditionPackage.Array()[4].Array()[2].ToAnsi(), edited[1] +
                                                                       "\x03"
                                                                       "2");
}

}  // namespace
}  // namespace pxq::options
