// A report library for the tests that run several servers (PXQLOADS.so). A run sleeps a little,
// writes its report file "<PXQ_LOAD_REPORTS>/<job>.txt" (64 KiB in pieces, ending in "END"),
// then appends "<job>" to "<PXQ_LOAD_DIR>/runs" in one write. The job's user chooses a fault:
// "THROWS" raises; "SLOW" blocks for two minutes on its first run (which leaves the marker
// "<PXQ_LOAD_DIR>/slow-<job>") and runs as usual once the marker exists; "TINY" only appends
// its line (the benchmark's report).
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "lib/report/server_controller.h"

namespace {

namespace fs = std::filesystem;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

class LoadController final : public pxq::report::TSvrController {
 public:
  std::u16string GetVersion() override { return u"test"; }
  void GetMessageText(std::u16string& text) override { text = u"ran"; }
  void Run(const pxq::Variant& args) override {
    const std::string job = args.Array()[pxq::report::kArgJobText].ToAnsi();
    const std::string user = args.Array()[pxq::report::kArgUser].ToAnsi();
    const fs::path dir = Env("PXQ_LOAD_DIR");
    if (user == "THROWS") throw std::runtime_error("the load report refuses this job");
    if (user == "SLOW" && !fs::exists(dir / ("slow-" + job))) {
      std::ofstream(dir / ("slow-" + job)) << "running\n";
      std::this_thread::sleep_for(std::chrono::minutes(2));
    }
    if (user != "TINY") {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      std::ofstream out(fs::path(Env("PXQ_LOAD_REPORTS")) / (job + ".txt"), std::ios::binary);
      const std::string piece(1024, 'x');
      for (int i = 0; i < 64; ++i) out << piece;
      out << "END\n";
    }
    const std::string line = job + "\n";
    const int fd = open((dir / "runs").c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd < 0 || write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
      throw std::runtime_error("the run log cannot be written");
    close(fd);
  }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) pxq::report::TSvrController* GetSvrController() {
  return new LoadController;
}
