// The controller of a program's server-side report library, as the plug-in's SubmitJob and the
// application server's job runner see it. A caller loads the library ("PXQR07S.dll" is the file
// PXQR07S.so), looks up its export GetSvrController, and talks to the object it returns through
// the three virtual operations below (in this slot order). Caller and library are built with the
// same compiler against this declaration, so it is the binary contract between the modules: do
// not reorder, insert or retype anything.
//
// One run: build the argument array (bounds 0 to 11, indexes below), call Run, then read the
// run's messages with GetMessageText whether Run succeeded or raised, and delete the controller
// (the caller owns it; the destructor follows the three operations in the table).
#pragma once

#include <string>

#include "platform/variant/variant.h"

namespace pxq::report {

// Indexes of the run's argument array (a 0-based array of 12 Variants, or 13 with the output
// flags).
enum SvrArg : int {
  kArgJobText = 0,       // job text J (empty for a direct query without a job log)
  kArgExtName = 1,       // report layout suffix ("A" by item, "B" by purchase date)
  kArgCompany = 2,       // company code
  kArgUser = 3,          // user code
  kArgDataSource = 4,    // data-source code
  kArgOptionInfo = 5,    // the option info of the condition package (1-based array)
  kArgCount = 6,         // count of reports asked for (1)
  kArgJobKind = 7,       // job kind in upper case: "R" report, "CR" web job
  kArgReportNo = 8,      // report number: first eight characters of J + "0001"
  kArgProductId = 9,     // product id of the client
  kArgDirectQuery = 10,  // 1 for a direct query, 0 for a design or web run
  kArgCodePage = 11,     // the interface's display code page as text ("936", "950", "437")
  kSvrArgCount = 12,
  // Optional: the output flags of the package the run was given (bit 0 report files, bit 1 the
  // HTML page for web viewing, bit 2 direct print); without it the library reads the stored job's.
  kArgOutputFlags = 12,
};

class TSvrController {
 public:
  TSvrController(const TSvrController&) = delete;
  TSvrController& operator=(const TSvrController&) = delete;

  // Slot 0: the library's version text.
  virtual std::u16string GetVersion() = 0;
  // Slot 1: the message operation: the messages of the last run, wide text ("" when none).
  virtual void GetMessageText(std::u16string& Text) = 0;
  // Slot 2: the run operation. Args is the argument array above. A failed run raises
  // std::runtime_error whose what() is the reason as UTF-8 text; the reason is also among the
  // run's messages.
  virtual void Run(const Variant& Args) = 0;

  virtual ~TSvrController() = default;

 protected:
  TSvrController() = default;
};

// The library's export: a new controller owned by the caller.
inline constexpr char kGetSvrControllerName[] = "GetSvrController";
using GetSvrControllerProc = TSvrController* (*)();

}  // namespace pxq::report

// Declared with C linkage so that the symbol keeps its plain name.
extern "C" pxq::report::TSvrController* GetSvrController();
