// Frames on a connection: a 4-byte big-endian payload length, then the payload (one encoded
// message, codec.h). A length above the connection's limit is a protocol error.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pxq::appserver::wire {

class FrameError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr size_t kDefaultMaxFrameBytes = 16u << 20;
// The largest answer a server sends by default, and the largest a client reads: a server's
// setting may lie anywhere up to the client's limit.
inline constexpr size_t kDefaultMaxAnswerBytes = 64u << 20;
inline constexpr size_t kClientMaxAnswerBytes = 256u << 20;

// Collects received bytes and hands out whole frames.
class FrameBuffer {
 public:
  explicit FrameBuffer(size_t maxFrameBytes = kDefaultMaxFrameBytes) : max_(maxFrameBytes) {}
  void Append(std::string_view bytes) { buffer_.append(bytes); }
  // Takes the next whole frame's payload; false while it is incomplete. FrameError when the
  // announced length exceeds the limit (checked as soon as the header is in).
  bool Next(std::string& payload);
  // Bytes received but not yet handed out.
  size_t Pending() const { return buffer_.size() - start_; }

 private:
  size_t max_;
  std::string buffer_;
  size_t start_ = 0;
};

// The frame for a payload.
std::string Frame(std::string_view payload);

// Blocking socket helpers. SendAll writes everything or raises FrameError. ReceiveFrame reads
// until `buffer` yields a frame: true with the payload, false when the peer closed the
// connection cleanly between frames; FrameError for a closed connection inside a frame, a socket
// error or an oversized frame.
void SendAll(int fd, std::string_view bytes);
bool ReceiveFrame(int fd, FrameBuffer& buffer, std::string& payload);

}  // namespace pxq::appserver::wire
