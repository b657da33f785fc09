// Zip archives read with libzip and unpacked safely: every entry must stay inside the target
// folder (no absolute paths, no "..", no symbolic links), the entry count and the unpacked size
// are bounded, and the target folder changes only when every entry unpacked.
#pragma once

#include <zip.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace pxq::ntdownload {

// A failure with a reason for the user ("entry "../x" leads out of the target folder").
class ArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ArchiveLimits {
  uint64_t MaxEntries = 10000;
  uint64_t MaxTotalSize = uint64_t{1} << 30;  // bytes once unpacked
};

struct ArchiveEntry {
  zip_uint64_t Index = 0;
  std::string Name;  // as stored
  std::string Path;  // relative, "/"-separated, without "." or empty parts
  bool Directory = false;
  uint64_t Size = 0;  // declared unpacked size
  time_t Modified = 0;
  unsigned Mode = 0644;  // permissions given to the file written
};

class Archive {
 public:
  // Opens an archive file and checks every entry; ArchiveError when it is unreadable or unsafe.
  static Archive OpenFile(const std::filesystem::path& file, const ArchiveLimits& limits = {});
  // The same for an archive held in memory (the bytes must outlive the object).
  static Archive OpenBuffer(const void* data, size_t size, const ArchiveLimits& limits = {});

  const std::vector<ArchiveEntry>& Entries() const { return entries_; }

  // Unpacks the chosen entries (all when `selection` is empty) into `target`, creating it when
  // missing. The entries are first written into a temporary folder beside the target and then
  // moved in; a file that differs from an existing one only in letter case replaces it under
  // the existing name. On any failure the target is restored and ArchiveError raised. Returns
  // the number of files written.
  int Unpack(const std::filesystem::path& target, const std::vector<size_t>& selection = {});

 private:
  struct Closer {
    void operator()(zip_t* z) const { zip_discard(z); }
  };
  Archive(zip_t* zip, const ArchiveLimits& limits);
  void WriteEntry(const ArchiveEntry& entry, const std::filesystem::path& file) const;

  std::unique_ptr<zip_t, Closer> zip_;
  std::vector<ArchiveEntry> entries_;
};

// The local modification time as "YYYY-MM-DD hh:nn:ss".
std::string StampText(time_t time);

}  // namespace pxq::ntdownload
