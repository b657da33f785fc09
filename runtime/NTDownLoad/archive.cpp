/*
 * Reads a zip archive through libzip and unpacks chosen entries into a folder, so that the folder
 * ends with all of them or none. Opening checks every entry once: its name must become a relative
 * path, links and special files are refused, and the entry count and total size stay within
 * ArchiveLimits. Unpack first writes the entries into a scratch folder beside the target. Commit
 * then moves each into place, backs up what it replaces, and undoes every move and created folder
 * if any step throws.
 */
#include "runtime/NTDownLoad/archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/os/registry.h"

namespace pxq::ntdownload {
namespace fs = std::filesystem;
namespace {

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// Copies the message before zip_error_fini releases the error's resources.
std::string ZipErrorText(zip_error_t* error) {
  std::string text = zip_error_strerror(error);
  zip_error_fini(error);
  return text;
}

// The entry's name as a relative path, or the reason why it cannot be one.
std::string SafePath(const std::string& name, bool& directory) {
  if (name.empty()) throw ArchiveError("an entry has no name");
  if (name[0] == '/' || name[0] == '\\' ||
      (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))) {
    throw ArchiveError("entry " + Quoted(name) + " has an absolute path");
  }
  // Separators of both kinds count, and empty and "." parts are dropped: "a/./b//c.txt" becomes
  // "a/b/c.txt", and "dir/" becomes folder "dir".
  directory = name.back() == '/' || name.back() == '\\';
  std::string path;
  size_t start = 0;
  // The <= bound also takes the part after the last separator, which is empty when the name ends
  // in one.
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (part == "..")
      throw ArchiveError("entry " + Quoted(name) + " leads out of the target folder");
    if (!part.empty() && part != ".") path += (path.empty() ? "" : "/") + part;
    start = end + 1;
  }
  if (path.empty()) throw ArchiveError("entry " + Quoted(name) + " names no file");
  return path;
}

// Moves entries into the target and undoes every move when one fails.
class Commit {
 public:
  // Until Done is called, destruction undoes every move and created folder, so an exception
  // anywhere between Place and Done rolls the target back.
  Commit(fs::path target, fs::path backups) : target_(std::move(target)), backups_(backups) {}
  ~Commit() {
    if (!done_) Undo();
  }
  void Done() { done_ = true; }

  // The existing or new place of a relative path in the target: each part matched exactly or,
  // failing that, without regard to letter case; existing symbolic links are refused. Missing
  // folders on the way are created (and removed again on undo).
  fs::path Place(const std::string& relative, bool lastIsFolder) {
    fs::path at = target_;
    std::vector<std::string> parts;
    for (const auto& p : fs::path(relative)) parts.push_back(p.string());
    for (size_t i = 0; i < parts.size(); ++i) {
      fs::path next = at / parts[i];
      std::error_code ec;
      auto status = fs::symlink_status(next, ec);
      if (!fs::exists(status)) {
        // The case-insensitive match is tried only when no exact entry exists, so "Reports/a.txt"
        // lands in an existing "REPORTS" folder.
        if (auto other = os::FindEntryIgnoringCase(at, parts[i])) {
          next = *other;
          status = fs::symlink_status(next, ec);
        }
      }
      if (fs::is_symlink(status)) {
        throw ArchiveError("the target folder holds a symbolic link at " +
                           Quoted(next.lexically_relative(target_).string()));
      }
      // Every part before the last is a folder; the last part is one only for a folder entry.
      bool folder = i + 1 < parts.size() || lastIsFolder;
      if (folder) {
        if (!fs::exists(status)) {
          if (!fs::create_directory(next, ec) || ec) {
            throw ArchiveError("cannot create folder " + Quoted(next.string()) + ": " +
                               ec.message());
          }
          // Recorded so that Undo removes it; rmdir leaves it in place if it is not empty.
          created_.push_back(next);
        } else if (!fs::is_directory(status)) {
          throw ArchiveError(Quoted(next.lexically_relative(target_).string()) +
                             " is a file in the target folder but a folder in the archive");
        }
      } else if (fs::is_directory(status)) {
        throw ArchiveError(Quoted(next.lexically_relative(target_).string()) +
                           " is a folder in the target folder but a file in the archive");
      }
      at = next;
    }
    return at;
  }

  void Replace(const fs::path& fresh, const fs::path& place) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(place, ec))) {
      // Backups are named by the move's index, so each name is unique within backups_.
      fs::path backup = backups_ / std::to_string(moves_.size());
      if (::rename(place.c_str(), backup.c_str()) != 0) Fail("cannot move aside", place);
      // The move is recorded before the second rename, so Undo restores the backup even when
      // writing the new file fails. placed is set only once the new file is in place.
      moves_.push_back({place, backup});
    } else {
      moves_.push_back({place, {}});
    }
    if (::rename(fresh.c_str(), place.c_str()) != 0) Fail("cannot write", place);
    moves_.back().placed = true;
  }

 private:
  struct Move {
    fs::path place, backup;
    bool placed = false;
  };
  [[noreturn]] static void Fail(const char* what, const fs::path& file) {
    throw ArchiveError(std::string(what) + " " + Quoted(file.string()) + ": " +
                       std::strerror(errno));
  }
  void Undo() {
    // Moves are undone newest first, and folders are removed in reverse order of creation, so
    // children go before their parents.
    for (auto m = moves_.rbegin(); m != moves_.rend(); ++m) {
      if (m->placed) ::unlink(m->place.c_str());
      if (!m->backup.empty()) ::rename(m->backup.c_str(), m->place.c_str());
    }
    for (auto d = created_.rbegin(); d != created_.rend(); ++d) ::rmdir(d->c_str());
  }

  fs::path target_, backups_;
  std::vector<Move> moves_;
  std::vector<fs::path> created_;
  bool done_ = false;
};

// A temporary folder removed with its content when it goes.
struct ScratchFolder {
  explicit ScratchFolder(const fs::path& target) {
    // rename moves only within one file system, and the folder is created beside the target for
    // that reason; mkdtemp fills in the X's.
    std::string name = target.parent_path() / ("." + target.filename().string() + ".unzip-XXXXXX");
    if (!::mkdtemp(name.data())) {
      throw ArchiveError("cannot create a temporary folder beside " + Quoted(target.string()) +
                         ": " + std::strerror(errno));
    }
    path = name;
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

}  // namespace

std::string StampText(time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

Archive Archive::OpenFile(const fs::path& file, const ArchiveLimits& limits) {
  int code = 0;
  // ZIP_CHECKCONS makes libzip check the archive's consistency on open.
  zip_t* zip = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!zip) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    throw ArchiveError("cannot open archive " + Quoted(file.string()) + ": " +
                       ZipErrorText(&error));
  }
  return Archive(zip, limits);
}

Archive Archive::OpenBuffer(const void* data, size_t size, const ArchiveLimits& limits) {
  zip_error_t error;
  zip_error_init(&error);
  // With freep 0, libzip does not take ownership of data.
  zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
  if (!source) throw ArchiveError("cannot read archive: " + ZipErrorText(&error));
  zip_t* zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!zip) {
    // On failure the source is still ours to free; on success the zip owns it.
    zip_source_free(source);
    throw ArchiveError("cannot read archive: " + ZipErrorText(&error));
  }
  zip_error_fini(&error);
  return Archive(zip, limits);
}

Archive::Archive(zip_t* zip, const ArchiveLimits& limits) : zip_(zip) {
  zip_int64_t count = zip_get_num_entries(zip, 0);
  if (count < 0) throw ArchiveError("cannot read the archive's entries");
  if (static_cast<uint64_t>(count) > limits.MaxEntries) {
    throw ArchiveError("the archive holds " + std::to_string(count) + " entries; at most " +
                       std::to_string(limits.MaxEntries) + " are accepted");
  }
  uint64_t total = 0;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip, i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
      throw ArchiveError("cannot read entry " + std::to_string(i) + ": " + zip_strerror(zip));
    }
    ArchiveEntry entry;
    entry.Index = i;
    entry.Name = stat.name;
    entry.Path = SafePath(entry.Name, entry.Directory);
    entry.Size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
    entry.Modified = (stat.valid & ZIP_STAT_MTIME) ? stat.mtime : 0;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, i, 0, &system, &attributes) == 0 &&
        system == ZIP_OPSYS_UNIX) {
      // Unix modes sit in the upper 16 bits of the external attributes, and entries made on other
      // systems skip these checks.
      unsigned mode = attributes >> 16;
      if (S_ISLNK(mode)) throw ArchiveError("entry " + Quoted(entry.Name) + " is a symbolic link");
      if ((mode & S_IFMT) != 0 && !S_ISREG(mode) && !S_ISDIR(mode)) {
        throw ArchiveError("entry " + Quoted(entry.Name) + " is not a file or a folder");
      }
      if (S_ISDIR(mode)) entry.Directory = true;
      // Only the permission bits are kept: group and others lose write, and the owner always reads
      // and writes. So 0777 becomes 0755, and 0444 becomes 0644.
      if (mode & 0777) entry.Mode = (mode & 0755) | 0600;
    }
    if (entry.Directory && entry.Size != 0) {
      throw ArchiveError("folder entry " + Quoted(entry.Name) + " holds data");
    }
    // The first test keeps total + Size from overflowing. With a limit of 100, entries of 60 and
    // 50 fail at the second, since 110 exceeds the limit.
    if (entry.Size > limits.MaxTotalSize || total + entry.Size > limits.MaxTotalSize) {
      throw ArchiveError("the archive unpacks to more than " + std::to_string(limits.MaxTotalSize) +
                         " bytes (entry " + Quoted(entry.Name) + " alone claims " +
                         std::to_string(entry.Size) + ")");
    }
    total += entry.Size;
    entries_.push_back(std::move(entry));
  }
}

void Archive::WriteEntry(const ArchiveEntry& entry, const fs::path& file) const {
  zip_file_t* in = zip_fopen_index(zip_.get(), entry.Index, 0);
  if (!in) {
    throw ArchiveError("cannot read entry " + Quoted(entry.Name) + ": " + zip_strerror(zip_.get()));
  }
  // O_EXCL makes a second entry with the same normalised path fail with EEXIST, which is reported
  // as occurring twice. O_NOFOLLOW refuses a link at the file.
  int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, entry.Mode);
  if (out < 0) {
    int error = errno;
    zip_fclose(in);
    throw ArchiveError(error == EEXIST
                           ? "entry " + Quoted(entry.Name) + " occurs twice"
                           : "cannot write " + Quoted(entry.Path) + ": " + std::strerror(error));
  }
  std::string problem;
  uint64_t written = 0;
  char buffer[65536];
  for (;;) {
    zip_int64_t n = zip_fread(in, buffer, sizeof buffer);
    if (n < 0) {
      problem = "cannot read entry " + Quoted(entry.Name) + ": " + zip_file_strerror(in);
      break;
    }
    if (n == 0) break;
    written += static_cast<uint64_t>(n);
    if (written > entry.Size) {  // never more than the entry declared, whatever it holds
      problem = "entry " + Quoted(entry.Name) + " holds more data than it declares";
      break;
    }
    // A partial write continues from where it stopped, and an interrupted write is retried.
    for (zip_int64_t at = 0; at < n;) {
      ssize_t w = ::write(out, buffer + at, static_cast<size_t>(n - at));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        problem = "cannot write " + Quoted(entry.Path) + ": " + std::strerror(errno);
        break;
      }
      at += w;
    }
    // The inner break leaves only the write loop, so the problem is checked again here.
    if (!problem.empty()) break;
  }
  if (problem.empty() && written != entry.Size) {
    problem = "entry " + Quoted(entry.Name) + " holds less data than it declares";
  }
  // A close error is reported only when nothing failed before it.
  if (::close(out) != 0 && problem.empty()) {
    problem = "cannot write " + Quoted(entry.Path) + ": " + std::strerror(errno);
  }
  zip_fclose(in);
  if (!problem.empty()) throw ArchiveError(problem);
}

int Archive::Unpack(const fs::path& targetFolder, const std::vector<size_t>& selection) {
  std::error_code ec;
  fs::path target = fs::absolute(targetFolder, ec).lexically_normal();
  // A target given with a trailing separator has no file name after normalising: "/data/out/"
  // becomes "/data/out", which the scratch folder's name needs.
  if (!target.has_filename()) target = target.parent_path();
  // Errors are ignored here and caught by the is_directory test.
  fs::create_directories(target, ec);
  if (!fs::is_directory(target, ec)) {
    throw ArchiveError("the target " + Quoted(target.string()) + " is not a folder");
  }
  std::vector<size_t> chosen = selection;
  if (chosen.empty()) {
    // An empty selection unpacks every entry.
    for (size_t i = 0; i < entries_.size(); ++i) chosen.push_back(i);
  }

  ScratchFolder scratch(target);
  const fs::path fresh = scratch.path / "new";
  const fs::path backups = scratch.path / "old";
  fs::create_directory(fresh, ec);
  fs::create_directory(backups, ec);
  for (size_t i : chosen) {
    // at throws on a bad index before anything touches the target.
    const ArchiveEntry& entry = entries_.at(i);
    fs::path file = fresh / entry.Path;
    fs::create_directories(entry.Directory ? file : file.parent_path(), ec);
    if (ec) {
      throw ArchiveError("cannot unpack " + Quoted(entry.Name) + ": " + ec.message());
    }
    if (!entry.Directory) WriteEntry(entry, file);
  }

  // commit is built after scratch, so it is destroyed first, and Undo can still rename the backups
  // out of the scratch folder before that folder is removed.
  Commit commit(target, backups);
  int files = 0;
  for (size_t i : chosen) {
    const ArchiveEntry& entry = entries_[i];
    fs::path place = commit.Place(entry.Path, entry.Directory);
    // Folders are made by Place and are not counted, so the result is the number of files written.
    if (entry.Directory) continue;
    commit.Replace(fresh / entry.Path, place);
    ++files;
  }
  commit.Done();
  return files;
}

}  // namespace pxq::ntdownload
