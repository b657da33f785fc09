// An in-memory job service for the queue window's tests and screenshots: jobs kept in a list,
// filtered and paged as the server does, actions that follow the job's state and refuse
// anything else (or everything, with `refuseAll`) with a reason, and a count of the calls.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <functional>

#include "lib/package/package.h"
#include "queue/job_service.h"
#include "queue/texts.h"

namespace pxq::queue::testing {

// The window's texts as they stand in the source (UTF-8), so expectations read as the texts.
inline Texts Utf8Texts() {
  return [](std::string_view, std::string_view utf8) { return std::string(utf8); };
}

// A purchase-plan package as its dialog builds it, with every kind of option of the report
// (ranges, lists, dates, items of lists, check boxes, footer and sign-off blocks, the date type
// `dateType`, outputs); `text` makes its captions and values (UTF-8 in, the package's texts out).
package::TConditionPackage PurchasePlanPackage(
    int dateType, const std::function<std::string(std::string_view)>& text = nullptr);

class FakeJobs : public JobService {
 public:
  std::vector<JobDetails> jobs;  // any order
  std::vector<InboxMessage> inbox;
  std::string refuseAll;  // when set, every action is refused with this reason
  int listCalls = 0, rowsCalls = 0;
  std::vector<std::string> acted;  // "Cancel 2024050100001", ...

  // Adds a job of program PXQR07 submitted on `day` (YYYYMMDD) as number `n` of that day.
  JobDetails& Add(const std::string& day, int n, JobStatus status, bool periodic = false);
  JobDetails* Find(const std::string& id);

  JobPage List(const JobFilter& filter, const std::string& after, int limit) override;
  std::vector<JobRow> Rows(const std::vector<std::string>& ids) override;
  std::optional<JobDetails> Details(const std::string& id) override;
  ActionResult Act(JobAction action, const std::string& id) override;
  std::vector<InboxMessage> Inbox() override { return inbox; }
  void MarkRead(const std::string& job, int run) override;
};

}  // namespace pxq::queue::testing
