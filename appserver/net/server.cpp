/*
 * Runs the application server. One network thread accepts TCP or TLS connections, and each
 * Connection reads length-prefixed frames one at a time. A worker thread decodes each frame and
 * builds its answer, then the network thread writes the answer back before reading the next frame.
 * The first frame must be a hello whose credentials pass the context's authenticate; success
 * creates the session's TdmReportCounter, and later calls reach it only for listed method names.
 * Impl holds the shared state: counts of served and refused connections, a byte budget for frames
 * still being processed, two thread pools and the accept backoff. Start binds and launches the
 * threads; Stop, also run by the destructor, joins them and destroys Impl.
 */
#include "appserver/net/server.h"

#include <asio.hpp>
#include <asio/ssl.hpp>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <thread>

#include "appserver/service/job_queue.h"
#include "appserver/wire/codec.h"

namespace pxq::appserver {

using namespace wire;
using asio::ip::tcp;

// Only names matching this fixed list or kJobQueueMethods under SameName are passed to Invoke; any
// other name ends the connection.
bool IsReportCounterMethod(std::string_view name) {
  static const char* const methods[] = {
      "LoadTable", "AS_GetRecords", "InsertConTable", "DeleteConTable", "ChangeConName", "GetPower",
      "Request", "Request1", "ErrorDescript", "UpdateStatus1", "QueryTable", "GetSysInfo",
      "JobStatus", "AS_FetchBlobs",
      // The host's reads (host_reads.h).
      "RecentJobs", "JobPackage", "Notifications", "SimpleSelect"};
  for (const char* m : methods)
    if (SameName(name, m)) return true;
  for (const char* m : kJobQueueMethods)
    if (SameName(name, m)) return true;
  return false;
}

bool IsLoopbackAddress(const std::string& address) {
  if (address == "localhost" || address == "::1") return true;
  asio::error_code ec;
  const auto a = asio::ip::make_address(address, ec);
  return !ec && a.is_loopback();
}

// Keeps at most maxBytes bytes of input and escapes backslashes and control bytes, so client text
// cannot start a new log line. When the text is cut, the original size is appended. Example:
// "A\nB" with maxBytes 2 gives A\n... (3 bytes), with the newline written as backslash and n.
std::string LogSafe(std::string_view text, size_t maxBytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  const std::string_view kept = text.substr(0, maxBytes);
  out.reserve(kept.size() + 16);
  for (const char ch : kept) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += digits[c >> 4];
      out += digits[c & 15];
    } else {
      out += ch;
    }
  }
  if (kept.size() < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

namespace {
// Sent to a client refused for the connection cap, the pending-byte budget or a failed allocation.
constexpr char kBusy[] = "server busy";
// Frames above 256 KiB go to the heavy pool.
constexpr size_t kHeavyFrameBytes = 256u << 10;
constexpr int kHeavyNice = 5;
// Descriptors left free when Start derives the connection cap from RLIMIT_NOFILE.
constexpr long long kReservedFiles = 24;

// The threads of the heavy pool run at a lower priority; each lowers its own on its first task.
void LowerThisThreadsPriority() {
  // The flag is thread_local so each heavy thread lowers its priority once. On Linux, PRIO_PROCESS
  // with a thread id sets that thread's nice value only.
  thread_local bool lowered = false;
  if (lowered) return;
  lowered = true;
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kHeavyNice);
}
}  // namespace

// What the connections share. The counters come first: connections still held by the event loop
// decrement them while it is destroyed.
struct AppServer::Impl {
  // Counts live Connection objects that are served; refusing counts those only being told kBusy.
  // pendingBytes is the sum of payload sizes reserved but not yet released.
  std::atomic<int> connections{0};
  std::atomic<int> refusing{0};
  std::atomic<size_t> pendingBytes{0};
  std::shared_ptr<const ServerContext> context;
  ServerOptions options;
  bool tls = false;
  asio::ssl::context tlsContext{asio::ssl::context::tls_server};
  asio::io_context io;
  tcp::acceptor acceptor{io};
  asio::steady_timer backoff{io};
  // Zero means the acceptor is not backing off; otherwise it holds the current wait.
  std::chrono::milliseconds backoffDelay{0};
  // Both pools are created in Start only after listening succeeds.
  std::optional<asio::thread_pool> workers;
  // Heavy work runs apart, on fewer threads of a lower scheduling priority: hellos (a password
  // check is slow and memory-hard on purpose) and frames above kHeavyFrameBytes. A flood of
  // either takes these threads only and yields the processor to the calls of open sessions.
  std::optional<asio::thread_pool> heavy;
  std::thread ioThread;
  // Set first in Stop, so handlers that still run neither accept again nor log closings.
  std::atomic<bool> stopping{false};

  void Log(const std::string& line) const {
    if (options.log) options.log(line);
  }
  void Accept();
};

// One client connection (the server's state outlives it: the connections still held by the
// event loop or the workers go when they are destroyed, before the rest of Impl). Its socket, timer
// and buffers are touched on the network thread only; a frame is decoded and its call run on a
// worker, whose answer goes back to the network thread. One frame at a time: the next is read once
// the answer is written.
class AppServer::Connection : public std::enable_shared_from_this<Connection> {
 public:
  // Each object adds itself to one counter here and removes itself in the destructor, so the
  // counters follow live connections. The peer is "?" when its address cannot be read. no_delay
  // keeps small answers from waiting behind Nagle's algorithm.
  Connection(Impl* impl, tcp::socket socket, bool refuse)
      : impl_(impl),
        stream_(std::move(socket), impl_->tlsContext),
        timer_(impl_->io),
        refused_(refuse) {
    (refused_ ? impl_->refusing : impl_->connections).fetch_add(1);
    asio::error_code ec;
    const auto peer = stream_.lowest_layer().remote_endpoint(ec);
    peer_ = ec ? "?" : peer.address().to_string() + ":" + std::to_string(peer.port());
    stream_.lowest_layer().set_option(tcp::no_delay(true), ec);
  }
  ~Connection() {
    Release();
    (refused_ ? impl_->refusing : impl_->connections).fetch_sub(1);
  }

  // Without TLS, a refused connection gets kBusy at once. With TLS, the handshake runs first under
  // the read timeout, so the busy failure travels encrypted.
  void Start() {
    if (!impl_->tls) return refused_ ? End(kBusy) : ReadHeader();
    Arm(impl_->options.readTimeout, "the TLS handshake took too long");
    stream_.async_handshake(asio::ssl::stream_base::server,
                            [self = shared_from_this()](const asio::error_code& ec) {
                              self->timer_.cancel();
                              if (ec) return self->Closed("TLS handshake failed: " + ec.message());
                              if (self->refused_) return self->End(kBusy);
                              self->ReadHeader();
                            });
  }

 private:
  // Picks the TLS stream or the raw socket beneath it.
  template <class Buffers, class Handler>
  void Read(const Buffers& buffers, Handler&& handler) {
    if (impl_->tls)
      asio::async_read(stream_, buffers, std::forward<Handler>(handler));
    else
      asio::async_read(stream_.next_layer(), buffers, std::forward<Handler>(handler));
  }
  // Always writes out_, so callers fill out_ before calling.
  template <class Handler>
  void Write(Handler&& handler) {
    if (impl_->tls)
      asio::async_write(stream_, asio::buffer(out_), std::forward<Handler>(handler));
    else
      asio::async_write(stream_.next_layer(), asio::buffer(out_), std::forward<Handler>(handler));
  }

  // Closes the connection when `limit` passes before the operation under way completes.
  void Arm(std::chrono::milliseconds limit, const char* reason) {
    // expires_after cancels the previous wait, whose handler then sees an error and returns. When
    // the time passes, closing the socket makes the pending read or write fail, and its handler
    // reports timedOut_ instead of the socket error.
    timer_.expires_after(limit);
    timer_.async_wait([self = shared_from_this(), reason](const asio::error_code& ec) {
      if (ec) return;
      self->timedOut_ = reason;
      asio::error_code ignored;
      self->stream_.lowest_layer().close(ignored);
    });
  }

  // Zeroing makes a second call a no-op, so the release after processing and the one in the
  // destructor never return the same bytes twice.
  void Release() {
    impl_->pendingBytes.fetch_sub(reserved_);
    reserved_ = 0;
  }

  // The idle timeout covers waiting for the next frame's 4 header bytes. End of stream with
  // nothing read and no timeout counts as a client closing between frames and is not logged.
  void ReadHeader() {
    Arm(impl_->options.idleTimeout, "idle for too long");
    Read(asio::buffer(header_), [self = shared_from_this()](const asio::error_code& ec, size_t n) {
      self->timer_.cancel();
      if (ec) {
        if (n == 0 && !self->timedOut_ &&
            (ec == asio::error::eof || ec == asio::ssl::error::stream_truncated))
          return;  // the client closed between frames
        return self->Closed(self->timedOut_ ? self->timedOut_ : ec.message());
      }
      self->ReadPayload();
    });
  }

  void ReadPayload() {
    const auto* p = header_.data();
    // Big-endian length of the payload after the header; for example, bytes 00 00 01 00 give 256.
    const size_t length = (size_t{p[0]} << 24) | (size_t{p[1]} << 16) | (size_t{p[2]} << 8) | p[3];
    // Checked before any allocation, so a huge declared length costs nothing.
    if (length > impl_->options.maxFrameBytes)
      return End("Frame of " + std::to_string(length) + " bytes exceeds the limit of " +
                 std::to_string(impl_->options.maxFrameBytes));
    // The bytes of unanswered frames of all connections stay within the server's budget.
    if (impl_->pendingBytes.fetch_add(length) + length > impl_->options.maxPendingBytes) {
      impl_->pendingBytes.fetch_sub(length);
      return End(kBusy);
    }
    // Set only once the reservation has succeeded, so Release returns exactly what was added.
    reserved_ = length;
    try {
      // If allocation fails, reserved_ is still set, so the destructor's Release returns it.
      payload_.assign(length, '\0');
    } catch (const std::bad_alloc&) {
      return End(kBusy);
    }
    Arm(impl_->options.readTimeout, "a frame not received within the read timeout");
    Read(asio::buffer(payload_), [self = shared_from_this()](const asio::error_code& ec, size_t) {
      self->timer_.cancel();
      if (ec) return self->Closed(self->timedOut_ ? self->timedOut_ : ec.message());
      // Every frame before the hello succeeds goes to the heavy pool, as does any payload above
      // 256 KiB. Example: a 300000-byte call on an open session is heavy, while a 1000-byte one
      // goes to the workers.
      const bool heavy = !self->counter_ || self->payload_.size() > kHeavyFrameBytes;
      if (heavy)
        asio::post(*self->impl_->heavy, [self] {
          LowerThisThreadsPriority();
          self->Process();
        });
      else
        asio::post(*self->impl_->workers, [self] { self->Process(); });
    });
  }

  // On a worker: the answer to the frame received, or the reason to end the connection.
  void Process() {
    // A non-empty reason ends the connection; an empty one sends out_. Codec errors reach the
    // client as they are. Other errors are logged and the client gets only a generic reason.
    std::string reason;
    try {
      Message answer = Answer(reason);
      if (reason.empty()) {
        out_ = Frame(EncodeMessage(answer));
        // out_ includes the 4-byte header, so the limit check adds 4. An oversized answer is
        // replaced by a failure frame, and the session stays open.
        if (out_.size() > impl_->options.maxAnswerBytes + 4)
          out_ = Frame(EncodeMessage(
              {MessageKind::Failure,
               "The answer of " + std::to_string(out_.size()) + " bytes exceeds the limit of " +
                   std::to_string(impl_->options.maxAnswerBytes) + ": ask for less at a time",
               Variant(),
               {}}));
      }
    } catch (const std::bad_alloc&) {
      reason = kBusy;
    } catch (const CodecError& e) {
      reason = e.what();
    } catch (const std::exception& e) {
      impl_->Log("Connection " + peer_ + ": " + LogSafe(e.what()));
      reason = "the answer could not be sent";
    }
    // Swapping with an empty string frees the payload's memory, which clear would keep.
    std::string().swap(payload_);
    // The socket, timer and buffers are touched only on the network thread, so the rest is posted
    // there. The byte budget is released before writing.
    asio::post(impl_->io, [self = shared_from_this(), reason = std::move(reason)] {
      self->Release();
      if (!reason.empty()) return self->End(reason);
      self->Arm(self->impl_->options.readTimeout,
                "the answer was not taken within the read timeout");
      self->Write([self](const asio::error_code& ec, size_t) {
        self->timer_.cancel();
        if (ec) return self->Closed(self->timedOut_ ? self->timedOut_ : ec.message());
        // Once the answer is written, its memory is freed and the next header is read, keeping one
        // frame in flight per connection.
        std::string().swap(self->out_);
        self->ReadHeader();
      });
    });
  }

  Message Answer(std::string& reason) {
    // kClientFrameBudget bounds what decoding may build.
    const Message in = DecodeMessage(payload_, kClientFrameBudget);
    // Without counter_, the frame must be the hello. Each early return sets reason, which makes
    // Process end the connection.
    if (!counter_) {
      if (in.kind != MessageKind::Hello || !SameName(in.name, kReportCounterClass)) {
        reason = "the first frame is not a hello for " + std::string(kReportCounterClass);
        return {};
      }
      if (in.anonymous) {
        reason = "the hello carries no credentials";
        return {};
      }
      if (!impl_->context->authenticate) {
        reason = "the server accepts no sessions: no authentication is configured";
        return {};
      }
      SessionIdentity identity;
      try {
        identity = impl_->context->authenticate(in.credentials);
      } catch (const AccessDenied& e) {
        // AccessDenied text is sent to the client as the reason. Other failures are logged and the
        // client only learns that authentication failed.
        reason = e.what();
        return {};
      } catch (const std::exception& e) {
        impl_->Log("Connection " + peer_ + ": authentication failed: " + LogSafe(e.what()));
        reason = "authentication failed";
        return {};
      }
      counter_ = std::make_unique<TdmReportCounter>(impl_->context, std::move(identity));
      // An empty answer acknowledges the hello, and from now on frames are handled as calls.
      return {MessageKind::Answer, "", Variant(), {}};
    }
    if (in.kind != MessageKind::Call) {
      reason = "a frame that is not a call";
      return {};
    }
    if (!IsReportCounterMethod(in.name)) {
      // The name is escaped and cut to 64 bytes, so the failure frame and log line stay short.
      reason = "unknown method \"" + LogSafe(in.name, 64) + "\"";
      return {};
    }
    Message call = in;
    Message answer;
    try {
      answer.result = counter_->Invoke(call.name, call.args);
      answer.kind = MessageKind::Answer;
      // The answer carries the call's arguments back as they stand after Invoke.
      answer.args = std::move(call.args);
    } catch (const std::bad_alloc&) {
      // Rethrown so Process turns it into kBusy and ends the connection. Any other exception
      // becomes a Failure answer, and the session continues.
      throw;
    } catch (const std::exception& e) {
      answer = {MessageKind::Failure, e.what(), Variant(), {}};
    }
    return answer;
  }

  // Ends the connection for `reason`: logged, sent as a failure frame, then closed.
  void End(const std::string& reason) {
    // If encoding the failure throws, out_ is empty and the connection is only closed. The write
    // is bounded by the read timeout, and the socket is shut down and closed whatever the write's
    // outcome.
    impl_->Log("Connection " + peer_ + " ended: " + LogSafe(reason));
    try {
      out_ = Frame(EncodeMessage({MessageKind::Failure, reason, Variant(), {}}));
    } catch (const std::exception&) {
      out_.clear();
    }
    Arm(impl_->options.readTimeout, "the failure was not taken");
    Write([self = shared_from_this()](const asio::error_code&, size_t) {
      self->timer_.cancel();
      asio::error_code ignored;
      self->stream_.lowest_layer().shutdown(tcp::socket::shutdown_both, ignored);
      self->stream_.lowest_layer().close(ignored);
    });
  }

  // Closes without sending anything, and logs unless the server is stopping.
  void Closed(const std::string& reason) {
    if (!impl_->stopping) impl_->Log("Connection " + peer_ + " ended: " + LogSafe(reason));
    asio::error_code ignored;
    stream_.lowest_layer().close(ignored);
  }

  // Raw pointer: Impl outlives every connection, as the class comment states.
  Impl* impl_;
  asio::ssl::stream<tcp::socket> stream_;
  asio::steady_timer timer_;
  bool refused_;
  std::string peer_;
  // Set by the timer just before it closes the socket; the handlers read it to report why.
  const char* timedOut_ = nullptr;
  std::array<unsigned char, 4> header_{};
  std::string payload_, out_;
  size_t reserved_ = 0;
  // Null until a hello succeeds; it decides both hello handling and the heavy pool.
  std::unique_ptr<TdmReportCounter> counter_;
};

// Each completion queues the next accept, unless the server is stopping or the acceptor was
// closed. On a lack of descriptors or memory, the backoff timer queues it instead.
void AppServer::Impl::Accept() {
  acceptor.async_accept([this](const asio::error_code& ec, tcp::socket socket) {
    if (stopping) return;
    if (ec) {
      // Out of descriptors or memory: the client stays in the backlog until one is freed, so
      // wait a little and try again; the accept loop never ends on an error.
      const int code = ec.value();
      if (code == EMFILE || code == ENFILE || code == ENOBUFS || code == ENOMEM) {
        // Only the first failure of a run is logged. The delay goes 20, 40, 80 and so on up to 640
        // ms, then stays at the 1 s ceiling.
        if (backoffDelay.count() == 0) Log("Accepting failed (" + ec.message() + "); retrying");
        backoffDelay = std::min<std::chrono::milliseconds>(
            std::chrono::seconds(1),
            std::max<std::chrono::milliseconds>(std::chrono::milliseconds(20), backoffDelay * 2));
        backoff.expires_after(backoffDelay);
        backoff.async_wait([this](const asio::error_code& e) {
          if (!e) Accept();
        });
        return;
      }
      if (ec != asio::error::operation_aborted) Log("Accepting failed: " + ec.message());
      if (ec == asio::error::operation_aborted && !acceptor.is_open()) return;
      Accept();
      return;
    }
    // The first success after a backoff logs the recovery and resets the delay.
    if (backoffDelay.count() != 0) {
      Log("Accepting again");
      backoffDelay = std::chrono::milliseconds(0);
    }
    try {
      // At the cap, a Connection is still made to send kBusy, until the refusals under way reach
      // max(8, cap/4): 8 for a cap of 8, 250 for a cap of 1000. Beyond that, the socket is simply
      // dropped when this handler ends.
      const bool busy = connections >= options.maxConnections;
      // Refusals are sent while few are under way; beyond that a client is simply closed.
      if (busy && refusing >= std::max(8, options.maxConnections / 4)) {
        Log("Connection refused: " + std::string(kBusy));
      } else {
        if (busy) Log("Connection refused: " + std::string(kBusy));
        std::make_shared<Connection>(this, std::move(socket), busy)->Start();
      }
    } catch (const std::exception& e) {
      // A failure while building a connection loses only that client; accepting goes on.
      Log(std::string("Connection dropped: ") + e.what());
    }
    Accept();
  });
}

// Only stores its arguments; nothing listens until Start.
AppServer::AppServer(std::shared_ptr<const ServerContext> context, ServerOptions options)
    : context_(std::move(context)), options_(std::move(options)) {}

AppServer::~AppServer() { Stop(); }

// Zero before Start and after Stop.
int AppServer::Connections() const { return impl_ ? impl_->connections.load() : 0; }

void AppServer::Start() {
  const std::string where = options_.address + ":" + std::to_string(options_.port);
  // Either file alone turns TLS on; the context setup below then needs both files.
  const bool tls = !options_.certificateFile.empty() || !options_.privateKeyFile.empty();
  if (!tls && !IsLoopbackAddress(options_.address))
    throw std::runtime_error("Refusing to listen on " + where +
                             " without TLS: an address other than loopback needs a certificate "
                             "and its private key ([AppServer] Certificate and PrivateKey)");
  auto impl = std::make_unique<Impl>();
  impl->context = context_;
  impl->options = options_;
  // Both values are raised to at least 1.
  impl->options.workers = std::max(1, options_.workers);
  impl->options.maxConnections = std::max(1, options_.maxConnections);
  // Connections never take the descriptors the sessions' stores and the server itself need: a
  // connection counts two (its socket, its store), and kReservedFiles stay free.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
    // Example: a limit of 40 files gives (40 - 24) / 2 = 8 connections. A result below 1 becomes
    // 1, and any lowering is logged.
    const auto fit = (static_cast<long long>(files.rlim_cur) - kReservedFiles) / 2;
    if (fit < impl->options.maxConnections) {
      impl->options.maxConnections = static_cast<int>(std::max<long long>(1, fit));
      impl->Log("At most " + std::to_string(impl->options.maxConnections) +
                " connections: the process may open " + std::to_string(files.rlim_cur) + " files");
    }
  }
  impl->tls = tls;
  if (tls) {
    try {
      auto& c = impl->tlsContext;
      // Turns off SSLv2, SSLv3, TLS 1.0 and TLS 1.1.
      c.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                    asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                    asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
      c.use_certificate_chain_file(options_.certificateFile);
      c.use_private_key_file(options_.privateKeyFile, asio::ssl::context::pem);
    } catch (const std::exception& e) {
      // A missing file or a key that does not fit the certificate stops Start here, before
      // anything listens.
      throw std::runtime_error("Cannot use the certificate " + options_.certificateFile +
                               " with the key " + options_.privateKeyFile + ": " + e.what());
    }
  }
  try {
    tcp::resolver resolver(impl->io);
    // Only the first resolved endpoint is used. With port 0 the system chooses the port, which is
    // read back into port_.
    const auto found = resolver.resolve(options_.address, std::to_string(options_.port),
                                        tcp::resolver::passive | tcp::resolver::numeric_service);
    const tcp::endpoint endpoint = *found.begin();
    impl->acceptor.open(endpoint.protocol());
    impl->acceptor.set_option(tcp::acceptor::reuse_address(true));
    impl->acceptor.bind(endpoint);
    impl->acceptor.listen(asio::socket_base::max_listen_connections);
    port_ = impl->acceptor.local_endpoint().port();
  } catch (const std::exception& e) {
    throw std::runtime_error("Cannot listen on " + where + ": " + e.what());
  }
  impl->workers.emplace(static_cast<size_t>(impl->options.workers));
  // About a quarter of the workers, rounded up: 1 to 4 workers give 1 heavy thread, 5 give 2.
  const int heavy = (impl->options.workers + 3) / 4;
  impl->heavy.emplace(static_cast<size_t>(heavy));
  impl->Log("Listening on " + options_.address + ":" + std::to_string(port_) +
            (tls ? " (TLS)" : ""));
  impl->Accept();
  // impl is moved into impl_ afterwards, but the Impl object stays where it is, so the thread
  // keeps the raw address.
  Impl* raw = impl.get();
  // If a handler throws, the failure is logged and run is called again, so one bad handler does
  // not stop the server. run returns normally only after Stop calls io.stop.
  impl->ioThread = std::thread([raw] {
    for (;;) {
      try {
        raw->io.run();
        return;
      } catch (const std::exception& e) {
        raw->Log(std::string("Connection handler failed: ") + e.what());
      }
    }
  });
  impl_ = std::move(impl);
}

// The order matters. The flag is set first so late handlers stay quiet. The loop is joined before
// the acceptor closes, so no handler runs at the same time. The pools are stopped and joined, and
// queued tasks may never run. Destroying Impl last frees the connections its loop still holds.
void AppServer::Stop() {
  if (!impl_) return;
  impl_->stopping = true;
  impl_->io.stop();
  if (impl_->ioThread.joinable()) impl_->ioThread.join();
  asio::error_code ignored;
  impl_->acceptor.close(ignored);
  for (auto* pool : {&*impl_->workers, &*impl_->heavy}) {
    pool->stop();
    pool->join();
  }
  impl_->Log("Stopped listening on " + options_.address + ":" + std::to_string(port_));
  impl_.reset();  // closes every connection
}

}  // namespace pxq::appserver
