/*
 * Implements TfrmNotify, the recipient editor: an eight-column grid filled from recipient XML and
 * saved back to it. EditRecipients creates the form and sets the portal switch, the address and an
 * optional portal call. It prepares the type list and loads the XML before showing the form
 * modally. OK stores SaveXml in ResultXml, while any other result returns the input unchanged.
 * Users are picked with F2 or the code cell's button, either from the owner dialog's lookup or
 * from the portal's user list. Texts pass through the form's converter between stored and display
 * forms.
 */
#include "lib/notify/notify_form.h"

#include <algorithm>
#include <memory>

#include "lib/notify/nt_dialog.h"
#include "lib/notify/portal_user.h"
#include "lib/xml/web_service.h"
#include "platform/os/codepage.h"
#include "platform/vcl/messages.h"

namespace pxq::notify {

using namespace vcl;

PXQ_REGISTER_CLASS(TfrmNotify, dialog::TNTForm)
void TfrmNotify::DefineClass(TClassBuilder<TfrmNotify>& c) {
  c.Method<&TfrmNotify::BitBtn1Click>("BitBtn1Click");
  c.Method<&TfrmNotify::GridKeyDown>("GridKeyDown");
  c.Method<&TfrmNotify::GridEditButtonClick>("GridEditButtonClick");
  // The hidden memos carry translatable texts: me04 holds the code column's hint, and me01 holds
  // type lines that each start with their type character.
  c.Description(R"(
object frmNotify: TfrmNotify
  BorderStyle = bsDialog
  Caption = '被通知人'
  Width = 539
  Height = 234
  object grReceive: TStringAlignGrid
    Left = 4
    Top = 4
    Width = 523
    Height = 158
    ColCount = 8
    RowCount = 2
    FixedCols = 0
    FixedRows = 1
    DefaultRowHeight = 18
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goColSizing, goEditing, goAlwaysShowEditor]
    TabOrder = 0
    OnKeyDown = GridKeyDown
    OnEditButtonClick = GridEditButtonClick
  end
  object BitBtn1: TBitBtn
    Left = 364
    Top = 170
    Width = 75
    Height = 25
    Caption = '确定'
    Default = True
    ModalResult = 1
    TabOrder = 1
    OnClick = BitBtn1Click
  end
  object BitBtn2: TBitBtn
    Left = 452
    Top = 170
    Width = 75
    Height = 25
    Cancel = True
    Caption = '取消'
    ModalResult = 2
    TabOrder = 2
  end
  object me04: TMemo
    Left = 8
    Top = 170
    Width = 40
    Height = 20
    Visible = False
    Lines.Strings = (
      '[F2]系统用户开窗')
    TabOrder = 3
  end
  object me01: TMemo
    Left = 56
    Top = 170
    Width = 40
    Height = 20
    Visible = False
    Lines.Strings = (
      '1.系统用户'
      '5.Portal用户')
    TabOrder = 4
  end
end
)");
}

namespace {

// Both arrays are indexed by column position and hold kRecipientColumns entries each.
constexpr int kColumnWidths[kRecipientColumns] = {47, 50, 80, 133, 68, 33, 32, 32};
constexpr const char* kColumnTitles[kRecipientColumns] = {"收件人", "姓名", "手机号码", "邮箱地址",
                                                          "类型",   "消息", "短信",     "邮件"};

// A missing index gives an empty cell, so a lookup answering fewer than four columns leaves the
// remaining cells blank.
std::string RowText(const Variant& row, int index) {
  if (!row.IsArray() || !row.Array().Contains(index)) return std::string();
  return row.Array()[index].ToAnsi();
}

}  // namespace

TfrmNotify::TfrmNotify(TComponent* owner) : dialog::TNTForm(owner) {
  // These are the default portal call and error display; EditRecipients replaces Portal when the
  // caller passes its own call.
  Portal.Call = [](std::string_view address, std::string_view operation, std::string_view request) {
    return xml::CallWebService(address, operation, request);
  };
  Portal.ShowError = [this](const std::string& message) {
    ShowMessageBox(message, mtError, {mbOK});
  };
}

void TfrmNotify::DoCreate() {
  // Each name must match an object in the description, because the pointers are used below without
  // a check.
  grReceive = dynamic_cast<TStringAlignGrid*>(FindComponent("grReceive"));
  BitBtn1 = dynamic_cast<TBitBtn*>(FindComponent("BitBtn1"));
  BitBtn2 = dynamic_cast<TBitBtn*>(FindComponent("BitBtn2"));
  me04 = dynamic_cast<TMemo*>(FindComponent("me04"));
  me01 = dynamic_cast<TMemo*>(FindComponent("me01"));
  for (int col = 0; col < kRecipientColumns; ++col) {
    grReceive->SetColWidths(col, kColumnWidths[col]);
    // Headers start as system texts here; DoShow replaces them with the localised ones.
    grReceive->SetCells(col, 0, os::SystemText(kColumnTitles[col]));
  }
  grReceive->SetColEditor(kColCode, ekEllipsis);
  grReceive->SetColEditor(kColType, ekPickList);
  for (int col : {kColMessage, kColSms, kColEmail}) {
    grReceive->SetColEditor(col, ekCheckBox);
    grReceive->SetColAlignment(col, taCenter);
  }
  // The hint is the memo's first line; an empty memo leaves the column without a hint.
  if (me04->Lines()->Count() > 0) grReceive->SetColHint(kColCode, me04->Lines()->Strings(0));
  dialog::TNTForm::DoCreate();
}

void TfrmNotify::DoShow() {
  dialog::TNTForm::DoShow();
  // The localised headers and hint are system texts like the rest of the form; the conversion
  // takes them to the interface with it.
  for (int col = 0; col < kRecipientColumns; ++col) {
    // The key "Cells<col>0" names the header cell of a column; e.g. column 3 looks up "Cells30"
    // and falls back to the system-text title.
    grReceive->SetCells(col, 0,
                        GetLangMessage("TfrmNotify", "Cells" + std::to_string(col) + "0", false,
                                       os::SystemText(kColumnTitles[col])));
  }
  if (me04->Lines()->Count() > 0) grReceive->SetColHint(kColCode, me04->Lines()->Strings(0));
  // The type list in the translated lines; loaded rows keep their types.
  PrepareTypeList();
  for (int row = 1; row < grReceive->RowCount(); ++row) {
    const std::string type = grReceive->Cells(kColType, row);
    // Only the first character of a loaded cell identifies its type. E.g. a cell starting with '5'
    // becomes the translated line starting with '5', or empty if the list has no such line.
    if (!type.empty()) grReceive->SetCells(kColType, row, TypeLine(type[0]));
  }
  ConvertOnce();
}

void TfrmNotify::PrepareTypeList() {
  // The pick list keeps only the me01 lines whose first character is the current mode's type, so
  // each mode offers just its own type.
  const char wanted = PortalMode() ? kPortalUser : kSystemUser;
  TStrings* list = grReceive->PickList(kColType);
  list->Clear();
  for (int i = 0; i < me01->Lines()->Count(); ++i) {
    const std::string line = me01->Lines()->Strings(i);
    if (!line.empty() && line[0] == wanted) list->Add(line);
  }
}

// Returns the first pick-list line that starts with type. A type missing from the list, or no list
// at all, gives an empty text, so rows of the other mode lose their type.
std::string TfrmNotify::TypeLine(char type) const {
  if (const TStrings* list = grReceive->PickListOf(kColType)) {
    for (int i = 0; i < list->Count(); ++i) {
      const std::string line = list->Strings(i);
      if (!line.empty() && line[0] == type) return line;
    }
  }
  return std::string();
}

void TfrmNotify::FillRow(int row, const Recipient& r) {
  // List texts are in the system's code page; the grid shows display texts. Before the form
  // is converted, its conversion takes the cells to the display.
  auto shown = [this](const std::string& text) {
    return Converted() ? NtConverter->ConvertForDisplay(Variant(text)).ToAnsi() : text;
  };
  grReceive->SetCells(kColCode, row, shown(r.ID));
  grReceive->SetCells(kColName, row, shown(r.Name));
  grReceive->SetCells(kColMobile, row, shown(r.Mob));
  grReceive->SetCells(kColMail, row, shown(r.Mail));
  grReceive->SetCells(kColType, row, r.Type.empty() ? std::string() : TypeLine(r.Type[0]));
  // Flags are written as "Y" or "N", the values of the check-box columns.
  grReceive->SetCells(kColMessage, row, r.Message() ? "Y" : "N");
  grReceive->SetCells(kColSms, row, r.Sms() ? "Y" : "N");
  grReceive->SetCells(kColEmail, row, r.Email() ? "Y" : "N");
}

void TfrmNotify::LoadXml(const std::string& xml) {
  const std::vector<Recipient> recipients = ParseRecipients(xml);
  // Shrinks the grid to one data row and blanks it first, so no cells from an earlier load
  // survive.
  grReceive->SetRowCount(2);
  for (int col = 0; col < kRecipientColumns; ++col) grReceive->SetCells(col, 1, std::string());
  // At least one data row always stays; e.g. three recipients give RowCount 4, and none gives 2.
  grReceive->SetRowCount(1 + std::max<int>(static_cast<int>(recipients.size()), 1));
  for (size_t i = 0; i < recipients.size(); ++i) {
    FillRow(static_cast<int>(i) + 1, recipients[i]);
  }
  grReceive->SelectCell(kColCode, 1);
}

std::vector<Recipient> TfrmNotify::Rows() const {
  auto stored = [this](const std::string& text) {
    // Reverses FillRow's display conversion for every text cell; the type cell is stored as its
    // first character only.
    return NtConverter->ConvertFromDisplay(Variant(text)).ToAnsi();
  };
  std::vector<Recipient> rows;
  // Every data row is returned, empty ones included; an empty row gives a Recipient with blank
  // texts and Msg "NNN".
  for (int row = 1; row < grReceive->RowCount(); ++row) {
    Recipient r;
    r.ID = stored(grReceive->Cells(kColCode, row));
    r.Name = stored(grReceive->Cells(kColName, row));
    r.Mob = stored(grReceive->Cells(kColMobile, row));
    r.Mail = stored(grReceive->Cells(kColMail, row));
    const std::string type = grReceive->Cells(kColType, row);
    if (!type.empty()) r.Type = type.substr(0, 1);
    for (int col : {kColMessage, kColSms, kColEmail}) {
      // Msg follows column order message, SMS, mail; e.g. only message checked gives "YNN".
      r.Msg += grReceive->Checked(col, row) ? 'Y' : 'N';
    }
    rows.push_back(std::move(r));
  }
  return rows;
}

std::string TfrmNotify::SaveXml() const { return RecipientsXml(Rows()); }

// Only sets ResultXml; the button's ModalResult of 1 is what closes the form with mrOk.
void TfrmNotify::BitBtn1Click(TObject*) { ResultXml = SaveXml(); }

dialog::TfrmBaseGene* TfrmNotify::OwnerDialog() const {
  return dynamic_cast<dialog::TfrmBaseGene*>(Owner());
}

void TfrmNotify::PickUser() {
  const int row = grReceive->Row();
  // Row 0 is the header, so nothing is picked there.
  if (row < 1) return;
  dialog::TfrmBaseGene* owner = OwnerDialog();
  // Any switch value other than exactly "Y" uses the owner's lookup; without an owning
  // TfrmBaseGene, nothing is picked.
  if (PortalSwitch != "Y") {
    if (!owner) return;
    const Variant params(VarArray::Of({Variant(std::string())}));
    Variant answer =
        owner->LookupByF2(Variant("NTQMA"), Variant("04"), params, Variant(std::string()), false);
    // One row; a lookup that answers rows gives its first.
    if (answer.IsArray() && answer.Array().Contains(0) && answer.Array()[0].IsArray()) {
      answer = Variant(answer.Array()[0]);
    }
    // An empty or non-array answer means nothing was chosen, and the row stays as it was.
    if (!answer.IsArray() || answer.Array().Length() == 0) return;
    grReceive->SetCells(kColCode, row, RowText(answer, 0));
    grReceive->SetCells(kColName, row, RowText(answer, 1));
    grReceive->SetCells(kColMobile, row, RowText(answer, 2));
    grReceive->SetCells(kColMail, row, RowText(answer, 3));
  } else {
    const std::string request =
        owner ? PortalRequest(owner->UserCode(), owner->CompanyCode(), UICodePage())
              : PortalRequest("", "", UICodePage());
    const std::string answer = FetchPortalUsers(Portal, PortalAddress, request);
    if (answer.empty()) return;
    const std::optional<PortalUser> user = ChoosePortalUser(this, ReadPortalUsers(answer));
    if (!user) return;
    // The list shows display texts, like this grid.
    grReceive->SetCells(kColCode, row, user->Code);
    grReceive->SetCells(kColName, row, user->Name);
  }
  const TStrings* types = grReceive->PickListOf(kColType);
  // A picked user gets the first line of the current type list, or an empty type, and the message
  // flag on; SMS and mail keep their values.
  grReceive->SetCells(kColType, row, types && types->Count() > 0 ? types->Strings(0) : "");
  grReceive->SetCells(kColMessage, row, "Y");
}

void TfrmNotify::GridKeyDown(TObject*, Word& key, TShiftState shift) {
  // Down on the last row adds a row and moves to it; setting key to 0 keeps the grid from handling
  // the key as well.
  if (key == VK_DOWN && shift.Empty() && grReceive->Row() == grReceive->RowCount() - 1) {
    grReceive->SetRowCount(grReceive->RowCount() + 1);
    grReceive->SelectCell(grReceive->Col(), grReceive->RowCount() - 1);
    key = 0;
  } else if (key == VK_DELETE && shift == TShiftState{ssCtrl}) {
    // Only Ctrl alone triggers the delete, because the shift set must equal {ssCtrl} exactly.
    grReceive->DeleteRow(grReceive->Row());
    key = 0;
  } else if (key == kKeyF2 && shift.Empty()) {
    // The key is cleared before PickUser, which may open modal windows.
    key = 0;
    PickUser();
  }
}

void TfrmNotify::GridEditButtonClick(TObject*) { PickUser(); }

std::string EditRecipients(dialog::TfrmBaseGene* owner, const std::string& xml,
                           const std::string& portalSwitch, const std::string& portalAddress,
                           const PortalCall* portal) {
  // The unique_ptr destroys the form on every return path.
  std::unique_ptr<TfrmNotify> editor(CreateForm<TfrmNotify>(owner));
  editor->PortalSwitch = portalSwitch;
  editor->PortalAddress = portalAddress;
  // A null portal keeps the web-service call set in the constructor.
  if (portal) editor->Portal = *portal;
  // The type list must exist before LoadXml because FillRow maps types through it; DoShow rebuilds
  // it from the translated lines.
  editor->PrepareTypeList();
  editor->LoadXml(xml);
  // Cancel or any other non-OK result returns the input XML unchanged.
  if (editor->ShowModal() != mrOk) return xml;
  return editor->ResultXml;
}

}  // namespace pxq::notify
