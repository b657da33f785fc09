/*
 * Tests TQueueManager through its automation entry point, using a temporary report folder and two
 * recording callbacks in place of the desktop opener and the job queue window. Each call passes
 * the job row, user and flag that OpenReport expects. The answer code, together with what the
 * callbacks saw, shows which file was matched and which jobs reached the window. The last test
 * loads the built library and asks its exported factory for this class and for another.
 */
#include "PXQR07S/queue_manager/queue_manager.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/automation/classes.h"
#include "testing/testing.h"

namespace pxq::queue_manager {
namespace {

// Builds OpenReport's argument: a job row of job text, report number, user and product, then the
// user again and the flag.
Variant Call(const std::string& job, const std::string& no) {
  return VarArrayOf({VarArrayOf({job, no, "U01", "P1"}), "U01", true});
}

TEST(QueueManager, OpensTheJobsPrintFile) {
  pxq::testing::TempDir root;
  // A "_web" page of the same job, the plain print file and a file of another job share the
  // folder; only the plain one may be opened.
  pxq::testing::WriteFile(root / "DEMO/PXQR072024061500001202406150001A_web.html", "w");
  pxq::testing::WriteFile(root / "DEMO/PXQR072024061500001202406150001A.html", "p");
  pxq::testing::WriteFile(root / "DEMO/PXQR072024061500002202406150001A.html", "other");
  std::vector<std::string> opened, shown;
  bool works = true;
  TQueueManager q(
      root.path(),
      [&](const std::string& f) {
        opened.push_back(f);
        return works;
      },
      [&](const std::string& job) { shown.push_back(job); });
  struct Case {
    Variant call;
    int result;
  } cases[] = {
      {Call("2024061500001", "202406150001"), kOpened},
      {Call("2024061500009", "202406150001"), kNoReportFile},
      {Call("ERROR", "ERROR0001"), kNoReportFile},
      {Call("../DEMO/x", "1"), kBadArguments},
      {Variant("x"), kBadArguments},
      {VarArrayOf({VarArrayOf({"J"})}), kBadArguments},
  };
  for (const Case& c : cases) {
    Args args{c.call};
    EXPECT_EQ(q.Invoke("OpenReport", args).ToInt(), c.result) << c.call.Dump();
  }
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], (root / "DEMO/PXQR072024061500001202406150001A.html").string());
  // The window shows every registered job, with its report or not.
  EXPECT_EQ(shown, (std::vector<std::string>{"2024061500001", "2024061500009"}));

  works = false;  // the desktop cannot open it
  Args args{Call("2024061500001", "202406150001")};
  // The lower-case name is still served and the opener's false answer becomes kOpenFailed; a name
  // the class does not serve raises AutomationError.
  EXPECT_EQ(q.Invoke("openreport", args).ToInt(), kOpenFailed);
  Args none;
  EXPECT_THROW(q.Invoke("Close", none), AutomationError);
}

// A run that wrote a PDF opens as the PDF, not its page; a file still being written (a temporary
// dot-file) is never opened.
TEST(QueueManager, PrefersTheRunsPdf) {
  pxq::testing::TempDir root;
  const std::string stem = "DEMO/PXQR072024061500001202406150001A_20240615080000";
  pxq::testing::WriteFile(root / (stem + ".html"), "p");
  pxq::testing::WriteFile(root / (stem + ".pdf"), "pdf");
  pxq::testing::WriteFile(root / "DEMO/.PXQR072024061500001202406150001A_20240616080000.pdf.x1",
                          "half");
  std::vector<std::string> opened;
  TQueueManager q(root.path(), [&](const std::string& f) {
    opened.push_back(f);
    return true;
  });
  Args args{Call("2024061500001", "202406150001")};
  EXPECT_EQ(q.Invoke("OpenReport", args).ToInt(), kOpened);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], (root / (stem + ".pdf")).string());
}

TEST(QueueManager, LibraryServesOnlyItsClass) {
  void* lib = dlopen(QUEUE_MANAGER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto factory = reinterpret_cast<AutoFactoryFunction>(dlsym(lib, kAutoFactorySymbol));
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory("Other.Class"), nullptr);
  AutoObject* q = factory("QueueManagerC.Class1");
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->ClassName(), kClassName);
  delete q;
}

}  // namespace
}  // namespace pxq::queue_manager
