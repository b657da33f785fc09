/*
 * Builds the test inputs: zip archives written with libzip, byte copies of them, and copies with
 * the declared size of one entry rewritten in place. LoopbackServer runs an httplib server on a
 * background thread. It serves bodies registered in memory, counts down forced 404s and records
 * each request, and all of this state is shared under one mutex.
 */
#include "runtime/NTDownLoad/test_support.h"

#include <sys/stat.h>
#include <zip.h>

#include <cstring>
#include <stdexcept>

#include "testing/testing.h"

namespace pxq::ntdownload::testing {

void WriteZip(const std::filesystem::path& file, const std::vector<ZipEntry>& entries) {
  int code = 0;
  zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!zip) throw std::runtime_error("cannot create " + file.string());
  for (const ZipEntry& entry : entries) {
    zip_int64_t index;
    if (entry.Type == ZipEntry::kFolder) {
      index = zip_dir_add(zip, entry.Name.c_str(), ZIP_FL_ENC_UTF_8);
    } else {
      // With freep 0 libzip does not copy or free the buffer, so entry.Data must stay alive until
      // zip_close. It does, because `entries` outlives the call.
      zip_source_t* data = zip_source_buffer(zip, entry.Data.data(), entry.Data.size(), 0);
      index = zip_file_add(zip, entry.Name.c_str(), data, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
      // The source is freed only on failure, since on success the archive owns it.
      if (index < 0) zip_source_free(data);
    }
    if (index < 0) throw std::runtime_error("cannot add " + entry.Name + ": " + zip_strerror(zip));
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    if (entry.Type == ZipEntry::kSymlink) {
      // The upper 16 bits carry the Unix mode, and S_IFLNK marks the entry as a link whose stored
      // content (Data) is its target.
      zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
  }
  if (zip_close(zip) != 0) {
    std::string error = zip_strerror(zip);
    // A failed zip_close keeps the handle, so it is discarded after taking the message.
    zip_discard(zip);
    throw std::runtime_error("cannot write " + file.string() + ": " + error);
  }
}

std::string ZipBytes(const std::vector<ZipEntry>& entries) {
  pxq::testing::TempDir dir;
  WriteZip(dir / "a.zip", entries);
  return pxq::testing::ReadFile(dir / "a.zip");
}

std::string ClaimSize(std::string zip, std::string_view name, uint32_t size) {
  // Every occurrence of the signature is tried. The 16-bit little-endian name length is read, and
  // the name must match in full before the four size bytes are overwritten, least significant
  // first: 0xF0000000 becomes 00 00 00 F0.
  auto patch = [&](std::string_view signature, size_t nameLengthAt, size_t nameAt, size_t sizeAt) {
    for (size_t at = zip.find(signature); at != std::string::npos;
         at = zip.find(signature, at + 1)) {
      // This skips a signature too close to the end to hold a name.
      if (at + nameAt > zip.size()) break;
      uint16_t length = static_cast<uint8_t>(zip[at + nameLengthAt]) |
                        static_cast<uint8_t>(zip[at + nameLengthAt + 1]) << 8;
      if (zip.compare(at + nameAt, length, name) != 0 || length != name.size()) continue;
      for (int i = 0; i < 4; ++i) zip[at + sizeAt + i] = static_cast<char>(size >> (8 * i));
    }
  };
  // In the local header the name length is at 26, the name at 30 and the unpacked size at 22. In
  // the central directory these are 28, 46 and 24.
  patch(std::string_view("PK\3\4", 4), 26, 30, 22);  // local header
  patch(std::string_view("PK\1\2", 4), 28, 46, 24);  // central directory
  return zip;
}

}  // namespace pxq::ntdownload::testing

#include <httplib.h>

#include <map>
#include <mutex>
#include <thread>

namespace pxq::ntdownload::testing {

// State lives on the heap, so the handler's reference `s` stays valid for as long as the server
// runs.
struct LoopbackServer::State {
  httplib::Server server;
  std::thread thread;
  int port = 0;
  mutable std::mutex mutex;
  std::map<std::string, std::pair<std::string, int>> files;  // path -> body, 404s left
  std::vector<Hit> hits;
};

LoopbackServer::LoopbackServer() : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.server.Get(".*", [&s](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard lock(s.mutex);
    s.hits.push_back({request.path, request.get_header_value("User-Agent")});
    auto file = s.files.find(request.path);
    // The post-decrement makes failFirst 2 answer 404 twice and serve on the third request.
    // Unregistered paths always get 404.
    if (file == s.files.end() || file->second.second-- > 0) {
      response.status = 404;
      return;
    }
    response.set_content(file->second.first, "application/zip");
  });
  // The port is bound before the thread starts, so Url() already knows it when the constructor
  // returns.
  s.port = s.server.bind_to_any_port("127.0.0.1");
  if (s.port <= 0) throw std::runtime_error("cannot listen on 127.0.0.1");
  s.thread = std::thread([&s] { s.server.listen_after_bind(); });
}

LoopbackServer::~LoopbackServer() {
  // stop() ends listen_after_bind, and only then can the thread be joined.
  state_->server.stop();
  if (state_->thread.joinable()) state_->thread.join();
}

void LoopbackServer::Serve(const std::string& path, std::string body, int failFirst) {
  std::lock_guard lock(state_->mutex);
  state_->files[path] = {std::move(body), failFirst};
}

std::string LoopbackServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(state_->port) + std::string(path);
}

std::vector<LoopbackServer::Hit> LoopbackServer::Hits() const {
  std::lock_guard lock(state_->mutex);
  return state_->hits;
}

}  // namespace pxq::ntdownload::testing
