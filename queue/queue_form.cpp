/*
 * Builds the job queue window from its description, binds each control field by name and wires the
 * control events in DoCreate. Attach builds the QueueModel; the form hands it Say and Shown as
 * text converters. The model must be attached before DoShow, because every fill needs it. Filter
 * edits, grid selection, inbox choice, actions and polls all go through the model, then refill the
 * grid, inbox or details and re-enable the buttons. current_ keeps the shown job across refills.
 * filling_ makes the handlers ignore the changes the form makes while filling.
 */
#include "queue/queue_form.h"

#include <algorithm>
#include <filesystem>

#include "lib/util/dates.h"
#include "platform/os/codepage.h"

namespace pxq::queue {

using namespace vcl;

// DoCreate looks up each control by the object name given in this description, so the two must
// agree.
PXQ_REGISTER_CLASS(TfrmQueueManagerC, dialog::TNTForm)
void TfrmQueueManagerC::DefineClass(TClassBuilder<TfrmQueueManagerC>& c) {
  c.Description(R"(
object frmQueueManagerC: TfrmQueueManagerC
  Caption = '作业队列管理员'
  ClientWidth = 1008
  ClientHeight = 640
  Position = poScreenCenter
  object lblStatus: TLabel
    Left = 8
    Top = 15
    Caption = '状态'
  end
  object cboStatus: TComboBox
    Left = 56
    Top = 12
    Width = 96
    Height = 21
    Style = csDropDownList
    Items.Strings = (
      '全部'
      '排队中'
      '运行中'
      '已完成'
      '失败'
      '已停止')
    TabOrder = 0
  end
  object lblProgram: TLabel
    Left = 164
    Top = 15
    Caption = '程序'
  end
  object edProgram: TEdit
    Left = 222
    Top = 12
    Width = 76
    Height = 21
    MaxLength = 20
    TabOrder = 1
  end
  object lblFrom: TLabel
    Left = 310
    Top = 15
    Caption = '提交日期'
  end
  object edFrom: TEdit
    Left = 384
    Top = 12
    Width = 84
    Height = 21
    MaxLength = 10
    TabOrder = 2
  end
  object lblTo: TLabel
    Left = 474
    Top = 15
    Caption = '至'
  end
  object edTo: TEdit
    Left = 496
    Top = 12
    Width = 84
    Height = 21
    MaxLength = 10
    TabOrder = 3
  end
  object lblSearch: TLabel
    Left = 590
    Top = 15
    Caption = '查找作业'
  end
  object edSearch: TEdit
    Left = 664
    Top = 12
    Width = 116
    Height = 21
    MaxLength = 64
    TabOrder = 4
  end
  object btnRefresh: TButton
    Left = 790
    Top = 10
    Width = 80
    Height = 25
    Caption = '刷新'
    TabOrder = 5
  end
  object lblInbox: TLabel
    Left = 884
    Top = 15
    Width = 116
    AutoSize = False
    Caption = '未读消息: 0'
  end
  object grJobs: TStringAlignGrid
    Left = 8
    Top = 44
    Width = 992
    Height = 300
    ColCount = 8
    RowCount = 2
    FixedCols = 0
    FixedRows = 1
    DefaultRowHeight = 20
    Font.Height = -11
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goColSizing, goRowSelect]
    TabOrder = 6
  end
  object memDetails: TMemo
    Left = 8
    Top = 352
    Width = 656
    Height = 280
    ReadOnly = True
    TabOrder = 7
  end
  object lblOutputs: TLabel
    Left = 676
    Top = 352
    Caption = '输出文件'
  end
  object cboOutputs: TComboBox
    Left = 676
    Top = 370
    Width = 324
    Height = 21
    Style = csDropDownList
    TabOrder = 8
  end
  object btnOpen: TButton
    Left = 676
    Top = 398
    Width = 100
    Height = 25
    Caption = '打开'
    TabOrder = 9
  end
  object btnCancelJob: TButton
    Left = 676
    Top = 436
    Width = 100
    Height = 25
    Caption = '取消作业'
    TabOrder = 10
  end
  object btnStop: TButton
    Left = 788
    Top = 436
    Width = 100
    Height = 25
    Caption = '停止'
    TabOrder = 11
  end
  object btnResume: TButton
    Left = 900
    Top = 436
    Width = 100
    Height = 25
    Caption = '恢复'
    TabOrder = 12
  end
  object btnRunNow: TButton
    Left = 676
    Top = 468
    Width = 156
    Height = 25
    Caption = '立即重新执行'
    TabOrder = 13
  end
  object btnDelete: TButton
    Left = 844
    Top = 468
    Width = 156
    Height = 25
    Caption = '删除'
    TabOrder = 14
  end
  object lblMessages: TLabel
    Left = 676
    Top = 506
    Caption = '消息'
  end
  object cboInbox: TComboBox
    Left = 676
    Top = 524
    Width = 324
    Height = 21
    Style = csDropDownList
    TabOrder = 15
  end
  object lblResult: TLabel
    Left = 676
    Top = 556
    Width = 324
    Height = 40
    AutoSize = False
    WordWrap = True
    Caption = ''
  end
  object btnClose: TButton
    Left = 900
    Top = 604
    Width = 100
    Height = 25
    Cancel = True
    Caption = '关闭'
    ModalResult = 2
    TabOrder = 16
  end
end
)");
}

namespace {

// One width per grid column, in the order of the model's column titles that FillGrid writes into
// row 0.
constexpr int kColumnWidths[kColumnCount] = {104, 140, 108, 248, 100, 108, 48, 108};
// Rows listed ahead of the last visible one, so scrolling on finds them there.
constexpr int kListAhead = 20;

// A date typed into a filter field ("2024/05/01", "20240501") as "YYYYMMDD"; empty when it is
// none.
std::string FilterDate(const std::string& typed) {
  // Only digits are kept, so "2024/05/01" and "20240501" both become "20240501".
  std::string digits;
  for (char ch : typed)
    if (ch >= '0' && ch <= '9') digits += ch;
  // A digit string that TextToDate rejects (returns 0) becomes empty, so that side of the date
  // filter is left open.
  return util::TextToDate(digits) != 0 ? digits : std::string();
}

}  // namespace

TfrmQueueManagerC::TfrmQueueManagerC(TComponent* owner) : dialog::TNTForm(owner) {}

void TfrmQueueManagerC::DoCreate() {
  // The cast targets the field's own pointee type, so one helper serves every control type; a
  // component of another type leaves the field null.
  const auto find = [this](const char* name, auto*& field) {
    field = dynamic_cast<std::remove_reference_t<decltype(*field)>*>(FindComponent(name));
  };
  find("lblStatus", lblStatus);
  find("lblProgram", lblProgram);
  find("lblFrom", lblFrom);
  find("lblTo", lblTo);
  find("lblSearch", lblSearch);
  find("lblInbox", lblInbox);
  find("lblOutputs", lblOutputs);
  find("lblMessages", lblMessages);
  find("lblResult", lblResult);
  find("cboStatus", cboStatus);
  find("cboOutputs", cboOutputs);
  find("cboInbox", cboInbox);
  find("edProgram", edProgram);
  find("edFrom", edFrom);
  find("edTo", edTo);
  find("edSearch", edSearch);
  find("grJobs", grJobs);
  find("memDetails", memDetails);
  find("btnRefresh", btnRefresh);
  find("btnOpen", btnOpen);
  find("btnCancelJob", btnCancelJob);
  find("btnStop", btnStop);
  find("btnResume", btnResume);
  find("btnRunNow", btnRunNow);
  find("btnDelete", btnDelete);
  find("btnClose", btnClose);
  // Index 0 is "全部", the entry that applies no status filter.
  cboStatus->SetItemIndex(0);
  for (int col = 0; col < kColumnCount; ++col) grJobs->SetColWidths(col, kColumnWidths[col]);

  // One handler serves every filter field; ApplyFilter decides whether anything changed.
  const TNotifyEvent filter = [this](TObject*) { ApplyFilter(); };
  cboStatus->OnChange = filter;
  edProgram->OnChange = filter;
  edFrom->OnChange = filter;
  edTo->OnChange = filter;
  edSearch->OnChange = filter;
  btnRefresh->OnClick = [this](TObject*) {
    model_->Reload();
    FillGrid();
    FillInbox();
  };
  // Grid row 0 holds the titles, so grid row r is model row r-1. Rows are listed up to kListAhead
  // past the selection before the details are shown, and the grid is refilled when more rows came.
  grJobs->OnSelectCell = [this](TObject*, int, int row, bool&) {
    if (filling_ || !model_) return;
    if (model_->EnsureListed(row + kListAhead)) FillGrid();
    if (row >= 1 && row <= model_->Count()) ShowDetails(model_->Row(row - 1).id);
  };
  // outputs_ holds full paths in the same order as cboOutputs, so the item index picks the path;
  // with no item chosen, an empty path goes to the model.
  btnOpen->OnClick = [this](TObject*) {
    const int i = cboOutputs->ItemIndex();
    const std::string path =
        i >= 0 && i < static_cast<int>(outputs_.size()) ? outputs_[static_cast<size_t>(i)] : "";
    const ActionOutcome out = model_->OpenOutput(path, open_);
    lblResult->SetCaption(out.message);
    if (!out.ok && tell) tell(out.message);
  };
  btnCancelJob->OnClick = [this](TObject*) { RunAction(JobAction::Cancel); };
  btnStop->OnClick = [this](TObject*) { RunAction(JobAction::Stop); };
  btnResume->OnClick = [this](TObject*) { RunAction(JobAction::Resume); };
  btnRunNow->OnClick = [this](TObject*) { RunAction(JobAction::RunNow); };
  btnDelete->OnClick = [this](TObject*) { RunAction(JobAction::Delete); };
  // The inbox items were added one per message in model order, so the index selects the message;
  // FillInbox afterwards rebuilds the items, whose new mark depends on the read flag.
  cboInbox->OnChange = [this](TObject*) {
    const int i = cboInbox->ItemIndex();
    if (filling_ || !model_ || i < 0 || i >= static_cast<int>(model_->Inbox().size())) return;
    const InboxMessage m = model_->Inbox()[static_cast<size_t>(i)];
    if (!m.read) model_->MarkRead(m.job, m.run);
    SelectJob(m.job);
    FillInbox();
  };
  // ask is true only for Yes; both defaults are message boxes that callers may replace.
  ask = [this](const std::string& question) {
    return ShowMessageBox(question, mtConfirmation, TMsgDlgButtons{mbYes, mbNo}) == mrYes;
  };
  tell = [this](const std::string& text) { ShowMessageBox(text, mtWarning, TMsgDlgButtons{mbOK}); };
  // The base DoCreate runs after every field and handler is set.
  dialog::TNTForm::DoCreate();
}

// Data text goes through NtConverter for display, then comes back as ANSI.
std::string TfrmQueueManagerC::Shown(std::string_view text) const {
  return NtConverter->ConvertForDisplay(Variant(std::string(text))).ToAnsi();
}

// The default is converted with os::SystemText before the language-file lookup under kFormClass.
std::string TfrmQueueManagerC::Say(std::string_view id, std::string_view defaultUtf8) const {
  return GetLangMessage(kFormClass, id, true, os::SystemText(defaultUtf8));
}

void TfrmQueueManagerC::Attach(JobService& service, SeenStore& seen,
                               std::function<std::string()> now,
                               std::function<bool(const std::string&)> open) {
  // The model keeps lambdas that capture this; because model_ owns the model, the model cannot
  // outlive the form.
  model_ = std::make_unique<QueueModel>(
      service, [this](std::string_view id, std::string_view def) { return Say(id, def); }, seen,
      std::move(now), [this](std::string_view text) { return Shown(text); });
  open_ = std::move(open);
}

// shown_ is set only here, so filter handlers fired during creation do nothing; a job chosen
// earlier through SelectJob keeps its details instead of row 0's.
void TfrmQueueManagerC::DoShow() {
  dialog::TNTForm::DoShow();
  ConvertOnce();
  shown_ = true;
  if (!model_) return;
  model_->Reload();
  FillGrid();
  FillInbox();
  if (model_->Count() > 0 && current_.empty()) ShowDetails(model_->Row(0).id);
  EnableActions();
}

void TfrmQueueManagerC::DoClose(TCloseAction& action) {
  // Marks the close time as last looked, which later new marks are measured against.
  if (model_) model_->MarkLooked();
  dialog::TNTForm::DoClose(action);
}

JobFilter TfrmQueueManagerC::FilterOfFields() const {
  // cboStatus indices 1..5 map to kStatuses[index-1]; for example, 4 ("失败") gives Failed. Index 0
  // or -1 leaves statuses empty.
  static constexpr JobStatus kStatuses[] = {JobStatus::Queued, JobStatus::Running, JobStatus::Done,
                                            JobStatus::Failed, JobStatus::Stopped};
  JobFilter f;
  const int status = cboStatus->ItemIndex();
  if (status >= 1 && status <= 5) f.statuses = {kStatuses[status - 1]};
  f.program = edProgram->Text();
  // The cast to unsigned char keeps std::toupper defined for bytes above 127.
  std::transform(f.program.begin(), f.program.end(), f.program.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
  f.fromDate = FilterDate(edFrom->Text());
  f.toDate = FilterDate(edTo->Text());
  f.search = edSearch->Text();
  return f;
}

void TfrmQueueManagerC::ApplyFilter() {
  if (!model_ || !shown_) return;
  const JobFilter f = FilterOfFields();
  // Edits that leave the filter unchanged, such as typing "/" into a date field, neither reset the
  // model nor refill the grid.
  if (f == model_->Filter()) return;
  model_->SetFilter(f);
  FillGrid();
}

void TfrmQueueManagerC::FillGrid() {
  // The OnSelectCell handler ignores the selection that SelectCell makes below while this flag is
  // set.
  filling_ = true;
  const std::vector<std::string> titles = model_->ColumnTitles();
  // At least one data row is kept: with 0 jobs, RowCount is 2 and row 1 is blanked by the loop.
  grJobs->SetRowCount(1 + std::max(model_->Count(), 1));
  for (int col = 0; col < kColumnCount; ++col) {
    grJobs->SetCells(col, 0, titles[static_cast<size_t>(col)]);
    grJobs->SetCells(col, 1, std::string());
  }
  // The grid falls back to row 1 when current_ is not listed; the details are left as they were.
  int selected = 1;
  for (int i = 0; i < model_->Count(); ++i) {
    const std::vector<std::string> cells = model_->Cells(i);
    for (int col = 0; col < kColumnCount; ++col)
      grJobs->SetCells(col, i + 1, cells[static_cast<size_t>(col)]);
    if (model_->Row(i).id == current_) selected = i + 1;
  }
  grJobs->SelectCell(0, selected);
  filling_ = false;
  EnableActions();
}

void TfrmQueueManagerC::FillInbox() {
  if (!model_) return;
  filling_ = true;
  model_->RefreshInbox();
  // The unread count fills %1 of the caption.
  lblInbox->SetCaption(Fill(Say("sUnread", "未读消息: %1"), {std::to_string(model_->Unread())}));
  cboInbox->Items()->Clear();
  for (const InboxMessage& m : model_->Inbox()) {
    cboInbox->Items()->Add(m.job + "  " + Shown(m.text) +
                           (m.read ? "" : model_->Words().NewMark()));
  }
  // The newest message shows; choosing one opens its job.
  cboInbox->SetItemIndex(cboInbox->Items()->Count() > 0 ? 0 : -1);
  filling_ = false;
}

void TfrmQueueManagerC::ShowDetails(const std::string& id) {
  current_ = id;
  // Details returns nothing for an unknown id, and the memo then says the job was not found.
  const std::optional<JobDetailsView> v = model_->Details(id);
  memDetails->Lines()->Clear();
  cboOutputs->Items()->Clear();
  outputs_.clear();
  if (!v) {
    memDetails->Lines()->Add(Fill(Say("sNoJob", "找不到作业 %1。"), {id}));
  } else {
    for (const std::string& line : v->Lines(model_->Words())) memDetails->Lines()->Add(line);
    // The files by name; Open takes the whole path.
    outputs_ = v->outputs;
    for (const std::string& file : outputs_)
      cboOutputs->Items()->Add(Shown(std::filesystem::path(file).filename().string()));
    if (!v->outputs.empty()) cboOutputs->SetItemIndex(0);
  }
  EnableActions();
}

void TfrmQueueManagerC::SelectJob(const std::string& id) {
  if (!model_) return;
  current_ = id;
  // The grid row is the model index + 1; filling_ keeps OnSelectCell from acting on this move.
  if (const auto i = model_->IndexOf(id)) {
    filling_ = true;
    grJobs->SelectCell(0, *i + 1);
    filling_ = false;
  }
  ShowDetails(id);
}

void TfrmQueueManagerC::EnableActions() {
  // With no model, or with current_ unlisted, every action button is disabled; otherwise
  // QueueModel::Applies decides each one from the row.
  const auto i = model_ ? model_->IndexOf(current_) : std::nullopt;
  const auto applies = [&](JobAction a) { return i && QueueModel::Applies(a, model_->Row(*i)); };
  btnCancelJob->SetEnabled(applies(JobAction::Cancel));
  btnStop->SetEnabled(applies(JobAction::Stop));
  btnResume->SetEnabled(applies(JobAction::Resume));
  btnRunNow->SetEnabled(applies(JobAction::RunNow));
  btnDelete->SetEnabled(applies(JobAction::Delete));
  btnOpen->SetEnabled(cboOutputs->Items()->Count() > 0);
}

void TfrmQueueManagerC::RunAction(JobAction action) {
  if (!model_ || current_.empty()) return;
  const std::string question = model_->Question(action, current_);
  // An empty question needs no confirmation; otherwise the action runs only if ask is set and
  // returns yes.
  if (!question.empty() && !(ask && ask(question))) return;
  const std::string id = current_;
  const ActionOutcome out = model_->Do(action, id);
  lblResult->SetCaption(out.message);
  if (!out.ok && tell) tell(out.message);
  // After a successful delete, current_ is cleared and FillGrid selects row 1. The details then
  // follow that row, or the memo is cleared when no job is left.
  if (action == JobAction::Delete && out.ok) current_.clear();
  FillGrid();
  if (!current_.empty())
    ShowDetails(current_);
  else if (model_->Count() > 0)
    ShowDetails(model_->Row(grJobs->Row() - 1).id);
  else
    memDetails->Lines()->Clear();
}

void TfrmQueueManagerC::ListMore() {
  // Asks for rows beyond those listed now; the grid is refilled only when EnsureListed reports a
  // change.
  if (model_ && model_->EnsureListed(model_->Count())) FillGrid();
}

void TfrmQueueManagerC::Poll() {
  if (!model_) return;
  // The grid is refilled only when the poll changed something, and the details are refreshed only
  // if the shown job is still listed; the inbox is refreshed on every poll.
  if (model_->Poll()) {
    FillGrid();
    if (!current_.empty() && model_->IndexOf(current_)) ShowDetails(current_);
  }
  FillInbox();
}

}  // namespace pxq::queue
