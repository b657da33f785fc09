/*
 * Cuts a byte stream into frames that carry a length prefix, and moves them over blocking sockets.
 * FrameBuffer appends received bytes, and start_ marks the first byte not yet handed out.
 * ReceiveFrame alternates Next and recv until a whole frame is in the buffer.
 */
#include "appserver/wire/frame.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace pxq::appserver::wire {

bool FrameBuffer::Next(std::string& payload) {
  if (Pending() < 4) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(buffer_.data() + start_);
  // Big-endian: header bytes 00 00 01 00 give 256.
  const size_t length = (size_t{p[0]} << 24) | (size_t{p[1]} << 16) | (size_t{p[2]} << 8) | p[3];
  // This is checked before the payload arrives, so an oversized frame is refused without buffering
  // it.
  if (length > max_)
    throw FrameError("Frame of " + std::to_string(length) + " bytes exceeds the limit of " +
                     std::to_string(max_));
  if (Pending() < 4 + length) return false;
  payload.assign(buffer_, start_ + 4, length);
  start_ += 4 + length;
  // Drop consumed bytes once they are the larger part, keeping appends cheap.
  if (start_ > buffer_.size() / 2) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  return true;
}

std::string Frame(std::string_view payload) {
  std::string out(4, '\0');
  const size_t n = payload.size();
  out[0] = static_cast<char>((n >> 24) & 0xFF);
  out[1] = static_cast<char>((n >> 16) & 0xFF);
  out[2] = static_cast<char>((n >> 8) & 0xFF);
  out[3] = static_cast<char>(n & 0xFF);
  out.append(payload);
  return out;
}

void SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL makes a closed peer an error return rather than a SIGPIPE.
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FrameError(std::string("Sending failed: ") + std::strerror(errno));
    }
    // send may write only part; the rest goes on the next pass.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

bool ReceiveFrame(int fd, FrameBuffer& buffer, std::string& payload) {
  char chunk[65536];
  for (;;) {
    // Frames that are already buffered are returned before any blocking recv.
    if (buffer.Next(payload)) return true;
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FrameError(std::string("Receiving failed: ") + std::strerror(errno));
    }
    if (n == 0) {
      // A close with nothing pending falls between frames and counts as clean.
      if (buffer.Pending() == 0) return false;
      throw FrameError("Connection closed inside a frame");
    }
    buffer.Append(std::string_view(chunk, static_cast<size_t>(n)));
  }
}

}  // namespace pxq::appserver::wire
