// The automation class "ReportCounterS.dmReportCounter": the application server as the report
// dialogs, the host's services and the job tools call it. One object is one session (one
// dialog's connection); it opens its own store connection on the first call.
//
// Methods (names without regard to case; texts in answers are wide):
//   LoadTable([user, program])                          selects the schemes for "pvdConSave"; ""
//   AS_GetRecords("pvdConSave" [, count])               data packet of the selected schemes
//                                                       without their memo texts, in the order
//                                                       of the names' text order (ListSchemes);
//                                                       without a count every scheme, with one
//                                                       the next `count` after the ones answered
//                                                       since LoadTable (below 0 all the rest):
//                                                       fewer rows than asked end the list
//   AS_FetchBlobs("pvdConSave", [name, user, program])  data packet of that scheme's memo
//                                                       texts (SCONDITION, VCONDITION); no row
//                                                       when there is no such scheme
//   InsertConTable([name, user, date, program, controls, values, replace])   "" or the reason
//   DeleteConTable([name, user, program])                                     "" or the reason
//   ChangeConName([old, user, program], [new, user, program])                "" or the reason
//   GetPower([data source, user, program, ""])          the rights answer (rights.h); raises
//                                                       when the user has no rights
//   Request(package)                                    the job text, or "ERROR"
//   Request1(package, workstation)                      the job text, or "ERROR"
//   ErrorDescript()                                     the reason of the last "ERROR" or failure
//   UpdateStatus1(job, messages, date-time)             records the client's run; nothing
//   QueryTable(table, key, company, parameters)         rows (registers.h); raises for an
//                                                       unknown query
//   GetSysInfo(company)                                 settings [0..1, 0..n-1]: names, values
//   JobStatus(job)                                      [status, runs, due, last run, finished,
//                                                        [message, ...], [output path, ...]]
//   InboxList([unread only])                            [unread count, [[job, run, program,
//                                                        subject, text, received, read Y/N],
//                                                        ...]]: the session user's messages in
//                                                        the session company, newest first, at
//                                                        most 200 (inbox.h)
//   InboxMarkRead(job [, run])                          marks the user's messages of the job
//                                                       (of that run; every job for an empty
//                                                       job) read; answers how many
//   QueueList, QueueSummary, QueueSeen, QueueDetails, QueueAction   the job queue (job_queue.h)
//   RecentJobs, JobPackage, Notifications, SimpleSelect   the host's reads (host_reads.h)
// Any other name raises AutomationError "Unknown method ...".
//
// Every call is the session's identity's (identity.h): a session without a user is refused for
// everything but ErrorDescript when the context says so (refuseAnonymous), else left unchecked.
// Arguments naming a user must name the session's user (schemes, GetPower, the scheme-name register
// GENES, a job's package), those naming a company or data source the session's company (GetPower,
// QueryTable, GetSysInfo, a job's package). Request and Request1 also need the user's report right
// for the program (a RIGHTS row). UpdateStatus1 records only the session user's jobs still running
// (P or R); JobStatus answers the user's own jobs, and every job of the company to its report
// administrator. A refusal is answered as the method answers its failures (a text, "ERROR" with
// ErrorDescript, or AutomationError) with an AccessDenied reason; a store failure as kStoreFailure,
// its detail going to the context's log.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "appserver/service/identity.h"
#include "appserver/service/jobs.h"
#include "appserver/service/stamp.h"
#include "appserver/store/store.h"
#include "platform/automation/automation.h"

namespace pxq::appserver {

inline constexpr char kReportCounterClass[] = "ReportCounterS.dmReportCounter";
inline constexpr char kSchemeProviderName[] = "pvdConSave";
inline constexpr char kNoIdentity[] = "会话没有登录的用户，操作被拒绝";
inline constexpr char kStoreFailure[] = "服务器数据库操作失败，详情已记入服务器日志";

// What every session of one server shares.
struct ServerContext {
  StoreFactory openStore;
  int codePage = 936;  // code page of the narrow texts callers send (the database's)
  Clock clock = NowStamp;
  // Checks a client's credentials when a session opens over the network.
  Authenticator authenticate;
  // The server's log: the detail of failures whose answer carries only a short reason (store
  // messages, SQL, paths). May be empty.
  std::function<void(const std::string&)> log;
  // Sessions without a user are refused everything (the in-process server, whose host names
  // its user). Without it such a session is not checked against an identity: the TCP server
  // whose hello names no user yet.
  bool refuseAnonymous = false;
  // Where the job runner writes report files: the queue deletes a job's output files only
  // below it (none when empty).
  std::filesystem::path reportsRoot;
};

class TdmReportCounter : public AutoObject {
 public:
  TdmReportCounter(std::shared_ptr<const ServerContext> context, SessionIdentity identity = {});
  const SessionIdentity& Identity() const { return identity_; }
  ~TdmReportCounter() override;

  Variant Invoke(std::string_view name, Args& args) override;
  std::string ClassName() const override { return kReportCounterClass; }

 private:
  Store& store();
  // The selected schemes: all of them (count < 0 and !next), or the next `count` after those
  // answered so far (next; count < 0: all the rest).
  Variant SchemeRows(bool next, int64_t count);
  Variant SchemeBlobs(const std::string& name, const std::string& user, const std::string& program);
  Variant Dispatch(std::string_view name, Args& args);
  // InboxList and InboxMarkRead (inbox_calls.cpp).
  Variant InboxCall(const std::string& method, Args& args);
  // AccessDenied unless the argument names the session's user (company).
  void RequireUser(const std::string& user) const;
  void RequireCompany(const std::string& company) const;
  // The job when the session may see it (`admin`: the company's report administrator sees
  // every job of the company); AccessDenied otherwise.
  JobInfo RequireJob(const std::string& id, bool admin);
  // The text an answer carries for a failure: a store failure is logged and answered with
  // kStoreFailure, so no SQL text, path or connection detail reaches a client.
  std::string Reason(const std::exception& e);

  std::shared_ptr<const ServerContext> context_;
  SessionIdentity identity_;
  std::unique_ptr<Store> store_;
  std::string selectedUser_, selectedProgram_;
  bool selected_ = false;
  // The last name the list answered since LoadTable (the next packet starts after it).
  std::optional<std::string> listedUpTo_;
  std::string lastError_;
};

}  // namespace pxq::appserver
