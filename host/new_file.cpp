/*
 * Replaces a file through a hidden sibling named ".<name>.<pid>.new". Content is written there and
 * Commit renames it over the target. The destructor removes whatever is still at the sibling's
 * path, so a failed write leaves the target as it was.
 */
#include "host/new_file.h"

#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace pxq::host {

namespace fs = std::filesystem;

NewFile::NewFile(const fs::path& file)
    : file_(file),
      temporary_(file.parent_path() /
                 ("." + file.filename().string() + "." + std::to_string(::getpid()) + ".new")) {
  fs::create_directories(file.parent_path());
  // A leftover from an earlier process that had the same pid is cleared first.
  fs::remove(temporary_);
}

NewFile::~NewFile() {
  std::error_code ec;
  fs::remove(temporary_, ec);
}

void NewFile::Commit() const { fs::rename(temporary_, file_); }

void WriteNewFile(const fs::path& file, const std::string& content) {
  const NewFile next(file);
  {
    std::ofstream out(next.Path(), std::ios::binary | std::ios::trunc);
    out << content;
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
  }
  // The stream was closed at the end of the block above, so the file that is renamed holds all of
  // the content.
  next.Commit();
}

}  // namespace pxq::host
