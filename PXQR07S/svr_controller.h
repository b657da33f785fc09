// The purchase-plan report's server controller: reads the run's arguments and option info,
// selects the plan lines from the installation's store, and writes the report files into the
// company's report folder as the lines come: with bit 0 of the output flags (or direct print)
// the PDF, the workbook and the CSV, with bit 1 the HTML page. Each file is named for the run
// ("<main table>_<run stamp>") and appears whole or not at all; a design or web run also
// leaves the document for the web report page under the main table's name. Messages of the run
// (what was produced and where, or why nothing was) are kept for the message operation, in the
// culture of the interface's code page.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "PXQR07S/plan_query.h"
#include "PXQR07S/run_args.h"
#include "lib/report/server_controller.h"

namespace pxq::pxqr07s {

// The program this library reports (its rights are this program's).
inline constexpr char kProgram[] = "PXQR07";

// What a run needs from its surroundings; the library's export fills it from the installation.
struct RunEnvironment {
  // The store's query operation for the run's data source; sets `postgres` for a PostgreSQL
  // store. Raises when the store cannot be opened.
  std::function<RunQuery(const RunArgs& args, bool& postgres)> openStore;
  // Report files go to ReportFolder(outputRoot, company).
  std::filesystem::path outputRoot;
  // The stored job's output flags (bit 0 report files, bit 1 HTML for web viewing, bit 2
  // direct print), for runs whose arguments do not carry them; 1 when not set.
  std::function<int(const RunArgs& args)> outputFlags;
  // The run's stamp "YYYYMMDDHHMMSS" in the names of its files; the clock's when not set.
  std::function<std::string()> runStamp;
  // Opens a produced report on the user's desktop (a direct query with a display); not set
  // where nobody looks.
  std::function<bool(const std::string& file)> open;
  // Today as "YYYYMMDD", printed when the package carries no print date.
  std::function<std::string()> today;
  // The rights of the run's user for the report, read when the run starts: without the report
  // right the run fails, without the amounts right the report has no unit prices and amounts,
  // whatever the package asks. Unset, every run fails.
  struct Rights {
    bool report = false;
    bool amounts = false;
  };
  std::function<Rights(const RunArgs& args)> rights;
};

// The folder of a company's report files: outputRoot/<company>, the company code made safe
// for a file name.
std::filesystem::path ReportFolder(const std::filesystem::path& outputRoot,
                                   const std::string& company);
// A name made safe for a file name: letters, digits, "-" and "_" kept, anything else "_".
std::string SafeFileName(const std::string& name);

class TPxqr07SvrController : public report::TSvrController {
 public:
  explicit TPxqr07SvrController(RunEnvironment env);

  std::u16string GetVersion() override;
  void GetMessageText(std::u16string& Text) override;
  void Run(const Variant& Args) override;

 private:
  void Produce(const RunArgs& args);
  [[noreturn]] void Fail(const std::string& message);

  RunEnvironment env_;
  std::string messages_;  // UTF-8, one message a line
};

// The environment of an installation: its store and report folder from the server
// configuration.
RunEnvironment InstallationEnvironment();

}  // namespace pxq::pxqr07s
