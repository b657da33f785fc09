// The TCP server of pxappserver: many clients at once, one thread and one session object
// (TdmReportCounter with its own store connection) a connection.
//
// A connection starts with a hello naming the class "ReportCounterS.dmReportCounter"; then every
// frame is a call, answered with the result and the arguments as the callee left them, or with
// a failure carrying the error's text (the connection stays). A frame above the size limit, a
// malformed frame, a wrong hello and an unknown method end that connection with a failure frame
// (when it can still be sent) and a logged reason; the server keeps serving the others.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "appserver/service/report_counter.h"
#include "appserver/wire/frame.h"

namespace pxq::appserver {

struct ServerOptions {
  std::string address = "127.0.0.1";
  int port = 211;  // 0: any free port
  size_t maxFrameBytes = wire::kDefaultMaxFrameBytes;
  // Receives one line for every connection ended for a reason, and for start and stop.
  std::function<void(const std::string&)> log;
};

class AppServer {
 public:
  AppServer(std::shared_ptr<const ServerContext> context, ServerOptions options);
  ~AppServer();
  AppServer(const AppServer&) = delete;
  AppServer& operator=(const AppServer&) = delete;

  // Binds, listens and accepts on a thread of its own; std::runtime_error when it cannot bind.
  void Start();
  // Stops accepting, ends every connection and waits for their threads.
  void Stop();
  int Port() const { return port_; }

 private:
  struct Session;
  void Accept();
  void Serve(Session& session);
  void Log(const std::string& line);

  std::shared_ptr<const ServerContext> context_;
  ServerOptions options_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptThread_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Session>> sessions_;
};

// True when `name` is a method of the report counter class.
bool IsReportCounterMethod(std::string_view name);

}  // namespace pxq::appserver
