/*
 * Manages one language source, either XML text or a file name derived from the design type and
 * package name, and turns it into a parsed document plus a TLangReader over it. Active is not a
 * stored flag but the presence of a document with a root, so a failed open leaves the controller
 * closed. Changing the file name, the package name or the text closes it, and an Active value read
 * while streaming is applied only in Loaded. Reader() requires an open controller; LoadClassChain
 * opens one file per class name in turn, and the static GetLangMessage loads its own file.
 */
#include "lib/i18n/language_controller.h"

#include "platform/os/codepage.h"

namespace pxq::i18n {

PXQ_REGISTER_CLASS(TLanguageController, vcl::TComponent)
PXQ_REGISTER_CLASS(TNtLangController, TLanguageController)

void TLanguageController::DefineClass(vcl::TClassBuilder<TLanguageController>& c) {
  c.Bool("Active", &TLanguageController::Active, &TLanguageController::SetActive);
  c.Str("LangPackageName", &TLanguageController::LangPackageName,
        &TLanguageController::SetLangPackageName);
  c.Enum("DesignType", &TLanguageController::DesignType, &TLanguageController::SetDesignType);
  c.Strings("ExcludeControls", &TLanguageController::ExcludeControls);
  c.Event("BeforeOpen", &TLanguageController::BeforeOpen);
  c.Event("AfterOpen", &TLanguageController::AfterOpen);
  c.Event("BeforeClose", &TLanguageController::BeforeClose);
  c.Event("AfterClose", &TLanguageController::AfterClose);
  c.Event("BeforeLoadComponent", &TLanguageController::BeforeLoadComponent, "TLoadComponentEvent");
  c.Event("AfterLoadComponent", &TLanguageController::AfterLoadComponent, "TLoadComponentEvent");
}

void TNtLangController::DefineClass(vcl::TClassBuilder<TNtLangController>&) {}

TLanguageController::TLanguageController(vcl::TComponent* owner)
    : vcl::TComponent(owner),
      xmlText_(std::make_unique<vcl::TStringList>()),
      excludeControls_(std::make_unique<vcl::TStringList>()) {
  // Any text change that leaves lines in the list switches the source to that text and closes the
  // controller.
  xmlText_->OnChange = [this](vcl::TObject*) { XmlTextChanged(); };
  excludeControls_->OnChange = [this](vcl::TObject*) {
    // Only an open reader needs updating; Open passes the current list to each new reader.
    if (reader_) reader_->SetExcludeControls(ExcludeList());
  };
}

TLanguageController::~TLanguageController() {
  // The lists' handlers point at this controller; they must not run while it goes away.
  xmlText_->OnChange = nullptr;
  excludeControls_->OnChange = nullptr;
}

bool TLanguageController::Active() const { return document_ && document_->Root(); }

void TLanguageController::SetActive(bool active) {
  // While streaming, the value is only remembered; Loaded opens once every streamed property is
  // set.
  if (ComponentState().Contains(vcl::csReading)) {
    streamedActive_ = active;
    return;
  }
  // Setting the current state again raises no Open or Close events.
  if (active == Active()) return;
  if (active) {
    Open();
  } else {
    Close();
  }
}

void TLanguageController::Loaded() {
  vcl::TComponent::Loaded();
  if (streamedActive_) {
    streamedActive_ = false;
    SetActive(true);
  }
}

void TLanguageController::Open() {
  BeforeOpen(this);
  // Both are dropped before loading, so if loading or parsing throws, Active() reports false.
  reader_.reset();
  document_.reset();
  auto document = std::make_unique<xml::Document>();
  // Non-empty XML text takes precedence over any file name.
  if (xmlText_->Count() > 0) {
    document->LoadText(xmlText_->Text());
  } else if (fileName_.empty()) {
    // With neither text nor name the message ends up as "Cannot Find File !".
    throw LanguageControllerError("Cannot Find File " + fileName_ + "!");
  } else {
    document->LoadFile(os::AnsiToUtf8(fileName_));
  }
  if (document->ParseErrorCode() != 0) throw LanguageControllerError(document->ParseErrorReason());
  // The document is kept only after a parse with no error code.
  document_ = std::move(document);
  reader_ = std::make_unique<TLangReader>(*document_, ExcludeList(), BeforeLoadComponent,
                                          AfterLoadComponent);
  AfterOpen(this);
}

void TLanguageController::Close() {
  BeforeClose(this);
  // The reader holds a reference to the document, so it is destroyed first.
  reader_.reset();
  document_.reset();
  AfterClose(this);
}

void TLanguageController::SetLangPackageName(const std::string& name) {
  if (name == langPackageName_) return;
  langPackageName_ = name;
  SetFileName(LanguageFileName(designType_, name));
}

void TLanguageController::SetFileName(const std::string& fileName) {
  if (fileName == fileName_) return;
  fileName_ = fileName;
  // Clearing the text calls XmlTextChanged, which returns at once on an empty list, so the name
  // just set is kept.
  xmlText_->Clear();
  SetActive(false);
}

void TLanguageController::XmlTextChanged() {
  if (ComponentState().Contains(vcl::csReading)) return;
  // Without this check, the clearing done by SetFileName would erase the file name again.
  if (xmlText_->Count() == 0) return;
  fileName_.clear();
  SetActive(false);
}

void TLanguageController::SetExcludeControls(const vcl::TStrings* names) {
  if (names) {
    excludeControls_->Assign(*names);
  } else {
    excludeControls_->Clear();
  }
}

std::vector<std::string> TLanguageController::ExcludeList() const {
  return excludeControls_->ToVector();
}

TLangReader& TLanguageController::Reader() {
  if (!Active() || !reader_) throw LanguageControllerError("No active LanguageController!");
  return *reader_;
}

void TLanguageController::LoadClassChain(vcl::TComponent* component,
                                         const std::vector<std::string>& classNames) {
  for (const std::string& className : classNames) {
    // Each new package name closes the controller, so every existing file is opened fresh; files
    // read later overwrite properties set by earlier ones, and class names without a file are
    // skipped.
    SetLangPackageName(className);
    if (!LanguageFileExists(fileName_)) continue;
    SetActive(true);
    Reader().ReadComponent(component);
  }
}

std::string TLanguageController::GetLangMessage(TDesignType designType, std::string_view package,
                                                std::string_view messageId,
                                                std::string_view defaultText) {
  const std::string file = LanguageFileName(designType, package);
  // Only a plain element name can name a message element; anything else would change the query.
  if (!IsPlainXmlName(messageId) || !LanguageFileExists(file)) return std::string(defaultText);
  xml::Document document;
  if (!document.LoadFile(os::AnsiToUtf8(file))) return std::string(defaultText);
  const xml::Node node = document.Root().SelectSingleNode("//" + std::string(messageId) + "/@Msg");
  if (!node) return std::string(defaultText);
  // A query result that is not an attribute yields an empty string instead of the default.
  return node.Type() == xml::NodeType::kAttribute ? node.TextIn(os::kSystemTextCodePage)
                                                  : std::string();
}

}  // namespace pxq::i18n
