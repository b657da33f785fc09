// Fetching files from the installation's update source with libcurl. The source is a folder
// ("file:///srv/corvane/update") or a web address ("http://host:8080/update"); a remote name
// such as "d:\pkg\pxqr07s.so.zip" is read relative to it ("pkg/pxqr07s.so.zip"): a drive
// letter and leading separators are dropped, "\" separates folders, ".." is refused.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pxq::ntdownload {

class FetchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr int64_t kMaxDownloadSize = int64_t{1} << 30;

struct FetchRequest {
  std::string Source;  // empty: the configured source
  std::string Agent;   // HTTP user agent
  long TimeoutSeconds = 60;
  std::string RemoteName;  // relative to the source
  std::filesystem::path LocalFile;
  int64_t MaxSize = kMaxDownloadSize;
};

struct FetchResult {
  int64_t Size = 0;
  long Status = 0;  // HTTP status; 0 for a folder source
};

// The update source configured for the installation: [AutoUpdate] Source of the client profile
// file. FetchError when there is none.
std::string ConfiguredSource();

// The address of a remote name under a source (a folder source is matched without regard to
// letter case where the exact name does not exist). FetchError for an unusable source or name.
std::string SourceUrl(std::string_view source, std::string_view remoteName);

// Fetches the file into LocalFile, which is replaced only once the whole file arrived. `result`
// is filled as far as the transfer went, also when FetchError is raised.
void Fetch(const FetchRequest& request, FetchResult& result);

// The source's modification time of the remote file; nullopt when the source does not say.
std::optional<time_t> RemoteTime(const FetchRequest& request);

}  // namespace pxq::ntdownload
