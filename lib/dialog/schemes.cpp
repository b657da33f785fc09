// Condition schemes: the list of the user's schemes of the program, open, save, delete and
// rename, all through the application server and the scheme rows of MainMidas. Names travel
// to the server through ConvertToDatabase and come back through ConvertFromDatabase.
#include "lib/dialog/schemes.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <stdexcept>

#include "lib/boundary/host_calls.h"
#include "lib/dialog/base_gene.h"
#include "lib/dialog/clock.h"
#include "lib/dialog/gene_condition.h"
#include "lib/dialog/guard.h"
#include "lib/dialog/scheme_images.h"
#include "lib/util/dates.h"
#include "platform/os/codepage.h"
#include "platform/os/text.h"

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

// The field names of a data packet's field list, or nullopt when it is not one.
std::optional<std::vector<std::string>> FieldNames(const Variant& descs) {
  if (!descs.IsArray() || descs.Array().DimCount() != 1) return std::nullopt;
  std::vector<std::string> names;
  for (const Variant& d : descs.Array().Elements()) {
    if (!d.IsArray() || d.Array().DimCount() != 1 || d.Array().Length() < 1 ||
        !d.Array()[d.Array().Low()].IsText())
      return std::nullopt;
    names.push_back(d.Array()[d.Array().Low()].ToAnsi());
  }
  return names;
}

int IndexOf(const std::vector<std::string>& names, std::string_view name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (os::EqualsIgnoreCase(names[i], name)) return static_cast<int>(i);
  return -1;
}

// A cell as text; empty for a missing, blank or non-text value.
std::string CellText(const Variant* cell) {
  if (!cell || cell->IsBlank() || cell->IsArray()) return {};
  try {
    return cell->ToAnsi();
  } catch (const VariantError&) {
    return {};
  }
}

}  // namespace

// --- The scheme list -----------------------------------------------------------------------

void TSchemeList::Clear() {
  packet_ = Variant();
  fields_.clear();
  rows_.clear();
}

void TSchemeList::Load(Variant packet, const FromDatabase& fromDatabase) {
  Clear();
  auto bad = [this](const char* why) {
    Clear();
    throw std::runtime_error(std::string("Invalid data packet: ") + why);
  };
  packet_ = std::move(packet);
  if (!packet_.IsArray() || packet_.Array().DimCount() != 1 || packet_.Array().Length() < 2)
    bad("not [fields, rows]");
  const VarArray& parts = packet_.Array();
  auto names = FieldNames(parts[parts.Low()]);
  if (!names) bad("no list of named fields");
  fields_ = std::move(*names);
  const int name = Column("NCONDITION");
  if (name < 0) bad("no field NCONDITION");
  const Variant& rows = parts[parts.Low() + 1];
  if (rows.IsBlank()) return;
  if (!rows.IsArray() || rows.Array().DimCount() != 1) bad("rows are not a list");
  const VarArray& list = rows.Array();
  std::vector<std::string> stored;
  try {
    stored = StoredNames(list, name);
  } catch (const VariantError& e) {
    bad(e.what());  // a name that is no text
  }
  if (stored.size() != static_cast<size_t>(list.Length())) bad("a row is not a list");
  rows_.reserve(stored.size());
  try {
    for (int r = list.Low(); r <= list.High(); ++r) {
      std::string& storedName = stored[static_cast<size_t>(r - list.Low())];
      std::string caption = fromDatabase(storedName);
      std::string key = os::UpperAscii(caption);
      rows_.push_back({std::move(caption), std::move(key), std::move(storedName), r});
    }
  } catch (...) {
    Clear();  // a name the conversion refused: no half list
    throw;
  }
  Sort();
}

std::vector<std::string> TSchemeList::StoredNames(const VarArray& list, int column) const {
  // The names come as wide texts; they are converted to the code page in one pass, joined by
  // NUL (a call a name would cost more than the name). A name holding a NUL itself spoils the
  // split and is then converted one by one.
  std::vector<std::string> names;
  std::u16string joined;
  std::vector<const Variant*> cells;
  cells.reserve(list.Elements().size());
  for (const Variant& row : list.Elements()) {
    if (!row.IsArray() || row.Array().DimCount() != 1) return {};
    const std::vector<Variant>& values = row.Array().Elements();
    const Variant* cell = static_cast<size_t>(column) < values.size() ? &values[column] : nullptr;
    if (cell && (cell->IsBlank() || cell->IsArray())) cell = nullptr;
    cells.push_back(cell);
    if (cell && cell->IsWide()) joined.append(cell->Wide()).push_back(u'\0');
  }
  std::vector<std::string_view> parts;
  const std::string bytes = os::WideToMultiByte(os::AnsiCodePage(), joined).value_or("");
  for (size_t at = 0, end; (end = bytes.find('\0', at)) != std::string::npos; at = end + 1)
    parts.emplace_back(bytes.data() + at, end - at);
  const bool split = parts.size() == static_cast<size_t>(std::count_if(
                                         cells.begin(), cells.end(),
                                         [](const Variant* c) { return c && c->IsWide(); }));
  names.reserve(cells.size());
  size_t next = 0;
  for (const Variant* cell : cells) {
    if (!cell) {
      names.emplace_back();
    } else if (cell->IsWide() && split) {
      names.emplace_back(parts[next++]);
    } else {
      names.push_back(cell->ToAnsi());
    }
  }
  return names;
}

void TSchemeList::Sort() {
  // Sorted as positions and then moved once: an entry is four texts.
  std::vector<uint32_t> order(rows_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
  std::stable_sort(order.begin(), order.end(), [this](uint32_t x, uint32_t y) {
    const Entry &a = rows_[x], &b = rows_[y];
    if (const int c = a.key.compare(b.key)) return c < 0;
    return a.storedName < b.storedName;
  });
  std::vector<Entry> sorted;
  sorted.reserve(rows_.size());
  for (uint32_t i : order) sorted.push_back(std::move(rows_[i]));
  rows_ = std::move(sorted);
}

int TSchemeList::Column(std::string_view field) const { return IndexOf(fields_, field); }

const Variant* TSchemeList::Cell(int packetRow, int column) const {
  const VarArray& parts = packet_.Array();
  const VarArray& values = parts[parts.Low() + 1].Array()[packetRow].Array();
  const int at = values.Low() + column;
  return values.Contains(at) ? &values[at] : nullptr;
}

std::string TSchemeList::Text(int index, std::string_view field) const {
  const int column = Column(field);
  return CellText(column < 0 ? nullptr : Cell(rows_.at(Row(index)).packetRow, column));
}

std::optional<std::vector<std::string>> TSchemeList::Blobs(
    int index, const std::vector<std::string_view>& fields, const FetchBlobs& fetch) const {
  std::vector<std::string> texts;
  if (std::all_of(fields.begin(), fields.end(),
                  [this](std::string_view f) { return Column(f) >= 0; })) {
    for (std::string_view f : fields) texts.push_back(Text(index, f));
    return texts;
  }
  const Variant key(
      VarArray::Of({Variant(rows_.at(Row(index)).storedName), Variant(Text(index, "CREATOR")),
                    Variant(Text(index, "PROGRAMME"))}));
  const Variant packet = fetch(key);
  auto bad = [](const char* why) {
    return std::runtime_error(std::string("Invalid data packet: ") + why);
  };
  if (!packet.IsArray() || packet.Array().DimCount() != 1 || packet.Array().Length() < 2)
    throw bad("not [fields, rows]");
  const VarArray& parts = packet.Array();
  const auto names = FieldNames(parts[parts.Low()]);
  if (!names) throw bad("no list of named fields");
  const Variant& rows = parts[parts.Low() + 1];
  if (rows.IsBlank() || (rows.IsArray() && rows.Array().Length() == 0)) return std::nullopt;
  if (!rows.IsArray() || rows.Array().DimCount() != 1) throw bad("rows are not a list");
  const Variant& row = rows.Array()[rows.Array().Low()];
  if (!row.IsArray() || row.Array().DimCount() != 1) throw bad("a row is not a list");
  const VarArray& values = row.Array();
  for (std::string_view f : fields) {
    const int column = IndexOf(*names, f);
    if (column < 0) throw bad("a memo field is missing");
    const int at = values.Low() + column;
    texts.push_back(CellText(values.Contains(at) ? &values[at] : nullptr));
  }
  return texts;
}

int TSchemeList::FindCaption(std::string_view caption, int except) const {
  for (int i = 0; i < Count(); ++i)
    if (i != except && rows_[Row(i)].caption == caption) return i;
  return -1;
}

int TSchemeList::FindKey(const std::string& storedName, const std::string& user,
                         const std::string& program) const {
  const bool byUser = Column("CREATOR") >= 0, byProgram = Column("PROGRAMME") >= 0;
  for (int i = 0; i < Count(); ++i) {
    if (rows_[Row(i)].storedName != storedName) continue;
    if ((!byUser || Text(i, "CREATOR") == user) && (!byProgram || Text(i, "PROGRAMME") == program))
      return i;
  }
  return -1;
}

int TSchemeList::Rename(int index, const std::string& caption, const std::string& storedName,
                        int& selected) {
  const int selectedRow = selected >= 0 && selected < Count() ? rows_[Row(selected)].packetRow : -1;
  Entry& entry = rows_.at(Row(index));
  const int renamedRow = entry.packetRow;
  entry.caption = caption;
  entry.key = os::UpperAscii(caption);
  entry.storedName = storedName;
  Sort();
  int renamed = -1;
  for (int i = 0; i < Count(); ++i) {
    if (rows_[Row(i)].packetRow == renamedRow) renamed = i;
    if (rows_[Row(i)].packetRow == selectedRow) selected = i;
  }
  return renamed;
}

// --- The dialog's scheme operations ----------------------------------------------------------

bool TfrmBaseGene::LoadSchemeList() {
  if (!ServerObject.IsObject() || !lstCondition) return false;
  if (!schemeList_) {
    schemeList_ = std::make_shared<TSchemeList>();
    lstCondition->SetOwnerData(true);
    // A row is filled when the view first needs it: the name, the picture and the creation
    // date in the user's date format.
    lstCondition->OnData = [this](TObject*, TListItem* item) {
      const int index = item->Index();
      if (index < 0 || index >= schemeList_->Count()) return;
      item->SetCaption(schemeList_->Caption(index));
      item->SetImageIndex(kImgScheme);
      const util::DateDays date = util::TextToDate(schemeList_->Text(index, "CREATE_DATE"));
      item->AddSubItem(date ? util::FormatDateText(DateType(), DateSeparator(), date)
                            : std::string());
    };
  }
  lstCondition->ClearSelection();
  lstCondition->Items()->SetCount(0);
  schemeList_->Clear();
  ClientDataSet1->Close();
  host::LoadTable(ServerObject, Variant(userCode_), Variant(programCode_));
  Variant packet;
  if (MainMidas) {
    packet = MainMidas->FetchProvider(host::kSchemeProvider);
  } else {
    ClientDataSet1->Open();  // raises when no provider reaches it
    packet = ClientDataSet1->Data();
    ClientDataSet1->Close();
  }
  schemeList_->Load(std::move(packet), [this](const std::string& name) {
    return NtConverter->ConvertFromDatabase(Variant(name)).ToAnsi();
  });
  lstCondition->Items()->SetCount(schemeList_->Count());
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
  if (!schemeList_) return;
  const int row = schemeList_->FindKey(NtConverter->ConvertToDatabase(Variant(name)).ToAnsi(),
                                       userCode_, programCode_);
  if (row < 0) return;
  // The list carries no memo texts: the scheme's lists are fetched by its key now.
  const auto blobs =
      schemeList_->Blobs(row, {"SCONDITION", "VCONDITION"}, [this](const Variant& key) {
        if (MainMidas) return MainMidas->FetchBlobs(host::kSchemeProvider, key);
        return Call(ServerObject, kFetchBlobsMethod, {Variant(host::kSchemeProvider), key});
      });
  if (!blobs) {
    // Deleted since the list was loaded (another window or user): the list shows what is left.
    LoadSchemeList();
    RaiseMessage("R;200235");
    return;
  }
  const std::string& controls = (*blobs)[0];
  const std::string values = NtConverter->ConvertFromDatabase(Variant((*blobs)[1])).ToAnsi();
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
  if (schemeList_ && schemeList_->FindCaption(newName, item->Index()) >= 0)
    return refuse("sProjNameExist", "此方案名称已经存在！");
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
  // The row keeps up with the new name, so that a following open finds it, and moves to its
  // place in the list; the selection stays with its row.
  const int row = schemeList_ ? schemeList_->FindKey(oldKey.ToAnsi(), userCode_, programCode_) : -1;
  if (row >= 0) {
    int selected = lstCondition->ItemIndex();
    schemeList_->Rename(row, newName, newKey.ToAnsi(), selected);
    lstCondition->UpdateItems(0, lstCondition->Items()->Count() - 1);
    if (selected != lstCondition->ItemIndex()) lstCondition->SetItemIndex(selected);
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
