/*
 * Keeps signed-in sessions in memory, each stored under the SHA-256 of its random token rather
 * than the token itself. Open creates the token and records who it belongs to with an end time
 * taken from the injected clock. Find, Close and Size each hash the token they are given and look
 * it up under one mutex. Expired entries are removed lazily: all of them in Open and Size, and a
 * single matched entry in Find.
 */
#include "appserver/web/sessions.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <stdexcept>

namespace pxq::appserver {
namespace {

// Returns the 32 raw digest bytes, not hex text. They serve only as the map key.
std::string Digest(const std::string& token) {
  unsigned char d[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), d);
  return std::string(reinterpret_cast<const char*>(d), sizeof d);
}

// Reads 32 random bytes and writes each as two lowercase hex digits, high nibble first, giving 64
// characters. For example, byte 0xA5 becomes "a5".
std::string NewToken() {
  unsigned char bytes[32];
  if (RAND_bytes(bytes, sizeof bytes) != 1)
    throw std::runtime_error("no random bytes for a session token");
  static const char kHex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  return token;
}

}  // namespace

// A capacity of zero becomes 1, so Open always has room for the session it adds.
SessionTable::SessionTable(size_t capacity, std::chrono::seconds lifetime,
                           std::function<Clock::time_point()> now)
    : capacity_(std::max<size_t>(1, capacity)), lifetime_(lifetime), now_(std::move(now)) {}

void SessionTable::DropExpired(Clock::time_point now) {
  std::erase_if(sessions_, [now](const auto& s) { return s.second.end <= now; });
}

std::string SessionTable::Open(const SessionIdentity& who) {
  // The token is made before the lock is taken, so the random source never holds up other callers.
  const std::string token = NewToken();
  std::lock_guard lock(mutex_);
  const auto now = now_();
  DropExpired(now);
  // When the table is still full after expired entries are dropped, the entry with the earliest
  // end is removed to make room.
  if (sessions_.size() >= capacity_)
    sessions_.erase(
        std::min_element(sessions_.begin(), sessions_.end(),
                         [](const auto& a, const auto& b) { return a.second.end < b.second.end; }));
  sessions_[Digest(token)] = {who, now + lifetime_};
  return token;
}

std::optional<SessionIdentity> SessionTable::Find(const std::string& token) {
  if (token.empty()) return std::nullopt;
  const std::string key = Digest(token);
  std::lock_guard lock(mutex_);
  auto it = sessions_.find(key);
  if (it == sessions_.end()) return std::nullopt;
  // An expired entry is erased as soon as it is looked up, so it is never answered twice.
  if (it->second.end <= now_()) {
    sessions_.erase(it);
    return std::nullopt;
  }
  return it->second.who;
}

void SessionTable::Close(const std::string& token) {
  const std::string key = Digest(token);
  std::lock_guard lock(mutex_);
  sessions_.erase(key);
}

size_t SessionTable::Size() {
  std::lock_guard lock(mutex_);
  DropExpired(now_());
  return sessions_.size();
}

}  // namespace pxq::appserver
