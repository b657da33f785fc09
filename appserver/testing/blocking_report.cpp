// A report library for the runner's fault tests (PXQBLKS.so): a run appends a line to the file
// named by PXQ_REPORT_RUNS; while PXQ_REPORT_BLOCK names a file, the run first creates that file
// and then blocks for good (until the process is killed).
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "lib/report/server_controller.h"

namespace {

class BlockingController final : public pxq::report::TSvrController {
 public:
  std::u16string GetVersion() override { return u"test"; }
  void GetMessageText(std::u16string& text) override { text = u"ran"; }
  void Run(const pxq::Variant&) override {
    if (const char* block = std::getenv("PXQ_REPORT_BLOCK"); block && *block) {
      std::ofstream(block) << "running\n";
      for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    if (const char* runs = std::getenv("PXQ_REPORT_RUNS"); runs && *runs)
      std::ofstream(runs, std::ios::app) << "run\n";
  }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) pxq::report::TSvrController* GetSvrController() {
  return new BlockingController;
}
