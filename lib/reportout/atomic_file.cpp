/*
 * Data is written to a hidden temporary file beside the target, either through Write or, once
 * TemporaryPath has closed the stream, by another writer that opens the path itself. Commit
 * flushes the file to disk and renames it over the target. The destructor deletes the temporary
 * file when Commit never got that far.
 */
#include "lib/reportout/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace pxq::reportout {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path) {
  throw std::runtime_error("cannot " + what + " " + path.filename().string() + ": " +
                           std::strerror(errno));
}

// The folder is synced so that the rename itself survives a crash; a folder that cannot be opened
// is skipped without an error.
void SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

AtomicFile::AtomicFile(std::filesystem::path target) : target_(std::move(target)) {
  std::string pattern =
      (target_.parent_path() / ("." + target_.filename().string() + ".XXXXXX")).string();
  // mkostemp replaces the six X's in pattern with a unique suffix, which is why temp_ is taken
  // from pattern afterwards.
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) Fail("create a temporary file for", target_);
  temp_ = pattern;
  ::fchmod(fd, 0644);
  stream_ = ::fdopen(fd, "wb");
  if (!stream_) {
    ::close(fd);
    std::filesystem::remove(temp_);
    Fail("open", target_);
  }
  std::setvbuf(stream_, nullptr, _IOFBF, 1 << 16);
}

AtomicFile::~AtomicFile() {
  if (stream_) std::fclose(stream_);
  if (!committed_) {
    std::error_code ec;
    std::filesystem::remove(temp_, ec);
  }
}

void AtomicFile::Write(std::string_view data) {
  if (!stream_) throw std::logic_error("the file is closed");
  if (std::fwrite(data.data(), 1, data.size(), stream_) != data.size()) Fail("write", target_);
}

// Once the stream is closed here, Write raises, and Commit syncs the file by reopening it by name.
const std::filesystem::path& AtomicFile::TemporaryPath() {
  if (stream_) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  return temp_;
}

void AtomicFile::Commit() {
  if (stream_) {
    if (std::fflush(stream_) != 0 || ::fsync(fileno(stream_)) != 0) Fail("write", target_);
    FILE* s = stream_;
    // The member is cleared before fclose, so the destructor never closes the stream a second
    // time, even when fclose fails.
    stream_ = nullptr;
    if (std::fclose(s) != 0) Fail("write", target_);
  } else {
    // TemporaryPath closed the stream, so the data another writer put in the file is synced
    // through a fresh descriptor.
    int fd = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail("reopen", target_);
    const int synced = ::fsync(fd);
    ::close(fd);
    if (synced != 0) Fail("write", target_);
  }
  if (::rename(temp_.c_str(), target_.c_str()) != 0) Fail("rename into", target_);
  committed_ = true;
  SyncFolder(target_.parent_path());
}

std::string UniqueStem(const std::filesystem::path& folder, const std::string& base,
                       const std::string& stamp, const std::vector<std::string>& suffixes) {
  const std::string first = base + "_" + stamp;
  // For example, with base "sales", stamp "s1" and suffixes {".pdf"}, the answer is "sales_s1"
  // unless "sales_s1.pdf" exists, and then "sales_s1-2", "sales_s1-3" and so on. A check that
  // errors counts as free.
  for (int n = 1;; ++n) {
    std::string stem = n == 1 ? first : first + "-" + std::to_string(n);
    bool taken = false;
    std::error_code ec;
    for (const std::string& s : suffixes)
      taken = taken || std::filesystem::exists(folder / (stem + s), ec);
    if (!taken) return stem;
  }
}

}  // namespace pxq::reportout
