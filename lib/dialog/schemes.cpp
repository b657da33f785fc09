// Condition schemes: the list of the user's schemes of the program, open, save, delete and
// rename, all through the application server and the scheme rows of MainMidas. Names travel
// to the server through ConvertToDatabase and come back through ConvertFromDatabase.
#include <chrono>
#include <ctime>
#include <stdexcept>

#include "lib/boundary/host_calls.h"
#include "lib/dialog/base_gene.h"
#include "lib/dialog/clock.h"
#include "lib/dialog/gene_condition.h"
#include "lib/dialog/guard.h"
#include "lib/util/dates.h"
#include "platform/os/codepage.h"

namespace pxq::dialog {

using namespace vcl;
namespace host = boundary::host;

namespace {

// Longest scheme name, in bytes of the dialog's code page.
constexpr size_t kMaxSchemeName = 20;

std::string Trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// A server's answer: an empty text on success, else the error's description, raised. The
// description comes from the database side, so it is converted like the scheme rows.
void RaiseOnError(const Variant& answer, i18n::TCodeConverter& converter) {
  if (answer.IsText() && !answer.ToAnsi().empty())
    throw std::runtime_error(converter.ConvertFromDatabase(answer).ToAnsi());
}

}  // namespace

bool TfrmBaseGene::LoadSchemeList() {
  if (!ServerObject.IsObject() || !lstCondition) return false;
  const TViewStyle style = lstCondition->ViewStyle();
  lstCondition->Items()->BeginUpdate();
  lstCondition->SetViewStyle(vsList);
  lstCondition->Items()->Clear();
  struct Restore {
    TListView* list;
    TViewStyle style;
    ~Restore() {
      list->SetViewStyle(style);
      list->Items()->EndUpdate();
    }
  } restore{lstCondition, style};
  host::LoadTable(ServerObject, Variant(userCode_), Variant(programCode_));
  ClientDataSet1->Close();
  ClientDataSet1->Open();
  TranslateDataSets();
  for (ClientDataSet1->First(); !ClientDataSet1->Eof(); ClientDataSet1->Next()) {
    TListItem* item = lstCondition->Items()->Add();
    item->SetImageIndex(0);
    item->SetCaption(
        NtConverter
            ->ConvertFromDatabase(Variant(ClientDataSet1->FieldByName("NCONDITION").AsString()))
            .ToAnsi());
    const util::DateDays date =
        util::TextToDate(ClientDataSet1->FieldByName("CREATE_DATE").AsString());
    item->SubItems()->Add(date ? util::FormatDateText(DateType(), DateSeparator(), date)
                               : std::string());
  }
  return true;
}

bool TfrmBaseGene::SaveScheme(const std::string& controlList, const std::string& name,
                              bool replace) {
  try {
    host::SchemeRecord record;
    record.name = NtConverter->ConvertToDatabase(Variant(name));
    record.userCode = Variant(userCode_);
    record.createDate = Variant(TodayText());
    record.programCode = Variant(programCode_);
    record.controlList = Variant(controlList);
    record.valueList = NtConverter->ConvertToDatabase(Variant(CaptureValues(controlList)));
    record.replace = replace;
    RaiseOnError(host::InsertConTable(ServerObject, record), *NtConverter);
    schemeError_.clear();
    return true;
  } catch (const std::exception& e) {
    schemeError_ = e.what();
    return false;
  }
}

void TfrmBaseGene::SaveSchemeThroughDialog(const std::string& dateFields, int skipCount) {
  const Variant answer = RunSaveSchemeDialog(dateFields, this, skipCount);
  const VarArray& a = answer.Array();
  const std::string name = a[0].ToAnsi();
  if (name.empty()) return;
  // A scheme the server refused is said so; the list then shows what is stored.
  if (!SaveScheme(StateControls, name, a[2].ToBool()) && Interactive)
    ShowDialog(schemeError_, mtError, {mbOK});
  GuardedDo([this] { LoadSchemeList(); },
            [this](std::string_view e) { ShowDialog(e, mtError, {mbOK}); });
}

void TfrmBaseGene::OpenScheme(const std::string& name) {
  const Variant key = NtConverter->ConvertToDatabase(Variant(name));
  if (!ClientDataSet1->Active() ||
      !ClientDataSet1->FindKey({key, Variant(userCode_), Variant(programCode_)}))
    return;
  const std::string controls = ClientDataSet1->FieldByName("SCONDITION").AsString();
  const std::string values =
      NtConverter
          ->ConvertFromDatabase(Variant(ClientDataSet1->FieldByName("VCONDITION").AsString()))
          .ToAnsi();
  const bool restored = RestoreScheme(controls, values);
  if (!restored) RaiseMessage("R;200235");
  AfterSchemeOpened();
}

void TfrmBaseGene::OpenSelectedScheme() {
  if (lstCondition && lstCondition->Selected()) OpenScheme(lstCondition->Selected()->Caption());
}

void TfrmBaseGene::DeleteSelectedScheme() {
  TListItem* item = lstCondition ? lstCondition->Selected() : nullptr;
  if (!item) return;
  const std::string name = item->Caption();
  const std::string question =
      GetLangMessage("TfrmBaseGene", "sDeleteProj", true, os::Ansi("确实要删除此方案吗？"));
  if (ShowDialog(question + name, mtConfirmation, {mbYes, mbNo}) != mrYes) return;
  GuardedDo(
      [&] {
        RaiseOnError(
            host::DeleteConTable(ServerObject, NtConverter->ConvertToDatabase(Variant(name)),
                                 Variant(userCode_), Variant(programCode_)),
            *NtConverter);
        LoadSchemeList();
      },
      [this](std::string_view e) { ShowDialog(e, mtError, {mbOK}); });
}

bool TfrmBaseGene::RenameScheme(TListItem* item, const std::string& newName) {
  if (!item || !lstCondition) return false;
  auto refuse = [this](const char* id, const char* text) {
    ShowDialog(GetLangMessage("TfrmBaseGene", id, true, os::Ansi(text)), mtError, {mbOK});
    return false;
  };
  const std::string name = Trimmed(newName);
  if (name.empty()) return refuse("sProjNameEmpty", "方案名不可空白!");
  // Bytes of the dialog's code page, counted before trimming: a double-byte character is two.
  if (newName.size() > kMaxSchemeName) return refuse("sProjNameError", "方案名长度不可大于20!");
  for (int i = 0; i < lstCondition->Items()->Count(); ++i) {
    TListItem* other = lstCondition->Items()->Item(i);
    if (other != item && other->Caption() == newName)
      return refuse("sProjNameExist", "此方案名称已经存在！");
  }
  const std::string oldName = item->Caption();
  if (newName == oldName) return true;
  const Variant oldKey = NtConverter->ConvertToDatabase(Variant(oldName));
  const Variant newKey = NtConverter->ConvertToDatabase(Variant(newName));
  Variant answer;
  const bool called = GuardedDo(
      [&] {
        answer = NtConverter->ConvertFromDatabase(host::ChangeConName(
            ServerObject, oldKey, newKey, Variant(userCode_), Variant(programCode_)));
      },
      [&](std::string_view e) { answer = Variant(std::string(e)); });
  if (!called || (answer.IsText() && !answer.ToAnsi().empty())) {
    refuse("sFailedRename", "更改方案名失败!");
    ShowDialog(answer.ToAnsi(), mtError, {mbOK});
    return false;
  }
  // The row keeps up with the new name, so that a following open finds it.
  if (ClientDataSet1->Active() &&
      ClientDataSet1->FindKey({oldKey, Variant(userCode_), Variant(programCode_)})) {
    ClientDataSet1->Edit();
    ClientDataSet1->FieldByName("NCONDITION").SetValue(newKey);
    ClientDataSet1->Post();
  }
  return true;
}

void TfrmBaseGene::btnOpenClick(TObject*) { OpenSelectedScheme(); }
void TfrmBaseGene::btnDeleteClick(TObject*) { DeleteSelectedScheme(); }
void TfrmBaseGene::lstConditionDblClick(TObject*) { OpenSelectedScheme(); }
void TfrmBaseGene::lstConditionEdited(TObject*, TListItem* item, std::string& text) {
  if (!RenameScheme(item, text) && item) text = item->Caption();
}

}  // namespace pxq::dialog
