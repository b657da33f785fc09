/*
 * A modal dialog lists portal users in a two-column grid of code and name, with OK and Cancel
 * buttons laid out by the form description registered in DefineClass. DoCreate binds the component
 * fields by name and writes the column titles. ShowTexts may later replace those titles from the
 * language file. ChoosePortalUser creates the dialog, fills it with SetUsers and shows it modally.
 * It returns the row that DoClose recorded, but only when the dialog was closed with OK.
 */
#include "lib/notify/portal_user.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/os/codepage.h"

namespace pxq::notify {

using namespace vcl;

PXQ_REGISTER_CLASS(TfrmPortalUser, TfrmNTDialog)
void TfrmPortalUser::DefineClass(TClassBuilder<TfrmPortalUser>& c) {
  c.Description(R"(
inherited frmPortalUser: TfrmPortalUser
  Caption = 'Portal 用户信息查询'
  Width = 359
  Height = 426
  object grUser: TStringAlignGrid
    Left = 8
    Top = 8
    Width = 335
    Height = 340
    ColCount = 2
    RowCount = 2
    FixedCols = 0
    FixedRows = 1
    DefaultRowHeight = 18
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRowSelect]
    TabOrder = 0
  end
  object BitBtn1: TBitBtn
    Left = 176
    Top = 360
    Width = 75
    Height = 25
    Caption = '确定'
    Default = True
    ModalResult = 1
    TabOrder = 1
  end
  object BitBtn2: TBitBtn
    Left = 264
    Top = 360
    Width = 75
    Height = 25
    Cancel = True
    Caption = '取消'
    ModalResult = 2
    TabOrder = 2
  end
end
)");
}

namespace {
constexpr const char* kTitles[] = {"用户编号", "用户名称"};
}  // namespace

TfrmPortalUser::TfrmPortalUser(TComponent* owner) : TfrmNTDialog(owner) {}

void TfrmPortalUser::DoCreate() {
  // The fields are bound through the component names of the description above, so those names must
  // match.
  grUser = dynamic_cast<TStringAlignGrid*>(FindComponent("grUser"));
  BitBtn1 = dynamic_cast<TBitBtn*>(FindComponent("BitBtn1"));
  BitBtn2 = dynamic_cast<TBitBtn*>(FindComponent("BitBtn2"));
  // The dialog takes over its owner's caption whenever the owner is a form.
  if (auto* form = dynamic_cast<TCustomForm*>(Owner())) SetCaption(form->Caption());
  grUser->SetColWidths(0, 154);
  grUser->SetColWidths(1, 143);
  // Header row 0 gets the titles as system texts, which the form's conversion later takes to the
  // interface.
  for (int col = 0; col < 2; ++col) grUser->SetCells(col, 0, os::SystemText(kTitles[col]));
  TfrmNTDialog::DoCreate();
}

void TfrmPortalUser::ShowTexts() {
  // System texts like the rest of the form; the conversion takes them to the interface.
  for (int col = 0; col < 2; ++col) {
    // The language file's entry, keyed "Cells00" and "Cells10", is used first; the system text of
    // the title is the fallback.
    grUser->SetCells(col, 0,
                     GetLangMessage("TfrmPortalUser", "Cells" + std::to_string(col) + "0", false,
                                    os::SystemText(kTitles[col])));
  }
}

void TfrmPortalUser::DoShow() {
  TfrmNTDialog::DoShow();
  // The caption taken over from a converted owner is already in the system's code page; the
  // form's own conversion has just converted it a second time on a Big5 system.
  if (auto* form = dynamic_cast<dialog::TNTForm*>(Owner()); form && form->Converted())
    SetCaption(form->Caption());
}

void TfrmPortalUser::SetUsers(const std::vector<PortalUser>& users) {
  // The grid gets a header plus one row per user, but never fewer than one data row. For example,
  // 0 users give 2 rows and 3 users give 4.
  grUser->SetRowCount(1 + std::max<int>(static_cast<int>(users.size()), 1));
  // Row 1 is cleared first so that an empty list does not keep the text of an earlier call in its
  // single blank row.
  for (int c = 0; c < 2; ++c) grUser->SetCells(c, 1, std::string());
  for (size_t i = 0; i < users.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    grUser->SetCells(0, row, users[i].Code);
    grUser->SetCells(1, row, users[i].Name);
  }
  // The first data row is selected, so closing at once with OK picks the first user, or the empty
  // row when the list is empty.
  grUser->SelectCell(0, 1);
}

void TfrmPortalUser::DoClose(TCloseAction& action) {
  // The current row is taken on every close, whatever the modal result. ChoosePortalUser ignores
  // it unless the result is OK.
  choice_ = {grUser->Cells(0, grUser->Row()), grUser->Cells(1, grUser->Row())};
  TfrmNTDialog::DoClose(action);
}

std::optional<PortalUser> ChoosePortalUser(TComponent* owner,
                                           const std::vector<PortalUser>& users) {
  // The unique_ptr frees the dialog on every return path.
  std::unique_ptr<TfrmPortalUser> dialog(CreateForm<TfrmPortalUser>(owner));
  dialog->SetUsers(users);
  if (dialog->ShowModal() != mrOk) return std::nullopt;
  return dialog->Choice();
}

}  // namespace pxq::notify
