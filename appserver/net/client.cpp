/*
 * Implements the application server client as an automation object that holds a list of servers
 * and one socket stream, plain or TLS. Connect walks the list from the server in use, and
 * ConnectOne opens TCP, optionally TLS, then sends a Hello. Invoke sends each call through
 * Exchange, which frames it with a 4-byte big-endian length. Any transport failure closes the
 * stream; the next Invoke reconnects and replays the last LoadTable. Process-wide credentials, CA
 * file and failover observer live in function-local statics behind mutexes.
 */
#include "appserver/net/client.h"

#include <asio.hpp>
#include <asio/ssl.hpp>

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>

#include "appserver/wire/codec.h"
#include "appserver/wire/frame.h"
#include "lib/config/corvane_ini.h"
#include "platform/os/codepage.h"
#include "platform/os/profile.h"

namespace pxq::appserver {

namespace {

using namespace wire;
using asio::ip::tcp;

// A server that cannot be reached (as opposed to one that refuses the session): the next one of
// the list is tried.
class Unreachable : public AutomationError {
 public:
  using AutomationError::AutomationError;
};

// Declared here because Connect calls it while its definition comes later in the anonymous
// namespace.
void TellFailover(const std::string& line);

class RemoteServer final : public AutoObject {
 public:
  RemoteServer(std::vector<ServerAddress> servers, std::string serverClass,
               std::optional<Credentials> credentials)
      : servers_(std::move(servers)),
        serverClass_(std::move(serverClass)),
        credentials_(std::move(credentials)) {}
  ~RemoteServer() override { Disconnect(); }

  // Opens a session on the server in use, else on the next of the list that can be reached.
  void Connect() {
    if (servers_.empty()) throw AutomationError("No application server is configured");
    // Each server is tried once from current_, wrapping: with three servers and current_ = 2 the
    // order is 2, 0, 1. Only Unreachable moves on; a refused session or an unusable CA file
    // propagates at once. A single server rethrows its own error, and after total failure current_
    // returns to first so the next attempt starts at the same place.
    const size_t first = current_;
    std::string reasons;
    for (size_t n = 0; n < servers_.size(); ++n) {
      current_ = (first + n) % servers_.size();
      try {
        ConnectOne();
      } catch (const Unreachable& e) {
        if (servers_.size() == 1) throw;
        reasons += (reasons.empty() ? "" : "; ") + std::string(e.what());
        continue;
      }
      // n > 0 means a server other than the first one tried took over; reasons holds the failures
      // passed over.
      if (n > 0) TellFailover(Where() + " took over: " + reasons);
      return;
    }
    current_ = first;
    throw AutomationError("No application server can be reached: " + reasons);
  }

  std::string Server() const {
    return servers_.empty() ? std::string() : servers_[current_].Text();
  }

  void ConnectOne() {
    // Closes any previous stream before stream_ is emplaced again.
    Disconnect();
    const std::string caFile = ClientCaFile();
    const std::string& address = servers_[current_].host;
    try {
      // The context is always created because the stream type is an SSL stream even for plain TCP;
      // protocol options and the CA are set only with a CA file, and useTls_ then decides whether
      // Read and Write go through TLS or the bare socket.
      tls_.emplace(asio::ssl::context::tls_client);
      if (!caFile.empty()) {
        tls_->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                          asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                          asio::ssl::context::no_tlsv1_1);
        tls_->load_verify_file(caFile);
      }
    } catch (const std::exception& e) {
      throw AutomationError(Where() + ": the certificate authority file cannot be used (" +
                            e.what() + ")");
    }
    stream_.emplace(io_, *tls_);
    useTls_ = !caFile.empty();
    try {
      tcp::resolver resolver(io_);
      asio::connect(stream_->lowest_layer(),
                    resolver.resolve(address, std::to_string(servers_[current_].port),
                                     tcp::resolver::numeric_service));
      stream_->lowest_layer().set_option(tcp::no_delay(true));
    } catch (const std::exception& e) {
      Disconnect();
      throw Unreachable(Where() + " not connected: " + e.what());
    }
    if (useTls_) {
      try {
        // Sets the server name for SNI and requires the peer certificate to verify against the
        // loaded CA and to match `address`.
        SSL_set_tlsext_host_name(stream_->native_handle(), address.c_str());
        stream_->set_verify_mode(asio::ssl::verify_peer);
        stream_->set_verify_callback(asio::ssl::host_name_verification(address));
        stream_->handshake(asio::ssl::stream_base::client);
      } catch (const std::exception& e) {
        Disconnect();
        throw Unreachable(Where() + ": no TLS connection (" + e.what() + ")");
      }
    }
    Message hello{MessageKind::Hello, serverClass_, Variant(), {}};
    // Credentials are read again on every connection, so a reconnect presents the current process
    // credentials when none were given.
    hello.credentials = credentials_ ? *credentials_ : ClientCredentials();
    Message answer;
    try {
      answer = Exchange(hello);
    } catch (const AutomationError& e) {
      // Exchange has already disconnected; rethrowing as Unreachable lets Connect try the next
      // server.
      throw Unreachable(e.what());  // the connection was lost while the session opened
    }
    // Any non-Answer reply is a refusal and stays AutomationError, so Connect does not pass it
    // over for another server.
    if (answer.kind != MessageKind::Answer) {
      Disconnect();
      throw AutomationError(Where() + " refused the session for " + serverClass_ + ": " +
                            answer.name);
    }
  }

  Variant Invoke(std::string_view name, Args& args) override {
    const bool list = SameName(name, "LoadTable"), next = SameName(name, "AS_GetRecords");
    // stream_ is empty after any Disconnect, so the first call after a lost connection reconnects
    // here.
    if (!stream_) {
      Connect();
      // A new session: the list selection of the one lost is made again; a list answered in
      // packets cannot go on where it was, so that fails rather than start over unnoticed.
      if (selection_ && !list) {
        if (paged_ && next)
          throw AutomationError(Where() +
                                " was connected again and the list read in packets was lost; "
                                "load the list again");
        // Replays the remembered LoadTable before the requested call, so the new session holds the
        // same list; a LoadTable call itself skips this since it sets a new selection.
        Args again = *selection_;
        Exchange({MessageKind::Call, "LoadTable", Variant(), again});
      }
    }
    Message call{MessageKind::Call, std::string(name), Variant(), {}};
    call.args = args;
    Message answer;
    try {
      // CodecError is raised while encoding, before anything is written, so the connection is
      // still in step and stays open.
      answer = Exchange(call);
    } catch (const CodecError& e) {
      throw AutomationError(e.what());  // an argument that cannot travel; the connection stays
    }
    if (answer.kind == MessageKind::Failure) throw AutomationError(answer.name);
    // Results are copied back by position, so the answer must have as many arguments as the call;
    // otherwise the stream may be out of step and is closed.
    if (answer.kind != MessageKind::Answer || answer.args.size() != args.size()) {
      Disconnect();
      throw AutomationError(Where() + " sent an answer that does not fit the call");
    }
    // The selection is remembered only after a successful answer. Example: LoadTable, then
    // AS_GetRecords with two arguments sets paged_; after a lost connection the next AS_GetRecords
    // fails while other calls continue on the replayed list.
    if (list) {
      selection_ = args;
      paged_ = false;
    } else if (next && args.size() > 1) {
      paged_ = true;
    }
    for (size_t i = 0; i < args.size(); ++i) args[i] = std::move(answer.args[i]);
    return std::move(answer.result);
  }
  std::string ClassName() const override { return serverClass_ + " (remote)"; }

 private:
  std::string Where() const { return "Application server " + Server(); }
  // Close errors are ignored; resetting stream_ is what makes the next Invoke reconnect.
  void Disconnect() {
    if (stream_) {
      asio::error_code ignored;
      stream_->lowest_layer().close(ignored);
    }
    stream_.reset();
  }
  template <class Buffers>
  void Write(const Buffers& b) {
    if (useTls_)
      asio::write(*stream_, b);
    else
      asio::write(stream_->next_layer(), b);
  }
  template <class Buffers>
  void Read(const Buffers& b) {
    if (useTls_)
      asio::read(*stream_, b);
    else
      asio::read(stream_->next_layer(), b);
  }
  // Encoding comes first so an argument that cannot travel leaves the connection alone. The header
  // is a big-endian length, for example bytes 00 00 01 02 give 258, checked against the limit
  // before the payload buffer is allocated. Any failure closes the stream and becomes "connection
  // lost".
  Message Exchange(const Message& message) {
    const std::string frame = Frame(EncodeMessage(message));  // CodecError before anything is sent
    try {
      Write(asio::buffer(frame));
      std::array<unsigned char, 4> h{};
      Read(asio::buffer(h));
      const size_t length =
          (size_t{h[0]} << 24) | (size_t{h[1]} << 16) | (size_t{h[2]} << 8) | h[3];
      if (length > kClientMaxAnswerBytes)
        throw FrameError("an answer of " + std::to_string(length) + " bytes exceeds the limit of " +
                         std::to_string(kClientMaxAnswerBytes));
      std::string payload(length, '\0');
      Read(asio::buffer(payload));
      return DecodeMessage(payload);
    } catch (const std::exception& e) {
      Disconnect();
      throw AutomationError(Where() + " connection lost: " + e.what());
    }
  }

  std::vector<ServerAddress> servers_;
  size_t current_ = 0;  // the server in use, or tried first on the next connection
  std::string serverClass_;
  std::optional<Credentials> credentials_;  // else the process's
  asio::io_context io_;
  std::optional<asio::ssl::context> tls_;
  std::optional<asio::ssl::stream<tcp::socket>> stream_;
  bool useTls_ = false;
  std::optional<Args> selection_;  // the arguments of the last LoadTable
  bool paged_ = false;             // the list was read in packets since
};

// One mutex guards both stored credentials and the CA file; the values live in function-local
// statics so they exist on first use.
std::mutex settingsMutex;
Credentials& StoredCredentials() {
  static Credentials credentials;
  return credentials;
}
std::optional<std::string>& StoredCaFile() {
  static std::optional<std::string> caFile;
  return caFile;
}

}  // namespace

std::string ServerAddress::Text() const { return host + ":" + std::to_string(port); }

// ServerList must be a 2-D array: the second dimension indexes servers, and the first holds the
// host at Low(1) and the port at Low(1)+1; the in-process address is dropped. A profile error
// yields an empty list.
std::vector<ServerAddress> ProfileServers() {
  config::TCorvaneIniC ini;
  std::vector<ServerAddress> servers;
  if (!ini.ErrorId.empty() || !ini.ServerList.IsArray() || ini.ServerList.Array().DimCount() != 2)
    return servers;
  const VarArray& list = ini.ServerList.Array();
  for (int i = list.Low(2); i <= list.High(2); ++i) {
    ServerAddress s{list.At(list.Low(1), i).ToAnsi(), list.At(list.Low(1) + 1, i).ToInt32()};
    if (s.host != "127.0.0.1") servers.push_back(std::move(s));
  }
  return servers;
}

namespace {

// `address:port` first, then the other servers of the profile's list when it lists that one.
std::vector<ServerAddress> WithProfileServers(const std::string& address, int port) {
  // Example: profile a, b, c and given b gives b, c, a; an address not in the profile gives only
  // itself, and further entries equal to it are skipped.
  const ServerAddress given{address, port};
  std::vector<ServerAddress> servers{given};
  const std::vector<ServerAddress> listed = ProfileServers();
  const auto same = [&](const ServerAddress& s) { return s.host == address && s.port == port; };
  const auto at = std::find_if(listed.begin(), listed.end(), same);
  if (at == listed.end()) return servers;
  const size_t start = static_cast<size_t>(at - listed.begin());
  for (size_t n = 1; n < listed.size(); ++n) {
    const ServerAddress& s = listed[(start + n) % listed.size()];
    if (!same(s)) servers.push_back(s);
  }
  return servers;
}

std::mutex observerMutex;
std::function<void(const std::string&)>& FailoverObserver() {
  static std::function<void(const std::string&)> observer;
  return observer;
}

// The observer is copied under the lock and called outside it, so it may itself call
// SetFailoverObserver, and a slow observer does not block setters.
void TellFailover(const std::string& line) {
  std::function<void(const std::string&)> observer;
  {
    std::lock_guard lock(observerMutex);
    observer = FailoverObserver();
  }
  if (observer) observer(line);
}

}  // namespace

AutoRef ConnectAppServer(const std::string& address, int port, const std::string& serverClass) {
  return ConnectAppServer(WithProfileServers(address, port), serverClass, std::nullopt);
}

AutoRef ConnectAppServer(const std::string& address, int port, const std::string& serverClass,
                         Credentials credentials) {
  return ConnectAppServer(WithProfileServers(address, port), serverClass, std::move(credentials));
}

AutoRef ConnectAppServer(std::vector<ServerAddress> servers, const std::string& serverClass,
                         std::optional<Credentials> credentials) {
  auto server =
      std::make_shared<RemoteServer>(std::move(servers), serverClass, std::move(credentials));
  // Connecting in the factory makes a failure throw before any object is returned.
  server->Connect();
  return server;
}

std::string ConnectedServer(const AutoRef& server) {
  // Any object that is not a RemoteServer gives an empty text.
  const auto* remote = dynamic_cast<const RemoteServer*>(server.get());
  return remote ? remote->Server() : std::string();
}

void SetFailoverObserver(std::function<void(const std::string&)> observer) {
  std::lock_guard lock(observerMutex);
  FailoverObserver() = std::move(observer);
}

void SetClientCredentials(Credentials credentials) {
  std::lock_guard lock(settingsMutex);
  StoredCredentials() = std::move(credentials);
}

Credentials ClientCredentials() {
  std::lock_guard lock(settingsMutex);
  return StoredCredentials();
}

void SetClientCaFile(std::optional<std::string> caFile) {
  std::lock_guard lock(settingsMutex);
  StoredCaFile() = std::move(caFile);
}

// A set value wins even when empty (plain TCP); the lock is released before the profile is read,
// and an unloadable profile or one without a file name also means plain TCP.
std::string ClientCaFile() {
  {
    std::lock_guard lock(settingsMutex);
    if (StoredCaFile()) return *StoredCaFile();
  }
  config::TCorvaneIniC ini;
  if (!ini.Load() || ini.IniFileName.empty()) return {};
  const os::ProfileFile profile(std::filesystem::path(os::AnsiToUtf8(ini.IniFileName)));
  return os::AnsiToUtf8(profile.ReadString("AppServer", "CaFile", ""));
}

}  // namespace pxq::appserver
