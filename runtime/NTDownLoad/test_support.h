// Test helpers: zip archives built with libzip, including the malicious kinds an unpacker must
// refuse (names leading out of the folder, symbolic links, entries claiming huge sizes), and an
// HTTP server on the loopback address.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pxq::ntdownload::testing {

struct ZipEntry {
  enum Kind { kFile, kFolder, kSymlink };
  std::string Name;
  std::string Data;  // file content, or the link's target
  Kind Type = kFile;
};

// Writes an archive of the entries (stored, not compressed) to `file`.
void WriteZip(const std::filesystem::path& file, const std::vector<ZipEntry>& entries);
// The archive's bytes.
std::string ZipBytes(const std::vector<ZipEntry>& entries);
// The archive with the unpacked size of entry `name` changed to `size` in both of its headers.
std::string ClaimSize(std::string zip, std::string_view name, uint32_t size);

// An HTTP server on 127.0.0.1 at a free port, serving files from memory until destroyed.
class LoopbackServer {
 public:
  struct Hit {
    std::string Path, Agent;
  };
  LoopbackServer();
  ~LoopbackServer();
  // Serves `body` at `path` (e.g. "/upd/pkg/a.zip"); `failFirst` requests answer 404 first.
  void Serve(const std::string& path, std::string body, int failFirst = 0);
  std::string Url(std::string_view path = "") const;
  // The requests received so far.
  std::vector<Hit> Hits() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace pxq::ntdownload::testing
