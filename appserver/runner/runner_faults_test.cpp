// The job runner against a store that refuses writes: the disk full while a run is recorded,
// the store read-only, every finishing write refused. The runner says which job it could not
// record, goes on with the others, and no row stored before is lost or changed.
#include <gtest/gtest.h>

#include "appserver/runner/job_runner.h"
#include "appserver/service/jobs.h"
#include "appserver/testing/packages.h"
#include "lib/report/server_controller.h"
#include "testing/testing.h"

namespace pxq::appserver {
namespace {

// A store that refuses the statements `refuse` picks, as a full or broken disk would.
class RefusingStore final : public Store {
 public:
  RefusingStore(Store& inner, std::function<bool(std::string_view)> refuse)
      : inner_(inner), refuse_(std::move(refuse)) {}
  const char* Engine() const override { return inner_.Engine(); }
  const std::string& Location() const override { return inner_.Location(); }
  Rows Query(std::string_view sql, const Params& params) override {
    return inner_.Query(sql, params);
  }
  void QueryTexts(std::string_view sql, const Params& params,
                  const std::function<void(const TextRow& row)>& row) override {
    inner_.QueryTexts(sql, params, row);
  }
  int64_t Execute(std::string_view sql, const Params& params) override {
    // The refusal comes before inner_ sees the statement, so a refused write leaves the wrapped
    // store untouched; only Execute is filtered, and ExecuteScript and the transaction calls pass
    // straight through.
    if (refuse_(sql)) throw StoreError("disk I/O error");
    return inner_.Execute(sql, params);
  }
  void ExecuteScript(std::string_view sql) override { inner_.ExecuteScript(sql); }
  void Begin() override { inner_.Begin(); }
  void Commit() override { inner_.Commit(); }
  void Rollback() override { inner_.Rollback(); }
  bool InTransaction() const override { return inner_.InTransaction(); }
  std::string_view ClaimClause() const override { return inner_.ClaimClause(); }
  std::string_view ByteOrder() const override { return inner_.ByteOrder(); }

 private:
  // Held by reference, so the wrapped store must outlive this wrapper.
  Store& inner_;
  std::function<bool(std::string_view)> refuse_;
};

class RunnerFaults : public ::testing::Test {
 protected:
  // The order matters: earlier_ is registered and run by a separate runner, "sound:1", before big_
  // and small_ exist. Its rows become the baseline that ExpectIntact compares against, and the
  // other two jobs are left waiting for the test's own runner.
  void SetUp() override {
    config_.file = dir_ / "store.db";
    store_ = OpenStore(config_);
    options_.clock = [this] { return now_; };
    options_.runnerId = "faulty:1";
    options_.log = [this](const std::string& line) { log_.push_back(line); };
    // A job run and recorded before the fault.
    earlier_ = Register("U01");
    RunnerOptions sound = options_;
    sound.runnerId = "sound:1";
    // A count of 1 means only earlier_ was due at this point.
    EXPECT_EQ(JobRunner(*store_, Report(), sound).RunDue(), 1);
    earlierRows_ = Rows(earlier_);
    ASSERT_NE(earlierRows_, "");
    big_ = Register("BIG");
    small_ = Register("U01");
  }

  std::string Register(const std::string& user) {
    testing::PackageSpec spec;
    spec.user = user;
    return RegisterJob(*store_, testing::MakePackage(spec), JobOrigin::Request, "", now_, 936);
  }
  // The user "BIG" gets a run whose messages fill many pages.
  static ReportFunction Report() {
    return [](const std::string&, const Variant& args) -> ReportOutcome {
      // 400000 characters need many pages, so when the file may not grow, this run's record cannot
      // be stored, while the short "produced" of the other user still can.
      if (Text(args.Array()[report::kArgUser]) == "BIG") return {true, std::string(400000, 'm')};
      return {true, "produced"};
    };
  }
  // Every stored row of a job, as text.
  std::string Rows(const std::string& job) {
    std::string all;
    // Each row is prefixed with its table name and joined column by column, so comparing two
    // results shows any added, lost or changed row in the four tables.
    for (const char* table : {"JOBS", "JOB_MESSAGES", "JOB_OUTPUTS", "NOTIFICATIONS"}) {
      for (const Row& row : store_->Query(
               std::string("SELECT * FROM ") + table + " WHERE JOB_ID = ?", {Variant(job)})) {
        all += table;
        for (const Variant& v : row) all += "|" + Text(v);
        all += "\n";
      }
    }
    return all;
  }
  std::string Messages(const std::string& job) {
    std::string all;
    // Only the first 60 characters are kept, so the large message of BIG stays short in a failure
    // report.
    for (const JobMessage& m : JobMessages(*store_, job)) all += m.text.substr(0, 60) + "\n";
    return all;
  }
  void ExpectIntact() {
    EXPECT_EQ(Rows(earlier_), earlierRows_);
    // SQLite's integrity_check answers the single text "ok" when the file is sound.
    EXPECT_EQ(Text(store_->Query("PRAGMA integrity_check").at(0).at(0)), "ok");
  }

  pxq::testing::TempDir dir_;
  StoreConfig config_;
  std::unique_ptr<Store> store_;
  std::string now_ = "20240501080000";
  RunnerOptions options_;
  std::vector<std::string> log_;
  std::string earlier_, earlierRows_, big_, small_;
};

TEST_F(RunnerFaults, ARunWhoseRecordDoesNotFitKeepsItsStatusAndTheOthersRun) {
  // The disk is full: the file may not grow by a page.
  auto faulty = OpenStore(config_);
  const int64_t pages = Int(faulty->Query("PRAGMA page_count").at(0).at(0));
  // The cap equals the current page count and is set on faulty's own connection, so any write that
  // needs a new page fails.
  faulty->ExecuteScript("PRAGMA max_page_count = " + std::to_string(pages) + ";");
  // The count includes big_, whose run happened even though its record could not be stored.
  EXPECT_EQ(JobRunner(*faulty, Report(), options_).RunDue(), 2);

  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("Job " + big_ + ": the record of run 1 could not be stored"),
            std::string::npos)
      << log_[0];
  EXPECT_NE(log_[0].find("full"), std::string::npos) << log_[0];
  EXPECT_NE(log_[0].find("its status was stored"), std::string::npos) << log_[0];
  EXPECT_EQ(FindJob(*store_, big_)->status, "D");
  const auto messages = JobMessages(*store_, big_);
  ASSERT_EQ(messages.size(), 1u);
  // rfind with position 0 tests for a prefix, here the explanation that replaced the run's own
  // messages.
  EXPECT_EQ(messages[0].text.rfind("The run's messages and output files could not be stored: ", 0),
            0u);
  EXPECT_NE(messages[0].text.find("full"), std::string::npos) << messages[0].text;
  EXPECT_EQ(FindJob(*store_, small_)->status, "D");
  EXPECT_EQ(Messages(small_), "produced\n");
  ExpectIntact();
}

TEST_F(RunnerFaults, ARunThatCannotBeFinishedStaysClaimedUntilItsRunnerIsGone) {
  RefusingStore faulty(*store_, [](std::string_view sql) {
    // Only the writes that set a status are refused, so claiming still works but finishing fails,
    // leaving both jobs "R" with no messages.
    return sql.rfind("UPDATE JOBS SET STATUS = ?", 0) == 0;
  });
  EXPECT_EQ(JobRunner(faulty, Report(), options_).RunDue(), 2);
  ASSERT_EQ(log_.size(), 2u);
  for (const std::string& line : log_) {
    EXPECT_NE(line.find("disk I/O error"), std::string::npos) << line;
    EXPECT_NE(line.find("stays claimed"), std::string::npos) << line;
  }
  EXPECT_EQ(FindJob(*store_, big_)->status, "R");
  EXPECT_EQ(FindJob(*store_, small_)->status, "R");
  EXPECT_EQ(Messages(small_), "");
  ExpectIntact();

  // After the claims' lease another runner queues both again and runs them.
  now_ = "20240502080000";
  options_.runnerId = "sound:1";
  EXPECT_EQ(JobRunner(*store_, Report(), options_).RunDue(), 2);
  EXPECT_EQ(FindJob(*store_, small_)->status, "D");
  // The requeue message is written when the claim is taken back and names the runner that held it;
  // it comes before the run's own message.
  EXPECT_EQ(Messages(small_),
            "The run by faulty:1 was interrupted; the job is queued again\n"
            "produced\n");
  ExpectIntact();
}

TEST_F(RunnerFaults, AReadOnlyStoreStopsThePassWithItsReasonAndChangesNothing) {
  auto faulty = OpenStore(config_);
  // query_only makes every write on this connection fail, so the pass must throw rather than log
  // and go on.
  faulty->ExecuteScript("PRAGMA query_only = ON;");
  const std::string before = Rows(big_) + Rows(small_);
  try {
    JobRunner(*faulty, Report(), options_).RunDue();
    ADD_FAILURE() << "the pass reported no error";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find("readonly"), std::string::npos) << e.what();
  }
  // Nothing was claimed or recorded, because both jobs' rows match their state before the failed
  // pass.
  EXPECT_EQ(Rows(big_) + Rows(small_), before);
  ExpectIntact();
  // The jobs are still due, so a writable connection runs both.
  EXPECT_EQ(JobRunner(*store_, Report(), options_).RunDue(), 2);
}

}  // namespace
}  // namespace pxq::appserver
