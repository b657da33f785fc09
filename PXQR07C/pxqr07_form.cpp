// The form description of TfrmPxqr07: the report's conditions on the basic page (tsOption1) and
// on the advanced page (TabSheet1, placed before the system page).
#include "PXQR07C/pxqr07.h"

namespace pxq::pxqr07 {

// Registers TfrmPxqr07 with report::TfrmBaseRpt as its base class. The description below begins
// with "inherited" and reuses the base form's pgOption and tsOption1. It adds the own controls to
// tsOption1 and a new page, TabSheet1, at PageIndex 1. Tab orders run 0 to 7 on the basic page and
// 0 to 4 on the advanced one, so chk13 and chk12 are the last controls InitFromHost sets for the
// two pages.
PXQ_REGISTER_CLASS(TfrmPxqr07, report::TfrmBaseRpt)
void TfrmPxqr07::DefineClass(vcl::TClassBuilder<TfrmPxqr07>& c) {
  // ed02Exit is registered under the same name that the description's OnExit = ed02Exit uses.
  // Renaming either side alone leaves the handler unbound, and CheckFactory would then run only on
  // restore.
  c.Method<&TfrmPxqr07::ed02Exit>("ed02Exit");
  // Component names here must match the fields FindComponents binds, or those fields stay null.
  // ed02 MaxLength 6 repeats the limit set in InitFromHost, and F2Button1 points at ed02 through
  // F2Control. sp06 and sp07 have ValueType vt_Date, matching the date fields DescribeProgram
  // adds. sp03 and sp08 set CheckDuplicate = cd_CheckCase and SortListBox. cbo09 is a drop-down
  // list of three items whose item 0 InitFromHost selects. rgp10's second item has index 1, which
  // LayoutFor turns into layout B.
  c.Description(R"(
inherited frmPxqr07: TfrmPxqr07
  Width = 613
  Height = 500
  inherited pgOption: TPageControl
    ActivePage = tsOption1
    inherited tsOption1: TTabSheet
      object sp01: TSelectPanel
        Left = 4
        Top = 2
        Width = 258
        Height = 96
        Caption = '选择计划批号'
        TabOrder = 0
        Style = sp_UserChoice
        UserChoice = True
        OtherWidth = 385
        OtherHeight = 64
        GlyphIndex = 64
        BeginWords.Strings = (
          '起'
          '起')
        FinalWords.Strings = (
          '止'
          '止')
        HintWord = '区间选择'
        CanOpenWin = True
        ShowColumnHeader = False
        UseDiscard = False
        ChildHints.Strings = (
          '用户自定输入方式'
          '[F2]计划批号信息查询'
          '计划批号信息查询'
          '[F2]计划批号信息查询'
          '计划批号信息查询'
          '[F2]计划批号信息查询'
          '计划批号信息查询'
          '多选-删除一笔信息'
          '多选-删除己选信息')
      end
      object lbl02: TLabel
        Left = 8
        Top = 106
        Caption = '选择工厂'
        FocusControl = ed02
      end
      object ed02: TEdit
        Left = 70
        Top = 102
        Width = 80
        Height = 21
        MaxLength = 6
        Hint = '[F2]工厂信息查询'
        TabOrder = 1
        OnExit = ed02Exit
      end
      object F2Button1: TF2Button
        Hint = '工厂信息查询'
        GlyphIndex = 63
        F2Control = ed02
      end
      object sp03: TSelectPanel
        Left = 4
        Top = 128
        Width = 258
        Height = 96
        Caption = '选择仓库'
        TabOrder = 2
        Style = sp_UserChoice
        UserChoice = True
        CheckDuplicate = cd_CheckCase
        SortListBox = True
        GlyphIndex = 63
        BeginWords.Strings = (
          '起'
          '起')
        FinalWords.Strings = (
          '止'
          '止')
        HintWord = '区间选择'
        CanOpenWin = True
        ShowColumnHeader = False
        UseDiscard = False
        ChildHints.Strings = (
          '用户自定输入方式'
          '[F2]仓库信息查询'
          '仓库信息查询'
          '[F2]仓库信息查询'
          '仓库信息查询'
          '[F2]仓库信息查询'
          '仓库信息查询'
          '多选-删除一笔信息'
          '多选-删除己选信息')
      end
      object sp04: TSelectPanel
        Left = 268
        Top = 2
        Width = 258
        Height = 96
        Caption = '选择品号'
        TabOrder = 3
        Style = sp_UserChoice
        UserChoice = True
        OtherWidth = 473
        OtherHeight = 64
        GlyphIndex = 68
        BeginWords.Strings = (
          '起'
          '起')
        FinalWords.Strings = (
          '止'
          '止')
        HintWord = '区间选择'
        CanOpenWin = True
        ShowColumnHeader = False
        UseDiscard = False
        ChildHints.Strings = (
          '用户自定输入方式'
          '[F2]品号信息查询'
          '品号信息查询'
          '[F2]品号信息查询'
          '品号信息查询'
          '[F2]品号信息查询'
          '品号信息查询'
          '多选-删除一笔信息'
          '多选-删除己选信息')
      end
      object sp05: TSelectPanel
        Left = 268
        Top = 128
        Width = 258
        Height = 96
        Caption = '选择供应商编号'
        TabOrder = 4
        Style = sp_UserChoice
        UserChoice = True
        GlyphIndex = 61
        BeginWords.Strings = (
          '起'
          '起')
        FinalWords.Strings = (
          '止'
          '止')
        HintWord = '区间选择'
        CanOpenWin = True
        ShowColumnHeader = False
        UseDiscard = False
        ChildHints.Strings = (
          '用户自定输入方式'
          '[F2]供应商信息查询'
          '供应商信息查询'
          '[F2]供应商信息查询'
          '供应商信息查询'
          '[F2]供应商信息查询'
          '供应商信息查询'
          '多选-删除一笔信息'
          '多选-删除己选信息')
      end
      object sp06: TSelectPanel
        Left = 4
        Top = 228
        Width = 258
        Height = 78
        Caption = '选择交货日'
        TabOrder = 5
        UseVertical = True
        ValueType = vt_Date
        DateSign = '/'
        GlyphIndex = 9
        BeginWords.Strings = (
          '起'
          '起')
        FinalWords.Strings = (
          '止'
          '止')
        HintWord = '区间选择'
        CanOpenWin = True
        ShowColumnHeader = False
        UseDiscard = False
        ChildHints.Strings = (
          '用户自定输入方式'
          '[F2]日期快手'
          '日期快手'
          '[F2]日期快手'
          '日期快手'
          '多选-己选择的信息'
          '多选-信息开窗'
          '多选-删除一笔信息'
          '多选-删除己选信息')
      end
      object sp07: TSelectPanel
        Left = 268
        Top = 228
        Width = 258
        Height = 78
        Caption = '选择采购日'
        TabOrder = 6
        UseVertical = True
        ValueType = vt_Date
        DateSign = '/'
        GlyphIndex = 9
        BeginWords.Strings = (
          '起'
          '起')
        FinalWords.Strings = (
          '止'
          '止')
        HintWord = '区间选择'
        CanOpenWin = True
        ShowColumnHeader = False
        UseDiscard = False
        ChildHints.Strings = (
          '用户自定输入方式'
          '[F2]日期快手'
          '日期快手'
          '[F2]日期快手'
          '日期快手'
          '多选-己选择的信息'
          '多选-信息开窗'
          '多选-删除一笔信息'
          '多选-删除己选信息')
      end
      object chk13: TCheckBox
        Left = 8
        Top = 312
        Width = 360
        Height = 17
        Caption = '仅打印客供料'
        TabOrder = 7
      end
    end
    object TabSheet1: TTabSheet
      Caption = '高级选项'
      PageIndex = 1
      object sp08: TSelectPanel
        Left = 4
        Top = 2
        Width = 258
        Height = 96
        Caption = '选择计划人员'
        TabOrder = 0
        Style = sp_UserChoice
        UserChoice = True
        CheckDuplicate = cd_CheckCase
        SortListBox = True
        GlyphIndex = 39
        BeginWords.Strings = (
          '起'
          '起')
        FinalWords.Strings = (
          '止'
          '止')
        HintWord = '区间选择'
        CanOpenWin = True
        ShowColumnHeader = False
        UseDiscard = False
        ChildHints.Strings = (
          '用户自定输入方式'
          '[F2]计划人员信息查询'
          '计划人员信息查询'
          '[F2]计划人员信息查询'
          '计划人员信息查询'
          '[F2]计划人员信息查询'
          '计划人员信息查询'
          '多选-删除一笔信息'
          '多选-删除己选信息')
      end
      object lbl09: TLabel
        Left = 8
        Top = 110
        Caption = '选择锁定状态 '
        FocusControl = cbo09
      end
      object cbo09: TComboBox
        Left = 100
        Top = 106
        Width = 120
        Style = csDropDownList
        TabOrder = 1
        Items.Strings = (
          '已锁定'
          '未锁定'
          '全部')
      end
      object rgp10: TNtRadioGroup
        Left = 4
        Top = 136
        Width = 440
        Height = 44
        Caption = '选择排序'
        Columns = 2
        TabOrder = 2
        Items.Strings = (
          '按品号'
          '按采购日')
      end
      object chk11: TCheckBox
        Left = 8
        Top = 190
        Width = 360
        Height = 17
        Caption = '打印单价金额'
        TabOrder = 3
      end
      object chk12: TCheckBox
        Left = 8
        Top = 214
        Width = 360
        Height = 17
        Caption = '不同计划批号分页'
        TabOrder = 4
      end
    end
  end
end
)");
}

}  // namespace pxq::pxqr07
