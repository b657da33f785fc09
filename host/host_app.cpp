/*
 * Implements the host application object and the three service objects that plug-ins call by name.
 * Each Invoke matches the name with SameName, and throws AutomationError for an unknown member or
 * a missing argument. All the objects share one HostContext: answers come from its ErpData,
 * choices from its LookupUi and files from the installation folder. The company recorded by
 * GetSysInfo limits later validator queries. DisplayText turns incoming Variants into UTF-8, and
 * Wide turns UTF-8 answers back.
 */
#include "host/host_app.h"

#include <algorithm>
#include <ctime>
#include <fstream>

#include <sys/stat.h>

#include "host/lookup_headers.h"
#include "lib/package/package.h"
#include "lib/util/dates.h"
#include "platform/os/codepage.h"
#include "platform/os/registry.h"

namespace pxq::host {
namespace {

using package::Element;

// This maps case byte by byte and only for ASCII. The unsigned char cast keeps tolower defined for
// the bytes above 127 that UTF-8 contains.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// Arguments are positional. For example, Arg(args, 1, "GetMessage") with only one argument throws
// "GetMessage: argument 2 is missing".
const Variant& Arg(const Args& args, size_t i, std::string_view member) {
  if (i >= args.size()) {
    throw AutomationError(std::string(member) + ": argument " + std::to_string(i + 1) +
                          " is missing");
  }
  return args[i];
}

std::u16string Wide(const std::string& utf8) { return os::Utf8ToWide(utf8); }

// Gives the modification time as local "YYYY-MM-DD HH:MM:SS", or empty text when stat fails.
std::string FileStamp(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return std::string();
  const std::time_t t = info.st_mtime;
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// Today as "YYYYMMDD".
std::string Today() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y%m%d", &local);
  return text;
}

// A value that is not an array is taken as a row with a single cell.
std::vector<std::string> RowTexts(const Variant& row) {
  std::vector<std::string> cells;
  if (!row.IsArray()) {
    cells.push_back(DisplayText(row));
    return cells;
  }
  for (const Variant& cell : row.Array().Elements()) cells.push_back(DisplayText(cell));
  return cells;
}

std::vector<Variant> RowsOf(const Variant& rows) {
  if (!rows.IsArray()) return {};
  return rows.Array().Elements();
}

}  // namespace

std::string DisplayText(const Variant& value) {
  switch (value.Kind()) {
    case VarKind::WideText:
      return os::WideToUtf8(value.Wide());
    case VarKind::NarrowText:
      return os::AnsiToUtf8(value.Narrow());
    // Numbers, booleans and dates are formatted by the Variant's own ANSI conversion and then
    // decoded.
    case VarKind::Integer:
    case VarKind::Boolean:
    case VarKind::Double:
    case VarKind::Date:
      return os::AnsiToUtf8(value.ToAnsi());
    default:
      return std::string();
  }
}

Variant NewHostApp(std::shared_ptr<HostContext> context) {
  return Variant(AutoRef(std::make_shared<THostApp>(std::move(context))));
}

// --- THostApp ---

Variant THostApp::GetProperty(std::string_view name) {
  if (SameName(name, "VersionType")) return Variant(context_->versionType);
  if (SameName(name, "ProductID")) return Variant(context_->productId);
  return AutoObject::GetProperty(name);
}

Variant THostApp::Invoke(std::string_view name, Args& args) {
  // When called as methods, the two properties answer the same as when they are read.
  if (SameName(name, "VersionType") || SameName(name, "ProductID")) return GetProperty(name);
  if (SameName(name, "GetMessage")) {
    const std::string kind = DisplayText(Arg(args, 0, name));
    const std::string number = DisplayText(Arg(args, 1, name));
    auto text = context_->catalogue.Text(kind, number, context_->language);
    // Each lookup is recorded, a missing one with empty text, before the answer is chosen.
    context_->messages.push_back({kind + ";" + number, text.value_or(std::string())});
    // An identifier the catalogue lacks still shows something the user can report.
    return Variant(Wide(text ? *text : kind + ";" + number));
  }
  if (SameName(name, "Com_Counter"))
    return Variant(AutoRef(std::make_shared<TComCounter>(context_)));
  if (SameName(name, "Com_Validator")) {
    return Variant(AutoRef(std::make_shared<TComValidator>(context_)));
  }
  if (SameName(name, "Com_F2Window")) {
    return Variant(AutoRef(std::make_shared<TComF2Window>(context_)));
  }
  if (SameName(name, "CallHelp")) {
    const Variant& topicArray = Arg(args, 0, name);
    // A missing or empty prefix or topic sends the request to Help/index.html.
    const std::string prefix = DisplayText(Element(topicArray, 0));
    const std::string topic = DisplayText(Element(topicArray, 1));
    const auto help = context_->installFolder / "Help";
    std::filesystem::path page = help / prefix / (topic + ".html");
    // For example, ["PXQ", "12070000"] looks for Help/PXQ/12070000.html and falls back to the
    // index when that file is absent.
    if (prefix.empty() || topic.empty() || !std::filesystem::exists(page)) {
      page = help / "index.html";
    }
    if (std::filesystem::exists(page)) {
      context_->helpRequests.push_back(page.string());
      if (context_->openDocument) context_->openDocument(page.string());
    } else {
      context_->helpRequests.push_back(prefix + "/" + topic);
    }
    return Variant();
  }
  if (SameName(name, "GetFileList")) {
    const std::string file = DisplayText(Element(Arg(args, 0, name), 0));
    return Variant(Wide(FileDescription(file)));
  }
  throw AutomationError("HostApp has no member " + std::string(name));
}

std::string THostApp::FileDescription(const std::string& fileName) const {
  // Only the last component of the given path counts, in lower case.
  const std::string name = Lower(std::filesystem::path(fileName).filename().string());
  if (name.empty()) return std::string();
  const auto folder = context_->installFolder / "Update";
  // The archive is the name plus ".zip", matched in Update ignoring case. Without it the answer is
  // empty text.
  auto archive = os::FindEntryIgnoringCase(folder, name + ".zip");
  if (!archive) return std::string();
  // The path is relative to the update source (the update folder): the download library
  // fetches the folder part of it + the local file's name + ".zip".
  return "<File><Name>" + name + "</Name><Path>\\" + name + "</Path><Modify>" +
         FileStamp(*archive) + "</Modify></File>";
}

// --- TComCounter ---

Variant TComCounter::Invoke(std::string_view name, Args& args) {
  // The data source is checked before the member name, so even an unknown member reports that no
  // data source exists.
  if (!context_->data) throw AutomationError(std::string(name) + ": no data source");
  if (SameName(name, "GetSysInfo")) {
    const Variant& company = Arg(args, 0, name);
    // A non-empty company is kept in the context, and the validator then queries that company.
    if (!DisplayText(company).empty()) context_->company = DisplayText(company);
    const auto settings = context_->data->Settings(company);
    if (settings.empty()) return Variant();
    // Names go in row 0 and values in row 1, one column per pair. For example, two settings give
    // bounds [0..1, 0..1].
    VarArray table(0, 1, 0, static_cast<int>(settings.size()) - 1);
    for (size_t i = 0; i < settings.size(); ++i) {
      table.At(0, static_cast<int>(i)) = settings[i].first;
      table.At(1, static_cast<int>(i)) = settings[i].second;
    }
    return Variant(std::move(table));
  }
  if (SameName(name, "GetCounter")) {
    const std::string counter = Upper(DisplayText(Arg(args, 0, name)));
    if (counter == "SIMPLESQL") {
      const Variant sql = Element(Arg(args, 1, name), 0);
      // The data source is the second element of the optional third argument.
      const Variant dataSource = Element(args.size() > 2 ? args[2] : Variant(), 1);
      return context_->data->Select(DisplayText(sql), dataSource);
    }
    throw AutomationError("GetCounter: unknown counter " + counter);
  }
  throw AutomationError("Com_Counter has no member " + std::string(name));
}

// --- TComValidator ---

Variant TComValidator::GetProperty(std::string_view name) {
  if (SameName(name, "ProductID")) return productId_;
  if (SameName(name, "BaseLimited")) return baseLimited_;
  return AutoObject::GetProperty(name);
}

void TComValidator::SetProperty(std::string_view name, const Variant& value) {
  if (SameName(name, "ProductID")) {
    productId_ = value;
  } else if (SameName(name, "BaseLimited")) {
    baseLimited_ = value;
  } else {
    AutoObject::SetProperty(name, value);
  }
}

Variant TComValidator::Invoke(std::string_view name, Args& args) {
  const bool check = SameName(name, "CheckValue");
  if (!check && !SameName(name, "QueryData")) {
    if (SameName(name, "ProductID") || SameName(name, "BaseLimited")) return GetProperty(name);
    throw AutomationError("Com_Validator has no member " + std::string(name));
  }
  if (args.size() < 5) throw AutomationError(std::string(name) + ": five arguments expected");
  if (!context_->data) throw AutomationError(std::string(name) + ": no data source");
  // When the session company is known, it replaces argument 2, the data source. Otherwise argument
  // 2 stands in as the company.
  const Variant company = context_->company.empty() ? args[2] : Variant(Wide(context_->company));
  Variant rows = context_->data->Query(args[0], args[1], args[3], company);
  const std::vector<Variant> list = RowsOf(rows);
  if (list.empty()) {
    // The result argument is written back by reference and is cleared when nothing matches, so no
    // earlier value remains.
    args[4] = Variant();
    return Variant(false);
  }
  // CheckValue answers the first row only, while QueryData answers the whole rows array. For
  // example, three matches give three rows.
  args[4] = check ? list.front() : rows;
  return Variant(true);
}

// --- TComF2Window ---

Variant TComF2Window::Invoke(std::string_view name, Args& args) {
  if (SameName(name, "F2GetData")) return F2GetData(Arg(args, 0, name));
  if (SameName(name, "GetPhrase")) return GetPhrase();
  if (SameName(name, "ShowInputDay")) return ShowInputDay(Arg(args, 0, name));
  throw AutomationError("Com_F2Window has no member " + std::string(name));
}

Variant TComF2Window::F2GetData(const Variant& request) {
  if (!context_->data) throw AutomationError("F2GetData: no data source");
  const Variant table = Element(request, 0);
  // The request positions are: 0 table, 1 key, 2 parameters, 3 multiple flag, 4 filter, 5 company
  // and 6 its fallback. A blank flag means a single choice.
  const bool multiple = Element(request, 3).IsBlank() ? false : Element(request, 3).ToBool();
  Variant company = Element(request, 5);
  if (DisplayText(company).empty()) company = Element(request, 6);
  Variant rows = context_->data->Query(table, Element(request, 1), Element(request, 2), company);
  const std::vector<Variant> list = RowsOf(rows);

  LookupRequest lookup;
  const std::string code = DisplayText(table);
  const LookupTable described = DescribeLookupTable(code, context_->language);
  // A described table is titled "title (code)", for example "Factories (CMSMB)". An undescribed
  // table is titled by its code alone.
  lookup.title = described.title.empty() ? code : described.title + " (" + code + ")";
  lookup.multiple = multiple;
  lookup.filter = DisplayText(Element(request, 4));
  size_t columns = 0;
  for (const Variant& row : list) {
    lookup.rows.push_back(RowTexts(row));
    columns = std::max(columns, lookup.rows.back().size());
  }
  // There is one header per column of the widest row. Columns beyond the description are numbered
  // from 1, so a third column with two described headers gets "3".
  for (size_t c = 0; c < columns; ++c) {
    lookup.headers.push_back(c < described.headers.size() ? described.headers[c]
                                                          : std::to_string(c + 1));
  }
  const auto chosen = context_->ui->ChooseRows(lookup);
  // When no choice is made, the answer is an empty Variant.
  if (!chosen || chosen->empty()) return Variant();
  // A single choice answers the chosen row itself. A multiple choice answers an array of the
  // chosen rows, in the order the window gave them.
  if (!multiple) return list.at(static_cast<size_t>(chosen->front()));
  std::vector<Variant> picked;
  for (int i : *chosen) picked.push_back(list.at(static_cast<size_t>(i)));
  return Variant(VarArray::Of(std::move(picked)));
}

Variant TComF2Window::GetPhrase() {
  LookupRequest lookup;
  lookup.title = DescribeLookupTable("PHRASE", context_->language).title;
  lookup.headers = DescribeLookupTable("PHRASE", context_->language).headers;
  // A missing Phrase.txt gives an empty list. CR is stripped for CRLF files and blank lines are
  // skipped, so chosen indexes count only non-empty lines.
  std::ifstream in(context_->installFolder / "Phrase.txt", std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lookup.rows.push_back({line});
  }
  const auto chosen = context_->ui->ChooseRows(lookup);
  // A cancelled choice answers empty wide text here, not an empty Variant.
  if (!chosen || chosen->empty()) return Variant(std::u16string());
  return Variant(Wide(lookup.rows.at(static_cast<size_t>(chosen->front())).front()));
}

Variant TComF2Window::ShowInputDay(const Variant& request) {
  const Variant roc = Element(request, 0);
  std::string start = DisplayText(Element(request, 1));
  // A start date that TextToDate reads as 0 is replaced by today.
  if (util::TextToDate(start) == 0) start = Today();
  const auto date = context_->ui->ChooseDate(start, !roc.IsBlank() && roc.ToBool());
  // A cancelled date window answers empty text.
  return Variant(Wide(date.value_or(std::string())));
}

}  // namespace pxq::host
