// The dialog's side of its message catalogue and server access: the parts are created over the
// dialog's own fields, and the dialog's operations and hooks delegate to them. Showing a
// message box stays here, as it depends on the dialog's caption, pages and focus.
#include "lib/dialog/base_gene.h"
#include "lib/dialog/clock.h"
#include "lib/util/strings.h"
#include "platform/vcl/font.h"

namespace pxq::dialog {

using namespace vcl;

void TfrmBaseGene::CreateParts() {
  // A message text the host answers wide is the system's own text, in the user's language; a
  // narrow one is the database's.
  messages_ = std::make_unique<TMessageCatalogue>(
      HostApp,
      [this](const Variant& v) {
        return v.IsWide() ? NtConverter->WideSystemTextForDisplay(v)
                          : NtConverter->ConvertFromDatabase(v);
      },
      [this](std::string_view text, TMsgDlgType type, TMsgDlgButtons buttons) {
        return ShowDialog(text, type, buttons);
      },
      [this] { return !Interactive; });
  server_ = std::make_unique<TServerAccess>(TServerAccessInputs{
      .objects = {HostApp, CounterObject, ValidatorObject, LookupObject, ServerObject,
                  SystemSettings},
      .messages = *messages_,
      .caller = [this] { return Caller(); },
      .window = [this] { return static_cast<boundary::WindowHandle>(Handle()); },
      .toDatabase = [this](const Variant& v) { return NtConverter->ConvertToDatabase(v); },
      .fromDatabase = [this](const Variant& v) { return NtConverter->ConvertFromDatabase(v); },
      .converted = [this] { return Converted(); },
      .databaseBytes = [this](const Variant& v) { return NtConverter->DatabaseBytes(v); },
      .uiCodePage = UICodePage(),
      .cancelActive = [this] { return CancelIsActive(); },
      .today = TodayText,
  });
}

TCaller TfrmBaseGene::Caller() const {
  return {userCode_, companyCode_, dataSourceCode_, programCode_, ProductID, Rights};
}

// --- Message catalogue -----------------------------------------------------------------------

std::string TfrmBaseGene::GetMessageText(std::string_view kind, std::string_view number) {
  return messages_->GetMessageText(kind, number);
}

TModalResult TfrmBaseGene::ShowMessageId(std::string_view kind, std::string_view number,
                                         const std::vector<std::string>& arguments,
                                         TMsgDlgButtons buttons) {
  return messages_->ShowMessageId(kind, number, arguments, buttons);
}

void TfrmBaseGene::RaiseMessage(std::string_view identifier) {
  messages_->RaiseMessage(identifier);
}

void TfrmBaseGene::RecordError(std::string_view errorText) { messages_->RecordError(errorText); }

TModalResult TfrmBaseGene::ShowDialog(std::string_view text, TMsgDlgType type,
                                      TMsgDlgButtons buttons) {
  if (PageChanging && type != mtError) return mrNone;
  TMessageBoxRequest request;
  request.Text = std::string(text);
  request.Caption = Caption();
  request.Type = type;
  request.Buttons = buttons;
  TFont font;
  i18n::TCodeConverter::ApplyFont(UIConvertMode(), &font);
  request.FontName = font.Name();
  request.FontCharset = font.Charset();
  // Outside English interfaces the buttons speak the interface's language.
  if (UICodePage() != "437") {
    const TEnumInfo& names = EnumInfoOf(static_cast<TMsgDlgBtn*>(nullptr));
    for (size_t b = 0; b < names.Values.size(); ++b) {
      const auto button = static_cast<TMsgDlgBtn>(b);
      if (!buttons.Contains(button)) continue;
      const std::string caption = util::ButtonCaption(names.Values[b].substr(2));  // "mbOK" -> "OK"
      request.ButtonCaptions[button] = NtConverter->ConvertForDisplay(Variant(caption)).ToAnsi();
    }
  }
  const TModalResult result = Application().Backend().ShowMessageBox(request);
  // No control may stay pressed by the click that led to the message.
  if (TWinControl* active = ActiveControl()) PostMessage(active->Handle(), WM_LBUTTONUP);
  if (type == mtError && LastFocused && LastFocused != this && LastFocused->CanFocus())
    LastFocused->SetFocus();
  return result;
}

// --- Application-server access ---------------------------------------------------------------

void TfrmBaseGene::CreateServiceObjects() {
  server_->CreateServiceObjects(!RunningAsLibrary());
  // Part of the caption: a system text until the form is converted.
  companyName_ = NtConverter->DatabaseToSystemText(Variant(GetSetting("NTQ002")));
}

void TfrmBaseGene::CreateLookupObject() {
  server_->CreateLookupObject((OptionFlags & kOptionLookupWindows) != 0);
}

std::string TfrmBaseGene::GetSetting(std::string_view name) { return server_->GetSetting(name); }

bool TfrmBaseGene::CheckCode(const Variant& table, const Variant& key, const Variant& parameters,
                             bool query, Variant& result) {
  return server_->CheckCode(table, key, parameters, query, result);
}

bool TfrmBaseGene::ValidateField(const Variant& table, const Variant& key, const Variant& value,
                                 std::string_view kind, int column, Variant& result) {
  return server_->ValidateField(table, key, value, kind, column, result);
}

Variant TfrmBaseGene::GetCounterValue(std::string_view name, const Variant& arguments) {
  return server_->GetCounterValue(name, arguments);
}

Variant TfrmBaseGene::LookupByF2(const Variant& table, const Variant& key,
                                 const Variant& parameters, const Variant& extra, bool multiple) {
  return server_->LookupByF2(table, key, parameters, extra, multiple);
}

void TfrmBaseGene::FillPhrase(TControl* control) {
  if (!control) return;
  const std::string phrase = server_->Phrase();
  if (!phrase.empty()) control->SetText(phrase);
}

std::string TfrmBaseGene::PickDate(const std::string& text, bool yearMonth) {
  return server_->PickDate(text, yearMonth);
}

void TfrmBaseGene::CallHelp() { server_->CallHelp(); }

void TfrmBaseGene::LoadProgramRegister() {
  // Through SetProgramName: a stand-alone program marks its name as the program version.
  const std::optional<TProgramEntry> entry = server_->ReadProgramRegister();
  SetProgramName(entry ? NtConverter->DatabaseToSystemText(Variant(entry->Name)) : programCode_);
  wantLog_ = entry && entry->WantLog;
}

bool TfrmBaseGene::ConfigureConnection() {
  return MainMidas && server_->ConfigureConnection(*MainMidas);
}

bool TfrmBaseGene::ConnectServer() {
  return MainMidas && server_->ConnectServer(*MainMidas, localServer_);
}

int TfrmBaseGene::DateType() { return server_->DateType(); }

std::string TfrmBaseGene::DateSeparator() { return server_->DateSeparator(); }

}  // namespace pxq::dialog
