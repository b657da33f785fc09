// The job queue manager, automation class "QueueManagerC.Class1": OpenReport finds the report
// file that a job's run left in the installation's report folder and opens it with the
// desktop's handler, then shows the job in the job queue window when one can be shown.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/automation/automation.h"

namespace pxq::queue_manager {

inline constexpr char kClassName[] = "QueueManagerC.Class1";

// Answers of OpenReport.
inline constexpr int kOpened = 0;
inline constexpr int kBadArguments = 1;
inline constexpr int kNoReportFile = 2;
inline constexpr int kOpenFailed = 3;

class TQueueManager : public AutoObject {
 public:
  using Opener = std::function<bool(const std::string& file)>;
  using JobWindow = std::function<void(const std::string& job)>;
  // `reportsRoot` holds one folder of report files per company; `open` shows a file;
  // `window`, when set, shows a job in the job queue window.
  TQueueManager(std::filesystem::path reportsRoot, Opener open, JobWindow window = nullptr);

  // OpenReport ([[job text, report number, user, product], user, flag]) -> 0 when opened.
  Variant Invoke(std::string_view name, Args& args) override;
  std::string ClassName() const override { return kClassName; }

  // The newest print file of the job: a file "<program><job text><report number><suffix>.html"
  // in a company folder; empty when there is none.
  std::filesystem::path FindReport(const std::string& jobText, const std::string& reportNo) const;

 private:
  int OpenReport(const Variant& job);
  std::filesystem::path root_;
  Opener open_;
  JobWindow window_;
};

// The installation's report folder (the server configuration's folder + "Reports").
std::filesystem::path InstallationReportsRoot();

}  // namespace pxq::queue_manager
