/*
 * Turns an installation's server configuration into ServerSettings. The loaded configuration
 * supplies the install folder, the store, the work folders and the code pages, and the profile
 * file it names supplies the [AppServer], [Mail], [SMS] and [Delivery] values. Most numbers read
 * from the profile pass through std::max or std::clamp, so a missing or out-of-range entry ends at
 * its default or at the nearest bound. StoreConfigFromInstallation and ReadDeliverySettings are
 * the pieces ReadServerSettings calls for the store and the notifications.
 */
#include "appserver/server/settings.h"

#include <algorithm>
#include <cctype>

#include "lib/config/corvane_ini.h"
#include "lib/config/folders.h"
#include "lib/config/password.h"
#include "platform/os/codepage.h"
#include "platform/os/profile.h"

namespace pxq::appserver {

StoreConfig StoreConfigFromInstallation(const config::TCorvaneIniS& ini) {
  // The main database row of the server configuration: [0,3] type, [0,4] name.
  std::string type, name;
  // Contains(0, 4) is checked first, so a configuration whose first row lacks the name column
  // leaves both type and name empty, which falls to the SQLite branch with the default file.
  if (ini.DatabaseSettings.IsArray() && ini.DatabaseSettings.Array().Contains(0, 4)) {
    type = ini.DatabaseSettings.Array().At(0, 3).ToAnsi();
    name = ini.DatabaseSettings.Array().At(0, 4).ToAnsi();
  }
  // Upper-casing lets "pgsql" or "PostgreSql" select PostgreSQL; any other type, an empty one
  // included, selects SQLite.
  for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  StoreConfig store;
  if (type == "POSTGRESQL" || type == "PGSQL") {
    store.engine = "postgresql";
    store.conninfo = os::AnsiToUtf8(name);
  } else {
    store.engine = "sqlite";
    // A relative name is resolved against ServerPath, and an empty name becomes Data/corvane.db
    // under it.
    store.file = os::AnsiToUtf8(
        config::ResolvePath(name.empty() ? "Data/corvane.db" : name, ini.ServerPath));
  }
  return store;
}

namespace {

DeliverySettings ReadDeliverySettings(const os::ProfileFile& profile) {
  DeliverySettings d;
  // Every text value goes through AnsiToUtf8, so the profile's narrow text arrives as UTF-8.
  auto text = [&](const char* section, const char* key, const std::string& fallback) {
    return os::AnsiToUtf8(profile.ReadString(section, key, fallback));
  };
  MailSettings& m = d.mail;
  m.server = text("Mail", "Server", "");
  m.security = text("Mail", "Security", "starttls");
  // Lower-casing comes before the port default: Security=TLS gives the default port 465, while
  // every other value, starttls included, gives 25.
  for (char& c : m.security) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  m.port =
      std::clamp(profile.ReadInteger("Mail", "Port", m.security == "tls" ? 465 : 25), 1, 65535);
  m.user = text("Mail", "User", "");
  // The password is stored with the profile's codec, never as typed.
  if (const std::string stored = profile.ReadString("Mail", "Password", ""); !stored.empty()) {
    // A value DecodePassword cannot read comes back as kPasswordErrorMarker; the flag records that
    // and the password stays empty, so the marker itself is never kept as the password.
    const std::string plain = config::DecodePassword(stored);
    m.passwordUnreadable = plain == config::kPasswordErrorMarker;
    m.password = m.passwordUnreadable ? std::string() : os::AnsiToUtf8(plain);
  }
  m.from = text("Mail", "From", "");
  m.fromName = text("Mail", "FromName", "");
  // The default is 10 MiB (10 << 20 = 10485760 bytes), bounded to 0..100 MiB; clamping happens on
  // int before the cast, so a negative entry becomes 0 rather than a huge size_t.
  m.attachmentLimit = static_cast<size_t>(
      std::clamp(profile.ReadInteger("Mail", "AttachmentLimit", 10 << 20), 0, 100 << 20));
  m.timeoutSeconds = std::clamp(profile.ReadInteger("Mail", "Timeout", 60), 1, 600);
  SmsSettings& sms = d.sms;
  sms.url = text("SMS", "Url", "");
  sms.method = text("SMS", "Method", "GET");
  sms.body = text("SMS", "Body", "");
  // Passing the field's current value as the fallback keeps the DeliverySettings default when the
  // key is absent.
  sms.contentType = text("SMS", "ContentType", sms.contentType);
  sms.keyHeader = text("SMS", "KeyHeader", sms.keyHeader);
  sms.timeoutSeconds = std::clamp(profile.ReadInteger("SMS", "Timeout", 30), 1, 600);
  d.intervalSeconds = std::clamp(profile.ReadInteger("Delivery", "Interval", 10), 1, 3600);
  d.maxAttempts = std::clamp(profile.ReadInteger("Delivery", "MaxAttempts", 5), 1, 50);
  d.retryPauseSeconds = std::clamp(profile.ReadInteger("Delivery", "RetryPause", 60), 0, 24 * 3600);
  // The claim must outlast two send timeouts. With Mail Timeout 600 and SMS Timeout 30 the lower
  // bound is 1200, so ClaimTimeout=600 is raised to 1200. The upper bound 86400 stays above the
  // lower one because each timeout is at most 600.
  d.claimSeconds = std::clamp(profile.ReadInteger("Delivery", "ClaimTimeout", 600),
                              2 * std::max(m.timeoutSeconds, sms.timeoutSeconds), 24 * 3600);
  d.batch = std::clamp(profile.ReadInteger("Delivery", "Batch", 20), 1, 1000);
  return d;
}

}  // namespace

ServerSettings ReadServerSettings() {
  config::TCorvaneIniS ini;
  // A failed load or an empty ServerPath means there is no installation; ErrorId, when set, is
  // appended in parentheses.
  if (!ini.Load() || ini.ServerPath.empty())
    throw StoreError(
        "No application-server installation: the registry key or its ServerPath is "
        "missing" +
        (ini.ErrorId.empty() ? std::string() : " (" + ini.ErrorId + ")"));
  ServerSettings s;
  s.installFolder = os::AnsiToUtf8(ini.ServerPath);
  s.store = StoreConfigFromInstallation(ini);
  // The profile's file name comes from the loaded configuration, not from the install folder.
  const os::ProfileFile profile(std::filesystem::path(os::AnsiToUtf8(ini.IniFileName)));
  s.listenAddress = profile.ReadString("AppServer", "ListenAddress", "127.0.0.1");
  s.listenPort = profile.ReadInteger("AppServer", "ListenPort", 211);
  // At least 1024 bytes, with no upper bound; the default is 16 MiB.
  s.maxFrameBytes = static_cast<size_t>(
      std::max(1024, profile.ReadInteger("AppServer", "MaxFrameBytes", 16 << 20)));
  s.workers = std::clamp(profile.ReadInteger("AppServer", "Workers", 8), 1, 256);
  s.maxConnections = std::clamp(profile.ReadInteger("AppServer", "MaxConnections", 64), 1, 100000);
  s.idleTimeoutSeconds = std::max(1, profile.ReadInteger("AppServer", "IdleTimeout", 600));
  s.readTimeoutSeconds = std::max(1, profile.ReadInteger("AppServer", "ReadTimeout", 30));
  s.maxAnswerBytes = static_cast<size_t>(
      std::clamp(profile.ReadInteger("AppServer", "MaxAnswerBytes", 64 << 20), 1 << 16, 256 << 20));
  s.maxPendingBytes = static_cast<size_t>(
      std::max(1 << 20, profile.ReadInteger("AppServer", "MaxPendingBytes", 256 << 20)));
  // Certificate and PrivateKey are resolved with ResolvePath against the install folder plus a
  // trailing slash; an absent key stays empty rather than resolving to the folder itself.
  auto file = [&](const char* key) -> std::string {
    const std::string name = os::AnsiToUtf8(profile.ReadString("AppServer", key, ""));
    return name.empty() ? name : config::ResolvePath(name, s.installFolder.string() + "/");
  };
  s.certificateFile = file("Certificate");
  s.privateKeyFile = file("PrivateKey");
  s.runnerInterval = std::max(1, profile.ReadInteger("AppServer", "RunnerInterval", 30));
  s.runnerId = profile.ReadString("AppServer", "RunnerId", "");
  s.jobLeaseSeconds = std::max(10, profile.ReadInteger("AppServer", "JobLeaseSeconds", 60));
  s.leaseRenewSeconds = std::max(1, profile.ReadInteger("AppServer", "LeaseRenewSeconds", 5));
  s.maxInterruptedRuns = std::max(1, profile.ReadInteger("AppServer", "MaxInterruptedRuns", 3));
  s.minPeriodSeconds = std::max(60, profile.ReadInteger("AppServer", "MinPeriodSeconds", 3600));
  s.stopGraceSeconds = std::max(0, profile.ReadInteger("AppServer", "StopGraceSeconds", 30));
  // Only these seven spellings switch the in-process runner on; "0", "no", "True" or any other
  // text turns it off, and an absent key defaults to on.
  const std::string inProcess = profile.ReadString("AppServer", "InProcessRunner", "1");
  s.inProcessRunner = inProcess == "1" || inProcess == "Y" || inProcess == "y" ||
                      inProcess == "YES" || inProcess == "yes" || inProcess == "TRUE" ||
                      inProcess == "true";
  s.webPort = profile.ReadInteger("AppServer", "WebPort", 8080);
  s.webAddress = profile.ReadString("AppServer", "WebAddress", "127.0.0.1");
  // These two are joined with path's operator/, so an absolute entry replaces the install folder
  // entirely and a relative one lands under it.
  for (auto [key, file] : {std::pair{"WebCertificate", &s.webCertificate},
                           std::pair{"WebPrivateKey", &s.webPrivateKey}})
    if (const std::string f = profile.ReadString("AppServer", key, ""); !f.empty())
      *file = s.installFolder / os::AnsiToUtf8(f);
  s.portalPort = profile.ReadInteger("AppServer", "PortalPort", 0);
  for (const std::string& f : ini.WorkDLLPath) s.workFolders.push_back(os::AnsiToUtf8(f));
  s.reportsRoot = s.installFolder / "Reports";
  s.dbCodePage = std::atoi(ini.DBCodePage.c_str());
  // A value IsKnownCodePage rejects falls back to 936, the same as the struct default.
  if (!os::IsKnownCodePage(s.dbCodePage)) s.dbCodePage = 936;
  // An empty UICodePage keeps displayCodePage at its default "936".
  if (!ini.UICodePage.empty()) s.displayCodePage = ini.UICodePage;
  s.delivery = ReadDeliverySettings(profile);
  return s;
}

}  // namespace pxq::appserver
