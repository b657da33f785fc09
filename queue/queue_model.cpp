/*
 * Keeps the user's job list newest first over a JobService, grows it a page at a time through a
 * server cursor, and refreshes it by polls, turning rows and details into interface words through
 * JobWords. Reload, EnsureListed and Poll all feed pages into rows_, next_ and more_, and Append
 * and Poll rely on job ids sorting by submission when compared as strings. Details and actions go
 * to the service first and then patch or remove the listed row with the same id. The last-looked
 * stamp is read once at construction, so the new marks stay fixed while the window is open, even
 * after MarkLooked stores a newer stamp.
 */
#include "queue/queue_model.h"

#include <algorithm>
#include <exception>

namespace pxq::queue {

namespace {

// A job counts as unfinished while queued or running; only such rows are re-read by Poll and keep
// NeedsPolling true.
bool Unfinished(const JobRow& row) {
  return row.status == JobStatus::Queued || row.status == JobStatus::Running;
}

}  // namespace

std::vector<std::string> JobDetailsView::Lines(const JobWords& words) const {
  std::vector<std::string> out;
  // Empty sections are skipped, and every section but the first gets one blank line before its
  // title, so with only the summary and runs filled the result is the summary title, its lines,
  // "", the runs title, its lines. A line with an empty caption shows only its value, which is how
  // run messages and outputs appear under their run.
  const auto section = [&](std::string_view id, std::string_view title,
                           const std::vector<WordLine>& lines) {
    if (lines.empty()) return;
    if (!out.empty()) out.emplace_back();
    out.push_back("[" + words.Text(id, title) + "]");
    for (const WordLine& l : lines)
      out.push_back(l.caption.empty() ? l.value : l.caption + ": " + l.value);
  };
  section("sJob", "作业", summary);
  section("sConditions", "条件", conditions);
  section("sSchedule", "周期", schedule);
  section("sRuns", "执行记录", runs);
  section("sNotices", "通知", notices);
  return out;
}

// lastLooked_ is copied from the store here and never changed afterwards; MarkLooked writes only
// to the store.
QueueModel::QueueModel(JobService& service, Texts texts, SeenStore& seen,
                       std::function<std::string()> now, DataTexts data)
    : service_(service),
      words_(std::move(texts), std::move(data)),
      seen_(seen),
      now_(std::move(now)),
      lastLooked_(seen.LastLooked()) {}

std::vector<std::string> QueueModel::ColumnTitles() const {
  return {words_.Text("sColJob", "作业"),           words_.Text("sColProgram", "程序"),
          words_.Text("sColSubmitted", "提交时间"), words_.Text("sColGeneration", "生成方式"),
          words_.Text("sColStatus", "状态"),        words_.Text("sColNextRun", "下次执行"),
          words_.Text("sColRuns", "已执行"),        words_.Text("sColLastFinished", "上次完成")};
}

void QueueModel::SetFilter(const JobFilter& filter) {
  filter_ = filter;
  Reload();
}

// Clearing the cursor and setting more_ lets FetchPage ask for the first page again; a list that
// had reached its end would otherwise never be refetched.
void QueueModel::Reload() {
  rows_.clear();
  next_.clear();
  more_ = true;
  FetchPage();
}

// Answers whether the list grew, not whether a call was made: a page whose rows are all already
// listed answers false, which ends EnsureListed's loop.
bool QueueModel::FetchPage() {
  if (!more_) return false;
  const size_t before = rows_.size();
  Append(service_.List(filter_, next_, kPageSize));
  return rows_.size() > before;
}

void QueueModel::Append(const JobPage& page) {
  for (const JobRow& row : page.rows) {
    // A page that overlaps the listed rows (a job submitted between two pages) adds each once.
    if (!rows_.empty() && row.id >= rows_.back().id) continue;
    // Ids compare as strings; since the listed rows fall from newest to oldest, an id not below
    // the last listed one is already shown.
    rows_.push_back(row);
  }
  next_ = page.next;
  // Listing ends when the server gives no cursor or an empty page; either one turns More false and
  // stops FetchPage from calling the service.
  more_ = !page.next.empty() && !page.rows.empty();
}

std::optional<int> QueueModel::IndexOf(const std::string& id) const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].id == id) return static_cast<int>(i);
  return std::nullopt;
}

// Fetches one page at a time until `index` is below Count: with 100 rows, index 150 fetches one
// page (200 rows) and answers true, while index 99 fetches nothing and answers false.
bool QueueModel::EnsureListed(int index) {
  bool added = false;
  while (index >= Count() && more_) {
    if (!FetchPage()) break;
    added = true;
  }
  return added;
}

std::vector<std::string> QueueModel::Cells(int index) const {
  const JobRow& r = Row(index);
  std::vector<std::string> cells(kColumnCount);
  cells[colJob] = r.id;
  cells[colProgram] =
      r.programName.empty() ? r.program : r.program + " " + words_.Data(r.programName);
  // Every list stamp uses date type 1; Details takes the date type from the job's package instead.
  cells[colSubmitted] = words_.Stamp(r.submitted, 1);
  cells[colGeneration] = words_.Generation(r);
  cells[colStatus] = words_.Status(r.status);
  // The mark is appended to the status word, which gives "已完成 (新)" for a done job.
  if (FinishedSinceLastLooked(index)) cells[colStatus] += words_.NewMark();
  cells[colNextRun] = words_.Stamp(r.nextRun, 1);
  cells[colRuns] = std::to_string(r.runs);
  cells[colLastFinished] = words_.Stamp(r.lastFinished, 1);
  return cells;
}

bool QueueModel::FinishedSinceLastLooked(int index) const {
  // Stamps are fixed-width "YYYYMMDDHHMMSS", so string order is time order: a finish at
  // "20240503081000" after a look at "20240502000000" marks the row. An empty lastLooked_ marks
  // every row with a finish stamp, and a periodic job is marked whatever its current status, so
  // one queued for its next run still shows its last finish.
  const JobRow& r = Row(index);
  return !r.lastFinished.empty() && r.lastFinished > lastLooked_ &&
         (r.status == JobStatus::Done || r.status == JobStatus::Failed || r.periodic);
}

bool QueueModel::NeedsPolling() const {
  return std::any_of(rows_.begin(), rows_.end(), Unfinished);
}

void QueueModel::Replace(const JobRow& row) {
  if (auto i = IndexOf(row.id)) rows_[static_cast<size_t>(*i)] = row;
}

// Re-reads only unfinished rows and copies a row in when its status, runs, next run or last finish
// differ; a change to any other field alone does not count. Then reads the first page with an
// empty cursor to find jobs newer than the first listed row.
bool QueueModel::Poll() {
  bool changed = false;
  std::vector<std::string> ids;
  for (const JobRow& r : rows_)
    if (Unfinished(r)) ids.push_back(r.id);
  if (!ids.empty()) {
    const std::vector<JobRow> now = service_.Rows(ids);
    for (const JobRow& r : now) {
      auto i = IndexOf(r.id);
      if (!i) continue;
      JobRow& old = rows_[static_cast<size_t>(*i)];
      if (old.status != r.status || old.runs != r.runs || old.nextRun != r.nextRun ||
          old.lastFinished != r.lastFinished) {
        old = r;
        changed = true;
      }
    }
  }
  // Jobs submitted since the newest listed row go on top.
  const JobPage top = service_.List(filter_, std::string(), kPageSize);
  std::vector<JobRow> fresh;
  for (const JobRow& r : top.rows)
    if (rows_.empty() || r.id > rows_.front().id) fresh.push_back(r);
  if (!fresh.empty()) {
    // Only an empty list takes the top page's cursor; a filled list keeps next_, which still
    // points past its oldest listed row.
    if (rows_.empty()) {
      next_ = top.next;
      more_ = !top.next.empty();
    }
    // The fresh rows keep the page's order and all go before the listed ones, so the list stays
    // newest first.
    rows_.insert(rows_.begin(), fresh.begin(), fresh.end());
    changed = true;
  }
  return changed;
}

void QueueModel::MarkLooked() { seen_.SetLastLooked(now_()); }

std::optional<JobDetailsView> QueueModel::Details(const std::string& id) {
  const std::optional<JobDetails> d = service_.Details(id);
  if (!d) return std::nullopt;
  // The listed row takes the detail's row, so list and details agree; a job that is not listed
  // changes nothing.
  Replace(d->row);
  // Details show stamps in the job's own date type, unlike the list's fixed type 1.
  const int dateType = JobWords::DateType(d->package);
  const auto& w = words_;
  JobDetailsView v;
  v.id = id;
  const JobRow& r = d->row;
  v.summary = {
      {w.Text("sColJob", "作业"), r.id},
      {w.Text("sColProgram", "程序"),
       r.programName.empty() ? r.program : r.program + " " + w.Data(r.programName)},
      {w.Text("sUser", "用户"), w.Data(r.user)},
      {w.Text("sColStatus", "状态"), w.Status(r.status)},
      {w.Text("sColGeneration", "生成方式"), w.Generation(r)},
      {w.Text("sColSubmitted", "提交时间"), w.Stamp(r.submitted, dateType)},
      {w.Text("sColNextRun", "下次执行"), w.Stamp(r.nextRun, dateType)},
      {w.Text("sColRuns", "已执行"), std::to_string(r.runs)},
      {w.Text("sColLastFinished", "上次完成"), w.Stamp(r.lastFinished, dateType)},
  };
  v.conditions = w.Conditions(d->package);
  v.schedule = w.Schedule(d->package);
  // Walking the runs backwards shows the service's last run first: runs 1 and 2 give run 2 with
  // its messages, then run 1 with its messages and outputs; outputs are collected in the same
  // order.
  for (auto run = d->runs.rbegin(); run != d->runs.rend(); ++run) {
    v.runs.push_back({Fill(w.Text("sRun", "第 %1 次"), {std::to_string(run->run)}),
                      Fill(w.Text("sRunSpan", "%1 – %2, %3"),
                           {w.Stamp(run->started, dateType), w.Stamp(run->finished, dateType),
                            run->ok ? w.Text("sRunOk", "成功") : w.Text("sRunFailed", "失败")})});
    for (const std::string& m : run->messages) v.runs.push_back({"", "  " + w.Data(m)});
    for (const std::string& f : run->outputs) {
      v.runs.push_back({"", "  " + Fill(w.Text("sOutputFile", "输出: %1"), {w.Data(f)})});
      v.outputs.push_back(f);
    }
  }
  for (const JobNotice& n : d->notices) {
    // A name, when present, follows the recipient, as in "U01 Wang".
    const std::string who = w.Data(n.name.empty() ? n.recipient : n.recipient + " " + n.name);
    v.notices.push_back({Fill(w.Text("sRun", "第 %1 次"), {std::to_string(n.run)}),
                         Fill(w.Text("sNotice", "%1 %2 %3 (%4)"),
                              {n.channel, who, w.Data(n.address), w.NoticeStatus(n.status)})});
  }
  return v;
}

bool QueueModel::Applies(JobAction action, const JobRow& row) {
  // A stopped periodic job allows Cancel, Resume and RunNow but not Stop or Delete; a queued
  // one-off job allows only Cancel.
  const bool finished = row.status == JobStatus::Done || row.status == JobStatus::Failed ||
                        row.status == JobStatus::Stopped;
  switch (action) {
    case JobAction::Cancel:
      return row.status == JobStatus::Queued || (row.periodic && row.status == JobStatus::Stopped);
    case JobAction::Stop:
      return row.periodic && Unfinished(row);
    case JobAction::Resume:
      return row.periodic && row.status == JobStatus::Stopped;
    case JobAction::RunNow:
      return finished;
    case JobAction::Delete:
      // A stopped periodic job is cancelled before it is deleted.
      return finished && !(row.periodic && row.status == JobStatus::Stopped);
  }
  return false;
}

std::string QueueModel::ActionCaption(JobAction action) const {
  switch (action) {
    case JobAction::Cancel:
      return words_.Text("sActCancel", "取消作业");
    case JobAction::Stop:
      return words_.Text("sActStop", "停止");
    case JobAction::Resume:
      return words_.Text("sActResume", "恢复");
    case JobAction::RunNow:
      return words_.Text("sActRunNow", "立即重新执行");
    case JobAction::Delete:
      return words_.Text("sActDelete", "删除");
  }
  return {};
}

std::string QueueModel::Question(JobAction action, const std::string& id) const {
  if (action != JobAction::Delete) return {};
  return Fill(words_.Text("sAskDelete", "确实要删除作业 %1 及其输出文件吗？"), {id});
}

ActionOutcome QueueModel::Do(JobAction action, const std::string& id) {
  ActionResult result;
  // An exception from the service becomes a refusal with its text as the reason, so the caller
  // always gets an outcome, and on any failure the rows are left untouched.
  try {
    result = service_.Act(action, id);
  } catch (const std::exception& e) {
    result = {false, e.what()};
  }
  if (!result.ok) {
    return {false, Fill(words_.Text("sRefused", "%1 作业 %2 未完成: %3"),
                        {ActionCaption(action), id, result.reason})};
  }
  if (action == JobAction::Delete) {
    // Delete drops the listed row locally and reads nothing back.
    if (auto i = IndexOf(id)) rows_.erase(rows_.begin() + *i);
  } else if (action == JobAction::RunNow) {
    // A run again may be a new job: look at the top as well as at this one.
    for (const JobRow& r : service_.Rows({id})) Replace(r);
    Poll();
  } else {
    // Other actions read only this job again; a job the service does not return keeps its old row.
    for (const JobRow& r : service_.Rows({id})) Replace(r);
  }
  return {true, Fill(words_.Text("sDone", "%1: 作业 %2 完成。"), {ActionCaption(action), id})};
}

ActionOutcome QueueModel::OpenOutput(const std::string& path,
                                     const std::function<bool(const std::string&)>& open) const {
  // An empty path fails before `open` is consulted; a null `open` fails with the path in the
  // message.
  if (path.empty()) return {false, words_.Text("sNoOutput", "该作业没有输出文件。")};
  if (open && open(path)) return {true, {}};
  return {false, Fill(words_.Text("sOpenFailed", "无法打开 %1"), {path})};
}

int QueueModel::Unread() const {
  return static_cast<int>(
      std::count_if(inbox_.begin(), inbox_.end(), [](const InboxMessage& m) { return !m.read; }));
}

// A failed read leaves the inbox empty, so Unread answers 0 rather than a stale count.
void QueueModel::RefreshInbox() {
  try {
    inbox_ = service_.Inbox();
  } catch (const std::exception&) {
    inbox_.clear();
  }
}

void QueueModel::MarkRead(const std::string& job, int run) {
  // Messages are marked read locally only after the server accepts it, and they match on both job
  // and run, so another run of the same job stays unread.
  try {
    service_.MarkRead(job, run);
  } catch (const std::exception&) {
    return;  // still unread on the server; the next refresh shows it so
  }
  for (InboxMessage& m : inbox_)
    if (m.job == job && m.run == run) m.read = true;
}

}  // namespace pxq::queue
