// What the host reads of a session's store through the application server, so that it never
// opens a store itself (the store may be a PostgreSQL database on another machine). Operations
// of "ReportCounterS.dmReportCounter" (report_counter.h), each for a signed-in session only:
//
//   RecentJobs(count)   the session user's newest jobs, newest first, at most `count` (1 to
//                       1000): [[job, program, company, status], ...]
//   JobPackage(job)     the condition package the server stored for the job; the session
//                       user's own jobs, every job of the company for its report administrator
//   Notifications()     the notifications the session may see, in the order their runs
//                       finished: those of the session user's jobs or addressed to the user,
//                       every one of the company for its report administrator; rows
//                       [job, run, recipient, channel, name, kind, address, company, program,
//                       user, subject, text, stamp, status, attempts, sent at, reason]
//   SimpleSelect(sql)   the rows of one read-only SELECT of the form simple_select.h accepts
//
// Every answer is bounded (the newest 1000 jobs with notifications, kMaxSimpleSelectRows rows).
#pragma once

#include <optional>
#include <string_view>

#include "appserver/service/identity.h"
#include "appserver/service/jobs.h"
#include "appserver/service/notifications.h"
#include "appserver/store/store.h"
#include "platform/automation/automation.h"

namespace pxq::appserver {

inline constexpr int kMaxRecentJobs = 1000;

// The job when the session may see it (`admin`: the company's report administrator sees every
// job of the company); AccessDenied otherwise, the same for a job that does not exist. A session
// without a user (a server that checks no identity) sees every job.
JobInfo VisibleJob(Store& store, const SessionIdentity& identity, const std::string& id,
                   bool admin);

// The answer of one of the operations above (`method` in lower case), nullopt for any other
// method. AccessDenied for a session without a user.
std::optional<Variant> HostRead(Store& store, const SessionIdentity& identity,
                                std::string_view method, const Args& args, int codePage);

// The rows of Notifications() back as notifications (the host's side).
std::vector<Notification> NotificationsFromAnswer(const Variant& answer);

}  // namespace pxq::appserver
