// The job queue window without its widgets: the user's jobs newest first, fetched a page at a
// time as the list scrolls; the filters and the search box; a poll that re-reads the rows of
// jobs still waiting or running and picks up new ones, so a job that finishes changes its row
// by itself; the marks of jobs finished since the user last looked; a job's details in words;
// the actions with their questions and what the window says about their outcome; the inbox of
// message notifications.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "queue/job_service.h"
#include "queue/job_words.h"

namespace pxq::queue {

// Where the moment the user last looked at the queue is kept (one per user).
class SeenStore {
 public:
  virtual ~SeenStore() = default;
  virtual std::string LastLooked() const = 0;  // "YYYYMMDDHHMMSS"; empty when never
  virtual void SetLastLooked(const std::string& stamp) = 0;
};

enum Column {
  colJob,
  colProgram,
  colSubmitted,
  colGeneration,
  colStatus,
  colNextRun,
  colRuns,
  colLastFinished,
  kColumnCount
};

// A job's details, ready to show.
struct JobDetailsView {
  std::string id;
  std::vector<WordLine> summary;     // program, user, status, generation, stamps, runs
  std::vector<WordLine> conditions;  // JobWords::Conditions
  std::vector<WordLine> schedule;    // JobWords::Schedule
  std::vector<WordLine> runs;        // one line a run, then its messages and output files
  std::vector<WordLine> notices;     // one line a notification
  std::vector<std::string> outputs;  // every output file, newest run first
  // Everything as lines "caption: value", under section titles.
  std::vector<std::string> Lines(const JobWords& words) const;
};

struct ActionOutcome {
  bool ok = false;
  std::string message;  // what the window shows
};

class QueueModel {
 public:
  static constexpr int kPageSize = 100;

  // `now` answers the clock as "YYYYMMDDHHMMSS"; `data` takes texts of the jobs' data to the
  // interface (JobWords).
  QueueModel(JobService& service, Texts texts, SeenStore& seen, std::function<std::string()> now,
             DataTexts data = nullptr);

  const JobWords& Words() const { return words_; }
  std::vector<std::string> ColumnTitles() const;

  // The filter and search; a change lists again from the newest job.
  const JobFilter& Filter() const { return filter_; }
  void SetFilter(const JobFilter& filter);
  void Reload();

  int Count() const { return static_cast<int>(rows_.size()); }
  bool More() const { return more_; }
  const JobRow& Row(int index) const { return rows_.at(static_cast<size_t>(index)); }
  std::optional<int> IndexOf(const std::string& id) const;
  // Fetches pages until row `index` is listed or no rows are left; true when rows were added.
  bool EnsureListed(int index);
  std::vector<std::string> Cells(int index) const;
  // The job ended (done or failed) after the user last looked at the queue.
  bool FinishedSinceLastLooked(int index) const;

  // True while a listed job waits or runs: the window polls then.
  bool NeedsPolling() const;
  // Re-reads the listed rows of jobs waiting or running and lists jobs submitted since the
  // newest row; answers whether anything changed.
  bool Poll();

  // The user has seen the queue now (kept for the next time).
  void MarkLooked();

  std::optional<JobDetailsView> Details(const std::string& id);

  // Whether the action applies to the job's state (the server still decides).
  static bool Applies(JobAction action, const JobRow& row);
  std::string ActionCaption(JobAction action) const;
  // The question to ask first; empty when the action needs none (only deleting asks).
  std::string Question(JobAction action, const std::string& id) const;
  // Runs the action on the server; on success the row is read again (or removed).
  ActionOutcome Do(JobAction action, const std::string& id);

  // Opens an output file of a job through `open` (the desktop's opener).
  ActionOutcome OpenOutput(const std::string& path,
                           const std::function<bool(const std::string&)>& open) const;

  // The inbox: unread count and every message, newest first.
  int Unread() const;
  const std::vector<InboxMessage>& Inbox() const { return inbox_; }
  void RefreshInbox();
  void MarkRead(const std::string& job, int run);

 private:
  void Append(const JobPage& page);
  void Replace(const JobRow& row);
  bool FetchPage();

  JobService& service_;
  JobWords words_;
  SeenStore& seen_;
  std::function<std::string()> now_;
  std::string lastLooked_;  // as it was when the window opened
  JobFilter filter_;
  std::vector<JobRow> rows_;
  bool more_ = false;
  std::string next_;  // the cursor of the next page
  std::vector<InboxMessage> inbox_;
};

}  // namespace pxq::queue
