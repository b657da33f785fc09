// The form description of TfrmBaseOpt: the generation options on the system page, the
// periodic page and the bottom bar's additions. How the user is told that the job is done
// comes from the edition (edition.cpp).
#include "lib/options/base_opt.h"

namespace pxq::options {

using namespace vcl;

// The description below changes Panel1, btnCancel, pgOption and tsOption2 through inherited blocks
// rather than creating them, so those components have to exist on the dialog::TfrmBaseGene form
// this class is registered under.
PXQ_REGISTER_CLASS(TfrmBaseOpt, dialog::TfrmBaseGene)
void TfrmBaseOpt::DefineClass(TClassBuilder<TfrmBaseOpt>& c) {
  // Each string has to match an event name in the description exactly. GenTimeClick is shared by
  // rdoRealTime, rdoQueue and rdoExceptTime. Only rdoExceptTime makes the initially disabled
  // pnlTime usable. The tests read environment slot 10 as 0 for the default queue choice and 2 for
  // the at-time choice.
  c.Method<&TfrmBaseOpt::GenTimeClick>("GenTimeClick");
  // In the tests, clicking chkNotify enables btnNotify, and environment slot 12 then holds the
  // default recipient list instead of an empty string.
  c.Method<&TfrmBaseOpt::chkNotifyClick>("chkNotifyClick");
  // In the tests, btnNotify passes the current recipient XML to RecipientEditor and keeps whatever
  // string it returns in NotifyXml.
  c.Method<&TfrmBaseOpt::btnNotifyClick>("btnNotifyClick");
  // Bound to the OnClick of btnSpd, the narrow speed button on Panel1 that sits just left of
  // btnCancel.
  c.Method<&TfrmBaseOpt::btnSpdClick>("btnSpdClick");
  // miOKExit and miOKNoExit are RadioItems in pmOKExit, and miOKExit starts checked, so by default
  // the form closes after submitting.
  c.Method<&TfrmBaseOpt::miOKExitClick>("miOKExitClick");
  // In the tests, choosing miOKNoExit submits at once (the submit count goes from 0 to 1) and
  // clears CloseAfterSubmit. From then on OK shows btnOkNoExit's glyph, and pressing it submits
  // again while the form stays visible.
  c.Method<&TfrmBaseOpt::miOKNoExitClick>("miOKNoExitClick");
  // btnPeriod has GroupIndex 1 and AllowAllUp, so it latches down on one click and comes up on the
  // next, acting as an on/off switch. In the tests, switching on shows tsPeriodOption, checks
  // rdoExceptTime and disables grpGenTime. Switching off checks rdoQueue and enables grpGenTime
  // again, and the date rules edited while on are kept.
  c.Method<&TfrmBaseOpt::btnPeriodClick>("btnPeriodClick");
  // The description replaces pgOption's OnChange with this handler name on the inherited page
  // control.
  c.Method<&TfrmBaseOpt::pgOptionChangeOpt>("pgOptionChangeOpt");
  // PatternClick serves the four pattern buttons and both rdomonth_ buttons. pnDay, pnWeek and
  // pnMonth share the same bounds (110,13, 400x56), and only pnDay starts visible, so just the
  // chosen pattern's panel may be shown. In the tests, the package's pattern entry is 0 for daily,
  // 1 for weekly, 2 for monthly and 3 for hourly.
  c.Method<&TfrmBaseOpt::PatternClick>("PatternClick");
  // Shared by rbCycleRang_1 (no end, checked by default), rbCycleRang_2 (stop after a count) and
  // rbCycleRang_3 (stop at meEndDate).
  c.Method<&TfrmBaseOpt::RangeClick>("RangeClick");
  // meCycleRang_2 uses its own change handler, not ScheduleChange, and starts at '1' within
  // 1..999. Its OnExit is CountExit.
  c.Method<&TfrmBaseOpt::meCycleRang_2Change>("meCycleRang_2Change");
  // In the tests, typing into meEndDate leaves rbCycleRang_3 checked and refreshes the preview.
  // With a start of 2024/05/01 and an end of 2024/04/30, or an end of 2024/05/20 that has already
  // passed on the test clock, the list is empty and lblRunPreview shows. BuildConditionPackage
  // then fails with E;100082.
  c.Method<&TfrmBaseOpt::meEndDateChange>("meEndDateChange");
  // Leaving meEndDate compares the dates, not the displayed texts, because month-first and
  // day-first texts do not sort by date. In display type 3, a start of 15 May with an end of 1
  // June passes, while an end of 14 May is refused. A refusal raises E;100082, sets
  // FieldCheckFailed and keeps focus on meEndDate. An equal date passes, and an empty end is
  // refused.
  c.Method<&TfrmBaseOpt::meEndDateExit>("meEndDateExit");
  // CountExit is the OnExit of every count spin edit: meDay and meCycleRang_2 (1..999), and
  // meWeek, meMonth_M1 and meMonth_M2 (1..99). All of these have MinValue 1.
  c.Method<&TfrmBaseOpt::CountExit>("CountExit");
  // Bound only to meMonth_D, the day-of-month spin edit with range 1..31.
  c.Method<&TfrmBaseOpt::DayOfMonthExit>("DayOfMonthExit");
  // ZeroExit handles sePeriodHour (up to 23) and sePeriodMin (up to 59), plus the rule offsets
  // seDay_B1, seDay_E1 and seDay1 (-99..99) and seDay_B2, seDay_E2 and seDay2 (-999..999).
  c.Method<&TfrmBaseOpt::ZeroExit>("ZeroExit");
  // edEveryHour is a plain TEdit of at most six characters, not a spin edit. In the tests, the
  // text "1.5" reaches the package as the hourly pattern {3, 1.5}, so a fractional interval gets
  // through this key filter and edEveryHourExit.
  c.Method<&TfrmBaseOpt::edEveryHourKeyPress>("edEveryHourKeyPress");
  c.Method<&TfrmBaseOpt::edEveryHourExit>("edEveryHourExit");
  // In the tests, cbocondition lists the report's date-range panels by caption, in field order
  // (sp06, then sp07). Selecting an item chooses which entry of DateRules the rule controls edit.
  // Each rule starts as "0", the panel name, a begin part and an end part of N,0,0,0,0, and "D",
  // all separated by \x03.
  c.Method<&TfrmBaseOpt::cboconditionChange>("cboconditionChange");
  // RuleEnter runs when focus enters any offset spin edit or rule combo box in pnSp or pnEdit. The
  // tests focus cboDay_B1 before changing it.
  c.Method<&TfrmBaseOpt::RuleEnter>("RuleEnter");
  // In the tests, with sp07 selected and spChangeDate_B checked, choosing 月 in cboDay_B1 and 第一天
  // in cboDay_B2 turns sp07's begin part from N,0,0,0,0 into Y,0,1,1,0. That rule sets the begin
  // date to the first day of the run's month.
  c.Method<&TfrmBaseOpt::RuleChange>("RuleChange");
  // Shared by spChangeDate_B, spChangeDate_E and edChangeDate. In the tests, clicking
  // spChangeDate_E turns the selected rule's end flag from N to Y and leaves its numbers at 0.
  c.Method<&TfrmBaseOpt::RuleCheckClick>("RuleCheckClick");
  // ScheduleChange is the OnChange of the run time, every pattern input and meStartDate, and it
  // refreshes lvRunPreview. In the tests, a weekly run on item 3 from 2024/07/03 lists 5 runs,
  // with 2024/07/10 second. A start of 2024/05/01, before the 2024/06/01 clock, runs first at
  // 2024/06/01, then 2024/06/05, and shows lblRunNote.
  c.Method<&TfrmBaseOpt::ScheduleChange>("ScheduleChange");
  // Written in Delphi form syntax: inherited blocks adjust the parent's components, and object
  // blocks add new ones. btnOkExit and btnOkNoExit are never shown; they only hold the two glyphs
  // that OK displays transparently. pnSp (begin and end rows) and pnEdit (a single row) share
  // bounds, and pnEdit starts hidden. lblRunNote and lblRunPreview start hidden with empty
  // captions.
  c.Description(R"(
inherited frmBaseOpt: TfrmBaseOpt
  inherited Panel1: TPanel
    object btnPeriod: TSpeedButton
      Left = 8
      Top = 9
      Width = 75
      Height = 25
      Caption = '周期性'
      Hint = '周期性工作设置'
      GroupIndex = 1
      AllowAllUp = True
      OnClick = btnPeriodClick
    end
    object btnSpd: TSpeedButton
      Left = 313
      Top = 9
      Width = 13
      Height = 25
      OnClick = btnSpdClick
    end
    object btnOkExit: TBitBtn
      Left = 160
      Top = 9
      Width = 25
      Height = 25
      TabStop = False
      Visible = False
      Glyph.Data = {
        424DF60000000000000076000000280000001000000010000000010004000000
        00008000000000000000000000001000000000000000FF00FF000064000000AA
        000060606000FFFFFF0000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000010000000000000
        0121000000000000122210000000000122022100000000022000221000000002
        0000022100000000000000221000000000000002210000000000000022000000
        00000000020000000000000000000000000000000000}
    end
    object btnOkNoExit: TBitBtn
      Left = 190
      Top = 9
      Width = 25
      Height = 25
      TabStop = False
      Visible = False
      Glyph.Data = {
        424DF60000000000000076000000280000001000000010000000010004000000
        00008000000000000000000000001000000000000000FF00FF000064000000AA
        000060606000FFFFFF0000000000000000000000000000000000000000000000
        0000000000000000000000000000000000000000000000000000000000000333
        3333333333300344444444444430034444444444443003444414444444300344
        4121444444300344124214444430034424442144443003444444421444300344
        4444442144300344444444421430034444444444243003444444444444300333
        33333333333003333333333333300000000000000000}
    end
    inherited btnCancel: TButton
      Left = 334
    end
  end
  inherited pgOption: TPageControl
    OnChange = pgOptionChangeOpt
    inherited tsOption2: TTabSheet
      object grpGenTime: TGroupBox
        Left = 8
        Top = 41
        Width = 220
        Height = 115
        Caption = '生成时间'
        TabOrder = 1
        object rdoRealTime: TNtRadioButton
          Left = 8
          Top = 12
          Width = 200
          Caption = '实时生成信息'
          Hint = '信息需要立即生成'
          OnClick = GenTimeClick
        end
        object rdoQueue: TNtRadioButton
          Left = 8
          Top = 28
          Width = 200
          Caption = '放入工作队列'
          Hint = '排入工作队列等候运行'
          Checked = True
          OnClick = GenTimeClick
        end
        object rdoExceptTime: TNtRadioButton
          Left = 8
          Top = 43
          Width = 200
          Caption = '在下列时间生成信息'
          Hint = '按设置时间生成报表'
          OnClick = GenTimeClick
        end
        object pnlTime: TPanel
          Left = 15
          Top = 60
          Width = 200
          Height = 50
          BevelOuter = bvNone
          Enabled = False
          object edDate: TMaskEdit
            Left = 1
            Top = 0
            Width = 85
            Hint = '[F2]日期快手'
            TabOrder = 0
          end
          object btnDate: TF2Button
            Hint = '日期快手'
            GlyphIndex = 9
            F2Control = edDate
          end
          object edHour: TNtSpinEdit
            Left = 1
            Top = 26
            Width = 40
            MaxValue = 23
            MaxLength = 2
            Hint = '时间: 时'
            TabOrder = 1
          end
          object lblHour: TLabel
            Left = 44
            Top = 30
            Caption = '时'
          end
          object edMin: TNtSpinEdit
            Left = 64
            Top = 26
            Width = 40
            MaxValue = 59
            MaxLength = 2
            Hint = '时间: 分'
            TabOrder = 2
          end
          object lblMin: TLabel
            Left = 108
            Top = 30
            Caption = '分'
          end
          object edSec: TNtSpinEdit
            Left = 130
            Top = 26
            Width = 40
            MaxValue = 59
            MaxLength = 2
            Hint = '时间: 秒'
            TabOrder = 3
          end
          object lblSec: TLabel
            Left = 174
            Top = 30
            Caption = '秒'
          end
        end
      end
    end
    object tsPeriodOption: TTabSheet
      Caption = '周期性设置'
      ImageIndex = 2
      object lblPeriod1: TLabel
        Left = 8
        Top = 10
        Caption = '运行时间'
      end
      object sePeriodHour: TNtSpinEdit
        Left = 64
        Top = 6
        Width = 40
        MaxValue = 23
        Hint = '时间: 时'
        TabOrder = 0
        OnExit = ZeroExit
        OnChange = ScheduleChange
      end
      object lblPeriod2: TLabel
        Left = 108
        Top = 10
        Caption = '时'
      end
      object sePeriodMin: TNtSpinEdit
        Left = 126
        Top = 6
        Width = 40
        MaxValue = 59
        Hint = '时间: 分'
        TabOrder = 1
        OnExit = ZeroExit
        OnChange = ScheduleChange
      end
      object lblPeriod3: TLabel
        Left = 170
        Top = 10
        Caption = '分'
      end
      object gbCycleStyle: TGroupBox
        Left = 8
        Top = 32
        Width = 520
        Height = 100
        Caption = '循环模式'
        TabOrder = 2
        object rdoEveryday: TNtRadioButton
          Left = 8
          Top = 16
          Width = 90
          Caption = '每天'
          Checked = True
          OnClick = PatternClick
        end
        object rdoEveryWeek: TNtRadioButton
          Left = 8
          Top = 36
          Width = 90
          Caption = '每周'
          OnClick = PatternClick
        end
        object rdoEveryMonth: TNtRadioButton
          Left = 8
          Top = 56
          Width = 90
          Caption = '每月'
          OnClick = PatternClick
        end
        object rbEveryHour: TNtRadioButton
          Left = 8
          Top = 76
          Width = 90
          Caption = '每小时'
          OnClick = PatternClick
        end
        object pnDay: TPanel
          Left = 110
          Top = 13
          Width = 400
          Height = 56
          BevelOuter = bvNone
          object lblDay1: TLabel
            Left = 0
            Top = 4
            Caption = '每'
          end
          object meDay: TNtSpinEdit
            Left = 18
            Top = 0
            Width = 50
            MinValue = 1
            MaxValue = 999
            OnExit = CountExit
            OnChange = ScheduleChange
          end
          object lblDay2: TLabel
            Left = 72
            Top = 4
            Caption = '天'
          end
        end
        object pnWeek: TPanel
          Left = 110
          Top = 13
          Width = 400
          Height = 56
          BevelOuter = bvNone
          Visible = False
          object lblWeek1: TLabel
            Left = 0
            Top = 4
            Caption = ' 重复于每'
          end
          object meWeek: TNtSpinEdit
            Left = 60
            Top = 0
            Width = 44
            MinValue = 1
            MaxValue = 99
            OnExit = CountExit
            OnChange = ScheduleChange
          end
          object lblWeek2: TLabel
            Left = 108
            Top = 4
            Caption = '周的'
          end
          object cboDayofWeek: TComboBox
            Left = 138
            Top = 0
            Width = 80
            Style = csDropDownList
            Items.Strings = (
              '星期日'
              '星期一'
              '星期二'
              '星期三'
              '星期四'
              '星期五'
              '星期六')
            OnChange = ScheduleChange
          end
        end
        object pnMonth: TPanel
          Left = 110
          Top = 13
          Width = 400
          Height = 56
          BevelOuter = bvNone
          Visible = False
          object rdomonth_1: TNtRadioButton
            Left = 0
            Top = 2
            Width = 40
            Caption = '每'
            Checked = True
            OnClick = PatternClick
          end
          object meMonth_M1: TNtSpinEdit
            Left = 42
            Top = 0
            Width = 44
            MinValue = 1
            MaxValue = 99
            OnExit = CountExit
            OnChange = ScheduleChange
          end
          object lblMonth1: TLabel
            Left = 90
            Top = 4
            Caption = '个月的'
          end
          object meMonth_D: TNtSpinEdit
            Left = 132
            Top = 0
            Width = 44
            MinValue = 1
            MaxValue = 31
            OnExit = DayOfMonthExit
            OnChange = ScheduleChange
          end
          object lblMonth2: TLabel
            Left = 180
            Top = 4
            Caption = '日'
          end
          object rdomonth_2: TNtRadioButton
            Left = 0
            Top = 30
            Width = 40
            Caption = '每'
            OnClick = PatternClick
          end
          object meMonth_M2: TNtSpinEdit
            Left = 42
            Top = 28
            Width = 44
            MinValue = 1
            MaxValue = 99
            OnExit = CountExit
            OnChange = ScheduleChange
          end
          object lblMonth3: TLabel
            Left = 90
            Top = 32
            Caption = '个月的'
          end
          object cbo1Month_M2: TComboBox
            Left = 132
            Top = 28
            Width = 70
            Style = csDropDownList
            Items.Strings = (
              '第 1 个'
              '第 2 个'
              '第 3 个'
              '第 4 个'
              '最后')
            OnChange = ScheduleChange
          end
          object cbo2Month_M2: TComboBox
            Left = 206
            Top = 28
            Width = 80
            Style = csDropDownList
            Items.Strings = (
              '星期日'
              '星期一'
              '星期二'
              '星期三'
              '星期四'
              '星期五'
              '星期六')
            OnChange = ScheduleChange
          end
        end
        object pnEveryHour: TPanel
          Left = 103
          Top = 70
          Width = 400
          Height = 24
          BevelOuter = bvNone
          Visible = False
          object lblHour1: TLabel
            Left = 7
            Top = 4
            Caption = '每隔'
          end
          object edEveryHour: TEdit
            Left = 39
            Top = 0
            Width = 50
            MaxLength = 6
            Text = '1'
            OnKeyPress = edEveryHourKeyPress
            OnExit = edEveryHourExit
            OnChange = ScheduleChange
          end
          object lblHour2: TLabel
            Left = 93
            Top = 4
            Caption = '小时处理一次数据'
          end
        end
      end
      object gbCycleRang: TGroupBox
        Left = 8
        Top = 136
        Width = 520
        Height = 90
        Caption = '循环范围'
        TabOrder = 3
        object lblPeriod11: TLabel
          Left = 8
          Top = 18
          Caption = '开始日期'
          FocusControl = meStartDate
        end
        object meStartDate: TMaskEdit
          Left = 64
          Top = 14
          Width = 85
          Hint = '[F2]日期快手'
          TabOrder = 0
          OnChange = ScheduleChange
        end
        object btnStartDate: TF2Button
          Hint = '日期快手'
          GlyphIndex = 9
          F2Control = meStartDate
        end
        object rbCycleRang_1: TNtRadioButton
          Left = 200
          Top = 16
          Width = 150
          Caption = '没有退出日期'
          Checked = True
          OnClick = RangeClick
        end
        object rbCycleRang_2: TNtRadioButton
          Left = 8
          Top = 42
          Width = 66
          Caption = '在反复'
          OnClick = RangeClick
        end
        object meCycleRang_2: TNtSpinEdit
          Left = 80
          Top = 40
          Width = 50
          MinValue = 1
          MaxValue = 999
          Text = '1'
          TabOrder = 1
          OnChange = meCycleRang_2Change
          OnExit = CountExit
        end
        object lblPeriod12: TLabel
          Left = 134
          Top = 44
          Caption = '次后退出'
        end
        object rbCycleRang_3: TNtRadioButton
          Left = 8
          Top = 66
          Width = 70
          Caption = '退出日期'
          OnClick = RangeClick
        end
        object meEndDate: TMaskEdit
          Left = 80
          Top = 64
          Width = 85
          Hint = '[F2]日期快手'
          TabOrder = 2
          OnChange = meEndDateChange
          OnExit = meEndDateExit
        end
        object btnEndDate: TF2Button
          Hint = '日期快手'
          GlyphIndex = 9
          F2Control = meEndDate
        end
      end
      object gbDynamicFields: TGroupBox
        Left = 8
        Top = 230
        Width = 520
        Height = 96
        Caption = '变动字段'
        TabOrder = 4
        object lblPeriod13: TLabel
          Left = 8
          Top = 18
          Caption = '   条件:'
        end
        object cbocondition: TComboBox
          Left = 60
          Top = 14
          Width = 200
          Style = csDropDownList
          OnChange = cboconditionChange
        end
        object pnSp: TPanel
          Left = 4
          Top = 40
          Width = 510
          Height = 52
          BevelOuter = bvNone
          object spChangeDate_B: TBitCheckBox
            Left = 4
            Top = 2
            Width = 104
            Height = 17
            Caption = '变动起始日期'
            OnClick = RuleCheckClick
          end
          object lblPeriodB: TLabel
            Left = 110
            Top = 4
            Caption = '=预定运行日'
          end
          object seDay_B1: TNtSpinEdit
            Left = 190
            Top = 0
            Width = 44
            MinValue = -99
            MaxValue = 99
            OnEnter = RuleEnter
            OnChange = RuleChange
            OnExit = ZeroExit
          end
          object cboDay_B1: TComboBox
            Left = 238
            Top = 0
            Width = 48
            Style = csDropDownList
            Items.Strings = (
              '周'
              '月')
            OnEnter = RuleEnter
            OnChange = RuleChange
          end
          object cboDay_B2: TComboBox
            Left = 290
            Top = 0
            Width = 86
            Style = csDropDownList
            Items.Strings = (
              '加/减'
              '第一天'
              '最后一天')
            OnEnter = RuleEnter
            OnChange = RuleChange
          end
          object seDay_B2: TNtSpinEdit
            Left = 380
            Top = 0
            Width = 52
            MinValue = -999
            MaxValue = 999
            OnEnter = RuleEnter
            OnChange = RuleChange
            OnExit = ZeroExit
          end
          object lblPeriodB1: TLabel
            Left = 436
            Top = 4
            Caption = '天'
          end
          object spChangeDate_E: TBitCheckBox
            Left = 4
            Top = 28
            Width = 104
            Height = 17
            Caption = '变动截止日期'
            OnClick = RuleCheckClick
          end
          object lblPeriodE: TLabel
            Left = 110
            Top = 30
            Caption = '=预定运行日'
          end
          object seDay_E1: TNtSpinEdit
            Left = 190
            Top = 26
            Width = 44
            MinValue = -99
            MaxValue = 99
            OnEnter = RuleEnter
            OnChange = RuleChange
            OnExit = ZeroExit
          end
          object cboDay_E1: TComboBox
            Left = 238
            Top = 26
            Width = 48
            Style = csDropDownList
            Items.Strings = (
              '周'
              '月')
            OnEnter = RuleEnter
            OnChange = RuleChange
          end
          object cboDay_E2: TComboBox
            Left = 290
            Top = 26
            Width = 86
            Style = csDropDownList
            Items.Strings = (
              '加/减'
              '第一天'
              '最后一天')
            OnEnter = RuleEnter
            OnChange = RuleChange
          end
          object seDay_E2: TNtSpinEdit
            Left = 380
            Top = 26
            Width = 52
            MinValue = -999
            MaxValue = 999
            OnEnter = RuleEnter
            OnChange = RuleChange
            OnExit = ZeroExit
          end
          object lblPeriodE1: TLabel
            Left = 436
            Top = 30
            Caption = '天'
          end
        end
        object pnEdit: TPanel
          Left = 4
          Top = 40
          Width = 510
          Height = 52
          BevelOuter = bvNone
          Visible = False
          object edChangeDate: TBitCheckBox
            Left = 4
            Top = 2
            Width = 104
            Height = 17
            Caption = '变动日期'
            OnClick = RuleCheckClick
          end
          object lblPeriod15: TLabel
            Left = 110
            Top = 4
            Caption = '=预定运行日'
          end
          object seDay1: TNtSpinEdit
            Left = 190
            Top = 0
            Width = 44
            MinValue = -99
            MaxValue = 99
            OnEnter = RuleEnter
            OnChange = RuleChange
            OnExit = ZeroExit
          end
          object cboDay1: TComboBox
            Left = 238
            Top = 0
            Width = 48
            Style = csDropDownList
            Items.Strings = (
              '周'
              '月')
            OnEnter = RuleEnter
            OnChange = RuleChange
          end
          object cboDay2: TComboBox
            Left = 290
            Top = 0
            Width = 86
            Style = csDropDownList
            Items.Strings = (
              '加/减'
              '第一天'
              '最后一天')
            OnEnter = RuleEnter
            OnChange = RuleChange
          end
          object seDay2: TNtSpinEdit
            Left = 380
            Top = 0
            Width = 52
            MinValue = -999
            MaxValue = 999
            OnEnter = RuleEnter
            OnChange = RuleChange
            OnExit = ZeroExit
          end
          object lblPeriod16: TLabel
            Left = 436
            Top = 4
            Caption = '天'
          end
        end
      end
      object gbRunPreview: TGroupBox
        Left = 8
        Top = 330
        Width = 520
        Height = 162
        Caption = '预计运行'
        TabOrder = 5
        object lblRunNote: TLabel
          Left = 8
          Top = 16
          Caption = ''
          Visible = False
        end
        object lvRunPreview: TListView
          Left = 8
          Top = 32
          Width = 504
          Height = 122
          ReadOnly = True
          ViewStyle = vsReport
          Columns = <
            item
              Caption = '运行日'
              Width = 90
            end
            item
              Caption = '时间'
              Width = 50
            end
            item
              Caption = '条件'
              Width = 360
            end>
        end
        object lblRunPreview: TLabel
          Left = 16
          Top = 50
          Caption = ''
          Visible = False
        end
      end
    end
  end
  object pmOKExit: TPopupMenu
    object miOKExit: TMenuItem
      Caption = '处理后直接退出作业(&C)'
      RadioItem = True
      Checked = True
      OnClick = miOKExitClick
    end
    object miOKNoExit: TMenuItem
      Caption = '处理后并不退出作业(&B)'
      RadioItem = True
      OnClick = miOKNoExitClick
    end
  end
end
)");
}

}  // namespace pxq::options
