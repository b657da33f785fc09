// An installation's application-server settings, from the server configuration (registry
// "ServerPath" and the profile "CorvaneS.ini", lib/config/corvane_ini.h):
//
//   store       [DBE Setting] MainDBType "POSTGRESQL" (or "PGSQL"): MainDBName is a libpq
//               connection string; any other type: an SQLite file, MainDBName resolved against
//               the installation folder, "Data/corvane.db" when empty
//   listening   [AppServer] ListenAddress (127.0.0.1), ListenPort (211), MaxFrameBytes (16 MiB),
//               Workers (threads running calls, 8), MaxConnections (64), IdleTimeout seconds
//               (600), ReadTimeout seconds for one frame (30), MaxAnswerBytes (64 MiB, at most
//               256 MiB), MaxPendingBytes (256 MiB: received frames not yet answered, all
//               connections together), Certificate and PrivateKey (PEM files: TLS; required to
//               listen on an address other than loopback)
//   runner      [AppServer] RunnerInterval seconds between passes (30), RunnerId (the runner's
//               name in the job table, "<computer>:<process id>" when empty; unique per server),
//               JobLeaseSeconds (60: a claim not renewed for this long is taken back, at least
//               10), LeaseRenewSeconds (5), MaxInterruptedRuns (3), MinPeriodSeconds (3600: the
//               shortest period of a periodic job), StopGraceSeconds (30: how long a stopping
//               server lets its running job finish), InProcessRunner yes/no (1: the in-process
//               class runs due jobs while its host is open); the work-library folders of
//               [WorkDLLPath]; report files under <installation>/Reports
//   web site    [AppServer] WebPort (8080; 0 turns the site off), WebAddress (127.0.0.1),
//               WebCertificate and WebPrivateKey (PEM files, relative to the installation
//               folder: the site speaks HTTPS; required for an address other than loopback)
//   portal      [AppServer] PortalPort (0: off): the portal stand-in serving the installation's
//               users, which then is the company's portal
//   delivery    [Mail], [SMS] and [Delivery]: how notifications are sent
//               (appserver/delivery/delivery_settings.h)
//   texts       [CodePage] DBCodePage (the code page of narrow texts callers send), UICodePage
//               (argument 11 of a run)
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "appserver/delivery/delivery_settings.h"
#include "appserver/store/store.h"

namespace pxq::config {
class TCorvaneIniS;
}

namespace pxq::appserver {

struct ServerSettings {
  std::filesystem::path installFolder;
  StoreConfig store;
  std::string listenAddress = "127.0.0.1";
  int listenPort = 211;
  size_t maxFrameBytes = 16u << 20;
  int workers = 8;
  int maxConnections = 64;
  int idleTimeoutSeconds = 600;
  int readTimeoutSeconds = 30;
  size_t maxAnswerBytes = 64u << 20;
  size_t maxPendingBytes = 256u << 20;
  std::string certificateFile, privateKeyFile;
  int runnerInterval = 30;
  std::string runnerId;
  int jobLeaseSeconds = 60;
  int leaseRenewSeconds = 5;
  int maxInterruptedRuns = 3;
  int minPeriodSeconds = 3600;
  int stopGraceSeconds = 30;
  bool inProcessRunner = true;
  std::vector<std::string> workFolders;
  std::filesystem::path reportsRoot;
  int webPort = 8080;
  std::string webAddress = "127.0.0.1";
  std::filesystem::path webCertificate, webPrivateKey;
  int portalPort = 0;
  int dbCodePage = 936;
  std::string displayCodePage = "936";
  DeliverySettings delivery;
};

// StoreError when the installation cannot be found (no registry key or "ServerPath").
ServerSettings ReadServerSettings();

// Where a loaded server configuration keeps the store: the one rule every program of the
// installation (the server, its runner, the report libraries) follows.
StoreConfig StoreConfigFromInstallation(const config::TCorvaneIniS& ini);

}  // namespace pxq::appserver
