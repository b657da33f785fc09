// The job queue manager's calls as a client makes them: typed wrappers over the application
// server's Queue* methods (job_queue.h), the same for the in-process server and a TCP
// connection. The window's model and `pxhost jobs` / `pxhost job` use it.
//
// Refusals (another user's or an unknown job, a bad filter) raise JobQueueError with the
// server's reason (List, Summary, Details) or come back in the result (Act); a broken connection
// or a store failure raises AutomationError.
#pragma once

#include <string>

#include "appserver/service/job_queue.h"
#include "platform/variant/variant.h"

namespace pxq::appserver {

class JobQueueClient {
 public:
  // `server`: the application-server object ("ReportCounterS.dmReportCounter"), in-process or
  // connected over TCP.
  explicit JobQueueClient(Variant server) : server_(std::move(server)) {}

  JobPage List(const JobQuery& query) const;
  JobSummary Summary() const;
  // Marks every job finished until now as seen by the session's user.
  void MarkSeen() const;
  JobDetails Details(const std::string& job) const;
  JobActionResult Act(const std::string& job, JobAction action) const;

 private:
  Variant server_;
};

// The wire form of the queue's values, shared by the server's answers and the client.
Variant JobQueryToVariant(const JobQuery& query);
// JobQueueError (Invalid) for a query that is not one.
JobQuery JobQueryFromVariant(const Variant& value, int codePage);
// A page's rows travel as one text (job_queue_client.cpp); its schedules are moved, not copied.
// JobPageFromVariant raises AutomationError for a damaged page.
Variant JobPageToVariant(JobPage page);
JobPage JobPageFromVariant(Variant value);
Variant JobSummaryToVariant(const JobSummary& summary);
JobSummary JobSummaryFromVariant(const Variant& value);
Variant JobDetailsToVariant(const JobDetails& details);
JobDetails JobDetailsFromVariant(const Variant& value);
Variant JobActionResultToVariant(const JobActionResult& result);
JobActionResult JobActionResultFromVariant(const Variant& value);

}  // namespace pxq::appserver
