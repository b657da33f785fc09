#include "appserver/net/server.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "appserver/wire/codec.h"

namespace pxq::appserver {

using namespace wire;

bool IsReportCounterMethod(std::string_view name) {
  static const char* const methods[] = {
      "LoadTable",  "AS_GetRecords", "InsertConTable", "DeleteConTable", "ChangeConName",
      "GetPower",   "Request",       "Request1",       "ErrorDescript",  "UpdateStatus1",
      "QueryTable", "GetSysInfo",    "JobStatus",      "AS_FetchBlobs"};
  for (const char* m : methods)
    if (SameName(name, m)) return true;
  return false;
}

struct AppServer::Session {
  int fd = -1;
  std::string peer;
  std::thread thread;
  std::atomic<bool> done{false};
};

AppServer::AppServer(std::shared_ptr<const ServerContext> context, ServerOptions options)
    : context_(std::move(context)), options_(std::move(options)) {}

AppServer::~AppServer() { Stop(); }

void AppServer::Log(const std::string& line) {
  if (options_.log) options_.log(line);
}

void AppServer::Start() {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(options_.port);
  const std::string where = options_.address + ":" + port;
  if (const int rc = getaddrinfo(options_.address.c_str(), port.c_str(), &hints, &found); rc != 0)
    throw std::runtime_error("Cannot listen on " + where + ": " + gai_strerror(rc));
  std::string why = "no address";
  for (addrinfo* a = found; a; a = a->ai_next) {
    const int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(fd, a->ai_addr, a->ai_addrlen) == 0 && listen(fd, 128) == 0) {
      listenFd_ = fd;
      sockaddr_storage bound{};
      socklen_t length = sizeof bound;
      getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
      port_ = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                                : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
      break;
    }
    why = std::strerror(errno);
    close(fd);
  }
  freeaddrinfo(found);
  if (listenFd_ < 0) throw std::runtime_error("Cannot listen on " + where + ": " + why);
  Log("Listening on " + options_.address + ":" + std::to_string(port_));
  acceptThread_ = std::thread([this] { Accept(); });
}

void AppServer::Stop() {
  if (stopping_.exchange(true)) return;
  if (listenFd_ >= 0) shutdown(listenFd_, SHUT_RDWR);
  if (acceptThread_.joinable()) acceptThread_.join();
  if (listenFd_ >= 0) close(listenFd_);
  listenFd_ = -1;
  std::vector<std::unique_ptr<Session>> sessions;
  {
    std::lock_guard lock(mutex_);
    sessions.swap(sessions_);
    for (auto& s : sessions) shutdown(s->fd, SHUT_RDWR);
  }
  for (auto& s : sessions) {
    if (s->thread.joinable()) s->thread.join();
    close(s->fd);
  }
}

void AppServer::Accept() {
  while (!stopping_) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    const int fd = accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      break;  // the listening socket was shut down
    }
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    char host[NI_MAXHOST] = "?", serv[NI_MAXSERV] = "?";
    getnameinfo(reinterpret_cast<sockaddr*>(&peer), length, host, sizeof host, serv, sizeof serv,
                NI_NUMERICHOST | NI_NUMERICSERV);
    std::lock_guard lock(mutex_);
    // Threads of ended connections are joined here, so they do not pile up.
    for (auto it = sessions_.begin(); it != sessions_.end();) {
      if ((*it)->done) {
        (*it)->thread.join();
        close((*it)->fd);
        it = sessions_.erase(it);
      } else {
        ++it;
      }
    }
    auto session = std::make_unique<Session>();
    session->fd = fd;
    session->peer = std::string(host) + ":" + serv;
    Session& s = *session;
    sessions_.push_back(std::move(session));
    s.thread = std::thread([this, &s] {
      Serve(s);
      s.done = true;
    });
  }
}

void AppServer::Serve(Session& s) {
  FrameBuffer buffer(options_.maxFrameBytes);
  std::string payload;
  auto end = [&](const std::string& reason) {
    Log("Connection " + s.peer + " ended: " + reason);
    try {
      SendAll(s.fd, Frame(EncodeMessage({MessageKind::Failure, reason, Variant(), {}})));
    } catch (const std::exception&) {
    }
    shutdown(s.fd, SHUT_RDWR);
  };
  try {
    if (!ReceiveFrame(s.fd, buffer, payload)) return;
    const Message hello = DecodeMessage(payload);
    if (hello.kind != MessageKind::Hello || !SameName(hello.name, kReportCounterClass))
      return end("the first frame is not a hello for " + std::string(kReportCounterClass));
    SendAll(s.fd, Frame(EncodeMessage({MessageKind::Answer, "", Variant(), {}})));
    TdmReportCounter counter(context_);
    while (ReceiveFrame(s.fd, buffer, payload)) {
      Message call = DecodeMessage(payload);
      if (call.kind != MessageKind::Call) return end("a frame that is not a call");
      if (!IsReportCounterMethod(call.name)) return end("unknown method \"" + call.name + "\"");
      Message answer;
      try {
        answer.result = counter.Invoke(call.name, call.args);
        answer.kind = MessageKind::Answer;
        answer.args = std::move(call.args);
      } catch (const std::exception& e) {
        answer = {MessageKind::Failure, e.what(), Variant(), {}};
      }
      SendAll(s.fd, Frame(EncodeMessage(answer)));
    }
  } catch (const FrameError& e) {
    if (!stopping_) end(e.what());
  } catch (const CodecError& e) {
    end(e.what());
  } catch (const std::exception& e) {
    end(e.what());
  }
}

}  // namespace pxq::appserver
