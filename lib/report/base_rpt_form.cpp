// The form description of TfrmBaseRpt: output choices, date type, footer and sign-off blocks on
// the system page, and the query and design buttons of the bottom bar (the later edition adds
// the web report button, later_edition.cpp).
#include "lib/report/base_rpt.h"

namespace pxq::report {

using namespace vcl;

// Registers TfrmBaseRpt with options::TfrmBaseOpt as its parent class. The description below is
// therefore merged into the parent's: every "inherited" entry (Panel1, btnPeriod, btnOk, btnSpd,
// btnCancel, pgOption, tsOption2) has to exist in the parent's description, and only the
// properties written here replace the parent's values.
PXQ_REGISTER_CLASS(TfrmBaseRpt, options::TfrmBaseOpt)
void TfrmBaseRpt::DefineClass(TClassBuilder<TfrmBaseRpt>& c) {
  // The event values in the description (OnClick, OnEnter, OnExit) are resolved through these
  // published names. Renaming a handler means changing both its entry here and every place in the
  // description that names it.
  c.Method<&TfrmBaseRpt::btnQueryClick>("btnQueryClick");
  c.Method<&TfrmBaseRpt::btnDesignClick>("btnDesignClick");
  // Replaces the inherited btnPeriod's click handler, so switching to the periodic mode also goes
  // through the report form's own enabling of the query, design and web buttons.
  c.Method<&TfrmBaseRpt::btnPeriodRptClick>("btnPeriodRptClick");
  // One handler serves all three output check boxes. The tests show that unchecking the last
  // checked one is refused with a message, and that the output flags count the view choice as 1
  // and the HTML choice as 2.
  c.Method<&TfrmBaseRpt::OutputClick>("OutputClick");
  // Shared by edNoteID and edSignInID. Leaving either ID edit looks the code up and fills the
  // three text lines of its own group, so the handlers have to tell the two edits apart by the
  // sender.
  c.Method<&TfrmBaseRpt::CodeEnter>("CodeEnter");
  c.Method<&TfrmBaseRpt::CodeExit>("CodeExit");
  c.Description(R"(
inherited frmBaseRpt: TfrmBaseRpt
  inherited Panel1: TPanel
    inherited btnPeriod: TSpeedButton
      OnClick = btnPeriodRptClick
    end
    object btnQuery: TButton
      Left = 258
      Top = 9
      Width = 75
      Height = 25
      Caption = '直接查询'
      Hint = '直接查询'
      TabOrder = 2
      OnClick = btnQueryClick
    end
    object btnDesign: TButton
      Left = 338
      Top = 9
      Width = 75
      Height = 25
      Caption = '设计报表'
      Hint = '设计报表'
      TabOrder = 3
      OnClick = btnDesignClick
    end
    inherited btnOk: TButton
      Left = 418
      Width = 80
      Caption = '后台处理'
      Hint = '后台处理'
    end
    inherited btnSpd: TSpeedButton
      Left = 498
    end
    inherited btnCancel: TButton
      Left = 514
    end
  end
  inherited pgOption: TPageControl
    inherited tsOption2: TTabSheet
      object lblDateType: TLabel
        Left = 160
        Top = 12
        Caption = '日期类型'
        FocusControl = cboDateType
      end
      object cboDateType: TComboBox
        Left = 216
        Top = 8
        Width = 150
        Style = csDropDownList
        Items.Strings = (
          '公历 YYYYMMDD'
          '公历 MMDDYYYY'
          '公历 DDMMYYYY'
          '民国年 YYMMDD'
          '民国年 YYYMMDD')
        TabOrder = 0
      end
      object grpGenType: TGroupBox
        Left = 236
        Top = 41
        Width = 192
        Height = 115
        Caption = '报表生成选项'
        Hint = '信息生成的类型'
        TabOrder = 2
        object chkView: TCheckBox
          Left = 10
          Top = 20
          Width = 170
          Height = 17
          Caption = '生成报表'
          Hint = '生成报表档'
          Checked = True
          TabOrder = 0
          OnClick = OutputClick
        end
        object chkHTML: TCheckBox
          Left = 10
          Top = 45
          Width = 170
          Height = 17
          Caption = '可供网页浏览'
          Hint = '直接生成HTML'
          TabOrder = 1
          OnClick = OutputClick
        end
        object chkDirectPrint: TCheckBox
          Left = 10
          Top = 70
          Width = 170
          Height = 17
          Caption = '直接打印'
          Enabled = False
          TabOrder = 2
          OnClick = OutputClick
        end
      end
      object grpNote: TGroupBox
        Left = 8
        Top = 186
        Width = 420
        Height = 99
        Caption = '页脚'
        TabOrder = 5
        object lblNoteID: TLabel
          Left = 10
          Top = 17
          Caption = '编号'
          FocusControl = edNoteID
        end
        object edNoteID: TEdit
          Left = 60
          Top = 14
          Width = 80
          Height = 19
          MaxLength = 6
          Hint = '[F2]页脚信息查询'
          TabOrder = 0
          OnEnter = CodeEnter
          OnExit = CodeExit
        end
        object btnNote: TF2Button
          Hint = '页脚信息查询'
          GlyphIndex = 81
          F2Control = edNoteID
        end
        object chkNoteEPPrint: TCheckBox
          Left = 220
          Top = 15
          Width = 190
          Height = 17
          Caption = '每页打印页脚'
          TabOrder = 1
        end
        object lblNote1: TLabel
          Left = 10
          Top = 38
          Caption = '页脚一'
          FocusControl = edNote1
        end
        object edNote1: TEdit
          Left = 60
          Top = 35
          Width = 350
          Height = 19
          MaxLength = 255
          TabOrder = 2
        end
        object lblNote2: TLabel
          Left = 10
          Top = 58
          Caption = '页脚二'
          FocusControl = edNote2
        end
        object edNote2: TEdit
          Left = 60
          Top = 55
          Width = 350
          Height = 19
          MaxLength = 255
          TabOrder = 3
        end
        object lblNote3: TLabel
          Left = 10
          Top = 78
          Caption = '页脚三'
          FocusControl = edNote3
        end
        object edNote3: TEdit
          Left = 60
          Top = 75
          Width = 350
          Height = 19
          MaxLength = 255
          TabOrder = 4
        end
      end
      object grpSignIn: TGroupBox
        Left = 8
        Top = 290
        Width = 420
        Height = 99
        Caption = '签核'
        TabOrder = 6
        object lblSignInID: TLabel
          Left = 10
          Top = 17
          Caption = '编号'
          FocusControl = edSignInID
        end
        object edSignInID: TEdit
          Left = 60
          Top = 14
          Width = 80
          Height = 19
          MaxLength = 6
          Hint = '[F2]签核信息查询'
          TabOrder = 0
          OnEnter = CodeEnter
          OnExit = CodeExit
        end
        object btnSignIn: TF2Button
          Hint = '签核信息查询'
          GlyphIndex = 81
          F2Control = edSignInID
        end
        object chkSignInEPPrint: TCheckBox
          Left = 220
          Top = 15
          Width = 190
          Height = 17
          Caption = '每页打印签核'
          TabOrder = 1
        end
        object lblSignIn1: TLabel
          Left = 10
          Top = 38
          Caption = '签核一'
          FocusControl = edSignIn1
        end
        object edSignIn1: TEdit
          Left = 60
          Top = 35
          Width = 350
          Height = 19
          MaxLength = 255
          TabOrder = 2
        end
        object lblSignIn2: TLabel
          Left = 10
          Top = 58
          Caption = '签核二'
          FocusControl = edSignIn2
        end
        object edSignIn2: TEdit
          Left = 60
          Top = 55
          Width = 350
          Height = 19
          MaxLength = 255
          TabOrder = 3
        end
        object lblSignIn3: TLabel
          Left = 10
          Top = 78
          Caption = '签核三'
          FocusControl = edSignIn3
        end
        object edSignIn3: TEdit
          Left = 60
          Top = 75
          Width = 350
          Height = 19
          MaxLength = 255
          TabOrder = 4
        end
      end
    end
  end
end
)");
}

}  // namespace pxq::report
