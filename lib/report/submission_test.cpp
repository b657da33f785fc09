// The submission service alone: a scripted report server and a recording stand-in for the
// dialog, no form and no installation.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/report/report_submission.h"
#include "platform/automation/classes.h"
#include "platform/automation/scripted_object.h"
#include "platform/os/codepage.h"

namespace pxq::report {
namespace {

using Log = std::vector<std::string>;

// Records each call as one text line, so tests compare whole call sequences. buildOk and
// libraryRaises steer the two failure points, and recorded is what RecordedTexts gives back.
class RecordingSide : public TSubmissionSide {
 public:
  Log log;
  bool buildOk = true;
  bool libraryRaises = false;
  std::vector<std::string> recorded;

  bool BuildPackage() override {
    log.push_back("build");
    return buildOk;
  }
  Variant ServerPackage() override { return Variant(u"PACKAGE"); }
  std::string Workstation() override { return "WS1"; }
  bool RunLibrary(const std::string& job, const std::string& kind, bool prepared) override {
    // With an empty job the entry reads "run  R direct", with two spaces, as the Query cases
    // expect.
    log.push_back("run " + job + " " + kind + (prepared ? " prepared" : " direct"));
    if (libraryRaises) throw std::runtime_error("library broke");
    return true;
  }
  // The "db:" prefix shows which texts passed through FromDatabase, as in "E;000013;db:no queue".
  std::string FromDatabase(const Variant& text) override { return "db:" + text.ToAnsi(); }
  void Registered(const std::string& job) override { log.push_back("registered " + job); }
  void RaiseMessage(const std::string& message) override { log.push_back("raise " + message); }
  void RecordError(std::string_view text) override { log.push_back("record " + std::string(text)); }
  void Tell(const std::string& text, vcl::TMsgDlgType type) override {
    log.push_back(std::string(type == vcl::mtError ? "error box " : "box ") + text);
  }
  // Returning the key itself makes told messages show names such as sFailedReason.
  std::string Text(std::string_view name, std::string_view) override { return std::string(name); }
  std::vector<std::string> RecordedTexts() override { return recorded; }
  std::string MessageTexts() override { return "MSGS"; }
  bool Interactive() override { return true; }
  // A fixed clock value, with a fraction of .5, which is noon.
  double Now() override { return 45000.5; }
  void ShowRunningWindow() override { log.push_back("running window"); }
  void CloseRunningWindow() override { log.push_back("running window closed"); }
};

// The server callback wraps the same scripted object on each call, so scripts changed inside a
// test reach the service.
class Submission : public ::testing::Test {
 protected:
  std::shared_ptr<ScriptedObject> server = ScriptedObject::Create("ReportCounterS.dmReportCounter");
  RecordingSide side;
  TReportSubmission submission{
      side, [this] { return Variant(std::static_pointer_cast<AutoObject>(server)); }};

  // Request answers Background, Request1 answers Prepare and registering queries, ErrorDescript
  // gives the error text, and UpdateStatus1 ends a prepared run.
  void SetUp() override {
    server->Returns("Request", Variant(u"2024050100012"));
    server->Returns("Request1", Variant(u"2024050100013"));
    server->Returns("ErrorDescript", Variant(u"no queue"));
    server->Returns("UpdateStatus1", Variant());
  }
};

TEST_F(Submission, BackgroundRegistersTheJobOrRaisesTheServersError) {
  EXPECT_TRUE(submission.Background());
  // A registered background job first raises an "I;000004;" message with its job text, then
  // reports the job as registered.
  EXPECT_EQ(side.log, (Log{"raise I;000004;2024050100012", "registered 2024050100012"}));
  EXPECT_EQ(os::WideToUtf8(server->LastArgs("Request")[0].ToWide()), "PACKAGE");

  // No job, "ERROR", or a server that raises: nothing registered, the server's error raised.
  for (auto script : {+[](ScriptedObject& s) { s.Returns("Request", Variant(u"")); },
                      +[](ScriptedObject& s) { s.Returns("Request", Variant(u"error")); },
                      +[](ScriptedObject& s) { s.Throws("Request", "down"); }}) {
    side.log.clear();
    // Scripts build up on the one server object: each replaces Request's behaviour, and after the
    // loop Request still throws.
    script(*server);
    EXPECT_FALSE(submission.Background());
    // Every failure raises the same "E;000013;" message with the server's error text, converted
    // from the database.
    EXPECT_EQ(side.log, (Log{"raise E;000013;db:no queue"}));
  }
  // The error text that cannot be read is empty.
  side.log.clear();
  server->Throws("ErrorDescript", "down");
  EXPECT_FALSE(submission.Background());
  // When the error text cannot be read, the message ends right after its code.
  EXPECT_EQ(side.log, (Log{"raise E;000013;"}));
}

// Design and web report are one sequence; the job kind is the run's, the library prepares the
// job (no direct query), and the job is opened while the running window shows.
TEST_F(Submission, PrepareRegistersRunsUpdatesAndOpensWithTheGivenKind) {
  // ClearCalls makes LastArgs read this round's calls for each kind.
  for (const std::string kind : {"R", "CR"}) {
    SCOPED_TRACE(kind);
    side.log.clear();
    server->ClearCalls();
    submission.Prepare(kind, [&](const std::string& job) { side.log.push_back("open " + job); });
    // The running window opens only after the library run and closes after the job is opened.
    EXPECT_EQ(side.log,
              (Log{"build", "registered 2024050100013", "run 2024050100013 " + kind + " prepared",
                   "running window", "open 2024050100013", "running window closed"}));
    // The second argument of Request1 is the workstation name from the side.
    EXPECT_EQ(server->LastArgs("Request1")[1].ToAnsi(), "WS1");
    const Args status = server->LastArgs("UpdateStatus1");
    // The status update takes three arguments; the first is the job and the second the side's
    // MessageTexts.
    ASSERT_EQ(status.size(), 3u);
    EXPECT_EQ(status[0].ToAnsi(), "2024050100013");
    EXPECT_EQ(status[1].ToAnsi(), "MSGS");
  }
}

TEST_F(Submission, PrepareStopsWhereTheSequenceFails) {
  // The package cannot be built: nothing reaches the server.
  side.buildOk = false;
  submission.Prepare("R", [&](const std::string&) { side.log.push_back("open"); });
  EXPECT_EQ(side.log, (Log{"build"}));
  // A failed build stops the sequence before any server call.
  EXPECT_EQ(server->Calls().size(), 0u);

  // The library raises: recorded, told with the messages, and the job is not opened.
  side.buildOk = true;
  side.libraryRaises = true;
  side.log.clear();
  submission.Prepare("R", [&](const std::string&) { side.log.push_back("open"); });
  // The raised error is recorded and then told in an error box as the failure key and the messages
  // joined by "\r"; nothing is opened.
  EXPECT_EQ(side.log, (Log{"build", "registered 2024050100013", "run 2024050100013 R prepared",
                           "record library broke", "error box sFailedReason\rMSGS"}));
  // A failed run also skips the status update.
  EXPECT_EQ(server->CallCount("UpdateStatus1"), 0);

  // Not registered: the server's error, and the sequence goes on with "ERROR" as before; a
  // status update that fails is ignored.
  side.libraryRaises = false;
  side.log.clear();
  server->Throws("Request1", "down");
  server->Throws("UpdateStatus1", "down");
  submission.Prepare("R", [&](const std::string& job) { side.log.push_back("open " + job); });
  // Without a registered job the log shows no run entry, yet the window and the opening go on with
  // the job "ERROR".
  EXPECT_EQ(side.log, (Log{"build", "raise E;000013;db:no queue", "running window", "open ERROR",
                           "running window closed"}));
}

TEST_F(Submission, QueryRunsAtOnceAndTellsTheLibrarysMessages) {
  // Each case gives whether to register first, the recorded texts the side returns, and the log
  // expected.
  struct Case {
    bool registerFirst;
    std::vector<std::string> recorded;
    Log log;
  } cases[] = {
      {false, {}, {"build", "run  R direct"}},
      {true, {}, {"build", "run 2024050100013 R direct"}},
      // Only separators: nothing to tell.
      {false, {";", "\r\n"}, {"build", "run  R direct"}},
      {false, {"line 1\r\n", "", "line 2"}, {"build", "run  R direct", "box line 1\rline 2"}},
  };
  for (const Case& c : cases) {
    side.log.clear();
    side.recorded = c.recorded;
    submission.Query(c.registerFirst, "R");
    EXPECT_EQ(side.log, c.log);
  }
  // Across the four cases only the registerFirst one asks the server for a job.
  EXPECT_EQ(server->CallCount("Request1"), 1);
  side.log.clear();
  side.libraryRaises = true;
  submission.Query(false, "R");
  // A raising library in a query is handled as in Prepare: recorded, then told with the messages.
  EXPECT_EQ(side.log, (Log{"build", "run  R direct", "record library broke",
                           "error box sFailedReason\rMSGS"}));
}

TEST_F(Submission, TheQueueManagerThatCannotStartOrOpenIsTold) {
  // A factory that throws makes the queue manager unstartable, told as sFailedRunJobQ.
  RegisterAutoClass("QueueManagerC.Class1",
                    []() -> AutoRef { throw std::runtime_error("no such class"); });
  EXPECT_FALSE(submission.OpenInQueueManager("2024050100013", "U01", 5));
  EXPECT_EQ(side.log, (Log{"error box sFailedRunJobQ"}));

  auto manager = ScriptedObject::Create("QueueManager");
  // With OpenReport answering 1, OpenInQueueManager reports false and tells sFailedOpenRep.
  manager->Returns("OpenReport", Variant(1));
  RegisterAutoClass("QueueManagerC.Class1", [manager] { return AutoRef(manager); });
  side.log.clear();
  EXPECT_FALSE(submission.OpenInQueueManager("2024050100013", "U01", 5));
  EXPECT_EQ(side.log, (Log{"error box sFailedOpenRep"}));
  RegisterAutoClass("QueueManagerC.Class1", nullptr);
  // The job's report number goes with it.
  const Variant info = manager->LastArgs("OpenReport")[0].Array()[0];
  // The report number is the job's first eight characters plus "0001": "20240501" + "0001" gives
  // "202405010001".
  EXPECT_EQ(info.Array()[1].ToAnsi(), "202405010001");
}

}  // namespace
}  // namespace pxq::report
