// Keys, pages, the view cycle, the condition package's size checks and host-supplied
// conditions, on a described dialog with an edit, a date field, a memo, a grid and a third page.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "lib/boundary/host_calls.h"
#include "lib/dialog/base_gene.h"
#include "lib/dialog/test_support.h"
#include "lib/util/dates.h"
#include "platform/vcl/grids.h"
#include "platform/vcl/input.h"
#include "platform/vcl/listview.h"
#include "testing/testing.h"

namespace pxq::dialog {

using namespace vcl;

// Option texts and infos as the derived dialog's hooks give them.
enum class OwnFill { All, LeaveSecondEmpty, WrongSize };

// A dialog on the shared base whose hooks record what the base asks of them; the using
// declarations make protected members public for the tests, and Fill shapes the option arrays as
// the fill field says.
class TfrmNavTest : public TfrmBaseGene {
  PXQ_CLASS(TfrmNavTest)
 public:
  // The name matches the top object of the description below, which inherits frmPxqr07.
  explicit TfrmNavTest(TComponent* owner) : TfrmBaseGene(owner) { SetName("frmPxqr07"); }

  using TfrmBaseGene::ConditionPackage;
  using TfrmBaseGene::EnvCount;
  using TfrmBaseGene::ExternalRestoreOk;
  using TfrmBaseGene::Interactive;
  using TfrmBaseGene::OptionCount;

  // Looks a component up by name and casts it; the result is null when the cast fails, so a wrong
  // type reads the same as a missing name.
  template <class T>
  T* C(const char* name) {
    return dynamic_cast<T*>(FindComponent(name));
  }

  // Read by Fill on every option text and info request, so a test sets it before building the
  // package.
  OwnFill fill = OwnFill::All;
  // Counts the calls that reach the btnOkClick override.
  int okClicks = 0;
  // Each mode RunWithMode was called with, in call order.
  std::vector<int> modesRun;

 protected:
  // Two own options: with the base's print date after them, the built package holds entries 1 and
  // 2 from Fill and the print date at index 3, as ConditionPackageSizeChecks expects. edDate is
  // listed as a date field, which the failed date check test relies on.
  void DescribeProgram() override {
    OwnOptionCount = 2;
    TfrmBaseGene::DescribeProgram();
    SetDateFields("edPrintDate,edDate");
  }
  void AfterConnect(TSocketConnection* connection) override {
    connection->SetServerName(boundary::host::kAppServerClass);
  }
  bool FillOptionTexts(VarArray& texts, int n) override { return Fill(texts, n, true); }
  bool FillOptionInfo(VarArray& info, int n) override { return Fill(info, n, false); }
  // Records the mode and reports success without running anything.
  bool RunWithMode(int mode) override {
    modesRun.push_back(mode);
    return true;
  }
  // Calls the base handler, then counts the click so HostConditionsByMode can see which modes
  // press OK.
  void btnOkClick(TObject* sender) override {
    TfrmBaseGene::btnOkClick(sender);
    ++okClicks;
  }

 private:
  // The base fill runs first and its failure is passed on with the array untouched. Then index 1
  // gets "one" and index 2 "two", unless LeaveSecondEmpty skips index 2; WrongSize calls Redim
  // with one below the current high bound, leaving the array one entry short of what the package
  // check expects.
  bool Fill(VarArray& a, int n, bool texts) {
    if (!(texts ? TfrmBaseGene::FillOptionTexts(a, n) : TfrmBaseGene::FillOptionInfo(a, n)))
      return false;
    a[1] = Variant("one");
    if (fill != OwnFill::LeaveSecondEmpty) a[2] = Variant("two");
    if (fill == OwnFill::WrongSize) a.Redim(a.High() - 1);
    return true;
  }
};

PXQ_REGISTER_CLASS(TfrmNavTest, TfrmBaseGene)
void TfrmNavTest::DefineClass(TClassBuilder<TfrmNavTest>& c) {
  // Adds five controls to the base's first page with tab orders 0 to 4 (edFirst, edDate, memNotes,
  // grdRows, edLast) and a new page tsOption3 after the base's pages. The tests depend on this:
  // Enter in memNotes moves to grdRows, and the grid's three columns, two rows and one fixed
  // column give the wrap traced in EnterInAGridAndAMemo.
  c.Description(R"(
inherited frmPxqr07: TfrmNavTest
  inherited pgOption: TPageControl
    inherited tsOption1: TTabSheet
      object edFirst: TEdit
        Left = 4
        Top = 4
        TabOrder = 0
      end
      object edDate: TMaskEdit
        Left = 4
        Top = 30
        TabOrder = 1
      end
      object memNotes: TMemo
        Left = 4
        Top = 56
        Height = 60
        TabOrder = 2
      end
      object grdRows: TStringGrid
        Left = 4
        Top = 120
        ColCount = 3
        RowCount = 2
        FixedCols = 1
        FixedRows = 1
        TabOrder = 3
      end
      object edLast: TEdit
        Left = 4
        Top = 220
        TabOrder = 4
      end
    end
    object tsOption3: TTabSheet
      Caption = 'third'
      object edThird: TEdit
        TabOrder = 0
      end
    end
  end
end
)");
}

namespace {

// Each test gets a fresh dialog, tied to the test host, initialised from host parameters and
// shown.
struct Navigation : ::testing::Test {
  testing::Environment env;
  std::unique_ptr<TfrmNavTest> form;

  void SetUp() override {
    form.reset(CreateForm<TfrmNavTest>(nullptr));
    form->SetModulePath("/opt/corvane/C_PKG/PXQR07C.DLL");
    form->SetHostApp(env.host.App());
    // ASSERT in SetUp stops the test when initialisation fails, so no test runs against a
    // half-built dialog.
    ASSERT_TRUE(form->InitFromHost(testing::HostParams()));
    form->Show();
    // Showing the form can post messages; clearing them lets the Esc test count only what a key
    // press posts.
    Application().ClearMessages();
  }
  TTabSheet* Page() { return form->pgOption->ActivePage(); }
  // Empty when no page is active, so a lost page shows up as a mismatch rather than a crash.
  std::string PageName() { return Page() ? Page()->Name() : std::string(); }
};

TEST_F(Navigation, EscClosesFromEveryPage) {
  for (int page = 0; page < form->pgOption->PageCount(); ++page) {
    form->pgOption->SetActivePage(form->pgOption->Pages(page));
    // Cleared per page so each count covers one press.
    Application().ClearMessages();
    PressKey(*form, VK_ESCAPE);
    // A close frees the dialog: its release is posted.
    EXPECT_EQ(Application().PendingMessages(), 1u) << page;
  }
  // Drops the posted releases so none is still pending when the fixture ends.
  Application().ClearMessages();
}

// Three pages, indices 0 to 2, starting at tsOption1. CyclePage wraps with ((current ± step) % 3 +
// 3) % 3, so Page Up from 0 gives (-1 % 3 + 3) % 3 = 2, tsOption3; Ctrl+Tab moves forward and
// Ctrl+Shift+Tab backward.
TEST_F(Navigation, CtrlKeysCycleThePages) {
  const Word kPageUp = 33, kPageDown = 34;
  struct Step {
    Word key;
    TShiftState shift;
    const char* page;
  } steps[] = {{kPageUp, {ssCtrl}, "tsOption3"},   {kPageDown, {ssCtrl}, "tsOption1"},
               {kPageDown, {ssCtrl}, "tsOption2"}, {VK_TAB, {ssCtrl}, "tsOption3"},
               {VK_TAB, {ssCtrl}, "tsOption1"},    {VK_TAB, {ssCtrl, ssShift}, "tsOption3"}};
  ASSERT_EQ(PageName(), "tsOption1");
  for (const Step& s : steps) {
    PressKey(*form, s.key, s.shift);
    EXPECT_EQ(PageName(), s.page);
  }
  // A page whose tab is hidden is passed over.
  form->pgOption->SetActivePage(form->pgOption->Pages(0));
  // With index 1 hidden, Page Down from 0 skips step 1 and lands on index 2 at step 2.
  form->tsOption2->SetTabVisible(false);
  PressKey(*form, kPageDown, {ssCtrl});
  EXPECT_EQ(PageName(), "tsOption3");
  // The page change focuses the new page's first focusable control in tab order.
  EXPECT_EQ(form->ActiveControl(), form->C<TWinControl>("edThird"));
}

TEST_F(Navigation, EnterInAGridAndAMemo) {
  auto* grid = form->C<TStringGrid>("grdRows");
  auto* memo = form->C<TMemo>("memNotes");
  // The grid: the next column, from the last one the first non-fixed column of the next row,
  // a row added after the last.
  form->SetActiveControl(grid);
  grid->SelectCell(1, 1);
  // From (1,1) Enter moves to column 2; from column 2 the next column 3 reaches ColCount 3, so it
  // wraps to FixedCols 1, and since row 1 is the last of 2 rows a third row is added and the cell
  // becomes (1,2).
  PressKey(*form, VK_RETURN);
  EXPECT_EQ((std::pair{grid->Col(), grid->Row()}), (std::pair{2, 1}));
  PressKey(*form, VK_RETURN);
  EXPECT_EQ((std::pair{grid->Col(), grid->Row()}), (std::pair{1, 2}));
  EXPECT_EQ(grid->RowCount(), 3);
  EXPECT_EQ(form->ActiveControl(), grid);

  // The memo keeps Enter as a line break on its first two lines, then moves on.
  struct Case {
    const char* text;
    const char* next;
  } cases[] = {{"", "memNotes"}, {"a\r\nb", "memNotes"}, {"a\r\nb\r\nc", "grdRows"}};
  // Enter stays in the memo while fewer than two line breaks precede the caret: "" has 0 and
  // "a\r\nb" has 1, so the memo keeps focus; "a\r\nb\r\nc" has 2 and SelectNext moves to grdRows,
  // next in tab order.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    form->SetActiveControl(memo);
    memo->SetText(c.text);
    // The caret goes to the end so every line break of the text counts.
    memo->SetSelStart(static_cast<int>(memo->Text().size()));
    PressKey(*form, VK_RETURN);
    EXPECT_EQ(form->ActiveControl()->Name(), c.next);
  }

  // A page's registered last control moves on to the next page.
  form->SetPageLastControl(form->tsOption1, form->C<TWinControl>("edLast"));
  form->SetActiveControl(form->C<TWinControl>("edLast"));
  // edLast is registered as tsOption1's last control, and tsOption1 is page 0 of 3, so Enter opens
  // page 1.
  PressKey(*form, VK_RETURN);
  EXPECT_EQ(PageName(), "tsOption2");
}

TEST_F(Navigation, ToolButtonCyclesTheFourViews) {
  // Each click reads the tag, adds one modulo 4 and calls the handler found by name; from vsIcon
  // (0) five clicks run modes 1, 2, 3, 0, 1, ending where the first click did.
  const TViewStyle order[] = {vsSmallIcon, vsList, vsReport, vsIcon, vsSmallIcon};
  ASSERT_EQ(form->lstCondition->ViewStyle(), vsIcon);
  for (TViewStyle style : order) {
    form->ToolButton1->Click();
    EXPECT_EQ(form->lstCondition->ViewStyle(), style);
  }
  // Only the menu item of the current mode is checked.
  EXPECT_TRUE(form->miViewSmallIcon->Checked());
  EXPECT_FALSE(form->miViewIcon->Checked());
}

// Ctrl+Alt+V shows the module file's properties: path, size, modification time, version text.
TEST_F(Navigation, CtrlAltVShowsTheModuleFile) {
  ::pxq::testing::TempDir dir;
  const std::string module = (dir / "PXQR07C.so").string();
  // 1234 bytes of content give the size line checked below.
  std::ofstream(module) << std::string(1234, 'x');
  form->SetModulePath(module);
  PressKey(*form, 'V', {ssCtrl, ssAlt});
  ASSERT_EQ(env.app->Boxes().size(), 1u);
  // The box pads short texts with blanks on the right.
  auto shown = [&](size_t i) {
    std::string t = env.app->Boxes()[i].Request.Text;
    return t.substr(0, t.find_last_not_of(' ') + 1);
  };
  const std::string text = shown(0);
  // rfind with position 0 matches only at the start, so this is a prefix test.
  EXPECT_EQ(text.rfind(module + "\r1234 bytes\r", 0), 0u) << text;
  EXPECT_EQ(text.substr(text.size() - form->VersionText.size()), form->VersionText) << text;
  // Path, size, "YYYY/MM/DD hh:mm:ss", version.
  EXPECT_EQ(text.size(), module.size() + 12 + 19 + 1 + form->VersionText.size()) << text;
  // Without the file, the path and the version text alone.
  form->SetModulePath((dir / "missing.so").string());
  PressKey(*form, 'V', {ssCtrl, ssAlt});
  ASSERT_EQ(env.app->Boxes().size(), 2u);
  // stat fails on a missing file, so the size and time part is left out.
  EXPECT_EQ(shown(1), (dir / "missing.so").string() + "\r" + form->VersionText);
  // The date takes the process's date separator.
  EXPECT_EQ(text[module.size() + 12 + 4], '/') << text;
  util::SetProcessDateSeparator('.');
  form->SetModulePath(module);
  PressKey(*form, 'V', {ssCtrl, ssAlt});
  // Restored right after the press so later tests see the default separator even if the checks
  // below fail.
  util::SetProcessDateSeparator('/');
  const std::string dotted = env.app->Boxes().back().Request.Text;
  // Both texts come from the same file and so the same modification time; the month at offsets 5
  // and 6 of the first text must sit between dots in the second.
  EXPECT_EQ(dotted.substr(module.size() + 12 + 4, 4),
            "." + text.substr(module.size() + 12 + 5, 2) + ".")
      << dotted;
}

TEST_F(Navigation, AFailedDateCheckBlocksThePageChange) {
  auto* date = form->C<TMaskEdit>("edDate");
  form->FocusControl(date);
  date->SetText("2024/13/45");
  // 34 is the Page Down key code, as kKeyPageDown in navigation. Leaving the invalid date runs its
  // exit check, which fails, so the page change is refused and focus returns to the date field.
  PressKey(*form, 34, {ssCtrl});
  EXPECT_EQ(PageName(), "tsOption1");
  EXPECT_NE(form->MessageIds().find("E;000005"), std::string::npos) << form->MessageIds();
  EXPECT_EQ(form->ActiveControl(), date);
  // Mended, the page changes.
  date->SetText("2024/05/07");
  PressKey(*form, 34, {ssCtrl});
  EXPECT_EQ(PageName(), "tsOption2");
}

TEST_F(Navigation, ConditionPackageSizeChecks) {
  struct Case {
    const char* name;
    int envCount;
    OwnFill fill;
    const char* message;  // empty: the package is built
  } cases[] = {
      {"complete", 9, OwnFill::All, ""},
      {"no environment", 0, OwnFill::All, "I;000003"},
      {"option texts one short", 9, OwnFill::WrongSize, "W;000002;"},
      {"second option empty", 9, OwnFill::LeaveSecondEmpty, "W;000003;"},
      {"environment entry 10 unfilled", 10, OwnFill::All, "W;000003;"},
      {"fewer entries than any reader takes", 5, OwnFill::All, "E;000030;"},
  };
  // Each case resets the error record, the package, the environment count and the fill. An empty
  // message passes the prefix check for any text, since rfind("", 0) is 0, so the complete case is
  // judged only by the build result.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->RecordError("");
    form->ConditionPackage = Variant();
    form->EnvCount = c.envCount;
    form->fill = c.fill;
    const bool built = form->BuildConditionPackage();
    EXPECT_EQ(built, std::string(c.message).empty());
    EXPECT_EQ(form->MessageIds().rfind(c.message, 0), 0u) << form->MessageIds();
    // The package is an array only after a successful build.
    EXPECT_EQ(form->ConditionPackage.IsArray(), built);
  }
  // The counts and the failing index travel as arguments.
  form->RecordError("");
  form->EnvCount = 9;
  form->fill = OwnFill::LeaveSecondEmpty;
  form->BuildConditionPackage();
  EXPECT_NE(form->MessageIds().find(";3;2"), std::string::npos) << form->MessageIds();
  form->fill = OwnFill::WrongSize;
  form->RecordError("");
  form->BuildConditionPackage();
  EXPECT_NE(form->MessageIds().find(";3;2"), std::string::npos) << form->MessageIds();

  // A complete package: the own entries, then the base's print date at index 3.
  form->fill = OwnFill::All;
  // Entry 3 of the option texts holds the print date field's name after the two own entries.
  ASSERT_TRUE(form->BuildConditionPackage());
  const VarArray& texts = form->ConditionPackage.Array()[1].Array();
  EXPECT_EQ(texts.High(), 3);
  EXPECT_EQ(texts[3].Array()[1].ToAnsi(), "edPrintDate");
  const VarArray& environment = form->ConditionPackage.Array()[0].Array();
  EXPECT_EQ(environment[1].ToAnsi(), "PXQR07");
  EXPECT_EQ(environment[3].ToInt(), 3);
}

TEST_F(Navigation, HostConditionsByMode) {
  // Builds the host's condition set: an array whose element 1 holds the mode and a flagged pair of
  // names and values, here one name pair of "edFirst.text" and the component, with "A100" as its
  // value.
  auto set = [](int mode, const char* component) {
    const Variant names = Variant(VarArray::Of(
        {Variant(VarArray::Of({Variant("edFirst.text"), Variant(std::string(component))}))}));
    const Variant values = Variant(VarArray::Of({Variant("A100")}));
    const Variant x = Variant(VarArray::Of(
        {Variant(mode),
         Variant(VarArray::Of({Variant(true), Variant(VarArray::Of({names, values}))}))}));
    return Variant(VarArray::Of({Variant(), x}));
  };
  struct Case {
    int mode;
    const char* component;
    bool interactive;
    bool restoreOk;
    int okClicks;
    int modeRun;  // 0: RunWithMode not called
  } cases[] = {
      {0, "edFirst", true, false, 0, 0},    {1, "edFirst", true, true, 1, 0},
      {2, "edFirst", false, true, 1, 0},    {3, "edFirst", false, true, 0, 3},
      {7, "edFirst", false, true, 0, 7},    {1, "edMissing", true, false, 0, 0},
      {3, "edMissing", false, false, 0, 0},
  };
  // Per the table, mode 0 stays interactive without pressing OK, 1 presses OK and stays
  // interactive, 2 presses OK non-interactively, and 3 and 7 call RunWithMode with their mode; an
  // unknown component leaves the edit empty, records W;000014 and gives no restore.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + c.component);
    // State is reset per case so each expectation reflects this call only.
    form->C<TEdit>("edFirst")->SetText("");
    form->okClicks = 0;
    form->modesRun.clear();
    form->RecordError("");
    form->ApplyExternalConditions(set(c.mode, c.component));
    EXPECT_EQ(form->Interactive, c.interactive);
    EXPECT_EQ(form->ExternalRestoreOk, c.restoreOk);
    EXPECT_EQ(form->okClicks, c.okClicks);
    EXPECT_EQ(form->modesRun, c.modeRun ? std::vector<int>{c.modeRun} : std::vector<int>{});
    // Only the component named edFirst exists on the dialog, so only it takes the value.
    const bool known = std::string(c.component) == "edFirst";
    EXPECT_EQ(form->C<TEdit>("edFirst")->Text(), known ? "A100" : "");
    EXPECT_EQ(form->MessageIds().find("W;000014") != std::string::npos, !known);
  }
  // A set that is not an array changes nothing but the stored set.
  form->okClicks = 0;
  form->ApplyExternalConditions(Variant(VarArray::Of({Variant(), Variant("text")})));
  EXPECT_FALSE(form->ExternalRestoreOk);
  EXPECT_EQ(form->okClicks, 0);
}

}  // namespace
}  // namespace pxq::dialog
