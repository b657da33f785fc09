/*
 * Builds test data for the queue window: a fully filled purchase-plan condition package, and
 * FakeJobs, which keeps JobDetails in a vector and answers the JobService calls from it. List
 * filters the jobs and pages them like a cursor over ids in descending order. Act records each
 * call in acted, then applies only the state changes QueueModel allows. References and pointers
 * from Add and Find point into jobs, so a later Add or a Delete can invalidate them.
 */
#include "queue/testing/fake_jobs.h"

#include <algorithm>
#include <cstdio>

#include "queue/queue_model.h"

namespace pxq::queue::testing {

package::TConditionPackage PurchasePlanPackage(
    int dateType, const std::function<std::string(std::string_view)>& text) {
  // T passes each text through `text` when one is given and keeps the UTF-8 literal otherwise; A
  // wraps values into an array Variant.
  const auto T = [&](const char* s) { return Variant(text ? text(s) : std::string(s)); };
  const auto A = [](std::vector<Variant> v) { return Variant(VarArray::Of(std::move(v))); };
  const std::string kRange(1, '\4'), kList(1, '\5');
  package::TConditionPackage p(14, 17);
  p.SetEntry(package::enProgram, T("PXQR07"));
  p.SetEntry(package::enOutputFlags, Variant(3));
  p.SetEntry(package::enLayoutSuffix, T("B"));
  const char* options[][2] = {
      {"选择计划批号", "sp01"},    {"选择工厂", "ed02"},       {"选择仓库", "sp03"},
      {"选择品号", "sp04"},        {"选择供应商编号", "sp05"}, {"选择交货日", "sp06"},
      {"选择采购日", "sp07"},      {"选择计划人员", "sp08"},   {"选择锁定状态 ", "cbo09"},
      {"选择排序", "rgp10"},       {"打印单价金额", "chk11"},  {"不同计划批号分页", "chk12"},
      {"仅打印客供料", "chk13"},   {"签核", "grpSignIn"},      {"页脚", "grpNote"},
      {"日期类型", "cboDateType"}, {"打印日期", "edPrintDate"}};
  // Options are numbered from 1, and the captions here and the values below must keep the same
  // order of the 17 options.
  for (int i = 0; i < 17; ++i)
    p.SetOptionText(i + 1, text ? text(options[i][0]) : options[i][0], options[i][1]);
  const Variant values[] = {
      A({T(kRange.c_str()), T("LRP2401-01"), T("LRP2402-01")}),
      T("F01"),
      A({T(kList.c_str()), A({T("W01"), T("Main")}), A({T("W02"), T("Spare")})}),
      A({T(kRange.c_str()), T("A100"), T("A200")}),
      A({T(kList.c_str())}),
      A({T(kRange.c_str()), T("20240501"), T("20240531")}),
      A({T(kRange.c_str()), T("20240501"), T("")}),
      A({T(kRange.c_str()), T(""), T("")}),
      A({Variant(1), T("已锁定")}),
      A({Variant(2), T("按采购日")}),
      T("Y"),
      T("N"),
      T("N"),
      A({T("每页打印签核"), Variant(true), T("S01"), T("主管"), T(""), T("经理")}),
      A({T("每页打印页脚"), Variant(false), T(""), T(""), T(""), T("")}),
      A({Variant(dateType), T("民国年 YYYMMDD")}),
      T("20240601"),
  };
  for (int i = 0; i < 17; ++i) p.OptionValue(i + 1) = values[i];
  return p;
}

JobDetails& FakeJobs::Add(const std::string& day, int n, JobStatus status, bool periodic) {
  char number[8];
  // The number is kept to five digits: day "20240501" with n 1 gives id "2024050100001", and n
  // 123456 gives the suffix "23456".
  std::snprintf(number, sizeof number, "%05d", n % 100000);
  JobDetails d;
  d.row.id = day + number;
  d.row.user = "U01";
  d.row.program = "PXQR07";
  d.row.programName = "Purchase plan";
  d.row.submitted = day + "080000";
  d.row.mode = periodic ? 2 : 0;
  d.row.periodic = periodic;
  if (periodic) {
    d.row.schedule = Variant(VarArray::Of(
        {Variant(std::string("Y")), Variant(std::string("06:05")),
         Variant(VarArray::Of(
             {Variant(1), Variant(VarArray::Of({Variant(std::string("2")), Variant(1)}))})),
         Variant(VarArray::Of({Variant(std::string("20240501")), Variant(0)}))}));
  }
  d.row.status = status;
  // Only finished jobs get a run, finished at 08:10 on that day.
  if (status == JobStatus::Done || status == JobStatus::Failed) {
    d.row.runs = 1;
    d.row.lastFinished = day + "081000";
  }
  jobs.push_back(d);
  return jobs.back();
}

JobDetails* FakeJobs::Find(const std::string& id) {
  for (JobDetails& d : jobs)
    if (d.row.id == id) return &d;
  return nullptr;
}

JobPage FakeJobs::List(const JobFilter& f, const std::string& after, int limit) {
  ++listCalls;
  std::vector<JobRow> all;
  for (const JobDetails& d : jobs) {
    const JobRow& r = d.row;
    if (!f.statuses.empty() &&
        std::find(f.statuses.begin(), f.statuses.end(), r.status) == f.statuses.end())
      continue;
    if (!f.program.empty() && r.program != f.program) continue;
    if (!f.fromDate.empty() && r.submitted.substr(0, 8) < f.fromDate) continue;
    if (!f.toDate.empty() && r.submitted.substr(0, 8) > f.toDate) continue;
    if (!f.search.empty() && r.id.find(f.search) == std::string::npos) continue;
    // The cursor `after` is the last id of the previous page, so only smaller ids follow it.
    if (!after.empty() && r.id >= after) continue;
    all.push_back(r);
  }
  std::sort(all.begin(), all.end(), [](const JobRow& a, const JobRow& b) { return a.id > b.id; });
  JobPage page;
  // next is set only when rows are cut. With ids A < B < C and limit 2, the page holds C and B
  // with next B, and the call with after B gets A and an empty next. A page of exactly limit rows
  // also has an empty next.
  if (static_cast<int>(all.size()) > limit) {
    all.resize(static_cast<size_t>(limit));
    page.next = all.back().id;
  }
  page.rows = std::move(all);
  return page;
}

std::vector<JobRow> FakeJobs::Rows(const std::vector<std::string>& ids) {
  ++rowsCalls;
  std::vector<JobRow> out;
  // Rows come in the order of ids, and unknown ids are left out.
  for (const std::string& id : ids)
    if (JobDetails* d = Find(id)) out.push_back(d->row);
  return out;
}

std::optional<JobDetails> FakeJobs::Details(const std::string& id) {
  if (JobDetails* d = Find(id)) return *d;
  return std::nullopt;
}

ActionResult FakeJobs::Act(JobAction action, const std::string& id) {
  static constexpr const char* kNames[] = {"Cancel", "Stop", "Resume", "RunNow", "Delete"};
  // Every call is recorded before any check, refused ones too; kNames must follow the order of
  // JobAction.
  acted.push_back(std::string(kNames[static_cast<int>(action)]) + " " + id);
  if (!refuseAll.empty()) return {false, refuseAll};
  JobDetails* d = Find(id);
  if (!d) return {false, "no such job"};
  if (!QueueModel::Applies(action, d->row)) return {false, "not in this state"};
  switch (action) {
    case JobAction::Cancel:
    case JobAction::Stop:
      d->row.status = JobStatus::Stopped;
      break;
    case JobAction::Resume:
    case JobAction::RunNow:
      d->row.status = JobStatus::Queued;
      break;
    case JobAction::Delete:
      // Erases by the found element's index in jobs, which invalidates d and any earlier reference
      // into jobs.
      jobs.erase(jobs.begin() + (d - jobs.data()));
      break;
  }
  return {true, {}};
}

void FakeJobs::MarkRead(const std::string& job, int run) {
  // Marks every message of that job and run; when none match, nothing changes.
  for (InboxMessage& m : inbox)
    if (m.job == job && m.run == run) m.read = true;
}

}  // namespace pxq::queue::testing
