/*
 * Builds the localisation test fixtures. Installation makes a temporary folder and points the
 * registry root variable at it. It writes a registry key naming that folder as both client and
 * server path, writes identical CorvaneC.ini and CorvaneS.ini profiles, and can copy the sample
 * language files. ScopedScreenFonts copies the screen's icon, hint and menu fonts when constructed
 * and assigns them back when destroyed. The two sample form classes are registered with their
 * parent classes.
 */
#include "lib/i18n/test_support.h"

#include <filesystem>

#include "platform/os/codepage.h"
#include "platform/vcl/placement.h"

namespace pxq::i18n::testing {

std::string Gb(std::string_view utf8) {
  // Converts through wide text, so the result is the bytes the 936 code page gives for the UTF-8
  // input.
  return os::WideToMultiByte(936, os::Utf8ToWide(utf8)).value();
}
std::string Big5(std::string_view utf8) {
  return os::WideToMultiByte(950, os::Utf8ToWide(utf8)).value();
}

Installation::Installation(std::string_view uiCodePage, std::string_view profileExtra,
                           bool withLanguageFiles)
    : registry_("PXQ_REGISTRY_ROOT", (dir_.path() / "registry").string()) {
  pxq::testing::WriteRegistryKey(
      dir_.path() / "registry", "Software\\NTQ\\Corvane",
      "ClientPath=" + Folder() + "\nServerPath=" + Folder() + "\nProfileType=0\n");
  // profileExtra lands right after UICodePage, before the next section header, so keys such as
  // DBCodePage belong to [CodePage].
  const std::string profile = "[CodePage]\nUICodePage=" + std::string(uiCodePage) + "\n" +
                              std::string(profileExtra) +
                              "\n[Server Information]\nComputerName=127.0.0.1\n";
  pxq::testing::WriteFile(dir_ / "CorvaneC.ini", profile);
  pxq::testing::WriteFile(dir_ / "CorvaneS.ini", profile);
  // Without the copy there is no MultiLanguage folder, so LanguageFolder returns an empty text.
  if (withLanguageFiles) {
    std::filesystem::copy(PXQ_DATA_DIR "/lang", dir_ / "MultiLanguage",
                          std::filesystem::copy_options::recursive);
  }
}

// The trailing slash matters because LanguageFolder appends "MultiLanguage/" directly to the
// installation path.
std::string Installation::Folder() const { return dir_.path().string() + "/"; }

ScopedScreenFonts::ScopedScreenFonts() {
  // Saves copies rather than pointers, because converting a form changes these same screen font
  // objects.
  for (size_t i = 0; i < 3; ++i) saved_[i].Assign(*Fonts()[i]);
}

ScopedScreenFonts::~ScopedScreenFonts() {
  for (size_t i = 0; i < 3; ++i) Fonts()[i]->Assign(saved_[i]);
}

std::array<vcl::TFont*, 3> ScopedScreenFonts::Fonts() {
  return {vcl::Screen().IconFont(), vcl::Screen().HintFont(), vcl::Screen().MenuFont()};
}

PXQ_REGISTER_CLASS(TfrmLangBase, vcl::TForm)
PXQ_REGISTER_CLASS(TfrmLangSample, TfrmLangBase)
void TfrmLangBase::DefineClass(vcl::TClassBuilder<TfrmLangBase>&) {}
void TfrmLangSample::DefineClass(vcl::TClassBuilder<TfrmLangSample>&) {}

TfrmLangBase::TfrmLangBase(vcl::TComponent* owner) : vcl::TForm(owner) {
  SetName("frmLangBase");
  SetCaption("NTForm");
  lblTitle = vcl::Place<vcl::TLabel>(this, this, "lblTitle");
  btnOk = vcl::Place<vcl::TButton>(this, this, "btnOk");
  cboSort = vcl::Place<vcl::TComboBox>(this, this, "cboSort");
  cboSort->SetStyle(vcl::csDropDownList);
  cboSort->Items()->Add("Item");
  cboSort->Items()->Add("Supplier");
  cboSort->SetItemIndex(1);
  chkPrint = vcl::Place<vcl::TCheckBox>(this, this, "chkPrint");
  LangController = new TNtLangController(this);
  LangController->SetName("LangController");
}

TfrmLangSample::TfrmLangSample(vcl::TComponent* owner) : TfrmLangBase(owner) {
  lblNote = vcl::Place<vcl::TLabel>(this, this, "lblNote");
}

}  // namespace pxq::i18n::testing
