/*
 * Runs one report job. It reads the arguments, checks the conditions and the user's current
 * rights, queries the plan lines, and streams each line to the chosen writers and to a JSON
 * document for the web report page. Run clears the messages, turns argument errors into a failure
 * and hands the work to Produce. Failures go through Fail, which appends to messages_ before
 * throwing, so GetMessageText afterwards returns either the result message or the reason. Every
 * file is written under a temporary name and committed only after all lines have been fed.
 */
#include "PXQR07S/svr_controller.h"

#include <ctime>
#include <memory>
#include <stdexcept>

#include "PXQR07S/option_info.h"
#include "PXQR07S/report_document.h"
#include "PXQR07S/report_render.h"
#include "PXQR07S/report_texts.h"
#include "lib/reportout/atomic_file.h"
#include "lib/reportout/csv_writer.h"
#include "lib/reportout/pdf_writer.h"
#include "lib/reportout/xlsx_writer.h"
#include "platform/os/codepage.h"

namespace pxq::pxqr07s {
namespace {

// Kind::None yields an empty text.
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
  // Entry 0 with missing entries means the array as a whole is short. detail then holds the length
  // found, giving "<detail> entries, <kOptionCount> expected".
  if (e.kind == Kind::MissingEntries && e.entry == 0)
    what = e.detail + " entries, " + std::to_string(kOptionCount) + " expected";
  return what;
}

// The run's stamp by the clock.
std::string NowStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // 24 bytes hold the 14 digits of "%Y%m%d%H%M%S" and the terminator, for example 20240501080000.
  char buf[24];
  std::strftime(buf, sizeof buf, "%Y%m%d%H%M%S", &local);
  return buf;
}

// A text writer's output into an atomic file.
reportout::Output Into(reportout::AtomicFile& f) {
  // Captures the file by reference, so the AtomicFile must outlive any writer using this output.
  return [&f](std::string_view s) { f.Write(s); };
}

// The web report page's document, written as the lines come.
class JsonWriter {
 public:
  // The head goes into the buffer first; each line then adds its own separator, decided by first_.
  JsonWriter(reportout::AtomicFile& f, const ReportDocument& head) : f_(f) {
    buffer_ = JsonHead(head);
  }
  void Add(const PlanLine& l) {
    AppendJsonLine(l, first_, buffer_);
    first_ = false;
    // Writes out once the buffer reaches 65,536 bytes, which keeps memory bounded on long reports.
    if (buffer_.size() >= (1 << 16)) Flush();
  }
  void Finish() {
    // Must be called once after the last Add, or the document is never closed.
    buffer_ += kJsonEnd;
    Flush();
  }

 private:
  void Flush() {
    f_.Write(buffer_);
    buffer_.clear();
  }
  reportout::AtomicFile& f_;
  std::string buffer_;
  bool first_ = true;
};

}  // namespace

// Every byte other than an ASCII letter, digit, '-' or '_' becomes '_', and the length is kept, so
// "A/B 1" becomes "A_B_1". A multi-byte UTF-8 character becomes several underscores.
std::string SafeFileName(const std::string& name) {
  std::string s = name;
  for (char& c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
  return s;
}

std::filesystem::path ReportFolder(const std::filesystem::path& outputRoot,
                                   const std::string& company) {
  // An empty company gets the folder "_" rather than the output root itself.
  return outputRoot / SafeFileName(company.empty() ? "_" : company);
}

TPxqr07SvrController::TPxqr07SvrController(RunEnvironment env) : env_(std::move(env)) {}

std::u16string TPxqr07SvrController::GetVersion() { return u"890925-1.4.1.0"; }

void TPxqr07SvrController::GetMessageText(std::u16string& Text) {
  Text = os::Utf8ToWide(messages_);
}

// The message is recorded before the throw, so Run's handler finds messages_ non-empty and leaves
// it as is.
void TPxqr07SvrController::Fail(const std::string& message) {
  messages_ += message + "\n";
  throw std::runtime_error(message);
}

void TPxqr07SvrController::Run(const Variant& Args) {
  messages_.clear();
  RunArgs args;
  std::string bad = ReadRunArgs(Args, args);
  // The texts are chosen even when reading failed. The code page is then whatever ReadRunArgs
  // reached, 936 by default.
  const ReportTexts& t = TextsFor(CultureOfCodePage(args.codePage));
  if (!bad.empty()) Fail(Format(t.msgBadArgs, {bad}));
  try {
    Produce(args);
  } catch (const std::runtime_error& e) {
    // An error that did not come through Fail still gets msgFailed recorded here. Either way the
    // exception is rethrown to the caller.
    if (messages_.empty()) messages_ = Format(t.msgFailed, {e.what()}) + "\n";
    throw;
  } catch (const std::exception& e) {
    // Any other exception is recorded and rethrown as a runtime_error through Fail.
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
  // Without the amount right, amounts are dropped even when the conditions ask for them.
  if (!rights.amounts) c.amounts = false;

  ReportDocument doc;
  doc.company = args.company;
  doc.user = args.user;
  doc.jobText = args.jobText;
  doc.reportNo = args.reportNo;
  doc.extName = args.extName;
  // Uses the conditions' print date, else the environment's today, else empty.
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
  // openStore reports through postgres which engine it opened, and that flag is passed on to
  // ForEachPlanLine.
  RunQuery query = env_.openStore(args, postgres);

  const std::filesystem::path folder = ReportFolder(env_.outputRoot, args.company);
  std::filesystem::create_directories(folder);
  const std::string base = SafeFileName(MainTableName(args));
  const bool web = args.jobKind == "CR";
  // Output flags: 1 the report files, 2 the HTML page, 4 direct print (which prints the report
  // file). The package's flags when the run was given them, else the stored job's.
  const int flags = args.outputFlags >= 0 ? args.outputFlags
                    : env_.outputFlags    ? env_.outputFlags(args) & 7
                                          : 1;
  // Report files are written for flag 1 or 4, and also for flags 0. A web ("CR") run writes
  // neither these nor the page. For example, flags 2 give the page only and 3 give both.
  const bool reports = !web && ((flags & 5) != 0 || flags == 0);
  const bool page = !web && (flags & 2) != 0;
  const std::string stem = reportout::UniqueStem(
      folder, base, env_.runStamp ? SafeFileName(env_.runStamp()) : NowStamp(),
      {".pdf", ".xlsx", ".csv", ".html"});
  auto path = [&](const char* suffix) { return folder / (stem + suffix); };

  // Every file under a temporary name until all are complete.
  const reportout::ReportHead head = HeadOf(doc, culture, ConditionsInWords(c, culture));
  std::vector<std::unique_ptr<reportout::AtomicFile>> files;
  std::vector<std::unique_ptr<reportout::TableWriter>> writers;
  std::vector<reportout::TableWriter*> feedTo;
  auto file = [&](const std::filesystem::path& p) -> reportout::AtomicFile& {
    files.push_back(std::make_unique<reportout::AtomicFile>(p));
    return *files.back();
  };
  auto add = [&](std::unique_ptr<reportout::TableWriter> w) {
    feedTo.push_back(w.get());
    writers.push_back(std::move(w));
  };
  if (reports) {
    // PDF and XLSX writers write to the temporary path themselves, while CSV and HTML go through
    // Into.
    add(std::make_unique<reportout::PdfWriter>(file(path(".pdf")).TemporaryPath(), head));
    add(std::make_unique<reportout::XlsxWriter>(file(path(".xlsx")).TemporaryPath(), head));
  }
  // A web run still gets the CSV file.
  if (reports || web) add(std::make_unique<reportout::CsvWriter>(Into(file(path(".csv"))), head));
  if (page)
    add(std::make_unique<reportout::HtmlWriter>(Into(file(path(".html"))), head, HtmlKind::Web));
  // A web or design run leaves the document for the web report page, under the main table's
  // name the page asks for.
  std::unique_ptr<JsonWriter> json;
  // The JSON is written for web runs and for every run that is not a direct query. Its name is the
  // main table name without the run stamp.
  if (web || !args.directQuery)
    json = std::make_unique<JsonWriter>(file(folder / (base + ".json")), doc);

  LineFeed feed(doc, culture, feedTo);
  // The query is read once; each line goes to every writer through feed, and to the JSON.
  ForEachPlanLine(query, args.company, c, postgres, [&](const PlanLine& line) {
    feed.Add(line);
    if (json) json->Add(line);
  });
  feed.Finish();
  if (json) json->Finish();
  // Commit comes only after every writer has finished, so a failure earlier in the run commits
  // none of the files.
  for (auto& f : files) f->Commit();

  const std::string count = std::to_string(feed.Lines());
  // A web run reports the JSON path and opens nothing.
  if (web) {
    messages_ += Format(t.msgWebPrepared, {count, (folder / (base + ".json")).string()}) + "\n";
    return;
  }
  std::string list;
  // The JSON document is left out of the listed files.
  for (auto& f : files)
    if (f->Target().extension() != ".json")
      list += (list.empty() ? "" : ", ") + f->Target().string();
  messages_ += Format(t.msgReported, {count, list}) + "\n";
  // A direct query shows its report where someone looks: the PDF, else the page.
  if (args.directQuery && env_.open && (reports || page))
    env_.open((reports ? path(".pdf") : path(".html")).string());
}

}  // namespace pxq::pxqr07s
