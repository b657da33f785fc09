// The job queue window in real Qt windows, translated by the installed language files of each
// interface language and rendered offscreen into PNG files: the list and a periodic job's
// details. The files go to $PXQ_SCREENSHOT_DIR when it is set (the documentation's images),
// else to a temporary folder. The window's actions run through it as a user clicks them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "lib/controls/qt/test_environment.h"
#include "lib/dialog/test_support.h"
#include "platform/os/codepage.h"
#include "platform/qt/peer.h"
#include "platform/qt/text.h"
#include "platform/qt/view.h"
#include "queue/queue_form.h"
#include "queue/queue_window.h"
#include "queue/testing/fake_jobs.h"
#include "testing/layout_check.h"

namespace pxq::queue {
namespace {

namespace fs = std::filesystem;
using dialog::testing::Environment;
using testing::FakeJobs;
using testing::PurchasePlanPackage;

class MemorySeen : public SeenStore {
 public:
  std::string stamp = "20240503000000";
  std::string LastLooked() const override { return stamp; }
  void SetLastLooked(const std::string& s) override { stamp = s; }
};

// The data as a dialog used in English stores it: its captions and items in English.
std::string English(std::string_view utf8) {
  static const std::map<std::string_view, std::string_view> kWords = {
      {"选择计划批号", "Plan batch"},
      {"选择工厂", "Factory"},
      {"选择仓库", "Warehouse"},
      {"选择品号", "Item"},
      {"选择供应商编号", "Supplier"},
      {"选择交货日", "Delivery date"},
      {"选择采购日", "Purchase date"},
      {"选择计划人员", "Planner"},
      {"选择锁定状态 ", "Lock state"},
      {"已锁定", "Locked"},
      {"选择排序", "Sort"},
      {"按采购日", "By purchase date"},
      {"打印单价金额", "Print unit price and amount"},
      {"不同计划批号分页", "New page for each plan batch"},
      {"仅打印客供料", "Customer-supplied material only"},
      {"签核", "Sign-off"},
      {"每页打印签核", "Sign-off on every page"},
      {"主管", "Supervisor"},
      {"经理", "Manager"},
      {"页脚", "Page footer"},
      {"每页打印页脚", "Footer on every page"},
      {"日期类型", "Date type"},
      {"民国年 YYYMMDD", "Minguo YYYMMDD"},
      {"打印日期", "Print date"},
      {"采购计划表", "Purchase plan"},
      {"共 12 笔", "12 rows"},
      {"共 9 笔", "9 rows"},
      {"王计划", "Wang"},
      {"采购计划表 完成", "Purchase plan done"},
      {"采购计划表 失败", "Purchase plan failed"}};
  const auto found = kWords.find(utf8);
  return std::string(found == kWords.end() ? utf8 : found->second);
}

// A user's queue: jobs in every state, a periodic one with its runs, outputs and notifications.
// `english`: the data of a dialog used in English.
void FillQueue(FakeJobs& jobs, bool english = false) {
  const auto ansi = [english](std::string_view utf8) {
    return english ? English(utf8) : os::Ansi(utf8);
  };
  for (int n = 1; n <= 6; ++n)
    jobs.Add("20240501", n, JobStatus::Done).row.programName = ansi("采购计划表");
  jobs.Add("20240502", 1, JobStatus::Failed).row.programName = ansi("采购计划表");
  JobDetails& periodic = jobs.Add("20240503", 1, JobStatus::Queued, true);
  periodic.row.programName = ansi("采购计划表");
  periodic.row.runs = 2;
  periodic.row.lastFinished = "20240504060700";
  periodic.row.nextRun = "20240506060500";
  package::TConditionPackage p = PurchasePlanPackage(1, ansi);
  // The delivery range moves to last month (its first day to the run date); the print date is
  // the run date.
  const std::string f = "\3";
  const std::string range = "0" + f + "sp06" + f + "Y" + f + "-1" + f + "1" + f + "1" + f + "0" +
                            f + "Y" + f + "0" + f + "1" + f + "0" + f + "0" + f + "D" + f + "6";
  const std::string edit = "1" + f + "edPrintDate" + f + "Y" + f + "0" + f + "0" + f + "0" + f +
                           "0" + f + "D" + f + "17";
  p.SetSchedule(periodic.row.schedule,
                Variant(VarArray::Of({Variant(2), Variant(range), Variant(edit)})));
  periodic.package = p.ToVariant();
  periodic.runs = {{1,
                    "20240503060500",
                    "20240503060800",
                    true,
                    {ansi("共 12 笔")},
                    {"/srv/Reports/DEMO/PXQR07202405030000100010001A.html"}},
                   {2,
                    "20240504060500",
                    "20240504060700",
                    true,
                    {ansi("共 9 笔")},
                    {"/srv/Reports/DEMO/PXQR07202405030000100010002A.html",
                     "/srv/Reports/DEMO/PXQR07202405030000100010002A.pdf"}}};
  periodic.notices = {
      {1, "U01", ansi("王计划"), "MSG", "U01", "N", "20240503060800"},
      {2, "U01", ansi("王计划"), "MAIL", "wang@demo.example", "S", "20240504060700"}};
  jobs.Add("20240505", 1, JobStatus::Running).row.programName = ansi("采购计划表");
  jobs.inbox = {{"2024050300001", 2, ansi("采购计划表 完成"), "20240504060700", false},
                {"2024050200001", 1, ansi("采购计划表 失败"), "20240502081000", true}};
}

// Cells of the job list whose text does not fit its column, as the grid's widget measures them.
std::vector<std::string> ClippedCells(const qt::QtView& view, const vcl::TStringAlignGrid& grid) {
  std::vector<std::string> clipped;
  const qt::Peer* peer = view.PeerOf(grid);
  if (!peer) return {"no peer"};
  const QFontMetrics metrics(peer->Widget()->font());
  for (int row = 0; row < grid.RowCount(); ++row) {
    for (int col = 0; col < grid.ColCount(); ++col) {
      const QString text = qt::Decode(*grid.Font(), grid.Cells(col, row));
      // The cell's text has a few pixels of margin on each side.
      if (metrics.horizontalAdvance(text) + 8 > grid.ColWidths(col))
        clipped.push_back(std::to_string(col) + "," + std::to_string(row) + ": " +
                          text.toStdString());
    }
  }
  return clipped;
}

struct Language {
  const char* codePage;
  const char* code;
};

TEST(QueueScreenshots, ListAndDetailsInEachLanguage) {
  pxq::testing::TempDir temp;
  const char* wanted = std::getenv("PXQ_SCREENSHOT_DIR");
  const fs::path dir = wanted && *wanted ? fs::path(wanted) : temp.path();
  for (const Language& l :
       {Language{"936", "CHS"}, Language{"950", "CHT"}, Language{"437", "ENG"}}) {
    SCOPED_TRACE(l.code);
    Environment env(l.codePage);
    env.installation.InstallLanguageFiles(PXQ_DATA_DIR, l.code, {"TfrmQueueManagerC"});
    FakeJobs jobs;
    FillQueue(jobs, std::string_view(l.code) == "ENG");
    MemorySeen seen;
    qt::QtView view;
    std::unique_ptr<TfrmQueueManagerC> form(vcl::CreateForm<TfrmQueueManagerC>(nullptr));
    form->Attach(
        jobs, seen, [] { return std::string("20240506090000"); },
        [](const std::string&) { return true; });
    form->Show();
    ASSERT_EQ(form->Model().Count(), 9);
    form->SelectJob("2024050300001");
    QApplication::processEvents();
    const fs::path lang = fs::path(PXQ_DATA_DIR) / "lang" / l.code;
    EXPECT_EQ(pxq::testing::CheckFormLayout(view, *form, lang), pxq::testing::NoLayoutFaults());
    EXPECT_EQ(ClippedCells(view, *form->grJobs), std::vector<std::string>{});
    EXPECT_TRUE(form->btnStop->Enabled());
    EXPECT_FALSE(form->btnDelete->Enabled());
    EXPECT_EQ(form->cboOutputs->Items()->Count(), 3);
    ASSERT_TRUE(
        view.SaveScreenshot(*form, (dir / ("queue_" + std::string(l.code) + ".png")).string()));
    // The details from the job's conditions on, and from its schedule on: the memo scrolled to
    // its sections.
    const qt::Peer* memo = view.PeerOf(*form->memDetails);
    ASSERT_TRUE(memo);
    auto* edit = qobject_cast<QPlainTextEdit*>(memo->Widget());
    ASSERT_TRUE(edit);
    std::vector<int> sections;
    for (int i = 0; i < form->memDetails->Lines()->Count(); ++i)
      if (form->memDetails->Lines()->Strings(i).starts_with("[")) sections.push_back(i);
    ASSERT_EQ(sections.size(), 5u);  // job, conditions, schedule, runs, notifications
    for (const auto& [section, name] : {std::pair{1, "conditions"}, std::pair{2, "schedule"}}) {
      edit->verticalScrollBar()->setValue(sections[static_cast<size_t>(section)]);
      QApplication::processEvents();
      ASSERT_TRUE(view.SaveScreenshot(
          *form, (dir / ("queue_" + std::string(name) + "_" + l.code + ".png")).string()));
    }
    form->Close();
  }
}

TEST(QueueWindow, ActionsAndRefusalsReachTheUser) {
  Environment env("936");
  FakeJobs jobs;
  FillQueue(jobs);
  MemorySeen seen;
  qt::QtView view;
  std::unique_ptr<TfrmQueueManagerC> form(vcl::CreateForm<TfrmQueueManagerC>(nullptr));
  std::string opened;
  form->Attach(
      jobs, seen, [] { return std::string("20240506090000"); },
      [&](const std::string& f) {
        opened = f;
        return true;
      });
  std::vector<std::string> asked, told;
  bool answer = false;
  form->ask = [&](const std::string& q) {
    asked.push_back(q);
    return answer;
  };
  form->tell = [&](const std::string& t) { told.push_back(t); };
  form->Show();
  EXPECT_EQ(form->lblInbox->Caption(), os::SystemText("未读消息: 1"));

  // Open the newest output of the periodic job.
  form->SelectJob("2024050300001");
  form->btnOpen->Click();
  EXPECT_EQ(opened, "/srv/Reports/DEMO/PXQR07202405030000100010002A.html");
  // Stop it: the row follows.
  form->btnStop->Click();
  EXPECT_EQ(jobs.Find("2024050300001")->row.status, JobStatus::Stopped);
  EXPECT_TRUE(form->btnResume->Enabled());
  // Deleting asks first; "no" keeps the job.
  form->SelectJob("2024050100001");
  form->btnDelete->Click();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(jobs.Find("2024050100001"));
  answer = true;
  form->btnDelete->Click();
  EXPECT_FALSE(jobs.Find("2024050100001"));
  EXPECT_FALSE(form->Model().IndexOf("2024050100001"));
  // A refusal is told with the server's reason.
  jobs.refuseAll = "the job belongs to U02";
  form->SelectJob("2024050200001");
  form->btnRunNow->Click();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("the job belongs to U02"), std::string::npos);
  EXPECT_EQ(form->lblResult->Caption(), told[0]);
  // A finished job changes its row at the next poll.
  jobs.Find("2024050500001")->row.status = JobStatus::Done;
  form->Poll();
  const int row = *form->Model().IndexOf("2024050500001") + 1;
  EXPECT_EQ(form->grJobs->Cells(colStatus, row), os::SystemText("已完成"));
  form->Close();
  EXPECT_EQ(seen.stamp, "20240506090000");
}

}  // namespace
}  // namespace pxq::queue

namespace pxq::queue {
namespace {

TEST(QueueWindow, OpensOnTheJobAskedForAndPolls) {
  Environment env("936");
  FakeJobs jobs;
  FillQueue(jobs);
  MemorySeen seen;
  qt::QtView view;
  QueueWindowOptions options;
  options.job = "2024050200001";
  options.pollMilliseconds = 10;
  bool shown = false;
  options.onShown = [&](TfrmQueueManagerC& form) {
    shown = true;
    EXPECT_EQ(form.memDetails->Lines()->Strings(1), os::SystemText("作业: ") + "2024050200001");
    EXPECT_EQ(form.grJobs->Row(), *form.Model().IndexOf("2024050200001") + 1);
    // The running job finishes; the timer's poll shows it.
    jobs.Find("2024050500001")->row.status = JobStatus::Done;
    const auto status = [&] {
      return form.Model().Row(*form.Model().IndexOf("2024050500001")).status;
    };
    for (int i = 0; i < 200 && status() != JobStatus::Done; ++i) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(5);
    }
    EXPECT_EQ(status(), JobStatus::Done);
    form.Close();
  };
  ShowQueueWindow(&view, jobs, seen, options);
  EXPECT_TRUE(shown);
  EXPECT_NE(seen.stamp, "20240503000000");  // the look is kept when the window closes
}

}  // namespace
}  // namespace pxq::queue
