// pxappserver: the application server of an installation.
//
//   pxappserver [serve]   listens for clients, runs due jobs every RunnerInterval seconds,
//                         delivers notifications (appserver/delivery; off with --no-runner too),
//                         serves the web report site and, with PortalPort set, the portal
//                         stand-in, until SIGINT or SIGTERM: then it stops accepting, lets the
//                         running job finish within StopGraceSeconds or gives its claim back
//                         (with a message on the job), and exits 0
//   pxappserver run-due   runs the jobs that are due now, once (for cron), and exits
//   pxappserver seed      fills the store with the demo company
//   pxappserver set-password --user CODE
//                         sets a user's password to the first line of standard input (an empty
//                         line clears it); never from the command line, where others can read it
//
// Options (override the installation's settings): --store FILE (SQLite), --pg CONNINFO,
// --listen ADDRESS:PORT, --work FOLDER (repeatable), --reports FOLDER, --no-runner, --no-web,
// --web PORT (the web report site's port; 0: off),
// --portal PORT (0: off), --lines N, --schemes N, --company CODE (seed), --certificate FILE and
// --key FILE (TLS), --workers N, --max-connections N, --idle-timeout SECONDS,
// --read-timeout SECONDS, --runner-id NAME, --lease SECONDS, --interval SECONDS (between the
// runner's passes), --stop-grace SECONDS.
#include <signal.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <thread>

#include "appserver/delivery/delivery_service.h"
#include "appserver/net/server.h"
#include "appserver/runner/job_runner.h"
#include "appserver/server/runner_settings.h"
#include "appserver/server/settings.h"
#include "appserver/service/auth.h"
#include "appserver/store/passwords.h"
#include "appserver/store/seed.h"
#include "appserver/web/site_settings.h"
#include "lib/notify/installation_portal.h"
#include "lib/util/alert_log.h"

namespace {

using namespace pxq::appserver;

void Log(const std::string& line) {
  std::cerr << "pxappserver: " << line << std::endl;
  pxq::util::WriteAlertLog("AppServer", line, "D");
}

int Usage() {
  std::cerr
      << "usage: pxappserver [serve|run-due|seed|set-password] [--store FILE | --pg CONNINFO] "
         "[--listen ADDRESS:PORT] [--work FOLDER] [--reports FOLDER] [--no-runner] "
         "[--no-web] [--web PORT] [--portal PORT] [--lines N] [--schemes N] "
         "[--company CODE] [--user CODE] [--certificate FILE --key FILE] [--workers N] "
         "[--max-connections N] [--idle-timeout SECONDS] [--read-timeout SECONDS] "
         "[--runner-id NAME] [--lease SECONDS] [--interval SECONDS] [--stop-grace SECONDS]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string command = "serve";
  ServerSettings s;
  bool haveSettings = false, runner = true, web = true;
  DemoOptions demo;
  std::string user;
  std::vector<std::string> rest(argv + 1, argv + argc);
  if (!rest.empty() && rest[0].rfind("--", 0) != 0) {
    command = rest[0];
    rest.erase(rest.begin());
  }
  try {
    s = ReadServerSettings();
    haveSettings = true;
  } catch (const std::exception& e) {
    s.webPort = 0;
    s.inProcessRunner = false;
    if (rest.empty()) {
      Log(e.what());
      return 1;
    }
  }
  for (size_t i = 0; i < rest.size(); ++i) {
    const std::string& o = rest[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= rest.size()) throw std::invalid_argument(o + " needs a value");
      return rest[++i];
    };
    try {
      if (o == "--store") {
        s.store = {"sqlite", value(), ""};
      } else if (o == "--pg") {
        s.store = {"postgresql", {}, value()};
      } else if (o == "--listen") {
        const std::string v = value();
        const auto colon = v.rfind(':');
        if (colon == std::string::npos) throw std::invalid_argument("--listen ADDRESS:PORT");
        s.listenAddress = v.substr(0, colon);
        s.listenPort = std::stoi(v.substr(colon + 1));
      } else if (o == "--work") {
        std::string folder = value();
        if (!folder.empty() && folder.back() != '/') folder += '/';
        s.workFolders.push_back(folder);
      } else if (o == "--reports") {
        s.reportsRoot = value();
      } else if (o == "--no-runner") {
        runner = false;
      } else if (o == "--no-web") {
        web = false;
      } else if (o == "--web") {
        s.webPort = std::stoi(value());
      } else if (o == "--portal") {
        s.portalPort = std::stoi(value());
      } else if (o == "--lines") {
        demo.planLines = std::stoi(value());
      } else if (o == "--schemes") {
        demo.schemes = std::stoi(value());
      } else if (o == "--company") {
        demo.company = value();
      } else if (o == "--user") {
        user = value();
      } else if (o == "--certificate") {
        s.certificateFile = value();
      } else if (o == "--key") {
        s.privateKeyFile = value();
      } else if (o == "--workers") {
        s.workers = std::stoi(value());
      } else if (o == "--max-connections") {
        s.maxConnections = std::stoi(value());
      } else if (o == "--idle-timeout") {
        s.idleTimeoutSeconds = std::stoi(value());
      } else if (o == "--read-timeout") {
        s.readTimeoutSeconds = std::stoi(value());
      } else if (o == "--runner-id") {
        s.runnerId = value();
      } else if (o == "--lease") {
        s.jobLeaseSeconds = std::max(1, std::stoi(value()));
      } else if (o == "--interval") {
        s.runnerInterval = std::max(1, std::stoi(value()));
      } else if (o == "--stop-grace") {
        s.stopGraceSeconds = std::max(0, std::stoi(value()));
      } else {
        return Usage();
      }
    } catch (const std::exception& e) {
      std::cerr << "pxappserver: " << e.what() << "\n";
      return Usage();
    }
  }
  if (!haveSettings && s.store.file.empty() && s.store.conninfo.empty()) {
    Log("No installation and no --store or --pg");
    return 1;
  }

  try {
    auto store = OpenStore(s.store);
    const RunnerOptions runnerOptions = RunnerOptionsOf(s, Log);

    if (command == "seed") {
      SeedDemo(*store, demo);
      Log("Seeded company " + demo.company + " in " + store->Location());
      return 0;
    }
    if (command == "set-password") {
      if (user.empty()) return Usage();
      std::string password;
      std::getline(std::cin, password);
      if (!password.empty() && password.back() == '\r') password.pop_back();
      SetPassword(*store, user, password);
      Log(password.empty() ? "Cleared the password of " + user : "Set the password of " + user);
      return 0;
    }
    if (command == "run-due") {
      const int n =
          JobRunner(MakeStoreFactory(s.store), LibraryReport(s.workFolders), runnerOptions)
              .RunDue();
      Log("Ran " + std::to_string(n) + " due job(s)");
      return 0;
    }
    if (command != "serve") return Usage();

    // SIGINT and SIGTERM are waited for below; every thread started from here blocks them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    auto context = std::make_shared<ServerContext>();
    context->openStore = MakeStoreFactory(s.store);
    context->codePage = s.dbCodePage;
    context->reportsRoot = s.reportsRoot;
    context->log = Log;
    context->authenticate = MakeStoreAuthenticator(context->openStore, Log);
    context->refuseAnonymous = true;
    ServerOptions options{s.listenAddress, s.listenPort, s.maxFrameBytes, Log};
    options.workers = s.workers;
    options.maxConnections = s.maxConnections;
    options.idleTimeout = std::chrono::seconds(s.idleTimeoutSeconds);
    options.readTimeout = std::chrono::seconds(s.readTimeoutSeconds);
    options.maxAnswerBytes = s.maxAnswerBytes;
    options.maxPendingBytes = s.maxPendingBytes;
    options.certificateFile = s.certificateFile;
    options.privateKeyFile = s.privateKeyFile;
    AppServer server(context, options);
    server.Start();
    std::printf("%d\n", server.Port());  // the port, for scripts that ask for any free one
    std::fflush(stdout);

    std::unique_ptr<pxq::appserver::WebReportSite> site;
    if (web && s.webPort > 0) {
      site = std::make_unique<pxq::appserver::WebReportSite>(WebSiteOptions(s, Log));
      if (site->Start())
        Log("Web report site at " + site->BaseUrl());
      else
        Log("Web report site not started: " + site->Error());
    }

    // While the stand-in runs it is the company's portal (the integration settings name it).
    std::unique_ptr<pxq::notify::InstallationPortal> portal;
    if (s.portalPort > 0) {
      portal = std::make_unique<pxq::notify::InstallationPortal>(
          context->openStore, pxq::notify::InstallationPortalOptions{"127.0.0.1", s.portalPort});
      try {
        if (portal->Start())
          Log("Portal stand-in at " + portal->Url());
        else
          Log("Portal stand-in not started: port " + std::to_string(s.portalPort) +
              " cannot be bound");
      } catch (const std::exception& e) {
        Log(std::string("Portal stand-in not started: ") + e.what());
      }
    }

    // The notification sender beside the runner.
    std::unique_ptr<DeliveryService> delivery;
    if (runner) {
      SenderOptions senderOptions = SenderOptionsFromSettings(s);
      senderOptions.log = Log;
      delivery = std::make_unique<DeliveryService>(context->openStore, s.delivery, senderOptions);
      std::string status = DeliveryStatus(s.delivery);
      for (size_t nl; (nl = status.find('\n')) != std::string::npos; status.erase(0, nl + 1))
        Log("Notification delivery: " + status.substr(0, nl));
    }

    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false, runnerDone = false;
    std::thread runnerThread;
    JobRunner jobRunner(MakeStoreFactory(s.store), LibraryReport(s.workFolders), runnerOptions);
    if (runner) {
      runnerThread = std::thread([&] {
        std::unique_lock lock(mutex);
        while (!stop) {
          lock.unlock();
          try {
            jobRunner.RunDue();
          } catch (const std::exception& e) {
            Log(std::string("Job runner: ") + e.what());
          }
          lock.lock();
          wake.wait_for(lock, std::chrono::seconds(s.runnerInterval), [&] { return stop; });
        }
        runnerDone = true;
        wake.notify_all();
      });
    }
    int signal = 0;
    sigwait(&stopSignals, &signal);
    Log("Stopping on signal " + std::to_string(signal));
    // No new clients and no new jobs; the running job gets the grace time.
    server.Stop();
    jobRunner.Stop();
    bool finished = true;
    {
      std::unique_lock lock(mutex);
      stop = true;
      wake.notify_all();
      if (runner)
        finished = wake.wait_for(lock, std::chrono::seconds(s.stopGraceSeconds),
                                 [&] { return runnerDone; });
    }
    if (finished) {
      if (runnerThread.joinable()) runnerThread.join();
    } else if (const auto claim = jobRunner.Running()) {
      // The library cannot be interrupted: the claim goes back to the queue, and the process
      // ends without waiting for the run, whose record the claim's token now refuses.
      const std::string message = "The server " + jobRunner.Options().runnerId +
                                  " stopped before the run ended; the job is queued again";
      try {
        auto own = OpenStore(s.store);
        const bool released = ReleaseClaim(*own, *claim, {}, runnerOptions.clock(), message);
        Log("Job " + claim->job +
            (released ? ": claim given back at stop" : ": its claim had been taken back already"));
      } catch (const std::exception& e) {
        Log("Job " + claim->job + ": the claim could not be given back at stop (" + e.what() +
            "); another server takes it back after the lease");
      }
    }
    if (portal) {
      if (const std::string error = portal->Stop(); !error.empty())
        Log("Portal settings not put back: " + error);
    }
    if (!finished) {
      Log("Stopped");
      std::fflush(nullptr);
      _exit(0);
    }
    Log("Stopped");
    return 0;
  } catch (const std::exception& e) {
    Log(e.what());
    return 1;
  }
}
