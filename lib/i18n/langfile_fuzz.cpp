// Fuzz target: arbitrary bytes as a language file, applied to a small form.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "lib/i18n/language_controller.h"
#include "platform/vcl/form.h"
#include "platform/vcl/listview.h"
#include "platform/vcl/placement.h"
#include "platform/vcl/stdctrls.h"

namespace {

using namespace pxq;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<vcl::TForm> form(vcl::CreateForm<vcl::TForm>(nullptr));
  form->SetName("frmFuzz");
  vcl::Place<vcl::TLabel>(form.get(), form.get(), "lblName");
  vcl::Place<vcl::TMemo>(form.get(), form.get(), "meNote");
  auto* combo = vcl::Place<vcl::TComboBox>(form.get(), form.get(), "cboKind");
  // Starting with items and a selection exercises the combo reader's saving and restoring of
  // ItemIndex.
  combo->Items()->SetText("a\nb\n");
  combo->SetItemIndex(0);
  auto* list = vcl::Place<vcl::TListView>(form.get(), form.get(), "lvRows");
  list->Columns()->Add();
  list->Items()->Add();
  auto* controller = new i18n::TNtLangController(form.get());
  controller->SetName("LangController");
  // Excluding one control makes the exclusion check run on fuzzed input too.
  controller->ExcludeControls()->Add("meNote");
  // Empty input leaves the text empty and the file name empty, so Open throws "Cannot Find File
  // !", which is caught below.
  controller->XmlText()->SetText(std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    controller->SetActive(true);
    controller->Reader().ReadComponent(form.get());
  } catch (const i18n::LanguageControllerError&) {
    // Not well-formed: reported, nothing applied.
  }
  return 0;
}
