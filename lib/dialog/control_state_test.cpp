/*
 * Exercises the control state through a headless test form that owns a TControlState as State and
 * records the message identifiers it raises in messages and its restore-hook calls in restored.
 * The date-text conversions are checked directly on TDateFormat. The other tests fill or declare
 * controls on the form, then capture, restore, click or move focus, and compare stored texts,
 * colours, messages and the active control. gtest builds a fresh fixture for each TEST_F, so date,
 * month and required declarations made in one test never reach another.
 */
#include "lib/dialog/control_state.h"

#include <gtest/gtest.h>

#include <memory>

#include "lib/dialog/state_test_form.h"
#include "platform/os/codepage.h"
#include "platform/vcl/headless_test.h"
#include "platform/vcl/input.h"

namespace pxq::dialog {
namespace {

using namespace vcl;
using testing::TfrmStates;

// Nine entries in stored control-list form. Their order fixes the order of the captured value
// lines, one line per entry, so reordering them changes the expected text of the round trip.
const char kControls[] =
    "sp01.style;sp02.style;sp03.style;ed04.text;ed05.text;cbo06.itemindex;chk07.checked;"
    "rgp08.itemindex;ed09.text;";

struct StateTest : ::testing::Test {
  // Declared before form, so the headless application exists while the form is created and is
  // destroyed only after it.
  vcl::testing::HeadlessApp app;
  std::unique_ptr<TfrmStates> form{TfrmStates::Create()};
  template <class T>
  T* C(const char* name) {
    return dynamic_cast<T*>(form->FindComponent(name));
  }
  // Gives every control of kControls a value that differs from its default, so a restore into a
  // fresh form visibly changes each one.
  void Fill(TfrmStates& f) {
    auto* sp01 = dynamic_cast<controls::TSelectPanel*>(f.FindComponent("sp01"));
    sp01->ListBox->AddRow({"A", "x", "y"});
    // Captured as "B" followed directly by #4, with no #1 part.
    sp01->Items()->Add()->SetCaption("B");  // a row without sub-items
    auto* sp02 = dynamic_cast<controls::TSelectPanel*>(f.FindComponent("sp02"));
    sp02->edBegin->SetText("2024/03/15");
    sp02->edFinal->SetText("2024/04/30");
    auto* sp03 = dynamic_cast<controls::TSelectPanel*>(f.FindComponent("sp03"));
    // Switches the capture to the "sp_UserChoice" form, with "True" before the two edits.
    sp03->SetUserChoice(true);
    sp03->edBegin->SetText("1001");
    sp03->edFinal->SetText("2000");
    // Single-digit month and day, to check that the stored date is padded to 20240507.
    dynamic_cast<TMaskEdit*>(f.FindComponent("ed04"))->SetText("2024/5/7");
    // A non-ASCII text, to check that strings are stored as they are.
    dynamic_cast<TEdit*>(f.FindComponent("ed05"))->SetText(os::Ansi("采购"));
    dynamic_cast<TComboBox*>(f.FindComponent("cbo06"))->SetItemIndex(2);
    dynamic_cast<TCheckBox*>(f.FindComponent("chk07"))->SetChecked(true);
    SetOrdPropByName(f.FindComponent("rgp08"), "ItemIndex", 1);
    dynamic_cast<TMaskEdit*>(f.FindComponent("ed09"))->SetText("2024/05");
  }
};

TEST(DateFormat, DisplayAndStoredTexts) {
  // Types 1, 2 and 3 order the pieces year-month-day, month-day-year and day-month-year. Types 4
  // and 5 add 1911 to the year (113 becomes 2024). Type 7 has no year part, so it stores "".
  struct Case {
    int type;
    const char* display;
    const char* stored;
  } cases[] = {{1, "2024/5/7", "20240507"},
               {1, "2024/05/", "2024/05/"},
               {1, "    /  /  ", ""},
               {1, "", ""},
               {2, "05/07/2024", "20240507"},
               {3, "07/05/2024", "20240507"},
               {4, "113/01/02", "20240102"},
               {5, "113/01/02", "20240102"},
               {7, "2024/5/7", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    EXPECT_EQ((TDateFormat{c.type, "/"}.DisplayToStoredDate(c.display)), c.stored);
  }
  // The inverse conversion: 2024 becomes 113 for type 4, the separator comes from the format, and
  // month 13 makes the stored date invalid, giving "".
  EXPECT_EQ((TDateFormat{4, "/"}.StoredToDisplayDate("20240102")), "113/01/02");
  EXPECT_EQ((TDateFormat{1, "-"}.StoredToDisplayDate("20240102")), "2024-01-02");
  EXPECT_EQ((TDateFormat{1, "/"}.StoredToDisplayDate("20241302")), "");
  EXPECT_EQ((TDateFormat{1, "/"}.DisplayToStoredMonth("2024/5")), "202405");
  EXPECT_EQ((TDateFormat{2, "/"}.DisplayToStoredMonth("05/2024")), "202405");
  // Month 0 is not a positive integer, so the display text is returned unchanged.
  EXPECT_EQ((TDateFormat{1, "/"}.DisplayToStoredMonth("2024/0")), "2024/0");
  EXPECT_EQ((TDateFormat{1, "/"}.DateMask()), "9999/99/99;1; ");
  EXPECT_EQ((TDateFormat{5, "."}.MonthMask()), "999.99;1; ");
  // Type 9 has no year part, so the empty template starts at the first separator.
  EXPECT_EQ((TDateFormat{9, "/"}.EmptyDate()), "/  /  ");
}

TEST_F(StateTest, EveryKindOfControlRoundTrips) {
  form->State.SetDateFields("sp02,ed04");
  form->State.SetMonthFields("ed09");
  Fill(*form);
  const std::string values = form->State.CaptureValues(kControls);
  // sp02 and ed04 are declared date fields and ed09 a month field, so they are stored as 20240315,
  // 20240507 and 202405. Every value line ends in CR LF, including the last.
  EXPECT_EQ(values, std::string("sp_Discrete\x03"
                                "A\x01x\x01y\x04"
                                "B\x04\r\n"
                                "sp_Range\x03"
                                "20240315\x03"
                                "20240430\r\n"
                                "sp_UserChoice\x03True\x03"
                                "1001\x03"
                                "2000\r\n"
                                "20240507\r\n") +
                        os::Ansi("采购") + "\r\n2\r\nTrue\r\n1\r\n202405\r\n");

  // A second form, so the restore writes into untouched controls; it gets the same date and month
  // declarations so that its recapture runs under the same rules.
  std::unique_ptr<TfrmStates> other(TfrmStates::Create());
  other->State.SetDateFields("sp02,ed04");
  other->State.SetMonthFields("ed09");
  ASSERT_TRUE(other->State.RestoreScheme(kControls, values));
  EXPECT_EQ(other->State.CaptureValues(kControls), values);
  auto* sp02 = dynamic_cast<controls::TSelectPanel*>(other->FindComponent("sp02"));
  // The range's begin edit is written back in display form, with a two-digit month.
  EXPECT_EQ(sp02->edBegin->Text(), "2024/03/15");
  EXPECT_EQ(dynamic_cast<TMaskEdit*>(other->FindComponent("ed04"))->EditMask(), "9999/99/99;1; ");
  // Selection panels get no call after their value.
  EXPECT_EQ(other->restored.front(), "before sp01");
  // The restore hooks are called with "before" and "after" lines, and sp01, a panel, gets no
  // "after" call, so the next call already belongs to sp02.
  EXPECT_EQ(other->restored[1], "before sp02");
}

TEST_F(StateTest, DateRulesMoveTheCapturedDate) {
  form->State.SetDateFields("sp02,ed04");
  Fill(*form);
  // Begin: one month back, first day; end: off. Single date: two weeks on, plus one day.
  form->State.DateEnvironment().Add(
      "0\x03sp02\x03Y\x03-1\x03"
      "1\x03"
      "1\x03"
      "0\x03N\x03"
      "0\x03"
      "0\x03"
      "0\x03"
      "0\x03"
      "D");
  form->State.DateEnvironment().Add(
      "1\x03"
      "ed04\x03Y\x03"
      "2\x03"
      "0\x03"
      "0\x03"
      "1\x03"
      "D");
  // sp02's begin 2024/03/15 goes one month back to 2024/02/15, then to the first day: 20240201.
  // Its end is unchanged. ed04 moves from 2024/05/07 by 14 days plus 1 day to 20240522.
  EXPECT_EQ(form->State.CaptureValues("sp02.style;ed04.text"),
            "sp_Range\x03"
            "20240201\x03"
            "20240430\r\n20240522\r\n");
  // A date field without a rule keeps its date.
  form->State.DateEnvironment().Clear();
  EXPECT_EQ(form->State.CaptureValues("ed04.text"), "20240507\r\n");
}

TEST_F(StateTest, MalformedValueListsEndTheRestoreWithFalse) {
  struct Case {
    const char* controls;
    const char* values;
    bool ok;
  } cases[] = {
      {"chk07.checked;cbo06.itemindex", "True\r\n", false},  // empty index
      {"rgp08.itemindex", "x\r\n", false},
      {"chk07.checked", "Perhaps\r\n", false},
      {"sp03.style", "sp_UserChoice\x03maybe\r\n", false},
      {"sp01.style", "sp_Discrete\r\n", false},
      {"nothere.text;ed05.text;", "a\r\nb\r\nextra\r\n", true},  // missing component skipped
      {"ed05;ed05.;.text;ed05.text", "1\r\n2\r\n3\r\nfour", true},
      {"", "anything", true},
      {"sp01.style",
       "sp_Other\x03"
       "A\r\n",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controls);
    EXPECT_EQ(form->State.RestoreScheme(c.controls, c.values), c.ok);
  }
  EXPECT_EQ(C<TEdit>("ed05")->Text(), "four");
  // What came before the faulty line stays restored.
  EXPECT_TRUE(C<TCheckBox>("chk07")->Checked());
}

TEST_F(StateTest, RequiredFieldsAreMarkedReversiblyAndCheckedBeforeOk) {
  int okClicks = 0;
  C<TButton>("btnOk")->OnClick = [&](TObject*) { ++okClicks; };
  // Recorded first, so that clearing the required list can put back the original colours.
  form->State.RecordColours(form.get());
  const TColor plain = C<TEdit>("ed05")->Color();
  // Entries are separated by commas. ";;1" colours only sp02's begin edit, and ";N" colours sp01
  // without checking it.
  form->State.SetRequiredFields("sp02;;1,ed05,sp01;N");
  auto* sp02 = C<controls::TSelectPanel>("sp02");
  EXPECT_EQ(sp02->edBegin->Color(), kRequiredColor);
  EXPECT_NE(sp02->edFinal->Color(), kRequiredColor);
  EXPECT_EQ(C<TEdit>("ed05")->Color(), kRequiredColor);
  EXPECT_EQ(C<controls::TSelectPanel>("sp01")->ListBox->Color(), kRequiredColor);

  // The form must be shown before focus can move between its controls.
  form->Show();
  form->SetActiveControl(C<TEdit>("ed09"));
  C<TButton>("btnOk")->Click();
  EXPECT_EQ(okClicks, 0);
  EXPECT_TRUE(form->FieldCheckFailed);
  EXPECT_EQ(form->messages, std::vector<std::string>{"E;000037"});
  EXPECT_EQ(form->ActiveControl(), sp02->edBegin);  // its page made active
  // Text in the final edit alone satisfies sp02, although only its begin edit is coloured.
  sp02->edFinal->SetText("9");
  C<TEdit>("ed05")->SetText("x");
  C<TButton>("btnOk")->Click();  // sp01 is required only for its colour
  EXPECT_EQ(okClicks, 1);

  // An empty list removes the marking and restores the recorded colours.
  form->State.SetRequiredFields("");
  EXPECT_EQ(C<TEdit>("ed05")->Color(), plain);
  EXPECT_NE(sp02->edBegin->Color(), kRequiredColor);
}

TEST_F(StateTest, DateFieldsAreCheckedOnExitExceptForCancel) {
  int ownExits = 0;
  // Counts calls to the field's own exit handler, which the state replaced and runs only when the
  // check passes or is skipped.
  C<TMaskEdit>("ed04")->OnExit = [&](TObject*) { ++ownExits; };
  form->State.SetDateFields("ed04");
  form->Show();
  form->SetActiveControl(C<TMaskEdit>("ed04"));
  EXPECT_EQ(C<TMaskEdit>("ed04")->EditMask(), "9999/99/99;1; ");
  C<TMaskEdit>("ed04")->SetText("2024/13/01");
  // Leaving the field runs the exit check: month 13 fails, the message is raised, focus returns to
  // ed04 and the own handler is not called.
  form->SetActiveControl(C<TEdit>("ed05"));
  EXPECT_TRUE(form->FieldCheckFailed);
  EXPECT_EQ(form->messages, std::vector<std::string>{"E;000005"});
  EXPECT_EQ(form->ActiveControl(), C<TMaskEdit>("ed04"));
  EXPECT_EQ(ownExits, 0);
  form->SetActiveControl(C<TButton>("btnCancel"));  // leaving for cancel is not checked
  EXPECT_FALSE(form->FieldCheckFailed);
  EXPECT_EQ(ownExits, 1);
  // Declaring other fields puts the field's own handler back and keeps it declared.
  form->State.SetDateFields("sp02");
  // The newly declared names come first, and the earlier ones stay declared.
  EXPECT_EQ(form->State.DateFields(), "sp02,ed04");
  // Declaring a selection panel a date field sets its value type to dates.
  EXPECT_EQ(C<controls::TSelectPanel>("sp02")->ValueType(), controls::vt_Date);
}

TEST_F(StateTest, HostValuesOfTheWrongShapeAreRefused) {
  auto names = [](std::vector<Variant> entries) { return Variant(VarArray::Of(entries)); };
  auto pair = [](const char* entry, const char* name) {
    return Variant(VarArray::Of({Variant(entry), Variant(name)}));
  };
  // The accepted shape: an array of [entry, component name] pairs, then an array with one value
  // for each pair.
  const Variant good =
      Variant(VarArray::Of({names({pair("ed05.text", "ed05"), pair("chk07.checked", "chk07")}),
                            Variant(VarArray::Of({Variant("abc"), Variant("True")}))}));
  EXPECT_TRUE(form->State.CheckHostValues(good));
  EXPECT_TRUE(form->State.WriteHostValues(good));
  EXPECT_EQ(C<TEdit>("ed05")->Text(), "abc");
  EXPECT_TRUE(C<TCheckBox>("chk07")->Checked());
  EXPECT_TRUE(form->messages.empty());

  // An empty Variant is refused without a message.
  EXPECT_FALSE(form->State.CheckHostValues(Variant()));
  EXPECT_TRUE(form->messages.empty());
  // Plain text, a missing component, more values than names, a name entry that is not a pair, and
  // a pair naming pgOption for a btnOk entry.
  const Variant bad[] = {
      Variant("text"),
      Variant(VarArray::Of({names({pair("x.text", "nothere")}), Variant(VarArray::Of({"1"}))})),
      Variant(
          VarArray::Of({names({pair("ed05.text", "ed05")}), Variant(VarArray::Of({"1", "2"}))})),
      Variant(VarArray::Of({names({Variant("ed05")}), Variant(VarArray::Of({"1"}))})),
      Variant(VarArray::Of(
          {names({pair("btnOk.caption", "pgOption")}), Variant(VarArray::Of({"1"}))}))};
  for (const Variant& v : bad) EXPECT_FALSE(form->State.CheckHostValues(v));
  // Each refused shape raises exactly one message.
  EXPECT_EQ(form->messages.size(), std::size(bad));
}

}  // namespace
}  // namespace pxq::dialog
