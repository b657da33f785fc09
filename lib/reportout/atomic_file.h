// Report files that appear whole or not at all: written under a temporary name in the target's
// folder and renamed into place once complete, so a crash or a failed run never leaves a half
// file under the name a job records.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pxq::reportout {

class AtomicFile {
 public:
  // Creates the temporary file ".<target name>.XXXXXX" beside the target; raises when it
  // cannot.
  explicit AtomicFile(std::filesystem::path target);
  ~AtomicFile();  // removes the temporary file unless committed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  void Write(std::string_view data);
  // For writers that open the file by name themselves (Cairo, libxlsxwriter): closes this
  // object's stream and answers the temporary file's path.
  const std::filesystem::path& TemporaryPath();
  const std::filesystem::path& Target() const { return target_; }
  // Flushes the data to disk and renames the file into place (replacing a file of that name).
  void Commit();

 private:
  std::filesystem::path target_, temp_;
  FILE* stream_ = nullptr;
  bool committed_ = false;
};

// Output of a text writer: takes the text in pieces.
using Output = std::function<void(std::string_view)>;

// A name unique to the run: "<base>_<stamp>", with "-2", "-3".. added while a file of that
// name and any of the suffixes exists in the folder.
std::string UniqueStem(const std::filesystem::path& folder, const std::string& base,
                       const std::string& stamp, const std::vector<std::string>& suffixes);

}  // namespace pxq::reportout
