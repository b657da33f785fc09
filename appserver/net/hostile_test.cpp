// Hostile clients against a real "pxappserver serve" process on either engine: hand-built
// frames and hellos, slow, silent and flooding clients, oversized and deeply nested frames, more
// connections than the cap and a descriptor limit that makes accepting fail. Throughout, a
// well-behaved client keeps calling and each of its calls is answered within a second.
//
// PXQ_HOSTILE_LONG=1 runs the longer variants (a minute of load instead of a few seconds).
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

#include "appserver/net/client.h"
#include "appserver/service/auth.h"
#include "appserver/service/report_counter.h"
#include "appserver/testing/test_stores.h"
#include "appserver/wire/codec.h"
#include "appserver/wire/frame.h"
#include "testing/testing.h"

namespace pxq::appserver {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

bool LongRun() {
  const char* v = std::getenv("PXQ_HOSTILE_LONG");
  return v && std::string(v) == "1";
}
// A few seconds in the test command, a minute in a long run.
std::chrono::milliseconds LoadTime() { return LongRun() ? 60s : 3s; }

const Credentials kU01{"U01", "DEMO", "demo-U01"};

std::string StoreArgument(const StoreConfig& c) {
  return c.engine == "sqlite" ? c.file.string() : c.conninfo;
}
const char* StoreOption(const StoreConfig& c) { return c.engine == "sqlite" ? "--store" : "--pg"; }

// Runs pxappserver with `args`; answers its pid. The child's stdout goes to `out` (a pipe's
// end), its stderr to `log`; `maxFiles` > 0 limits its descriptors.
pid_t Spawn(const std::vector<std::string>& args, int out, const fs::path& log, rlim_t maxFiles) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (maxFiles > 0) {
    const rlimit limit{maxFiles, maxFiles};
    setrlimit(RLIMIT_NOFILE, &limit);
  }
  if (out >= 0) dup2(out, 1);
  const int err = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  dup2(err, 2);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>("pxappserver"));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(PXQ_APPSERVER_PROGRAM, argv.data());
  _exit(127);
}

// A "pxappserver serve" process on a seeded store; stopped when destroyed.
class ServerProcess {
 public:
  ServerProcess(const StoreConfig& config, const fs::path& dir, std::vector<std::string> extra,
                rlim_t maxFiles = 0)
      : log_(dir / "server.log") {
    const std::vector<std::string> seed = {
        "seed", StoreOption(config), StoreArgument(config), "--lines", "20", "--schemes", "5"};
    int status = 0;
    waitpid(Spawn(seed, -1, log_, 0), &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("seed failed");
    std::vector<std::string> args = {"serve",    StoreOption(config), StoreArgument(config),
                                     "--listen", "127.0.0.1:0",       "--no-runner",
                                     "--no-web"};
    args.insert(args.end(), extra.begin(), extra.end());
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    pid_ = Spawn(args, fds[1], log_, maxFiles);
    close(fds[1]);
    std::string line;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') line += c;
    close(fds[0]);
    port_ = std::atoi(line.c_str());
    if (port_ <= 0) throw std::runtime_error("the server did not start: " + Log());
  }
  ~ServerProcess() {
    kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(50ms);
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
  }
  int Port() const { return port_; }
  std::string Log() const { return pxq::testing::ReadFile(log_); }
  // A field of /proc/<pid>/status ("Threads", "VmHWM" in kB, ...).
  long Status(const std::string& field) const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(in, line);)
      if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    return -1;
  }
  bool WaitForLog(const std::string& part, std::chrono::milliseconds limit = 5s) const {
    for (const auto end = Clock::now() + limit; Clock::now() < end;
         std::this_thread::sleep_for(20ms))
      if (Log().find(part) != std::string::npos) return true;
    return false;
  }

 private:
  fs::path log_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// A raw connection with a receive timeout, so a test never hangs on a server that stays silent.
int Dial(int port, int receiveBuffer = 0) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (receiveBuffer > 0)
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  const timeval wait{20, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  return fd;
}
void Send(int fd, std::string_view bytes) {
  try {
    wire::SendAll(fd, bytes);
  } catch (const wire::FrameError&) {
    // the server closed the connection; what it answered is read next
  }
}
// What the server sends until it closes the connection (or stays silent for 20 s).
std::string ReadAll(int fd) {
  std::string all;
  char buf[65536];
  for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;) all.append(buf, static_cast<size_t>(n));
  return all;
}
std::string HelloFrame(const Credentials& c) {
  wire::Message hello(wire::MessageKind::Hello, kReportCounterClass);
  hello.credentials = c;
  return wire::Frame(wire::EncodeMessage(hello));
}
std::string CallFrame(const std::string& method, std::vector<Variant> args) {
  return wire::Frame(
      wire::EncodeMessage(wire::Message(wire::MessageKind::Call, method, Variant(), args)));
}
std::string SysInfoCall() { return CallFrame("GetSysInfo", {Variant("DEMO")}); }
// A connection with an open session.
int Session(int port, int receiveBuffer = 0) {
  const int fd = Dial(port, receiveBuffer);
  Send(fd, HelloFrame(kU01));
  char answer[16];
  if (fd < 0 || recv(fd, answer, sizeof answer, 0) <= 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

// The well-behaved client: one session calling GetSysInfo every 50 ms; records the slowest
// answer and any failure.
class Prober {
 public:
  explicit Prober(int port) {
    client_ = Variant(ConnectAppServer("127.0.0.1", port, kReportCounterClass, kU01));
    thread_ = std::thread([this] {
      while (!stop_) {
        const auto start = Clock::now();
        try {
          Call(client_, "GetSysInfo", {Variant("DEMO")});
        } catch (const std::exception& e) {
          std::lock_guard lock(mutex_);
          if (error_.empty()) error_ = e.what();
        }
        const auto took = Clock::now() - start;
        {
          std::lock_guard lock(mutex_);
          slowest_ = std::max(slowest_, took);
          ++calls_;
        }
        std::this_thread::sleep_for(50ms);
      }
    });
  }
  ~Prober() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // Stops and checks: every call answered, none slower than a second.
  void Check() {
    Stop();
    std::lock_guard lock(mutex_);
    EXPECT_EQ(error_, "");
    EXPECT_GT(calls_, 5);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(slowest_).count(), 1000)
        << calls_ << " calls";
  }

 private:
  Variant client_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string error_;
  Clock::duration slowest_{};
  int calls_ = 0;
};

class Hostile : public ::testing::TestWithParam<const char*> {
 protected:
  pxq::testing::TempDir dir_;
};

// Seeds a fresh store of the test's engine and starts the server on it with the options given
// and `maxFiles` descriptors (0: no limit).
#define START_SERVER(server, maxFiles, ...)                 \
  PXQ_FRESH_STORE(config, GetParam(), dir_.path());         \
  std::unique_ptr<ServerProcess> server;                    \
  ASSERT_NO_THROW(server = std::make_unique<ServerProcess>( \
                      config, dir_.path(), std::vector<std::string>{__VA_ARGS__}, maxFiles))

// Every malformed or unauthorised opening gets a failure frame with a short reason and the
// connection is closed; the log shows each once, escaped and cut short.
TEST_P(Hostile, HandBuiltFramesAndHellosAreRefusedWithAShortReason) {
  START_SERVER(server, 0);
  Prober prober(server->Port());
  const std::string forged = "GetPower\r\n2026-01-01 00:00:00 forged line";
  struct Case {
    std::string bytes;
    std::string reason;
  } cases[] = {
      {wire::Frame("\x92\x02\xBE" + std::string(kReportCounterClass)), "carries no credentials"},
      {HelloFrame({"U01", "DEMO", "wrong"}), kBadCredentials},
      {HelloFrame({"NOBODY", "DEMO", "demo-U01"}), kBadCredentials},
      {HelloFrame({"U01", "OTHER", "demo-U01"}), kBadCredentials},
      {HelloFrame({std::string(1 << 20, 'U'), "DEMO", "x"}), kBadCredentials},
      {SysInfoCall(), "the first frame is not a hello"},
      {std::string("\xFF\xFF\xFF\xFF", 4), "exceeds the limit"},
      {wire::Frame("\xC1\xC1\xC1"), "Malformed"},
      {HelloFrame(kU01) + CallFrame(forged, {}), "unknown method \"GetPower\\r\\n2026"},
      {HelloFrame(kU01) + CallFrame(std::string(8 << 20, 'N'), {}), "unknown method \"NNN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const int fd = Dial(server->Port());
    ASSERT_GE(fd, 0);
    Send(fd, c.bytes);
    const std::string answer = ReadAll(fd);
    close(fd);
    EXPECT_NE(answer.find(c.reason), std::string::npos) << wire::ToHex(answer.substr(0, 64));
    EXPECT_LT(answer.size(), 1000u);
  }
  prober.Check();
  const std::string log = server->Log();
  EXPECT_EQ(log.find("\n2026-01-01 00:00:00 forged"), std::string::npos);
  size_t longest = 0;
  for (size_t at = 0, next; at < log.size(); at = next + 1) {
    next = log.find('\n', at);
    if (next == std::string::npos) next = log.size();
    longest = std::max(longest, next - at);
  }
  EXPECT_LT(longest, 1200u);
  EXPECT_EQ(log.find("demo-U01"), std::string::npos);  // no secret in the log
}

// Silent clients, clients sending a byte at a time, clients calling as fast as they can and one
// that never reads its answers: each is served or cut off by its timeout, the well-behaved
// client is answered within a second throughout, and the server's threads do not grow with the
// connections.
TEST_P(Hostile, SlowSilentAndFloodingClientsDoNotDelayAWellBehavedOne) {
  START_SERVER(server, 0, "--workers", "4", "--idle-timeout", "2", "--read-timeout", "1");
  Prober prober(server->Port());
  const long threads = server->Status("Threads");
  std::atomic<bool> stop{false}, readerStop{false};
  std::vector<std::thread> clients;
  std::atomic<int> floodCalls{0};
  for (int i = 0; i < 10; ++i) {
    clients.emplace_back([&] {  // silent: connects and sends nothing
      const int fd = Dial(server->Port());
      while (!stop) std::this_thread::sleep_for(50ms);
      close(fd);
    });
    clients.emplace_back([&] {  // a byte at a time
      const int fd = Dial(server->Port());
      const std::string hello = HelloFrame(kU01);
      for (size_t b = 0; b < hello.size() && !stop; ++b) {
        Send(fd, hello.substr(b, 1));
        std::this_thread::sleep_for(100ms);
      }
      close(fd);
    });
  }
  for (int i = 0; i < 6; ++i) {
    clients.emplace_back([&] {  // flooding: calls back to back
      const int fd = Session(server->Port());
      const std::string call = SysInfoCall();
      std::string payload;
      wire::FrameBuffer buffer(wire::kClientMaxAnswerBytes);
      while (!stop && fd >= 0) {
        Send(fd, call);
        try {
          if (!wire::ReceiveFrame(fd, buffer, payload)) break;
        } catch (const wire::FrameError&) {
          break;
        }
        ++floodCalls;
      }
      if (fd >= 0) close(fd);
    });
  }
  clients.emplace_back([&] {  // sends calls with large answers and never reads one
    const int fd = Session(server->Port(), 4096);
    const timeval wait{0, 200000};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    const std::string call = CallFrame("ErrorDescript", {Variant(std::string(200000, 'x'))});
    while (!readerStop && fd >= 0) {
      for (size_t sent = 0; sent < call.size() && !readerStop;) {
        const ssize_t n = send(fd, call.data() + sent, call.size() - sent, MSG_NOSIGNAL);
        if (n > 0) sent += static_cast<size_t>(n);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
      }
    }
    if (fd >= 0) close(fd);
  });
  std::this_thread::sleep_for(1s);
  // Over twenty connections open, and no thread started for one.
  EXPECT_EQ(server->Status("Threads"), threads);
  std::this_thread::sleep_for(LoadTime() - 1s);
  stop = true;
  EXPECT_TRUE(server->WaitForLog("not taken within the read timeout", 20s));
  readerStop = true;
  for (auto& t : clients) t.join();
  prober.Check();
  EXPECT_GT(floodCalls, 100);
  EXPECT_TRUE(server->WaitForLog("idle for too long"));
  EXPECT_TRUE(server->WaitForLog("not received within the read timeout"));
}

// Frames of many small values and deeply nested ones are refused before they are decoded: four
// 15 MiB frames at once cost the server about their own size, not gigabytes.
TEST_P(Hostile, OversizedAndDeeplyNestedFramesCostBoundedMemory) {
  START_SERVER(server, 0);
  Prober prober(server->Port());
  const long before = server->Status("VmHWM");
  const size_t n = 15u << 20;
  std::string nils("\x93\x01\xA9LoadTable\xDD", 13);
  for (int shift = 24; shift >= 0; shift -= 8) nils += static_cast<char>((n >> shift) & 0xFF);
  nils += std::string(n, '\xC0');
  std::string deep("\x93\x01\xA9LoadTable\x91", 13);
  deep += std::string(100000, '\x91') + '\xC0';
  struct Case {
    std::string payload;
    const char* reason;
  } cases[] = {{nils, "holds more than"},
               {nils, "holds more than"},
               {nils, "holds more than"},
               {nils, "holds more than"},
               {deep, "nested too deeply"}};
  std::vector<std::thread> senders;
  for (const Case& c : cases) {
    senders.emplace_back([&] {
      const int fd = Session(server->Port());
      ASSERT_GE(fd, 0);
      Send(fd, wire::Frame(c.payload));
      const std::string answer = ReadAll(fd);
      close(fd);
      EXPECT_NE(answer.find(c.reason), std::string::npos) << c.reason;
    });
  }
  for (auto& t : senders) t.join();
  prober.Check();
  const long grown = (server->Status("VmHWM") - before) / 1024;
  EXPECT_LT(grown, 200) << "MiB";
  std::printf("peak memory grew by %ld MiB for four 15 MiB frames\n", grown);
}

// Beyond the connection cap a client gets "server busy" and is closed; when connections end,
// new ones are served again.
TEST_P(Hostile, ConnectionsBeyondTheCapAreRefusedUntilOthersEnd) {
  START_SERVER(server, 0, "--max-connections", "8");
  Prober prober(server->Port());  // one of the eight
  std::vector<int> held;
  for (int i = 0; i < 7; ++i) held.push_back(Session(server->Port()));
  for (const int fd : held) ASSERT_GE(fd, 0);
  for (int i = 0; i < (LongRun() ? 500 : 20); ++i) {
    const int fd = Dial(server->Port());
    Send(fd, HelloFrame(kU01));
    const std::string answer = ReadAll(fd);
    close(fd);
    ASSERT_NE(answer.find("server busy"), std::string::npos) << i;
  }
  for (const int fd : held) close(fd);
  std::this_thread::sleep_for(200ms);
  const Variant again(ConnectAppServer("127.0.0.1", server->Port(), kReportCounterClass, kU01));
  EXPECT_NO_THROW(Call(again, "GetSysInfo", {Variant("DEMO")}));
  prober.Check();
}

// With few descriptors the server caps its connections below what they allow, keeping some for
// the sessions' stores; clients beyond are refused, or wait while accepting fails for want of
// descriptors (logged, retried). The sessions it has are served throughout, and new ones once
// connections end.
TEST_P(Hostile, AcceptingRecoversWhenDescriptorsRunOut) {
  START_SERVER(server, 40, "--max-connections", "1000");
  Prober prober(server->Port());
  std::vector<int> held;
  for (int i = 0; i < 60; ++i) {
    const int fd = Dial(server->Port());
    if (fd >= 0) held.push_back(fd);
  }
  EXPECT_TRUE(server->WaitForLog("At most 8 connections"));
  EXPECT_TRUE(server->WaitForLog("server busy") || server->WaitForLog("Accepting failed"));
  std::this_thread::sleep_for(LongRun() ? 30s : 1s);
  for (const int fd : held) close(fd);
  std::unique_ptr<Variant> again;
  for (const auto end = Clock::now() + 5s; !again && Clock::now() < end;) {
    try {
      again = std::make_unique<Variant>(
          ConnectAppServer("127.0.0.1", server->Port(), kReportCounterClass, kU01));
    } catch (const AutomationError&) {
      std::this_thread::sleep_for(100ms);
    }
  }
  ASSERT_TRUE(again) << server->Log();
  EXPECT_NO_THROW(Call(*again, "GetSysInfo", {Variant("DEMO")}));
  prober.Check();
}

INSTANTIATE_TEST_SUITE_P(Engines, Hostile, ::testing::ValuesIn(testing::kEngines),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace pxq::appserver
