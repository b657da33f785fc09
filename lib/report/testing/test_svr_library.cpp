// A small server-side report library for the tests: its controller appends the argument array
// of each run to the file named by PXQ_TEST_SVR_LOG (one line, fields joined by "|") and answers
// a message; a run whose layout suffix is "FAIL" raises.
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "lib/report/server_controller.h"

namespace {

using pxq::Variant;
using namespace pxq::report;

class TTestController : public TSvrController {
 public:
  std::u16string GetVersion() override { return u"test"; }
  void GetMessageText(std::u16string& text) override { text = messages_; }
  void Run(const Variant& args) override {
    const pxq::VarArray& a = args.Array();
    std::string line;
    for (int i = 0; i < kSvrArgCount; ++i) {
      if (i) line += "|";
      line += a[i].IsArray() ? "[" + std::to_string(a[i].Array().Length()) + "]" : a[i].ToAnsi();
    }
    if (const char* log = std::getenv("PXQ_TEST_SVR_LOG"))
      std::ofstream(log, std::ios::app) << line << "\n";
    messages_ = u"done " + a[kArgJobText].ToWide();
    if (a[kArgExtName].ToAnsi() == "FAIL") {
      messages_ = u"refused";
      throw std::runtime_error("refused");
    }
  }

 private:
  std::u16string messages_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) TSvrController* GetSvrController() {
  return new TTestController;
}
