#include "appserver/server/in_process.h"

#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "appserver/delivery/delivery_service.h"
#include "appserver/runner/job_runner.h"
#include "appserver/server/runner_settings.h"
#include "appserver/server/settings.h"
#include "appserver/service/auth.h"
#include "appserver/service/report_counter.h"
#include "appserver/web/site_settings.h"
#include "platform/automation/classes.h"

namespace pxq::appserver {

namespace {

// The runner thread of this process, stopped when the process ends.
class BackgroundRunner {
 public:
  explicit BackgroundRunner(const ServerSettings& s) {
    thread_ = std::thread([this, s] {
      std::unique_lock lock(mutex_);
      while (!stop_) {
        lock.unlock();
        try {
          auto store = OpenStore(s.store);
          JobRunner(*store, LibraryReport(s.workFolders), RunnerOptionsOf(s)).RunDue();
        } catch (const std::exception&) {
          // The next pass tries again; the jobs keep their state.
        }
        lock.lock();
        wake_.wait_for(lock, std::chrono::seconds(s.runnerInterval), [this] { return stop_; });
      }
    });
  }
  ~BackgroundRunner() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

// The installation's web report site, served on loopback while this process runs, so that the
// dialog's web report opens without a separate server. When the port is taken (another process
// of the installation serves it already) the site stays off.
std::unique_ptr<WebReportSite> StartWebSite(const ServerSettings& s) {
  WebReportOptions options = WebSiteOptions(s);
  if (!IsLoopbackAddress(options.host)) options.host = "127.0.0.1";
  auto site = std::make_unique<WebReportSite>(std::move(options));
  if (!site->Start()) site.reset();
  return site;
}

// In-process sessions open without a password, so only the OS user that owns the
// installation's store (the SQLite file; for PostgreSQL the installation folder) may open them.
void RequireInstallationOwner(const ServerSettings& s) {
  const std::filesystem::path owned = s.store.engine == "sqlite" ? s.store.file : s.installFolder;
  struct stat st {};
  if (::stat(owned.c_str(), &st) != 0 || st.st_uid != ::geteuid())
    throw AccessDenied(
        "进程内应用服务器只供安装的拥有者（操作系统用户）免密码使用；"
        "其他用户请经应用服务器 (TCP) 以密码登录");
}

std::shared_ptr<const ServerContext> Context() {
  static std::mutex mutex;
  static std::shared_ptr<const ServerContext> context;
  static std::unique_ptr<BackgroundRunner> runner;
  static std::unique_ptr<DeliveryService> delivery;
  static std::unique_ptr<WebReportSite> site;
  std::lock_guard lock(mutex);
  if (!context) {
    const ServerSettings s = ReadServerSettings();
    OpenStore(s.store);  // a store that cannot be opened fails the creation, with its reason
    RequireInstallationOwner(s);
    auto c = std::make_shared<ServerContext>();
    c->openStore = MakeStoreFactory(s.store);
    c->codePage = s.dbCodePage;
    c->authenticate = MakeStoreAuthenticator(c->openStore);
    c->refuseAnonymous = true;
    c->reportsRoot = s.reportsRoot;
    context = c;
    if (s.inProcessRunner) {
      runner = std::make_unique<BackgroundRunner>(s);
      delivery =
          std::make_unique<DeliveryService>(c->openStore, s.delivery, SenderOptionsFromSettings(s));
    }
    if (s.webPort > 0) site = StartWebSite(s);
  }
  return context;
}

std::mutex identityMutex;
SessionIdentity& StoredIdentity() {
  static SessionIdentity identity;
  return identity;
}

// The host's identity with the company's rights of its user from the store.
SessionIdentity InProcessIdentity(const ServerContext& context) {
  SessionIdentity identity;
  {
    std::lock_guard lock(identityMutex);
    identity = StoredIdentity();
  }
  if (identity.user.empty()) return identity;
  auto store = context.openStore();
  return IdentityOf(*store, identity.user, identity.company);
}

}  // namespace

void SetInProcessIdentity(SessionIdentity identity) {
  std::lock_guard lock(identityMutex);
  StoredIdentity() = std::move(identity);
}

AutoRef CreateInProcessServer() {
  try {
    auto context = Context();
    return std::make_shared<TdmReportCounter>(context, InProcessIdentity(*context));
  } catch (const std::exception& e) {
    throw AutomationError(std::string(kReportCounterClass) + ": " + e.what());
  }
}

namespace {
class FailedServer final : public AutoObject {
 public:
  explicit FailedServer(std::string reason) : reason_(std::move(reason)) {}
  Variant Invoke(std::string_view, Args&) override { throw AutomationError(reason_); }
  std::string ClassName() const override { return kReportCounterClass; }

 private:
  std::string reason_;
};
}  // namespace

AutoObject* NewInProcessServerObject() {
  try {
    auto context = Context();
    return new TdmReportCounter(context, InProcessIdentity(*context));
  } catch (const std::exception& e) {
    return new FailedServer(std::string(kReportCounterClass) + ": " + e.what());
  }
}

void RegisterInProcessServer() { RegisterAutoClass(kReportCounterClass, CreateInProcessServer); }

}  // namespace pxq::appserver
