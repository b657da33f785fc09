// pxhost: the host client of the report plug-ins.
//
//   pxhost init DIR [--force] [--pg CONNINFO]
//       makes a demo installation in DIR (see installation.h); keeps what is there unless
//       --force. With --pg its store is the PostgreSQL database of the connection string.
//   pxhost [show] PROGRAM|PLUGIN [--install DIR] [--user U] [--company C] [--source S]
//       opens the report dialog of a program ("PXQR07": C_PKG/PXQR07C.so of the installation)
//       or of a plug-in file in a window and prints the outcome.
//   pxhost run PROGRAM|PLUGIN --install DIR --conditions FILE [--json] [--wait [SECONDS]]
//       initialises the dialog without showing it, hands it the conditions (conditions.h) and
//       prints the outcome as one JSON object (--json) or as text.
//   pxhost notifications [--install DIR] [--json]
//       prints the notifications the job runner recorded (notifications.h), as a table or as
//       a JSON array.
//   pxhost jobs [--status S[,S...]] [--json]
//   pxhost job JOB [--cancel | --stop | --resume | --run-now | --delete] [--json]
//       the user's job queue, and one job's details or an action on it (job_commands.h).
//   pxhost queue [--install DIR] [--user U] [--job JOB]
//       the job queue window (queue_command.h).
//
// DIR defaults to $PXHOST_INSTALL, else $XDG_DATA_HOME/corvane/demo (~/.local/share/...).
// When the client profile names an application server over TCP, the window run asks for the
// password in a login window; run and notifications take it from --password-file FILE or
// $PXQ_PASSWORD, never from the command line (login.h).
// Exit statuses: exit_status.h.
#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "appserver/net/client.h"
#include "host/conditions.h"
#include "host/display.h"
#include "host/exit_status.h"
#include "host/host_setup.h"
#include "host/installation.h"
#include "host/job_commands.h"
#include "host/login.h"
#include "host/login_window.h"
#include "host/notifications.h"
#include "host/qt_windows.h"
#include "host/queue_command.h"
#include "host/terminal_text.h"
#include "host/unattended.h"
#include "lib/controls/qt/control_peers.h"
#include "platform/os/sysinfo.h"
#include "platform/qt/view.h"

namespace {

using namespace pxq;
using namespace pxq::host;

constexpr char kUsage[] =
    "usage: pxhost init DIR [--force] [--pg CONNINFO]\n"
    "       pxhost [show] PROGRAM|PLUGIN [--install DIR] [--user U] [--company C] [--source S]\n"
    "       pxhost run PROGRAM|PLUGIN --install DIR --conditions FILE [--json] [--wait "
    "[SECONDS]] [--password-file FILE]\n"
    "       pxhost notifications [--install DIR] [--json] [--user U] [--company C] "
    "[--password-file FILE]\n"
    "       pxhost jobs [--status S[,S...]] [--json] [--install DIR] [--user U] [--company C] "
    "[--password-file FILE]\n"
    "       pxhost job JOB [--cancel | --stop | --resume | --run-now | --delete] [--json] "
    "[--install DIR] [--user U] [--company C] [--password-file FILE]\n"
    "       pxhost queue [--install DIR] [--user U] [--company C] [--job JOB]\n";

struct CommandLine {
  std::string command;
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;
  bool Has(const std::string& name) const { return options.count(name) != 0; }
  std::string Get(const std::string& name, const std::string& fallback = "") const {
    auto it = options.find(name);
    return it == options.end() ? fallback : it->second;
  }
};

CommandLine Parse(int argc, char** argv) {
  static const std::map<std::string, bool> kOptions = {
      {"--force", false},        {"--pg", true},      {"--install", true},
      {"--user", true},          {"--company", true}, {"--source", true},
      {"--conditions", true},    {"--json", false},   {"--wait", false},
      {"--password-file", true}, {"--status", true},  {"--job", true},
      {"--cancel", false},       {"--stop", false},   {"--resume", false},
      {"--run-now", false},      {"--delete", false}};
  CommandLine line;
  int i = 1;
  static const std::set<std::string> kCommands = {"init", "run", "show", "notifications",
                                                  "jobs", "job", "queue"};
  if (i < argc && kCommands.count(argv[i])) {
    line.command = argv[i++];
  } else {
    line.command = "show";
  }
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--password" || arg.rfind("--password=", 0) == 0) {
      throw HostError(kExitUsage,
                      "--password is refused: a password on the command line can be read by "
                      "every user of this machine (process list, shell history); put it in a "
                      "file only you can read (--password-file FILE) or in the variable " +
                          std::string(kPasswordVariable));
    }
    auto option = kOptions.find(arg);
    if (option == kOptions.end()) {
      if (arg.rfind("--", 0) == 0) throw HostError(kExitUsage, "unknown option " + arg);
      line.positional.push_back(arg);
    } else if (option->second) {
      if (i + 1 >= argc) throw HostError(kExitUsage, arg + " needs a value");
      line.options[arg] = argv[++i];
    } else if (arg == "--wait" && i + 1 < argc &&
               std::string(argv[i + 1]).find_first_not_of("0123456789") == std::string::npos) {
      line.options[arg] = argv[++i];
    } else {
      line.options[arg] = "";
    }
  }
  return line;
}

std::string DefaultInstallFolder() {
  if (const char* dir = std::getenv("PXHOST_INSTALL"); dir && *dir) return dir;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
    return std::string(data) + "/corvane/demo";
  }
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "/tmp") + "/.local/share/corvane/demo";
}

Installation OpenInstallation(const CommandLine& line) {
  Installation installation(line.Get("--install", DefaultInstallFolder()));
  if (!installation.Exists()) {
    throw HostError(kExitInstallation, "no installation in " + installation.Root().string() +
                                           " (make one with: pxhost init " +
                                           installation.Root().string() + ")");
  }
  installation.Activate();
  return installation;
}

// Who this process is to the application server, for runs without a window: in-process the
// host's own user (one line on standard error says so, unless `quiet`); over TCP a login with
// the password of --password-file or $PXQ_PASSWORD.
void LogInUnattended(const CommandLine& line, const std::string& user, const std::string& company,
                     bool quiet) {
  const ServerLink link = ProfileServer();
  if (link.InProcess()) {
    const std::string note = UseInProcessIdentity(user, company);
    if (!quiet) std::cerr << "pxhost: " << TerminalText(note) << "\n";
    return;
  }
  std::optional<fs::path> passwordFile;
  if (line.Has("--password-file")) passwordFile = line.Get("--password-file");
  std::string password;
  try {
    password = UnattendedPassword(passwordFile);
  } catch (const LoginError& e) {
    throw HostError(kExitLogin, e.what());
  }
  const std::string refused = TryLogin(link, {user, company, password});
  if (!refused.empty()) {
    throw HostError(kExitLogin, "cannot log in to the application server " + link.Text() + " as " +
                                    user + ": " + refused);
  }
}

// The same for the window run: the login window over TCP, starting from the last login kept in
// the client profile unless the command line names the user or company.
void LogInWithWindow(const CommandLine& line, const Installation& installation,
                     Identity& identity) {
  const ServerLink link = ProfileServer();
  if (link.InProcess()) {
    std::cerr << "pxhost: " << TerminalText(UseInProcessIdentity(identity.user, identity.company))
              << "\n";
    return;
  }
  const RememberedLogin last = LastLogin(installation);
  LoginWindowOptions options;
  options.language = installation.Language();
  options.server = link.Text();
  options.user = line.Has("--user") || last.user.empty() ? identity.user : last.user;
  options.company = line.Has("--company") || last.company.empty() ? identity.company : last.company;
  const auto taken = AskLogin(options, [&](const appserver::Credentials& credentials) {
    return TryLogin(link, credentials);
  });
  if (!taken) throw HostError(kExitLogin, "the login to " + link.Text() + " was cancelled");
  RememberLogin(installation, {taken->user, taken->company});
  if (!line.Has("--source") && identity.dataSource == identity.company) {
    identity.dataSource = taken->company;
  }
  identity.user = taken->user;
  identity.company = taken->company;
}

std::string PluginOf(const CommandLine& line, const Installation& installation) {
  if (line.positional.size() != 1) throw HostError(kExitUsage, "name one program or plug-in");
  const fs::path plugin = installation.FindPlugin(line.positional[0]);
  // A missing plug-in is reported by the session with the name the user gave.
  return plugin.empty() ? line.positional[0] : plugin.string();
}

int Init(const CommandLine& line) {
  if (line.positional.size() != 1) throw HostError(kExitUsage, "init needs the folder");
  const Installation installation(line.positional[0]);
  InstallOptions options;
  options.force = line.Has("--force");
  options.postgres = line.Get("--pg", "");
  if (line.Has("--pg") && options.postgres.empty())
    throw HostError(kExitUsage, "--pg needs a PostgreSQL connection string");
  options.dataFolder = PXHOST_DATA_DIR;
  // The build tree this program belongs to holds the libraries an installation takes.
  options.buildFolders = {os::ProgramFolder().parent_path()};
  options.progress = [](const std::string& step) { std::cout << "  " << step << "\n"; };
  std::cout << "pxhost: installing into " << installation.Root().string() << "\n";
  try {
    installation.Create(options);
  } catch (const std::exception& e) {
    throw HostError(kExitInstallation, std::string("installation failed: ") + e.what());
  }
  std::cout << "pxhost: installation ready in " << installation.Root().string() << "\n";
  return kExitOk;
}

int Show(const CommandLine& line, int argc, char** argv) {
  const Installation installation = OpenInstallation(line);
  if (const std::string reason = NoDisplayReason(); !reason.empty()) {
    throw HostError(kExitFailure,
                    reason + ", so no window can be shown (\"pxhost run\" needs none)");
  }
  QApplication app(argc, argv);
  // The plug-in's forms live in the process's one UI model (a shared library); this view gives
  // every form shown there a real window, the framework's own controls included.
  controls::qt::RegisterControlPeers();
  const qt::QtView view;
  Identity identity = DemoIdentity();
  identity.user = line.Get("--user", identity.user);
  identity.company = line.Get("--company", identity.company);
  identity.dataSource = line.Get("--source", identity.dataSource);
  LogInWithWindow(line, installation, identity);
  auto context =
      MakeHostContext(installation, std::make_shared<QtLookupUi>(installation.Language()));
  context->company = identity.company;
  PluginSession session(PluginOf(line, installation), context);
  session.Initialize(HostParameters(identity));
  const int modal = session.ShowModal();
  std::cout << "result: modal " << modal << ", code " << session.ResultCode() << ", data "
            << TerminalText(DisplayText(session.ResultData())) << "\n";
  return kExitOk;
}

int Run(const CommandLine& line) {
  if (!line.Has("--conditions")) throw HostError(kExitUsage, "run needs --conditions FILE");
  Conditions conditions;
  try {
    conditions = LoadConditions(line.Get("--conditions"), DemoIdentity());
  } catch (const ConditionsError& e) {
    throw HostError(kExitUsage, e.what());
  }
  const Installation installation = OpenInstallation(line);
  LogInUnattended(line, conditions.identity.user, conditions.identity.company, line.Has("--json"));
  UnattendedOptions options;
  options.plugin = PluginOf(line, installation);
  options.wait = line.Has("--wait");
  if (options.wait && !line.Get("--wait").empty()) {
    options.waitSeconds = std::atoi(line.Get("--wait").c_str());
  }
  const UnattendedResult result = RunUnattended(installation, conditions, options);
  if (line.Has("--json")) {
    std::cout << TerminalJson(result.json) << "\n";
  } else {
    std::cout << TerminalLines(TextSummary(result.json));
  }
  return result.status;
}

int Notifications(const CommandLine& line) {
  if (!line.positional.empty()) throw HostError(kExitUsage, "notifications takes no program");
  const Installation installation = OpenInstallation(line);
  const Identity identity = DemoIdentity();
  // The table is read from the store; the in-process server is not started, so nothing to say.
  LogInUnattended(line, line.Get("--user", identity.user), line.Get("--company", identity.company),
                  true);
  const auto rows = InstallationNotifications(installation);
  if (line.Has("--json")) {
    std::cout << TerminalJson(NotificationsJson(rows)) << "\n";
  } else {
    std::cout << NotificationsText(rows) << "\n" << InstallationDeliveryStatus(installation);
  }
  return kExitOk;
}

// The queue's client for the user of --user/--company, logged in as an unattended run is.
appserver::JobQueueClient QueueClient(const CommandLine& line, bool quiet) {
  OpenInstallation(line);
  const Identity identity = DemoIdentity();
  LogInUnattended(line, line.Get("--user", identity.user), line.Get("--company", identity.company),
                  quiet);
  return appserver::JobQueueClient(ConnectServer(ProfileServer()));
}

int Jobs(const CommandLine& line) {
  if (!line.positional.empty()) throw HostError(kExitUsage, "jobs takes no job; see pxhost job");
  appserver::JobQuery query;
  if (line.Has("--status")) query.states = ParseJobStates(line.Get("--status"));
  return ListJobsCommand(QueueClient(line, true), query, line.Has("--json"));
}

int Job(const CommandLine& line) {
  if (line.positional.size() != 1) throw HostError(kExitUsage, "job needs one job number");
  std::optional<appserver::JobAction> action;
  for (const char* flag : {"--cancel", "--stop", "--resume", "--run-now", "--delete"}) {
    if (!line.Has(flag)) continue;
    if (action) throw HostError(kExitUsage, "name one action of a job");
    action = appserver::JobActionFromName(flag + 2);
  }
  return JobCommand(QueueClient(line, true), line.positional[0], action, line.Has("--json"));
}

int Queue(const CommandLine& line, int argc, char** argv) {
  if (!line.positional.empty()) throw HostError(kExitUsage, "queue takes no program");
  const Installation installation = OpenInstallation(line);
  if (const std::string reason = NoDisplayReason(); !reason.empty())
    throw HostError(kExitFailure,
                    reason + ", so no window can be shown (\"pxhost jobs\" needs none)");
  QApplication app(argc, argv);
  controls::qt::RegisterControlPeers();
  const qt::QtView view;
  Identity identity = DemoIdentity();
  identity.user = line.Get("--user", identity.user);
  identity.company = line.Get("--company", identity.company);
  LogInWithWindow(line, installation, identity);
  QueueCommand command;
  command.installation = &installation;
  command.view = &view;
  command.server = ConnectServer(ProfileServer());
  command.user = identity.user;
  command.company = identity.company;
  command.job = line.Get("--job");
  return RunQueueWindow(command);
}

}  // namespace

int main(int argc, char** argv) {
  // A server of the client profile's list that takes over from one that is down is named in one
  // line on standard error (standard output keeps the outcome, JSON included).
  // The host and the dialog connect several times: the same line is said once.
  pxq::appserver::SetFailoverObserver([](const std::string& line) {
    static std::mutex mutex;
    static std::set<std::string> said;
    std::lock_guard lock(mutex);
    if (said.insert(line).second) std::cerr << "pxhost: " << TerminalText(line) << "\n";
  });
  try {
    const CommandLine line = Parse(argc, argv);
    if (line.command == "init") return Init(line);
    if (line.command == "run") return Run(line);
    if (line.command == "notifications") return Notifications(line);
    if (line.command == "jobs") return Jobs(line);
    if (line.command == "job") return Job(line);
    if (line.command == "queue") return Queue(line, argc, argv);
    if (line.positional.empty()) throw HostError(kExitUsage, "name a program or plug-in");
    return Show(line, argc, argv);
  } catch (const HostError& e) {
    // Failures can carry texts a plug-in or the store gave (messages, file names).
    std::cerr << "pxhost: " << TerminalText(e.what()) << "\n";
    if (e.Status() == kExitUsage) std::cerr << kUsage;
    return e.Status();
  } catch (const std::exception& e) {
    std::cerr << "pxhost: " << TerminalText(e.what()) << "\n";
    return kExitFailure;
  }
}
