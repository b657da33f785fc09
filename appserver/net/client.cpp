#include "appserver/net/client.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "appserver/wire/codec.h"
#include "appserver/wire/frame.h"

namespace pxq::appserver {

namespace {

using namespace wire;

class RemoteServer final : public AutoObject {
 public:
  RemoteServer(std::string address, int port, std::string serverClass)
      : address_(std::move(address)), port_(port), serverClass_(std::move(serverClass)) {}
  ~RemoteServer() override { Disconnect(); }

  void Connect() {
    Disconnect();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(port_);
    if (const int rc = getaddrinfo(address_.c_str(), port.c_str(), &hints, &found); rc != 0)
      throw AutomationError(Where() + " not found: " + gai_strerror(rc));
    std::string why = "no address";
    for (addrinfo* a = found; a && fd_ < 0; a = a->ai_next) {
      const int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
      if (fd < 0) continue;
      if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        fd_ = fd;
      } else {
        why = std::strerror(errno);
        close(fd);
      }
    }
    freeaddrinfo(found);
    if (fd_ < 0) throw AutomationError(Where() + " not connected: " + why);
    buffer_ = FrameBuffer(kDefaultMaxFrameBytes);
    const Message answer = Exchange({MessageKind::Hello, serverClass_, Variant(), {}});
    if (answer.kind != MessageKind::Answer) {
      Disconnect();
      throw AutomationError(Where() + " refused the class " + serverClass_ + ": " + answer.name);
    }
  }

  Variant Invoke(std::string_view name, Args& args) override {
    if (fd_ < 0) Connect();
    Message call{MessageKind::Call, std::string(name), Variant(), {}};
    call.args = args;
    Message answer;
    try {
      answer = Exchange(call);
    } catch (const CodecError& e) {
      throw AutomationError(e.what());  // an argument that cannot travel; the connection stays
    }
    if (answer.kind == MessageKind::Failure) throw AutomationError(answer.name);
    if (answer.kind != MessageKind::Answer || answer.args.size() != args.size()) {
      Disconnect();
      throw AutomationError(Where() + " sent an answer that does not fit the call");
    }
    for (size_t i = 0; i < args.size(); ++i) args[i] = std::move(answer.args[i]);
    return std::move(answer.result);
  }
  std::string ClassName() const override { return serverClass_ + " (remote)"; }

 private:
  std::string Where() const {
    return "Application server " + address_ + ":" + std::to_string(port_);
  }
  void Disconnect() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  Message Exchange(const Message& message) {
    const std::string frame = Frame(EncodeMessage(message));  // CodecError before anything is sent
    try {
      SendAll(fd_, frame);
      std::string payload;
      if (!ReceiveFrame(fd_, buffer_, payload)) throw FrameError("the connection was closed");
      return DecodeMessage(payload);
    } catch (const std::exception& e) {
      Disconnect();
      throw AutomationError(Where() + " connection lost: " + e.what());
    }
  }

  std::string address_;
  int port_;
  std::string serverClass_;
  int fd_ = -1;
  FrameBuffer buffer_;
};

}  // namespace

AutoRef ConnectAppServer(const std::string& address, int port, const std::string& serverClass) {
  auto server = std::make_shared<RemoteServer>(address, port, serverClass);
  server->Connect();
  return server;
}

namespace {
std::mutex credentialsMutex;
Credentials& StoredCredentials() {
  static Credentials credentials;
  return credentials;
}
}  // namespace

void SetClientCredentials(Credentials credentials) {
  std::lock_guard lock(credentialsMutex);
  StoredCredentials() = std::move(credentials);
}

Credentials ClientCredentials() {
  std::lock_guard lock(credentialsMutex);
  return StoredCredentials();
}

}  // namespace pxq::appserver
