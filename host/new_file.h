// Files of an installation are replaced, never rewritten in place: the new content goes to a new
// file beside the old one, which is then renamed over it. A process that has the old library
// loaded (its pages mapped) or the old file open keeps its copy, and nobody sees a half-written
// file.
#pragma once

#include <filesystem>
#include <string>

namespace pxq::host {

// A new file beside `file`, removed unless Commit moved it over `file`.
class NewFile {
 public:
  explicit NewFile(const std::filesystem::path& file);
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  // Where to write the new content.
  const std::filesystem::path& Path() const { return temporary_; }
  // Renames the new file over `file`.
  void Commit() const;

 private:
  std::filesystem::path file_;
  std::filesystem::path temporary_;
};

// Replaces `file` by a new file holding `content`; std::runtime_error naming it on failure.
void WriteNewFile(const std::filesystem::path& file, const std::string& content);

}  // namespace pxq::host
