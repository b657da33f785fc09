// The job service over the application server of the session: the queue operations of
// appserver::JobQueueClient (the server decides what the session's user sees and may do), the
// inbox through the server's InboxList and InboxMarkRead, and the user's last look at the queue
// as the server keeps it (QueueSummary, QueueSeen), so it follows the user to any workstation.
#pragma once

#include <string>

#include "appserver/service/job_queue_client.h"
#include "queue/job_service.h"
#include "queue/queue_model.h"

namespace pxq::queue {

class ServerJobs : public JobService, public SeenStore {
 public:
  // `server`: the application-server object, its session logged in; `language` (CHS, CHT, ENG)
  // picks the program's name.
  ServerJobs(Variant server, std::string language);

  JobPage List(const JobFilter& filter, const std::string& after, int limit) override;
  std::vector<JobRow> Rows(const std::vector<std::string>& ids) override;
  std::optional<JobDetails> Details(const std::string& id) override;
  ActionResult Act(JobAction action, const std::string& id) override;
  std::vector<InboxMessage> Inbox() override;
  void MarkRead(const std::string& job, int run) override;

  std::string LastLooked() const override;
  void SetLastLooked(const std::string& stamp) override;

 private:
  JobRow RowOf(const appserver::JobRow& row) const;
  Variant server_;
  appserver::JobQueueClient client_;
  int nameIndex_ = 0;  // of appserver::JobRow::programNames
};

}  // namespace pxq::queue
