// Fuzzes the reading and unpacking of zip archives: any input is refused with a reason or
// unpacked inside the target folder, and nothing is left beside the target.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "runtime/NTDownLoad/archive.h"

namespace fs = std::filesystem;

namespace {
const fs::path& Base() {
  static const fs::path base = [] {
    fs::path p = fs::temp_directory_path() / ("fuzz_unzip." + std::to_string(::getpid()));
    fs::create_directories(p);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(Base(), ec);
    });
    return p;
  }();
  return base;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path target = Base() / "target";
  pxq::ntdownload::ArchiveLimits limits;
  limits.MaxTotalSize = 1 << 20;
  limits.MaxEntries = 200;
  try {
    auto archive = pxq::ntdownload::Archive::OpenBuffer(data, size, limits);
    archive.Unpack(target);
  } catch (const pxq::ntdownload::ArchiveError&) {
  }
  // Only the target may exist below the base folder.
  for (const auto& entry : fs::directory_iterator(Base())) {
    if (entry.path() != target) std::abort();
  }
  std::error_code ec;
  fs::remove_all(target, ec);
  return 0;
}
