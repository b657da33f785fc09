/*
 * Turns a remote name and an update source into a libcurl address and fetches the file, or only
 * asks for its modification time. RemoteParts cleans the name, SourceUrl joins it to a folder or
 * web source, and Prepare gives every transfer the same protocols, redirects and stall limits.
 * Fetch streams the body through WriteToFile into a temporary file beside the target, which a Sink
 * caps in size. Only a complete, closed file is renamed over the target.
 */
#include "runtime/NTDownLoad/fetch.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "lib/config/corvane_ini.h"
#include "platform/os/codepage.h"
#include "platform/os/profile.h"
#include "platform/os/registry.h"
#include "platform/os/text.h"

namespace pxq::ntdownload {
namespace fs = std::filesystem;
namespace {

// libcurl is initialised once and cleaned up when the library is unloaded.
struct CurlGlobal {
  // libcurl's global set-up runs once, through the function-static object in NewCurl; `ok` records
  // whether it succeeded, so cleanup runs only after a successful init.
  CurlGlobal() { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }
  ~CurlGlobal() {
    if (ok) curl_global_cleanup();
  }
  bool ok = false;
};

struct CurlCloser {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using Curl = std::unique_ptr<CURL, CurlCloser>;

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         os::EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// Example: "d:\pkg\.\pxqr07s.so.zip" loses "d:", splits at both separators and drops empty and "."
// parts, giving {"pkg", "pxqr07s.so.zip"}. Leading separators only produce empty parts, which are
// skipped.
std::vector<std::string> RemoteParts(std::string_view remoteName) {
  std::string_view name = remoteName;
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
    name.remove_prefix(2);
  }
  std::vector<std::string> parts;
  for (const std::string& part : os::SplitAny(name, "/\\")) {
    // Refusing ".." anywhere keeps the joined path under the source, because every other part can
    // only descend.
    if (part == "..") {
      throw FetchError("the remote name \"" + std::string(remoteName) +
                       "\" leads out of the update source");
    }
    if (!part.empty() && part != ".") parts.push_back(part);
  }
  if (parts.empty()) throw FetchError("the remote name is empty");
  return parts;
}

std::string Escape(CURL* curl, const std::string& part) {
  // Example: the part "up date" becomes "up%20date"; a null result from libcurl gives an empty
  // part.
  char* escaped = curl_easy_escape(curl, part.data(), static_cast<int>(part.size()));
  std::string text = escaped ? escaped : "";
  curl_free(escaped);
  return text;
}

Curl NewCurl() {
  static CurlGlobal global;
  if (!global.ok) throw FetchError("libcurl cannot be initialised");
  Curl curl(curl_easy_init());
  if (!curl) throw FetchError("libcurl cannot be initialised");
  return curl;
}

// State shared with WriteToFile for one transfer: `limit` caps the bytes accepted, and the two
// flags tell Fetch why the transfer stopped.
struct Sink {
  int fd = -1;
  int64_t written = 0;
  int64_t limit = 0;
  bool tooLarge = false;
  int writeError = 0;
};

size_t WriteToFile(char* data, size_t size, size_t count, void* target) {
  auto* sink = static_cast<Sink*>(target);
  size_t total = size * count;
  // The limit is checked before anything is written. Example: with limit 100 and 90 written, a
  // chunk of 20 gives 110, so the chunk is refused. Returning a count other than `total` makes
  // libcurl abort the transfer.
  if (sink->written + static_cast<int64_t>(total) > sink->limit) {
    sink->tooLarge = true;
    return 0;
  }
  // `write` may store less than asked, so the loop resumes at `at`; an interrupted call is simply
  // retried.
  for (size_t at = 0; at < total;) {
    ssize_t n = ::write(sink->fd, data + at, total - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      sink->writeError = errno;
      return 0;
    }
    at += static_cast<size_t>(n);
  }
  sink->written += static_cast<int64_t>(total);
  return total;
}

// Common settings of a transfer; `error` receives libcurl's own text.
void Prepare(CURL* curl, const FetchRequest& request, const std::string& url, char* error) {
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Only file, http and https are fetched, and redirects may lead only to http or https, so a web
  // source cannot redirect into the local file system.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "file,http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  // With FAILONERROR an HTTP status of 400 or above fails the transfer instead of storing the
  // error page as the file.
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  if (!request.Agent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, request.Agent.c_str());
  // Zero or a negative time-out (for example unparsable text) falls back to 60 seconds.
  long timeout = request.TimeoutSeconds > 0 ? request.TimeoutSeconds : 60;
  // The time-out bounds the wait for a connection and any stall, not a long transfer.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeout);
  // The transfer is aborted when fewer than 1 byte per second arrive for `timeout` seconds.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, timeout);
}

std::string ResolvedSource(const FetchRequest& request) {
  return request.Source.empty() ? ConfiguredSource() : request.Source;
}

}  // namespace

std::string ConfiguredSource() {
  config::TCorvaneIniC ini;
  if (ini.IniFileName.empty()) {
    throw FetchError("no update source: the installation is not configured");
  }
  os::ProfileFile profile(os::AnsiToUtf8(ini.IniFileName));
  std::string source = os::Trim(profile.ReadString("AutoUpdate", "Source", ""));
  if (source.empty()) {
    throw FetchError("no update source: [AutoUpdate] Source is not set in " +
                     os::AnsiToUtf8(ini.IniFileName));
  }
  return os::AnsiToUtf8(source);
}

std::string SourceUrl(std::string_view source, std::string_view remoteName) {
  std::vector<std::string> parts = RemoteParts(remoteName);
  Curl curl = NewCurl();
  std::string url;
  if (StartsWith(source, "file://")) {
    std::string_view folder = source.substr(7);
    if (StartsWith(folder, "localhost/")) folder.remove_prefix(9);
    if (folder.empty() || folder[0] != '/') {
      throw FetchError("the update source \"" + std::string(source) +
                       "\" is not an absolute folder");
    }
    fs::path at(folder);
    for (const std::string& part : parts) {
      std::error_code ec;
      fs::path next = at / part;
      // Each part is first tried as spelled. Only when no entry, not even a dangling link, exists
      // is a case-insensitive match in the folder used. A missing part stays as spelled, so the
      // fetch reports it.
      if (!fs::exists(fs::symlink_status(next, ec))) {
        if (auto other = os::FindEntryIgnoringCase(at, part)) next = *other;
      }
      at = next;
    }
    url = "file://";
    for (const auto& part : at.lexically_normal()) {
      if (part == "/") continue;
      url += "/" + Escape(curl.get(), part.string());
    }
  } else if (StartsWith(source, "http://") || StartsWith(source, "https://")) {
    url = source;
    for (const std::string& part : parts) {
      if (url.back() != '/') url += '/';
      url += Escape(curl.get(), part);
    }
  } else {
    throw FetchError("the update source \"" + std::string(source) +
                     "\" is neither a file:// folder nor an http:// address");
  }
  return url;
}

void Fetch(const FetchRequest& request, FetchResult& result) {
  const std::string url = SourceUrl(ResolvedSource(request), request.RemoteName);
  if (request.LocalFile.empty()) throw FetchError("no local file name");
  std::error_code ec;
  fs::path folder = request.LocalFile.parent_path();
  // A failure here is ignored; it surfaces as the mkstemp error below.
  if (!folder.empty()) fs::create_directories(folder, ec);
  // mkstemp replaces the six X characters in place and creates the file exclusively. The temporary
  // file sits in the target's folder so that the final rename stays on one file system.
  std::string part = request.LocalFile.string() + ".part-XXXXXX";
  Sink sink;
  sink.limit = request.MaxSize > 0 ? request.MaxSize : kMaxDownloadSize;
  sink.fd = ::mkstemp(part.data());
  if (sink.fd < 0) {
    throw FetchError("cannot write " + request.LocalFile.string() + ": " + std::strerror(errno));
  }
  Curl curl = NewCurl();
  char error[CURL_ERROR_SIZE] = "";
  Prepare(curl.get(), request, url, error);
  // This lets libcurl refuse a transfer early when the server announces a larger size; the Sink
  // still catches bodies of unannounced length.
  curl_easy_setopt(curl.get(), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink.limit));
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, WriteToFile);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &sink);
  CURLcode rc = curl_easy_perform(curl.get());
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &result.Status);
  if (StartsWith(url, "file:")) result.Status = 0;
  bool closed = ::close(sink.fd) == 0;
  std::string problem;
  // The size limit is reported before the write error and libcurl's code, because the write
  // callback's refusal also shows up as a libcurl failure.
  if (sink.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
    problem = url + " is larger than " + std::to_string(sink.limit) + " bytes";
  } else if (sink.writeError != 0) {
    problem = "cannot write " + request.LocalFile.string() + ": " + std::strerror(sink.writeError);
  } else if (rc != CURLE_OK) {
    problem = "cannot fetch " + url + ": " + (*error ? error : curl_easy_strerror(rc));
  } else if (!closed) {
    problem = "cannot write " + request.LocalFile.string() + ": " + std::strerror(errno);
  } else if (::rename(part.c_str(), request.LocalFile.c_str()) != 0) {
    problem = "cannot write " + request.LocalFile.string() + ": " + std::strerror(errno);
  }
  if (!problem.empty()) {
    ::unlink(part.c_str());
    throw FetchError(problem);
  }
  // Size is filled only after the rename succeeded; Status was already set above.
  result.Size = sink.written;
}

std::optional<time_t> RemoteTime(const FetchRequest& request) {
  const std::string url = SourceUrl(ResolvedSource(request), request.RemoteName);
  Curl curl = NewCurl();
  char error[CURL_ERROR_SIZE] = "";
  Prepare(curl.get(), request, url, error);
  // NOBODY makes the request transfer no body, and FILETIME asks for the remote time.
  // CURLINFO_FILETIME_T stays -1 when the source gives none.
  curl_easy_setopt(curl.get(), CURLOPT_NOBODY, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_FILETIME, 1L);
  CURLcode rc = curl_easy_perform(curl.get());
  if (rc != CURLE_OK) {
    throw FetchError("cannot reach " + url + ": " + (*error ? error : curl_easy_strerror(rc)));
  }
  curl_off_t time = -1;
  curl_easy_getinfo(curl.get(), CURLINFO_FILETIME_T, &time);
  if (time < 0) return std::nullopt;
  return static_cast<time_t>(time);
}

}  // namespace pxq::ntdownload
