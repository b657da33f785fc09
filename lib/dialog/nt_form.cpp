/*
 * A form base that sets a common look in its constructor and owns a code converter and a language
 * controller created there. DoCreate resets the conversion and language flags and prepares every
 * owned component before the base creation runs. DoShow loads the language texts for the form's
 * class chain, and a failure is logged instead of stopping the show. Message boxes and language
 * messages pass through the converter for display.
 */
#include "lib/dialog/nt_form.h"

#include <exception>

#include "lib/dialog/disabled_glyph.h"
#include "lib/util/alert_log.h"
#include "platform/os/codepage.h"
#include "platform/vcl/font.h"

namespace pxq::dialog {

using namespace vcl;

PXQ_REGISTER_CLASS(TNTForm, TForm)
void TNTForm::DefineClass(TClassBuilder<TNTForm>&) {}

TNTForm::TNTForm(TComponent* owner) : TForm(owner) {
  SetCaption("NTForm");
  SetBounds(Left(), Top(), 400, 191);
  SetPosition(poScreenCenter);
  SetKeyPreview(true);
  SetShowHint(true);
  SetScaled(false);
  Font()->SetName(os::SystemText("宋体"));
  Font()->SetHeight(-13);
  Font()->SetCharset(DEFAULT_CHARSET);
  SetTextHeight(13);
  SetPixelsPerInch(96);

  NtConverter = new i18n::TCodeConverter(this);
  NtConverter->SetName("NtConverter");
  NtConverter->SetDesignType(i18n::dtClient);
  LangController = new i18n::TNtLangController(this);
  LangController->SetName("LangController");
}

void TNTForm::DoCreate() {
  converted_ = false;
  loadLanguageOnShow_ = true;
  // Each component already owned at creation is prepared; ones added later are not touched by this
  // loop.
  for (int i = 0; i < ComponentCount(); ++i) PrepareComponent(Components(i));
  TForm::DoCreate();
}

void TNTForm::PrepareComponent(TComponent* c) {
  if (HasProperty(c, "ImeName")) SetStrPropByName(c, "ImeName", "");
  if (UICodePage() == "437" && HasProperty(c, "Font")) {
    SetOrdPropByName(c, "Font.Charset", GB2312_CHARSET);
    SetStrPropByName(c, "Font.Name", "Tahoma");
  }
  AddDisabledImages(c);
}

void TNTForm::DoShow() {
  TranslateOnShow();
  TForm::DoShow();
}

void TNTForm::TranslateOnShow() {
  if (!loadLanguageOnShow_) return;
  try {
    LoadLanguage(this, true);
  } catch (const std::exception& e) {
    // A broken language file leaves the form in its own texts; the form still opens.
    util::WriteAlertLog("NTForm", ClassName() + ": " + e.what(), "D");
  }
}

void TNTForm::ConvertOnce() {
  // The flag is reset in DoCreate, so a form is converted at most once after each creation.
  if (!converted_) NtConverter->ConvertForm(this);
  converted_ = true;
}

TModalResult TNTForm::ShowMessageBox(std::string_view text, TMsgDlgType type,
                                     TMsgDlgButtons buttons) {
  return NtConverter->ShowMessageDialog(text, type, buttons);
}

std::string TNTForm::GetLangMessage(std::string_view className, std::string_view identifier,
                                    bool convertDefault, std::string_view defaultText) const {
  // Language files are read as the system's own texts (GB2312), like the defaults, so a text
  // for display is converted once whichever of the two it is.
  std::string text = i18n::TLanguageController::GetLangMessage(LangController->DesignType(),
                                                               className, identifier, defaultText);
  if (convertDefault) text = NtConverter->ConvertForDisplay(Variant(text)).ToAnsi();
  return text;
}

// Walks from the component's class toward its ancestors, stopping before TForm or TComponent, and
// also before TNTForm when withBase is false; inserting at the front puts the oldest class first.
// For a class X derived directly from TNTForm the chain is {TNTForm, X}, or {X} without the base.
std::vector<std::string> TNTForm::LanguageChain(const TComponent* component, bool withAncestors,
                                                bool withBase) {
  if (!withAncestors) return {component->ClassName()};
  std::vector<std::string> names;
  for (const TMetaClass* c = &component->ClassType(); c; c = c->Parent()) {
    if (c == &TForm::StaticClass() || c == &TComponent::StaticClass()) break;
    if (!withBase && c == &TNTForm::StaticClass()) break;
    names.insert(names.begin(), c->Name());
  }
  return names;
}

void TNTForm::LoadLanguage(TComponent* component, bool withAncestors) {
  LangController->LoadClassChain(component, LanguageChain(component, withAncestors, true));
}

void TNTForm::LoadOwnLanguage(TComponent* component, bool withAncestors) {
  LangController->LoadClassChain(component, LanguageChain(component, withAncestors, false));
}

}  // namespace pxq::dialog
