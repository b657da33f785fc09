/*
 * Defines the options dialog fixture and its factory. The registered description adds two
 * date-type TSelectPanel controls to the first page. DoCreate looks them up, and DescribeProgram
 * adds them to the date fields and counts them as the form's own options. FillOptionTexts and
 * FillOptionInfo let the base class fill its part first, then write the two panels into slots 1
 * and 2. NewOptDialog scripts the server's GetPower answer, fixes the clock and module path, and
 * runs InitFromHost. The finished dialog has a print date set and a SubmitBackgroundJob that only
 * counts calls.
 */
#include "lib/options/test_form.h"

#include <gtest/gtest.h>

#include "lib/util/dates.h"

namespace pxq::options::testing {

using dialog::testing::HostParams;

namespace {

// [4, begin, final] with the stored forms of the panel's two dates.
Variant DateRange(TfrmOptTest& form, controls::TSelectPanel* panel) {
  // Each date passes through DisplayToStoredDate, so the value holds stored dates, not the
  // slash-separated texts the panels show.
  return VarArrayOf({4, form.DisplayToStoredDate(panel->edBegin->Text()),
                     form.DisplayToStoredDate(panel->edFinal->Text())});
}

}  // namespace

PXQ_REGISTER_CLASS(TfrmOptTest, TfrmBaseOpt)
void TfrmOptTest::DefineClass(vcl::TClassBuilder<TfrmOptTest>& c) {
  c.Description(R"(
inherited frmPxqr07: TfrmOptTest
  inherited pgOption: TPageControl
    inherited tsOption1: TTabSheet
      object sp06: TSelectPanel
        Left = 4
        Top = 4
        Width = 218
        Height = 78
        Caption = '选择交货日'
        TabOrder = 0
        UseVertical = True
        ValueType = vt_Date
        DateSign = '/'
      end
      object sp07: TSelectPanel
        Left = 4
        Top = 86
        Width = 218
        Height = 78
        Caption = '选择采购日'
        TabOrder = 1
        UseVertical = True
        ValueType = vt_Date
        DateSign = '/'
      end
    end
  end
end
)");
}

TfrmOptTest::TfrmOptTest(vcl::TComponent* owner) : TfrmBaseOpt(owner) { SetName("frmPxqr07"); }

void TfrmOptTest::DoCreate() {
  // dynamic_cast leaves the pointer null when no component of that name is a TSelectPanel.
  sp06 = dynamic_cast<controls::TSelectPanel*>(FindComponent("sp06"));
  sp07 = dynamic_cast<controls::TSelectPanel*>(FindComponent("sp07"));
  TfrmBaseOpt::DoCreate();
}

void TfrmOptTest::DescribeProgram() {
  TfrmBaseOpt::DescribeProgram();
  // The two panels are appended to the base class's list, and the option count covers the base
  // options as well as these two.
  SetDateFields(DateFields() + ",sp06,sp07");
  OwnOptionCount = 2;
  OptionCount = OwnOptionCount + BaseOptionCount;
}

bool TfrmOptTest::FillOptionTexts(VarArray& texts, int n) {
  if (!TfrmBaseOpt::FillOptionTexts(texts, n)) return false;
  // Each text is [caption, control name], the pair shape TConditionPackage::Read accepts for an
  // option text.
  texts[1] = VarArrayOf({sp06->Caption(), "sp06"});
  texts[2] = VarArrayOf({sp07->Caption(), "sp07"});
  return true;
}

bool TfrmOptTest::FillOptionInfo(VarArray& info, int n) {
  if (!TfrmBaseOpt::FillOptionInfo(info, n)) return false;
  info[1] = DateRange(*this, sp06);
  info[2] = DateRange(*this, sp07);
  return true;
}

bool TfrmOptTest::SubmitBackgroundJob() {
  // Nothing is sent anywhere. The call count and ResultCode 1 are all a test can observe.
  ++submitted;
  ResultCode = 1;
  return true;
}

// Adding 0.5 of a day to the date's value moves it from midnight to noon.
double TestNow() { return util::TextToDate("20240601") + 0.5; }

std::unique_ptr<TfrmOptTest> NewOptDialog(dialog::testing::Environment& env, const char* letters) {
  // Only the second element's letters vary with `letters`; the other elements are fixed.
  env.server->Returns("GetPower", VarArrayOf({Variant(), std::string("u,Y,N,") + letters + ",e,f",
                                              "a2", "a3", "LIM", VarArrayOf({1, "x"})}));
  std::unique_ptr<TfrmOptTest> form(vcl::CreateForm<TfrmOptTest>(nullptr));
  form->Clock = TestNow;
  form->SetModulePath("/opt/corvane/C_PKG/PXQR07C.DLL");
  form->SetHostApp(env.host.App());
  // A failed initialisation reports the dialog's message ids and texts.
  EXPECT_TRUE(form->InitFromHost(HostParams())) << form->MessageIds() << form->MessageTexts();
  form->edPrintDate->SetText("2024/06/01");
  return form;
}

}  // namespace pxq::options::testing
