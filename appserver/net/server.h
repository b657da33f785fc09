// The TCP server of pxappserver: many clients at once on a fixed number of threads, one session
// object (TdmReportCounter with its own store connection) a connection.
//
// One thread waits for the network (accepting, reading, writing and timing out every connection
// without blocking); a fixed pool of `workers` threads decodes the frames and runs the calls, and
// a quarter as many, at a lower scheduling priority, check the hellos' credentials (slow on
// purpose) and take frames above 256 KiB, so that opening sessions and large frames never hold
// up the short calls of open sessions. No thread is started for a connection: a connection
// costs a socket and its buffers, and a slow or silent client holds no thread.
//
// A connection starts with a hello naming the class "ReportCounterS.dmReportCounter" and
// carrying credentials; the server checks them with the context's authenticator and refuses the
// session (a failure frame with the reason, then the connection is closed) when they are
// missing or wrong or when no authenticator is set. Then every frame is a call, answered with the
// result and the arguments as the callee left them, or with a failure carrying the error's text
// (the connection stays); an answer larger than `maxAnswerBytes` is replaced by a failure saying
// so. A frame above the size limit, a malformed frame or one holding too many values, a wrong
// hello, an unknown method, a frame not complete within the read timeout and a connection idle
// beyond the idle timeout end that connection with a failure frame (when it can still be sent)
// and a logged reason; the server keeps serving the others.
//
// Limits: beyond `maxConnections` (lowered at Start to what the process's descriptor limit allows,
// two a connection with 24 kept free) a client gets the failure "server busy" and is closed, and so
// is one whose frame would take the bytes held for unanswered frames of all connections beyond
// `maxPendingBytes`; when accepting fails for want of descriptors or memory the server logs it,
// waits a little (up to a second) and tries again, never giving up.
//
// With a certificate and its key every connection is TLS (1.2 or later). Start refuses to listen
// on an address other than loopback without them.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "appserver/service/report_counter.h"
#include "appserver/wire/frame.h"

namespace pxq::appserver {

struct ServerOptions {
  using LogFunction = std::function<void(const std::string&)>;
  ServerOptions(std::string address_ = "127.0.0.1", int port_ = 211,
                size_t maxFrameBytes_ = wire::kDefaultMaxFrameBytes, LogFunction log_ = {})
      : address(std::move(address_)),
        port(port_),
        maxFrameBytes(maxFrameBytes_),
        log(std::move(log_)) {}

  std::string address;
  int port;  // 0: any free port
  size_t maxFrameBytes;
  // Receives one line for every connection ended for a reason, and for start and stop. The
  // lines quote what clients sent escaped and cut short (LogSafe).
  LogFunction log;
  int workers = 8;
  int maxConnections = 64;
  std::chrono::milliseconds idleTimeout = std::chrono::minutes(10);
  std::chrono::milliseconds readTimeout = std::chrono::seconds(30);
  size_t maxAnswerBytes = wire::kDefaultMaxAnswerBytes;
  size_t maxPendingBytes = size_t{256} << 20;
  // PEM files; both set: TLS on every connection.
  std::string certificateFile;
  std::string privateKeyFile;
};

class AppServer {
 public:
  AppServer(std::shared_ptr<const ServerContext> context, ServerOptions options);
  ~AppServer();
  AppServer(const AppServer&) = delete;
  AppServer& operator=(const AppServer&) = delete;

  // Binds, listens and starts the threads; std::runtime_error when it cannot bind, when the
  // certificate or key cannot be used, or when the address is not loopback and no certificate is
  // set.
  void Start();
  // Stops accepting, ends every connection and waits for the threads.
  void Stop();
  int Port() const { return port_; }
  // Connections open now (refused ones included while their refusal is sent).
  int Connections() const;

 private:
  struct Impl;
  class Connection;
  std::shared_ptr<const ServerContext> context_;
  ServerOptions options_;
  int port_ = 0;
  std::unique_ptr<Impl> impl_;
};

// True when `name` is a method of the report counter class.
bool IsReportCounterMethod(std::string_view name);

// True for a loopback address ("127.x.y.z", "::1", "localhost").
bool IsLoopbackAddress(const std::string& address);

// `text` fit for one log line: control characters and backslashes escaped (\r, \n, \t, \\,
// \xNN), at most `maxBytes` bytes of it kept, followed by "... (N bytes)" when cut.
std::string LogSafe(std::string_view text, size_t maxBytes = 512);

}  // namespace pxq::appserver
