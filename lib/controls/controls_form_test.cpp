// A form described with one of each control: created from its description, laid out, clicked
// through as a user does, and its values read back by property name, one behaviour a test.
#include <gtest/gtest.h>

#include "lib/controls/bit_check_box.h"
#include "lib/controls/glyphs.h"
#include "lib/controls/labelled_edits.h"
#include "lib/controls/lookup.h"
#include "lib/controls/radio_controls.h"
#include "lib/controls/register.h"
#include "lib/controls/select_panel.h"
#include "lib/controls/speed_buttons.h"
#include "platform/os/codepage.h"
#include "platform/vcl/headless_test.h"
#include "platform/vcl/input.h"

namespace pxq::controls {

// A form class registered with the description below, from which CreateForm builds every control;
// it also records each lookup request it receives.
class TfrmAllControls : public vcl::TForm {
  PXQ_CLASS(TfrmAllControls)
 public:
  using vcl::TForm::TForm;
  // Names of the components whose lookup was requested, in arrival order; the click-order test
  // compares it.
  std::vector<std::string> Lookups;

  void WndProc(vcl::TMessage& msg) override {
    if (msg.Msg == WM_OPENLOOKUP) {
      // The request carries the asking component in LParam.
      auto* target = reinterpret_cast<vcl::TComponent*>(msg.LParam);
      Lookups.push_back(target->Name());
      // Answer as the dialog does: rows for a list, a value for an edit.
      if (auto* list = dynamic_cast<TKipListView*>(target)) {
        // The three rows are only collected until EndUpdate and placed once. P002 is given twice
        // so the panel list's duplicate rule drops one, and its sort puts P001 first, as the
        // list-lookup test expects.
        list->BeginUpdate();
        list->AddRow({"P002", os::Ansi("二号")});
        list->AddRow({"P001", os::Ansi("一号")});
        list->AddRow({"P002", os::Ansi("二号")});
        list->EndUpdate();
      }
      // A handled request returns without reaching the base WndProc.
      return;
    }
    vcl::TForm::WndProc(msg);
  }
};

PXQ_REGISTER_CLASS(TfrmAllControls, vcl::TForm)
void TfrmAllControls::DefineClass(vcl::TClassBuilder<TfrmAllControls>& c) {
  // btn02 and lbl04 have no bounds of their own; the tests expect them placed from the controls
  // they name, through F2Control and FocusControl.
  c.Description(R"(
object frmAllControls: TfrmAllControls
  Caption = '条件'
  ClientWidth = 640
  ClientHeight = 400
  object pgMain: TExtPageControl
    Left = 0
    Top = 0
    Width = 640
    Height = 400
    ActivePage = tsMain
    object tsMain: TTabSheet
      Caption = '基本选项'
      object sp01: TSelectPanel
        Left = 8
        Top = 8
        Width = 353
        Height = 105
        Caption = '选择计划批号'
        Style = sp_UserChoice
        UserChoice = False
        CheckDuplicate = cd_CheckCase
        GlyphIndex = 63
        TabOrder = 0
      end
      object ed02: TNtEdit
        Left = 80
        Top = 130
        Width = 100
        Caption = '品号'
        LabelPosition = lpLeft
        TabOrder = 1
      end
      object btn02: TF2Button
        F2Control = ed02
        GlyphIndex = 9
      end
      object ed03: TNtBtnDBEdit
        Left = 80
        Top = 160
        Width = 100
        Caption = '厂商'
        GlyphIndex = 39
        TabOrder = 2
      end
      object lbl04: TDBLabel
        Caption = '每隔'
        FocusControl = se04
        Pos = psLeft
      end
      object se04: TNtSpinEdit
        Left = 80
        Top = 190
        Width = 60
        TabOrder = 3
      end
      object chk05: TBitCheckBox
        Left = 8
        Top = 220
        Caption = '仅打印客供料'
        TabOrder = 4
      end
      object btn06: TGSpeedButton
        Left = 200
        Top = 220
        GlyphIndex = 47
      end
      object rdo07a: TNtRadioButton
        Left = 8
        Top = 250
        Caption = '按品号'
        Checked = True
      end
      object rdo07b: TNtRadioButton
        Left = 120
        Top = 250
        Caption = '按采购日'
      end
      object rgp08: TNtRadioGroup
        Left = 8
        Top = 280
        Width = 210
        Height = 105
        Caption = '选择排序'
        Columns = 2
        Items.Strings = (
          '按品号'
          '按采购日'
          '按厂商')
        ItemIndex = 1
      end
    end
    object tsOther: TTabSheet
      Caption = '系统选项'
    end
  end
end
)");
}

namespace {

// The described form, shown, with the glyphs of the data folder.
class ControlsFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The glyph folder is set before the form, which reads GlyphIndex values, is created; TearDown
    // clears it so tests do not share it.
    SetGlyphFolder(std::filesystem::path(PXQ_DATA_DIR) / "glyphs");
    RegisterControlClasses();
    // The form has no owner component; the unique_ptr alone destroys it.
    form.reset(vcl::CreateForm<TfrmAllControls>(nullptr));
    form->Show();
    sp = Find<TSelectPanel>("sp01");
    // A fatal failure here stops the test before its body uses a null panel.
    ASSERT_NE(sp, nullptr);
  }
  void TearDown() override {
    // The form is destroyed first, in reverse of SetUp's order.
    form.reset();
    SetGlyphFolder({});
  }

  template <class T>
  T* Find(const std::string& name) {
    return vcl::FindComponent<T>(form.get(), name);
  }

  // Declared before form, so it exists before SetUp runs and outlives the form member.
  vcl::testing::HeadlessApp app;
  std::unique_ptr<TfrmAllControls> form;
  TSelectPanel* sp = nullptr;
};

TEST_F(ControlsFormTest, PanelKeepsItsDescribedSizeAndProperties) {
  EXPECT_EQ(sp->Width(), 353) << "a loaded panel keeps its described size";
  EXPECT_EQ(sp->btnList->GlyphIndex(), 63);
  EXPECT_TRUE(sp->pnlList->Visible());
  EXPECT_EQ(vcl::GetPropText(sp, "Style"), "sp_UserChoice");
}

TEST_F(ControlsFormTest, ListLookupDropsRepeatedRowsAndSorts) {
  // The click sends the lookup request that WndProc answers with three rows.
  vcl::ClickControl(sp->btnList);
  EXPECT_EQ(sp->Items()->Count(), 2);
  EXPECT_EQ(sp->Items()->Item(0)->Caption(), "P001");
}

TEST_F(ControlsFormTest, RangeIsPutInOrderWhenFocusLeavesThePanel) {
  vcl::ClickControl(sp->chkUserChoice);  // range mode through the mode box
  EXPECT_EQ(vcl::GetPropText(sp, "UserChoice"), "True");
  // edBegin gets the larger value, so the swap made when focus leaves is visible.
  sp->edBegin->SetText("B");
  sp->edFinal->SetText("A");
  auto* ed02 = Find<TNtEdit>("ed02");
  // btn02 moves focus to its F2Control, ed02, which is outside the panel.
  vcl::ClickControl(Find<TF2Button>("btn02"));  // focus leaves the panel
  EXPECT_EQ(sp->edBegin->Text(), "A");
  EXPECT_EQ(sp->edFinal->Text(), "B");
  EXPECT_TRUE(ed02->Focused());
}

TEST_F(ControlsFormTest, LookupButtonSitsBesideItsEdit) {
  // ed02's Left of 80 plus its Width of 100 plus a spacing of 2 puts the button at 182.
  EXPECT_EQ(Find<TF2Button>("btn02")->Left(), 80 + 100 + 2);
}

TEST_F(ControlsFormTest, LookupButtonsAskTheFormInClickOrder) {
  vcl::ClickControl(sp->btnList);
  vcl::ClickControl(Find<TF2Button>("btn02"));
  auto* ed03 = Find<TNtBtnDBEdit>("ed03");
  vcl::ClickControl(ed03->Button());
  // The list inside the panel is named ListBox; the order follows the three clicks.
  EXPECT_EQ(form->Lookups, (std::vector<std::string>{"ListBox", "ed02", "ed03"}));
  EXPECT_EQ(ed03->Button()->GlyphIndex(), 39);
  // A labelled edit's "Caption" property is its label's caption, not its text.
  EXPECT_EQ(vcl::GetStrPropByName(ed03, "Caption"), os::Ansi("厂商"));
}

TEST_F(ControlsFormTest, TypedTextReachesTheButtonEdit) {
  auto* ed03 = Find<TNtBtnDBEdit>("ed03");
  // Without OnDialog, the click first focuses ed03, so the typed keys go to it.
  vcl::ClickControl(ed03->Button());
  vcl::TypeText(*form, "12");
  EXPECT_EQ(vcl::GetStrPropByName(ed03, "Text"), "12");
}

TEST_F(ControlsFormTest, SpinEditKeepsDigitsAndItsLabelSitsLeftOfIt) {
  auto* se04 = Find<TNtSpinEdit>("se04");
  // A sign after the first character is dropped.
  se04->SetText("5+");
  EXPECT_EQ(vcl::GetStrPropByName(se04, "Text"), "5");
  auto* lbl04 = Find<TDBLabel>("lbl04");
  // With the default Gap of 4, the label's right edge plus 4 equals se04's Left of 80.
  EXPECT_EQ(lbl04->Left() + lbl04->Width() + 4, 80);
}

TEST_F(ControlsFormTest, CheckBoxClickIsReadBackAndSpeedButtonHasNoCaption) {
  auto* chk05 = Find<TBitCheckBox>("chk05");
  vcl::ClickControl(chk05);
  EXPECT_EQ(vcl::GetPropText(chk05, "Checked"), "True");
  EXPECT_EQ(Find<TGSpeedButton>("btn06")->Caption(), "");
}

TEST_F(ControlsFormTest, RadioButtonsAndGroupFollowClicks) {
  vcl::ClickControl(Find<TNtRadioButton>("rdo07b"));
  // rdo07a and rdo07b share a parent, so checking one unchecks the other.
  EXPECT_EQ(vcl::GetPropText(form->FindComponent("rdo07a"), "Checked"), "False");
  auto* rgp08 = Find<TNtRadioGroup>("rgp08");
  // ItemIndex of 1 comes from the description.
  EXPECT_EQ(vcl::GetPropText(rgp08, "ItemIndex"), "1");
  vcl::ClickControl(rgp08->Buttons(2));
  EXPECT_EQ(vcl::GetPropText(rgp08, "ItemIndex"), "2");
  EXPECT_EQ(rgp08->Buttons(2)->Left(), 108);
}

TEST_F(ControlsFormTest, PageControlDrawsTheCaptionOfEachTab) {
  auto* pg = Find<TExtPageControl>("pgMain");
  // Tab index 1 is tsOther.
  EXPECT_EQ(pg->DrawTab(1, vcl::Rect(0, 0, 80, 20), false)->Text, os::Ansi("系统选项"));
}

}  // namespace
}  // namespace pxq::controls
