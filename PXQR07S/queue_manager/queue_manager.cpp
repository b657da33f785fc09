#include "PXQR07S/queue_manager/queue_manager.h"

#include <system_error>

#include "lib/config/corvane_ini.h"
#include "platform/os/sysinfo.h"

namespace pxq::queue_manager {

TQueueManager::TQueueManager(std::filesystem::path reportsRoot, Opener open, JobWindow window)
    : root_(std::move(reportsRoot)), open_(std::move(open)), window_(std::move(window)) {}

Variant TQueueManager::Invoke(std::string_view name, Args& args) {
  if (SameName(name, "OpenReport")) {
    if (args.empty()) return kBadArguments;
    return OpenReport(args[0]);
  }
  throw AutomationError("QueueManagerC.Class1 has no member " + std::string(name));
}

int TQueueManager::OpenReport(const Variant& call) {
  // [[job text, report number, user, product], user, flag]; the job may also come alone.
  const Variant* job = &call;
  if (call.IsArray() && call.Array().Length() > 0) {
    const Variant& first = call.Array()[call.Array().Low()];
    if (first.IsArray()) job = &first;
  }
  if (!job->IsArray() || job->Array().DimCount() != 1 || job->Array().Length() < 2)
    return kBadArguments;
  const VarArray& a = job->Array();
  std::string jobText, reportNo;
  try {
    jobText = a[a.Low()].ToAnsi();
    reportNo = a[a.Low() + 1].ToAnsi();
  } catch (const VariantError&) {
    return kBadArguments;
  }
  if (jobText.empty() || jobText.find_first_of("/\\") != std::string::npos ||
      reportNo.find_first_of("/\\") != std::string::npos)
    return kBadArguments;
  std::filesystem::path file = FindReport(jobText, reportNo);
  const int answer = file.empty()                    ? kNoReportFile
                     : open_ && open_(file.string()) ? kOpened
                                                     : kOpenFailed;
  // A job that was registered ("ERROR" when registering failed) is shown in the queue window.
  if (window_ && !SameName(jobText, "ERROR")) window_(jobText);
  return answer;
}

std::filesystem::path TQueueManager::FindReport(const std::string& jobText,
                                                const std::string& reportNo) const {
  const std::string key = jobText + reportNo;
  // The report as a user reads it: the PDF when the run wrote one, else the page (not the web
  // site's "_web.html" of the same job); of several runs, the newest.
  auto rank = [](const std::filesystem::path& f) {
    const std::string name = f.filename().string();
    if (f.extension() == ".pdf") return 2;
    if (f.extension() == ".html" &&
        !(name.size() >= 9 && name.compare(name.size() - 9, 9, "_web.html") == 0))
      return 1;
    return 0;
  };
  std::filesystem::path best;
  int bestRank = 0;
  std::filesystem::file_time_type bestTime{};
  std::error_code ec;
  for (const auto& company : std::filesystem::directory_iterator(root_, ec)) {
    if (!company.is_directory(ec)) continue;
    for (const auto& f : std::filesystem::directory_iterator(company.path(), ec)) {
      const std::string name = f.path().filename().string();
      const int r = rank(f.path());
      // Temporary files of a run still writing start with a dot.
      if (r == 0 || name.front() == '.' || name.find(key) == std::string::npos) continue;
      auto t = f.last_write_time(ec);
      if (best.empty() || r > bestRank || (r == bestRank && t > bestTime)) {
        best = f.path();
        bestRank = r;
        bestTime = t;
      }
    }
  }
  return best;
}

std::filesystem::path InstallationReportsRoot() {
  config::TCorvaneIniS ini;
  ini.Load();
  return std::filesystem::path(ini.ServerPath.empty() ? "." : ini.ServerPath) / "Reports";
}

}  // namespace pxq::queue_manager
