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
#include "lib/util/strings.h"
#include "platform/os/codepage.h"
#include "platform/os/text.h"

namespace pxq::dialog {

using namespace vcl;
namespace host = boundary::host;

namespace {

// Longest scheme name, in bytes of the dialog's code page.
constexpr size_t kMaxSchemeName = 20;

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

// A cell as text, a wide one narrowed in `codePage` (the database's); empty for a missing, blank
// or non-text value.
std::string CellText(const Variant* cell, int codePage) {
  if (!cell || cell->IsBlank() || cell->IsArray()) return {};
  try {
    if (cell->IsWide()) return os::WideToMultiByte(codePage, cell->Wide()).value_or(std::string());
    return cell->ToAnsi();
  } catch (const VariantError&) {
    return {};
  }
}

// The memo texts of one scheme by its key, through the connection when there is one.
Variant FetchSchemeBlobs(TSocketConnection* connection, const Variant& server, const Variant& key) {
  if (connection) return connection->FetchBlobs(host::kSchemeProvider, key);
  return Call(server, kFetchBlobsMethod, {Variant(host::kSchemeProvider), key});
}

}  // namespace

// --- The scheme list -----------------------------------------------------------------------

namespace {

int packetRecords = 100;

Variant KeyOf(const std::string& storedName, const std::string& user, const std::string& program) {
  return Variant(VarArray::Of({Variant(storedName), Variant(user), Variant(program)}));
}

std::runtime_error BadPacket(const std::string& why) {
  return std::runtime_error("Invalid data packet: " + why);
}

// A data packet's field names and its rows value; raises for a packet that is not
// [named fields, rows].
struct PacketParts {
  std::vector<std::string> names;
  const Variant& rows;
};
PacketParts SplitPacket(const Variant& packet) {
  if (!packet.IsArray() || packet.Array().DimCount() != 1 || packet.Array().Length() < 2)
    throw BadPacket("not [fields, rows]");
  const VarArray& parts = packet.Array();
  auto names = FieldNames(parts[parts.Low()]);
  if (!names) throw BadPacket("no list of named fields");
  return {std::move(*names), parts[parts.Low() + 1]};
}

}  // namespace

int SchemePacketRecords() { return packetRecords; }
void SetSchemePacketRecords(int count) { packetRecords = std::max(count, 1); }

void TSchemeList::Clear() {
  fetch_ = nullptr;
  more_ = false;
  fetchedUpTo_.clear();
  packets_.clear();
  fields_.clear();
  rows_.clear();
}

void TSchemeList::Load(Variant packet, const FromDatabase& fromDatabase) {
  Clear();
  fromDatabase_ = fromDatabase;
  try {
    Append(std::move(packet));
  } catch (...) {
    Clear();
    throw;
  }
}

void TSchemeList::Open(FetchPacket fetch, FromDatabase fromDatabase, int packetRecords) {
  Clear();
  fetch_ = std::move(fetch);
  fromDatabase_ = std::move(fromDatabase);
  packetRecords_ = std::max(packetRecords, 1);
  more_ = true;
  try {
    FetchMore();
  } catch (...) {
    Clear();
    throw;
  }
}

int TSchemeList::FetchMore() {
  if (!more_ || !fetch_) return 0;
  more_ = false;  // until the packet proves sound and full
  const int added = Append(fetch_(packetRecords_));
  // A short packet is the last; so is a longer one (a server that answers every row at once).
  more_ = added == packetRecords_;
  return added;
}

int TSchemeList::Append(Variant packet) {
  PacketParts parts = SplitPacket(packet);
  if (packets_.empty()) {
    if (IndexOf(parts.names, "NCONDITION") < 0) throw BadPacket("no field NCONDITION");
    fields_ = std::move(parts.names);
  } else if (parts.names != fields_) {
    throw BadPacket("fields differ from the first packet's");
  }
  const int name = Column("NCONDITION");
  const Variant& rows = parts.rows;
  if (rows.IsBlank()) return 0;
  if (!rows.IsArray() || rows.Array().DimCount() != 1) throw BadPacket("rows are not a list");
  const VarArray& list = rows.Array();
  std::vector<std::string> stored;
  try {
    stored = StoredNames(list, name);
  } catch (const VariantError& e) {
    throw BadPacket(e.what());  // a name that is no text
  }
  if (stored.size() != static_cast<size_t>(list.Length())) throw BadPacket("a row is not a list");
  // The rows join the list only when every name converted (no half packet).
  std::vector<Entry> added;
  added.reserve(stored.size());
  const int at = static_cast<int>(packets_.size());
  for (int r = list.Low(); r <= list.High(); ++r) {
    std::string& storedName = stored[static_cast<size_t>(r - list.Low())];
    std::string caption = fromDatabase_(storedName);
    added.push_back({std::move(caption), std::move(storedName), at, r});
  }
  if (added.empty()) return 0;
  fetchedUpTo_ = os::ToUtf8(codePage_, added.back().storedName);
  packets_.push_back(std::move(packet));
  rows_.insert(rows_.end(), std::make_move_iterator(added.begin()),
               std::make_move_iterator(added.end()));
  return static_cast<int>(added.size());
}

std::vector<std::string> TSchemeList::StoredNames(const VarArray& list, int column) const {
  // The names come as wide texts; they are converted to the database's code page (never the
  // system's: a name the database keeps in Big5 has characters GB2312 lacks, and the other way
  // round) in one pass, joined by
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
  const std::string bytes = os::WideToMultiByte(codePage_, joined).value_or("");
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

int TSchemeList::Column(std::string_view field) const { return IndexOf(fields_, field); }

const Variant* TSchemeList::Cell(const Entry& entry, int column) const {
  const VarArray& parts = packets_[static_cast<size_t>(entry.packet)].Array();
  const VarArray& values = parts[parts.Low() + 1].Array()[entry.row].Array();
  const int at = values.Low() + column;
  return values.Contains(at) ? &values[at] : nullptr;
}

std::string TSchemeList::Text(int index, std::string_view field) const {
  const int column = Column(field);
  return CellText(column < 0 ? nullptr : Cell(rows_.at(Row(index)), column), codePage_);
}

std::optional<std::vector<std::string>> TSchemeList::Blobs(
    int index, const std::vector<std::string_view>& fields, const FetchBlobs& fetch) const {
  if (std::all_of(fields.begin(), fields.end(),
                  [this](std::string_view f) { return Column(f) >= 0; })) {
    std::vector<std::string> texts;
    for (std::string_view f : fields) texts.push_back(Text(index, f));
    return texts;
  }
  return BlobsByKey(
      KeyOf(rows_.at(Row(index)).storedName, Text(index, "CREATOR"), Text(index, "PROGRAMME")),
      fields, fetch, codePage_);
}

std::optional<std::vector<std::string>> TSchemeList::BlobsByKey(
    const Variant& key, const std::vector<std::string_view>& fields, const FetchBlobs& fetch,
    int codePage) {
  const Variant packet = fetch(key);
  const PacketParts parts = SplitPacket(packet);
  const Variant& rows = parts.rows;
  if (rows.IsBlank() || (rows.IsArray() && rows.Array().Length() == 0)) return std::nullopt;
  if (!rows.IsArray() || rows.Array().DimCount() != 1) throw BadPacket("rows are not a list");
  const Variant& row = rows.Array()[rows.Array().Low()];
  if (!row.IsArray() || row.Array().DimCount() != 1) throw BadPacket("a row is not a list");
  const VarArray& values = row.Array();
  std::vector<std::string> texts;
  for (std::string_view f : fields) {
    const int column = IndexOf(parts.names, f);
    if (column < 0) throw BadPacket("a memo field is missing");
    const int at = values.Low() + column;
    texts.push_back(CellText(values.Contains(at) ? &values[at] : nullptr, codePage));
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
  auto same = [](const Entry& a, const Entry& b) { return a.packet == b.packet && a.row == b.row; };
  const std::optional<Entry> selectedEntry =
      selected >= 0 && selected < Count() ? std::optional(rows_[Row(selected)]) : std::nullopt;
  Entry entry = std::move(rows_.at(Row(index)));
  rows_.erase(rows_.begin() + index);
  entry.caption = caption;
  entry.storedName = storedName;
  // The server orders by the text order of the UTF-8 name (os::CompareTextOrder); a few rows
  // are converted to find the place.
  const std::string name = os::ToUtf8(codePage_, storedName);
  int renamed = -1;
  if (!more_ || os::CompareTextOrder(name, fetchedUpTo_) <= 0) {
    const auto at = std::partition_point(rows_.begin(), rows_.end(), [&](const Entry& e) {
      return os::CompareTextOrder(os::ToUtf8(codePage_, e.storedName), name) < 0;
    });
    renamed = static_cast<int>(at - rows_.begin());
    rows_.insert(at, std::move(entry));
  }
  selected = -1;
  if (selectedEntry) {
    for (int i = 0; i < Count(); ++i)
      if (same(rows_[Row(i)], *selectedEntry)) selected = i;
  }
  return renamed;
}

// --- The dialog's scheme operations ----------------------------------------------------------

bool TfrmBaseGene::LoadSchemeList() {
  if (!ServerObject.IsObject() || !lstCondition) return false;
  if (!schemeList_) {
    schemeList_ = std::make_shared<TSchemeList>(NtConverter->DatabaseCodePage());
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
    // Scrolled to its end: the next packet. A failed fetch is said so and ends the list there.
    lstCondition->OnFetchMore = [this](TObject*) {
      GuardedDo([this] { schemeList_->FetchMore(); },
                [this](std::string_view e) { ShowDialog(e, mtError, {mbOK}); });
      lstCondition->SetMoreRows(schemeList_->More());
      lstCondition->Items()->SetCount(schemeList_->Count());
    };
  }
  lstCondition->ClearSelection();
  lstCondition->SetMoreRows(false);
  lstCondition->Items()->SetCount(0);
  schemeList_->Clear();
  ClientDataSet1->Close();
  host::LoadTable(ServerObject, Variant(userCode_), Variant(programCode_));
  auto fromDatabase = [this](const std::string& name) {
    return NtConverter->ConvertFromDatabase(Variant(name)).ToAnsi();
  };
  if (MainMidas) {
    schemeList_->Open(
        [this](int count) { return MainMidas->FetchProvider(host::kSchemeProvider, count); },
        fromDatabase, SchemePacketRecords());
  } else {
    ClientDataSet1->Open();  // raises when no provider reaches it
    schemeList_->Load(ClientDataSet1->Data(), fromDatabase);
    ClientDataSet1->Close();
  }
  lstCondition->SetMoreRows(schemeList_->More());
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
  const std::string storedName = NtConverter->ConvertToDatabase(Variant(name)).ToAnsi();
  const int row = schemeList_->FindKey(storedName, userCode_, programCode_);
  // The list carries no memo texts: the scheme's lists are fetched by its key now. A scheme
  // the list has not fetched yet is looked for on the server alone.
  if (row < 0 && !schemeList_->More()) return;
  const std::vector<std::string_view> fields = {"SCONDITION", "VCONDITION"};
  const auto fetch = [this](const Variant& key) {
    return FetchSchemeBlobs(MainMidas, ServerObject, key);
  };
  const auto blobs = row >= 0 ? schemeList_->Blobs(row, fields, fetch)
                              : TSchemeList::BlobsByKey(
                                    Variant(VarArray::Of({Variant(storedName), Variant(userCode_),
                                                          Variant(programCode_)})),
                                    fields, fetch, NtConverter->DatabaseCodePage());
  if (!blobs) {
    if (row < 0) return;  // no such scheme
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
      GetLangMessage("TfrmBaseGene", "sDeleteProj", true, os::SystemText("确实要删除此方案吗？"));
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
    ShowDialog(GetLangMessage("TfrmBaseGene", id, true, os::SystemText(text)), mtError, {mbOK});
    return false;
  };
  const std::string name = util::TrimSpaces(newName);
  if (name.empty()) return refuse("sProjNameEmpty", "方案名不可空白!");
  // Bytes of the dialog's code page, counted before trimming: a double-byte character is two.
  if (newName.size() > kMaxSchemeName) return refuse("sProjNameError", "方案名长度不可大于20!");
  if (schemeList_ && schemeList_->FindCaption(newName, item->Index()) >= 0)
    return refuse("sProjNameExist", "此方案名称已经存在！");
  const std::string oldName = item->Caption();
  if (newName == oldName) return true;
  const Variant oldKey = NtConverter->ConvertToDatabase(Variant(oldName));
  const Variant newKey = NtConverter->ConvertToDatabase(Variant(newName));
  // The rows not fetched yet are the server's: it is asked whether the new name is taken, so
  // the user hears that the name exists rather than that the rename failed.
  if (schemeList_ && schemeList_->More()) {
    const Variant key(VarArray::Of({newKey, Variant(userCode_), Variant(programCode_)}));
    const bool taken = Guarded([&] {
      return TSchemeList::BlobsByKey(
                 key, {"SCONDITION"},
                 [this](const Variant& k) { return FetchSchemeBlobs(MainMidas, ServerObject, k); },
                 NtConverter->DatabaseCodePage())
          .has_value();
    });
    if (taken) return refuse("sProjNameExist", "此方案名称已经存在！");
  }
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
  // place in the server's order; the selection stays with its row. A place beyond the rows
  // fetched so far is fetched up to, so the renamed row stays in sight.
  const int row = schemeList_ ? schemeList_->FindKey(oldKey.ToAnsi(), userCode_, programCode_) : -1;
  if (row >= 0) {
    const bool wasSelected = lstCondition->ItemIndex() == row;
    int selected = lstCondition->ItemIndex();
    int renamed = schemeList_->Rename(row, newName, newKey.ToAnsi(), selected);
    while (renamed < 0 && schemeList_->More()) {
      if (!GuardedDo([this] { schemeList_->FetchMore(); })) break;
      renamed = schemeList_->FindKey(newKey.ToAnsi(), userCode_, programCode_);
    }
    if (wasSelected) selected = renamed;
    lstCondition->SetMoreRows(schemeList_->More());
    lstCondition->Items()->SetCount(schemeList_->Count());
    lstCondition->UpdateItems(0, lstCondition->Items()->Count() - 1);
    if (selected < 0) {
      lstCondition->ClearSelection();
    } else if (selected != lstCondition->ItemIndex()) {
      lstCondition->SetItemIndex(selected);
    }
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
