#include "PXQR07S/svr_controller.h"

#include <fstream>
#include <stdexcept>

#include "PXQR07S/option_info.h"
#include "PXQR07S/report_document.h"
#include "PXQR07S/report_render.h"
#include "PXQR07S/report_texts.h"
#include "platform/os/codepage.h"

namespace pxq::pxqr07s {
namespace {

std::string Reason(const OptionError& e) {
  using Kind = OptionError::Kind;
  std::string what;
  switch (e.kind) {
    case Kind::None:
      break;
    case Kind::NotAnArray:
      what = "the option info is not an array (" + e.detail + ")";
      break;
    case Kind::MissingEntries:
      what = "elements are missing";
      break;
    case Kind::WrongKind:
      what = "a value has the wrong kind (" + e.detail + ")";
      break;
    case Kind::BadValue:
      what = "unknown value \"" + e.detail + "\"";
      break;
    case Kind::BadDate:
      what = "not a date \"" + e.detail + "\"";
      break;
    case Kind::Reversed:
      what = "the range is reversed (" + e.detail + ")";
      break;
  }
  if (e.kind == Kind::MissingEntries && e.entry == 0)
    what = e.detail + " entries, " + std::to_string(kOptionCount) + " expected";
  return what;
}

void WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(content.data(), static_cast<std::streamsize>(content.size()));
  f.close();
  if (!f) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

std::string SafeFileName(const std::string& name) {
  std::string s = name;
  for (char& c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
  return s;
}

std::filesystem::path ReportFolder(const std::filesystem::path& outputRoot,
                                   const std::string& company) {
  return outputRoot / SafeFileName(company.empty() ? "_" : company);
}

TPxqr07SvrController::TPxqr07SvrController(RunEnvironment env) : env_(std::move(env)) {}

std::u16string TPxqr07SvrController::GetVersion() { return u"890925-1.4.1.0"; }

void TPxqr07SvrController::GetMessageText(std::u16string& Text) {
  Text = os::Utf8ToWide(messages_);
}

void TPxqr07SvrController::Fail(const std::string& message) {
  messages_ += message + "\n";
  throw std::runtime_error(message);
}

void TPxqr07SvrController::Run(const Variant& Args) {
  messages_.clear();
  RunArgs args;
  std::string bad = ReadRunArgs(Args, args);
  const ReportTexts& t = TextsFor(CultureOfCodePage(args.codePage));
  if (!bad.empty()) Fail(Format(t.msgBadArgs, {bad}));
  try {
    Produce(args);
  } catch (const std::runtime_error& e) {
    if (messages_.empty()) messages_ = Format(t.msgFailed, {e.what()}) + "\n";
    throw;
  } catch (const std::exception& e) {
    Fail(Format(t.msgFailed, {e.what()}));
  }
}

void TPxqr07SvrController::Produce(const RunArgs& args) {
  const std::string culture = CultureOfCodePage(args.codePage);
  const ReportTexts& t = TextsFor(culture);
  ReportConditions c;
  if (OptionError e = ReadOptionInfo(args.optionInfo, c))
    Fail(Format(t.msgBadOption, {std::to_string(e.entry), Reason(e)}));

  // The job's user's rights now, not as the package or the dialog saw them.
  const RunEnvironment::Rights rights = env_.rights ? env_.rights(args) : RunEnvironment::Rights{};
  if (!rights.report)
    Fail(Format(t.msgFailed,
                {"用户 " + args.user + " 没有程序 " + std::string(kProgram) + " 的报表权限"}));
  if (!rights.amounts) c.amounts = false;

  ReportDocument doc;
  doc.company = args.company;
  doc.user = args.user;
  doc.jobText = args.jobText;
  doc.reportNo = args.reportNo;
  doc.extName = args.extName;
  doc.printDate = !c.printDate.empty() ? c.printDate : env_.today ? env_.today() : "";
  doc.dateType = c.dateType;
  // The layout suffix chooses the layout; without one the sort option does.
  doc.sort = args.extName == "B"   ? SortOrder::ByPurchaseDate
             : args.extName == "A" ? SortOrder::ByItem
                                   : c.sort;
  c.sort = doc.sort;
  doc.amounts = c.amounts;
  doc.pageBreak = c.pageBreak;
  doc.note = c.note;
  doc.signIn = c.signIn;

  if (!env_.openStore) Fail(Format(t.msgFailed, {"no store"}));
  bool postgres = false;
  RunQuery query = env_.openStore(args, postgres);
  doc.lines = SelectPlanLines(query, args.company, c, postgres);

  std::filesystem::path folder = ReportFolder(env_.outputRoot, args.company);
  std::filesystem::create_directories(folder);
  const std::string base = SafeFileName(MainTableName(args));
  const std::string count = std::to_string(doc.lines.size());
  std::string content;

  if (args.jobKind == "CR") {
    // A web job keeps the document; the web report page renders it in the culture it is asked.
    std::filesystem::path data = folder / (base + ".json");
    WriteFile(data, ToJson(doc));
    content.clear();
    RenderCsv(doc, culture, content);
    WriteFile(folder / (base + ".csv"), content);
    messages_ += Format(t.msgWebPrepared, {count, data.string()}) + "\n";
    return;
  }

  // Output flags: 1 the report file, 2 HTML for web viewing, 4 direct print (which prints the
  // report file). A CSV is always written.
  const int flags = env_.outputFlags ? env_.outputFlags(args) & 7 : 1;
  std::vector<std::string> files;
  if ((flags & 5) != 0 || flags == 0) {
    RenderHtml(doc, culture, HtmlKind::Print, content);
    files.push_back((folder / (base + ".html")).string());
    WriteFile(files.back(), content);
  }
  if ((flags & 2) != 0) {
    content.clear();
    RenderHtml(doc, culture, HtmlKind::Web, content);
    files.push_back((folder / (base + "_web.html")).string());
    WriteFile(files.back(), content);
  }
  if (!args.directQuery) {
    // A design run leaves the document for the web report page as well.
    WriteFile(folder / (base + ".json"), ToJson(doc));
  }
  content.clear();
  RenderCsv(doc, culture, content);
  files.push_back((folder / (base + ".csv")).string());
  WriteFile(files.back(), content);
  std::string list;
  for (const std::string& f : files) list += (list.empty() ? "" : ", ") + f;
  messages_ += Format(t.msgReported, {count, list}) + "\n";
}

}  // namespace pxq::pxqr07s
