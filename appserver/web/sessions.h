// The web report site's signed-in sessions: a random token (the session cookie's value) for each
// user who logged in, kept in memory with a fixed lifetime. The table is bounded: when it is
// full, the session nearest to its end makes room for the new one. Only a digest of each token
// is kept, so a lookup's timing says nothing about the tokens held.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "appserver/service/identity.h"

namespace pxq::appserver {

class SessionTable {
 public:
  using Clock = std::chrono::steady_clock;

  SessionTable(size_t capacity, std::chrono::seconds lifetime,
               std::function<Clock::time_point()> now = Clock::now);

  // Opens a session for `who` and answers its token (64 hexadecimal digits).
  std::string Open(const SessionIdentity& who);
  // The identity of a live session; nullopt for an unknown or expired token.
  std::optional<SessionIdentity> Find(const std::string& token);
  void Close(const std::string& token);
  size_t Size();
  std::chrono::seconds Lifetime() const { return lifetime_; }

 private:
  struct Entry {
    SessionIdentity who;
    Clock::time_point end;
  };
  void DropExpired(Clock::time_point now);

  const size_t capacity_;
  const std::chrono::seconds lifetime_;
  const std::function<Clock::time_point()> now_;
  std::mutex mutex_;
  std::map<std::string, Entry> sessions_;  // by the token's SHA-256
};

}  // namespace pxq::appserver
