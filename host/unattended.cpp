#include "host/unattended.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "host/host_setup.h"
#include "host/login.h"
#include "host/variant_json.h"
#include "lib/boundary/host_calls.h"
#include "lib/dialog/message_catalogue.h"
#include "lib/package/package.h"
#include "platform/automation/classes.h"
#include "platform/os/codepage.h"

namespace pxq::host {
namespace {

// RecentJobs of the application server: the session user's newest jobs, newest first.
struct RecentJob {
  std::string id, program, company;
};
std::vector<RecentJob> RecentJobs(const Variant& server) {
  const Variant answer = Call(server, "RecentJobs", {Variant(1000)});
  std::vector<RecentJob> jobs;
  if (!answer.IsArray()) return jobs;
  const VarArray& rows = answer.Array();
  for (int i = rows.Low(); i <= rows.High(); ++i) {
    if (!rows[i].IsArray() || rows[i].Array().Length() < 3) continue;
    const VarArray& row = rows[i].Array();
    jobs.push_back({DisplayText(row[row.Low()]), DisplayText(row[row.Low() + 1]),
                    DisplayText(row[row.Low() + 2])});
  }
  return jobs;
}

// JobStatus(job) of the application server: [status, runs, due, last run, finished,
// [message, ...], [output path, ...]].
nlohmann::json JobStatus(const Variant& server, const std::string& job) {
  const Variant answer = Call(server, "JobStatus", {Variant(os::Utf8ToWide(job))});
  const auto element = [&](int i) { return package::Element(answer, i); };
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
nlohmann::json ReportFiles(const Installation& installation, const RecentJob& job) {
  nlohmann::json files = nlohmann::json::array();
  const fs::path folder = installation.ReportFolder() / job.company;
  std::error_code ec;
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.path().filename().string().rfind(job.program + job.id, 0) == 0) {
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
  // Every read of the store goes through the application server (in this process or over
  // TCP), whichever store it uses.
  const Variant server = ConnectServer(ProfileServer());
  std::set<std::string> before;
  for (const RecentJob& j : RecentJobs(server)) before.insert(j.id);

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

  // The job of the result, else the newest job of the run's user that was not there before
  // (a direct query's log).
  std::optional<RecentJob> job;
  const std::string resultText = DisplayText(session.ResultData());
  const std::vector<RecentJob> after = RecentJobs(server);
  for (const RecentJob& j : after)
    if (!resultText.empty() && j.id == resultText) job = j;
  for (const RecentJob& j : after) {
    if (job) break;
    if (!before.count(j.id)) job = j;
  }
  out["job"] = job ? nlohmann::json(job->id) : nlohmann::json(nullptr);
  out["package"] =
      job ? VariantToJson(Call(server, "JobPackage", {Variant(os::Utf8ToWide(job->id))}))
          : nlohmann::json(nullptr);

  UnattendedResult result;
  result.status = session.ResultCode() == 1 || job ? kExitOk : kExitFailure;
  if (options.wait && job) {
    // The application server runs the due job: the one in this process while one of its
    // objects lives, or the one over TCP that the client profile names.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(options.waitSeconds);
    nlohmann::json status = JobStatus(server, job->id);
    while (!Finished(status["status"]) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      status = JobStatus(server, job->id);
    }
    if (status["outputs"].empty()) status["outputs"] = ReportFiles(installation, *job);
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
