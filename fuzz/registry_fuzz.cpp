// Fuzzes the registry store's reader: arbitrary bytes as a key's "values" file, then every value
// read back through the ANSI code page.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/os/registry.h"

namespace {

// Builds the registry root once per process: a fresh temporary folder holding the key's folder,
// named in PXQ_REGISTRY_ROOT so the registry store reads from it.
std::filesystem::path Root() {
  static const std::filesystem::path root = [] {
    char pattern[] = "/tmp/pxq_registry_fuzz_XXXXXX";
    std::filesystem::path dir = mkdtemp(pattern);
    std::filesystem::create_directories(dir / "HKEY_LOCAL_MACHINE" / "Software" / "NTQ");
    setenv("PXQ_REGISTRY_ROOT", dir.c_str(), 1);
    // The lambda captures nothing, as atexit needs, so it finds the folder again through the
    // environment variable.
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(std::getenv("PXQ_REGISTRY_ROOT"), ec);
    });
    return dir;
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = Root() / "HKEY_LOCAL_MACHINE" / "Software" / "NTQ" / "values";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  auto key =
      pxq::os::RegistryKey::OpenReadOnly(pxq::os::RegistryHive::LocalMachine, "software\\ntq");
  // Bytes the reader refuses to open as a key end the run normally.
  if (!key) return 0;
  for (const std::string& name : key->ValueNames()) key->ReadString(name);
  // Also reads one name that the input may not contain.
  key->ReadStringOrEmpty("ComputerName");
  return 0;
}
