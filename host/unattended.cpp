#include "host/unattended.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "appserver/service/jobs.h"
#include "appserver/store/store.h"
#include "host/host_setup.h"
#include "host/login.h"
#include "host/variant_json.h"
#include "lib/boundary/host_calls.h"
#include "lib/dialog/message_catalogue.h"
#include "platform/automation/classes.h"
#include "platform/os/codepage.h"

namespace pxq::host {
namespace {

std::set<std::string> JobIds(appserver::Store& store, const std::string& user) {
  std::set<std::string> ids;
  for (const auto& job : appserver::ListJobs(store, user, 1000)) ids.insert(job.id);
  return ids;
}

// JobStatus(job) of the application server: [status, runs, due, last run, finished,
// [message, ...], [output path, ...]].
nlohmann::json JobStatus(const Variant& server, const std::string& job) {
  const Variant answer = Call(server, "JobStatus", {Variant(os::Utf8ToWide(job))});
  const auto element = [&](int i) {
    return answer.IsArray() && answer.Array().Contains(i) ? answer.Array()[i] : Variant();
  };
  nlohmann::json status = {{"status", DisplayText(element(0))},
                           {"runs", VariantToJson(element(1))},
                           {"messages", VariantToJson(element(5))},
                           {"outputs", VariantToJson(element(6))}};
  for (const char* list : {"messages", "outputs"}) {
    if (!status[list].is_array()) status[list] = nlohmann::json::array();
  }
  return status;
}

// Done, failed, or prepared for the client that registered it: a direct query registers its
// job that way and this run's dialog has already run the library itself.
bool Finished(const std::string& status) { return status == "D" || status == "F" || status == "P"; }

// Report files of a job that the server did not list (a job the client ran itself): the files
// of the company's report folder named after the program and the job.
nlohmann::json ReportFiles(const Installation& installation, appserver::Store& store,
                           const std::string& job) {
  nlohmann::json files = nlohmann::json::array();
  const auto info = appserver::FindJob(store, job);
  if (!info) return files;
  const fs::path folder = installation.ReportFolder() / info->company;
  std::error_code ec;
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.path().filename().string().rfind(info->program + job, 0) == 0) {
      found.push_back(entry.path().string());
    }
  }
  std::sort(found.begin(), found.end());
  for (const auto& file : found) files.push_back(file);
  return files;
}

}  // namespace

UnattendedResult RunUnattended(const Installation& installation, const Conditions& conditions,
                               const UnattendedOptions& options) {
  auto context = MakeHostContext(installation, std::make_shared<NoUserUi>());
  context->company = conditions.identity.company;
  auto store = appserver::OpenSqliteStore(installation.StoreFile());
  const std::set<std::string> before = JobIds(*store, conditions.identity.user);

  // What the dialog raises, as it raised it (identifier with its arguments, the text filled in).
  std::vector<dialog::TRaisedMessage> raised;
  dialog::SetRaisedMessageObserver(
      [&raised](const dialog::TRaisedMessage& m) { raised.push_back(m); });
  struct StopObserving {
    ~StopObserving() { dialog::SetRaisedMessageObserver(nullptr); }
  } stop;
  PluginSession session(options.plugin, context);
  session.Initialize(HostParameters(conditions.identity));
  const int applied = session.ApplyConditions(ConditionSet(conditions));
  session.Close();

  nlohmann::json out;
  out["resultCode"] = session.ResultCode();
  out["resultData"] = VariantToJson(session.ResultData());
  out["applied"] = applied;
  out["messages"] = nlohmann::json::array();
  for (const dialog::TRaisedMessage& m : raised) {
    out["messages"].push_back(
        {{"id", os::AnsiToUtf8(m.Identifier)}, {"text", os::AnsiToUtf8(m.Text)}});
  }

  std::string job;
  const std::string resultText = DisplayText(session.ResultData());
  if (!resultText.empty() && appserver::FindJob(*store, resultText)) {
    job = resultText;
  } else {
    // The newest job of the run's user that was not there before (a direct query's log).
    for (const auto& info : appserver::ListJobs(*store, conditions.identity.user, 1000)) {
      if (!before.count(info.id)) {
        job = info.id;
        break;
      }
    }
  }
  out["job"] = job.empty() ? nlohmann::json(nullptr) : nlohmann::json(job);
  out["package"] =
      job.empty() ? nlohmann::json(nullptr) : VariantToJson(appserver::JobPackage(*store, job));

  UnattendedResult result;
  result.status = session.ResultCode() == 1 || !job.empty() ? kExitOk : kExitFailure;
  if (options.wait && !job.empty()) {
    // The application server runs the due job: the one in this process while one of its
    // objects lives, or the one over TCP that the client profile names.
    const Variant server = ConnectServer(ProfileServer());
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(options.waitSeconds);
    nlohmann::json status = JobStatus(server, job);
    while (!Finished(status["status"]) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      status = JobStatus(server, job);
    }
    if (status["outputs"].empty()) status["outputs"] = ReportFiles(installation, *store, job);
    if (!Finished(status["status"])) {
      status["timeout"] = true;
      result.status = kExitFailure;
    } else if (status["status"] == "F") {
      result.status = kExitFailure;
    }
    out["jobStatus"] = status;
  }
  result.json = std::move(out);
  return result;
}

std::string TextSummary(const nlohmann::json& o) {
  std::string text = "result code: " + o["resultCode"].dump() + "\n";
  if (!o["job"].is_null()) text += "job: " + o["job"].get<std::string>() + "\n";
  for (const auto& m : o["messages"]) {
    text += "message " + m["id"].get<std::string>() + ": " + m["text"].get<std::string>() + "\n";
  }
  if (o.contains("jobStatus")) {
    text += "job status: " + o["jobStatus"]["status"].get<std::string>() + "\n";
    for (const auto& path : o["jobStatus"]["outputs"]) {
      text += "report: " + path.get<std::string>() + "\n";
    }
  }
  return text;
}

}  // namespace pxq::host
