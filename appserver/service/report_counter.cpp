/*
 * Serves the automation calls of one session. Invoke checks the session, hands the method name to
 * Dispatch, and turns any failure into an AutomationError while keeping its reason for
 * ErrorDescript. Dispatch matches the lower-cased name against the scheme, rights, job, register,
 * settings and job-status operations, then tries the inbox, the job queue and the host reads in
 * turn. RequireUser, RequireCompany and RequireJob tie access to the session identity; a session
 * without a user skips the user and company checks. The store opens on first use and stays with
 * the object, and the scheme list keeps a selection and a paging cursor between calls, so
 * loadtable must come before AS_GetRecords.
 */
#include "appserver/service/report_counter.h"

#include <algorithm>
#include <cctype>

#include "appserver/service/auth.h"
#include "appserver/service/host_reads.h"
#include "appserver/service/job_queue.h"
#include "appserver/service/jobs.h"
#include "appserver/service/registers.h"
#include "appserver/service/rights.h"
#include "appserver/service/schemes.h"
#include "appserver/service/texts.h"

namespace pxq::appserver {

namespace {

std::string Lower(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A missing argument reads as a blank value, so optional trailing arguments need no size checks.
const Variant& Arg(const Args& args, size_t i) {
  static const Variant empty;
  return i < args.size() ? args[i] : empty;
}

}  // namespace

TdmReportCounter::TdmReportCounter(std::shared_ptr<const ServerContext> context,
                                   SessionIdentity identity)
    : context_(std::move(context)), identity_(std::move(identity)) {}

TdmReportCounter::~TdmReportCounter() = default;

Store& TdmReportCounter::store() {
  // The store is opened on the first call that needs data, and later calls reuse it.
  if (!store_) store_ = context_->openStore();
  return *store_;
}

namespace {

// A field description has the form [name, type, 0].
Variant Field(const char* name, const char* type) {
  return Variant(VarArray::Of({Variant(name), Variant(type), Variant(0)}));
}

// [fields, rows], both moved into the packet: a braced list would copy every row.
Variant Packet(VarArray fields, std::vector<Variant> rows) {
  std::vector<Variant> packet;
  packet.reserve(2);
  packet.emplace_back(std::move(fields));
  packet.emplace_back(VarArray::Of(std::move(rows)));
  return Variant(VarArray::Of(std::move(packet)));
}

void AddRow(std::vector<Variant>& rows, const Store::TextRow& r) {
  std::vector<Variant> row;
  row.reserve(r.size());
  for (std::string_view v : r) row.push_back(OutText(v));
  rows.emplace_back(VarArray::Of(std::move(row)));
}

}  // namespace

Variant TdmReportCounter::SchemeRows(bool next, int64_t count) {
  // The list leaves out the control and value lists: they are long and grow with what the
  // user keeps, and are fetched for one scheme when it is opened (SchemeBlobs). A packet goes
  // on after the last name answered (not after a number of rows), so schemes saved, renamed or
  // deleted between two packets neither repeat a row nor hide one that stays.
  VarArray fields = VarArray::Of({Field("NCONDITION", "string"), Field("CREATOR", "string"),
                                  Field("PROGRAMME", "string"), Field("CREATE_DATE", "string")});
  std::vector<Variant> rows;
  // Without a successful loadtable, the packet holds the fields and no rows.
  if (selected_) {
    std::string last;
    ListSchemes(
        store(), selectedUser_, selectedProgram_,
        [&](const Store::TextRow& r) {
          AddRow(rows, r);
          // Only a paged call tracks the name in the last row, and that name becomes the cursor.
          if (next) last.assign(r[0]);
        },
        next && listedUpTo_ ? &*listedUpTo_ : nullptr, count);
    // An empty page leaves the cursor where it was.
    if (next && !rows.empty()) listedUpTo_ = std::move(last);
  }
  return Packet(std::move(fields), std::move(rows));
}

Variant TdmReportCounter::SchemeBlobs(const std::string& name, const std::string& user,
                                      const std::string& program) {
  VarArray fields = VarArray::Of({Field("SCONDITION", "memo"), Field("VCONDITION", "memo")});
  std::vector<Variant> rows;
  SchemeLists(store(), name, user, program, [&](const Store::TextRow& r) { AddRow(rows, r); });
  return Packet(std::move(fields), std::move(rows));
}

namespace {

// A caller's text quoted in a reason, cut to a length fit for a message.
std::string Quoted(const std::string& text) {
  constexpr size_t kMax = 64;
  // A text of 100 characters becomes its first 64 followed by "...".
  return text.size() <= kMax ? text : text.substr(0, kMax) + "...";
}

}  // namespace

// What a session may touch: its own user's schemes, jobs and rights, its own company's data.
void TdmReportCounter::RequireUser(const std::string& user) const {
  // A session without a user name passes every user check; otherwise the user must equal the
  // session's exactly. RequireCompany below is gated the same way, on the user name.
  if (!identity_.user.empty() && user != identity_.user)
    throw AccessDenied("会话用户 " + identity_.user + " 不能操作用户 " + Quoted(user) + " 的数据");
}

void TdmReportCounter::RequireCompany(const std::string& company) const {
  if (!identity_.user.empty() && company != identity_.company)
    throw AccessDenied("会话公司 " + identity_.company + " 不能读取公司 " + Quoted(company) +
                       " 的数据");
}

// A job of the session's company that is the session user's own, or (`admin`) any job of the
// company for the company's report administrator.
JobInfo TdmReportCounter::RequireJob(const std::string& id, bool admin) {
  return VisibleJob(store(), identity_, id, admin);
}

std::string TdmReportCounter::Reason(const std::exception& e) {
  // A store failure is logged in full but answered with the generic kStoreFailure text; every
  // other error answers its own message.
  if (dynamic_cast<const StoreError*>(&e)) {
    if (context_->log)
      context_->log(std::string("Store failure in a session of ") + identity_.user + ": " +
                    e.what());
    return kStoreFailure;
  }
  return e.what();
}

Variant TdmReportCounter::Invoke(std::string_view name, Args& args) {
  try {
    // When anonymous sessions are refused, one may still call ErrorDescript so it can read why it
    // was refused.
    if (identity_.user.empty() && context_->refuseAnonymous && Lower(name) != "errordescript")
      throw AccessDenied(kNoIdentity);
    return Dispatch(name, args);
  } catch (const AutomationError&) {
    throw;
  } catch (const std::exception& e) {
    lastError_ = Reason(e);
    throw AutomationError(lastError_);
  }
}

Variant TdmReportCounter::Dispatch(std::string_view name, Args& args) {
  const int cp = context_->codePage;
  auto text = [&](const Variant& v) { return InText(v, cp); };
  // Method names match regardless of case.
  const std::string method = Lower(name);

  // Scheme operations answer their failure as a text.
  auto schemeCall = [&](auto&& work) -> Variant {
    // Scheme operations never throw to the caller: they answer either the work's text, empty on
    // success, or the reason for the failure.
    try {
      return OutText(work());
    } catch (const std::exception& e) {
      return OutText(Reason(e));
    }
  };
  if (method == "loadtable")
    return schemeCall([&] {
      selectedUser_ = text(Element(Arg(args, 0), 0));
      selectedProgram_ = text(Element(Arg(args, 0), 1));
      // The selection is cleared before the user check, so a refused user leaves nothing selected
      // rather than the previous selection; a granted one also restarts paging.
      selected_ = false;
      RequireUser(selectedUser_);
      selected_ = true;
      listedUpTo_.reset();
      return std::string();
    });
  if (method == "insertcontable")
    return schemeCall([&] {
      const Variant& a = Arg(args, 0);
      // Elements 0, 1, 3, 4, 5 and then 2 fill Scheme's fields in that order.
      Scheme s{text(Element(a, 0)), text(Element(a, 1)), text(Element(a, 3)),
               text(Element(a, 4)), text(Element(a, 5)), text(Element(a, 2))};
      RequireUser(s.user);
      // A blank element 6 means the scheme is not replaced.
      const Variant replace = Element(a, 6);
      return InsertScheme(store(), s, !replace.IsBlank() && replace.ToBool());
    });
  if (method == "deletecontable")
    return schemeCall([&] {
      const Variant& a = Arg(args, 0);
      RequireUser(text(Element(a, 1)));
      return DeleteScheme(store(), text(Element(a, 0)), text(Element(a, 1)), text(Element(a, 2)));
    });
  if (method == "changeconname")
    return schemeCall([&] {
      const Variant &from = Arg(args, 0), &to = Arg(args, 1);
      // A rename that changes the user or the program answers a refusal text without touching the
      // store.
      if (text(Element(from, 1)) != text(Element(to, 1)) ||
          text(Element(from, 2)) != text(Element(to, 2)))
        return std::string("A scheme keeps its user and program when it is renamed");
      RequireUser(text(Element(from, 1)));
      return RenameScheme(store(), text(Element(from, 0)), text(Element(to, 0)),
                          text(Element(from, 1)), text(Element(from, 2)));
    });
  if (method == "as_getrecords") {
    if (text(Arg(args, 0)) != kSchemeProviderName)
      throw AutomationError("Unknown provider \"" + text(Arg(args, 0)) + "\"");
    const Variant& count = Arg(args, 1);
    // A blank count lists everything from the start; a count that is not an integer is refused.
    if (count.IsBlank()) return SchemeRows(false, -1);
    try {
      return SchemeRows(true, count.ToInt());
    } catch (const VariantError& e) {
      // This error is already an AutomationError, so Invoke passes it on without updating
      // lastError_.
      throw AutomationError(std::string("Invalid record count: ") + e.what());
    }
  }
  if (method == "as_fetchblobs") {
    if (text(Arg(args, 0)) != kSchemeProviderName)
      throw AutomationError("Unknown provider \"" + text(Arg(args, 0)) + "\"");
    const Variant& key = Arg(args, 1);
    RequireUser(text(Element(key, 1)));
    return SchemeBlobs(text(Element(key, 0)), text(Element(key, 1)), text(Element(key, 2)));
  }

  if (method == "getpower") {
    try {
      const Variant& a = Arg(args, 0);
      const std::string dataSource = text(Element(a, 0)), user = text(Element(a, 1));
      RequireUser(user);
      // The data source is checked as a company only when one is given.
      if (!dataSource.empty()) RequireCompany(dataSource);
      return UserRights(store(), user, text(Element(a, 2)));
    } catch (const std::exception& e) {
      lastError_ = Reason(e);
      throw AutomationError(lastError_);
    }
  }

  if (method == "request" || method == "request1") {
    try {
      const bool client = method == "request1";
      // The package is checked and the user and companies verified before RegisterJob reads the
      // package again and writes the row.
      const JobRequest request = ReadJobRequest(Arg(args, 0), context_->clock(), cp);
      RequireUser(request.user);
      RequireCompany(request.company);
      if (!request.dataSource.empty()) RequireCompany(request.dataSource);
      // The user needs a report right for the program (a RIGHTS row); RightsError says so.
      if (!identity_.user.empty()) UserRights(store(), request.user, request.program);
      return OutText(
          RegisterJob(store(), Arg(args, 0), client ? JobOrigin::Request1 : JobOrigin::Request,
                      client ? text(Arg(args, 1)) : std::string(), context_->clock(), cp));
    } catch (const std::exception& e) {
      lastError_ = Reason(e);
      // A failure answers the text "ERROR" instead of raising, and the reason is kept for
      // ErrorDescript.
      return OutText("ERROR");
    }
  }
  if (method == "errordescript") return OutText(lastError_);
  if (method == "updatestatus1") {
    try {
      // A readable stamp sent by the client is used; otherwise the server clock supplies one.
      std::string stamp = StampFromVariant(Arg(args, 2));
      if (stamp.empty()) stamp = context_->clock();
      const std::string id = text(Arg(args, 0));
      // Unknown jobs (also "ERROR") are ignored; a known one must be the session's own and
      // still running (prepared for the client, or claimed).
      if (FindJob(store(), id)) {
        const JobInfo job = RequireJob(id, false);
        if (job.status != "P" && job.status != "R")
          throw AccessDenied("作业 " + id + " 已经结束，不能再记录状态");
        RecordClientStatus(store(), id, text(Arg(args, 1)), stamp);
      }
    } catch (const std::exception& e) {
      lastError_ = Reason(e);
    }
    return Variant();
  }

  if (method == "querytable") {
    try {
      const std::string table = text(Arg(args, 0)), company = text(Arg(args, 2));
      RequireCompany(company);
      // The scheme-name register reads schemes: only the session user's own.
      if (Lower(table) == "genes") RequireUser(text(Element(Arg(args, 3), 1)));
      return QueryRegister(store(), table, text(Arg(args, 1)), company, Arg(args, 3), cp);
    } catch (const std::exception& e) {
      lastError_ = Reason(e);
      throw AutomationError(lastError_);
    }
  }
  if (method == "getsysinfo") {
    const std::string company = text(Arg(args, 0));
    RequireCompany(company);
    // Failures here propagate to Invoke, which records them as the last error.
    const Rows rows = store().Query(
        "SELECT NAME, VALUE FROM SETTINGS WHERE COMPANY = ? ORDER BY NAME", {Variant(company)});
    // Without settings: one setting with an empty name and value, since an array of two
    // dimensions cannot be empty on the wire.
    if (rows.empty()) {
      VarArray none(0, 1, 0, 0);
      none.At(0, 0) = none.At(1, 0) = OutText("");
      return Variant(std::move(none));
    }
    // The first index runs over name and value, the second over the settings: with three settings,
    // names sit at At(0, i) and values at At(1, i) for i from 0 to 2.
    VarArray out(0, 1, 0, static_cast<int>(rows.size()) - 1);
    for (size_t i = 0; i < rows.size(); ++i) {
      out.At(0, static_cast<int>(i)) = OutText(Text(rows[i][0]));
      out.At(1, static_cast<int>(i)) = OutText(Text(rows[i][1]));
    }
    return Variant(std::move(out));
  }
  if (method == "jobstatus") {
    const std::string id = text(Arg(args, 0));
    // Passing admin as true lets the company's report administrator see any job of the company,
    // not only their own.
    const JobInfo job = RequireJob(id, true);
    std::vector<Variant> messages, outputs;
    for (const auto& m : JobMessages(store(), id)) messages.push_back(OutText(m.text));
    for (const auto& o : JobOutputs(store(), id)) outputs.push_back(OutText(o.path));
    // The answer is [status, runs, due, last run, finished, messages, outputs], with the messages
    // in run and line order.
    return Variant(VarArray::Of({OutText(job.status), Variant(job.runs), OutText(job.due),
                                 OutText(job.lastRun), OutText(job.finished),
                                 Variant(VarArray::Of(std::move(messages))),
                                 Variant(VarArray::Of(std::move(outputs)))}));
  }
  if (method == "inboxlist" || method == "inboxmarkread") return InboxCall(method, args);
  // Each of these handlers answers nullopt for a method it does not know, so the first one that
  // answers is used.
  if (auto answer = CallJobQueue(method, args, store(), identity_,
                                 {context_->clock(), cp, context_->reportsRoot}))
    return std::move(*answer);
  try {
    if (auto answer = HostRead(store(), identity_, method, args, cp)) return std::move(*answer);
  } catch (const std::exception& e) {
    lastError_ = Reason(e);
    throw AutomationError(lastError_);
  }
  // Only a name that no operation or handler accepted reaches this line.
  throw AutomationError("Unknown method " + std::string(name) + " of " + kReportCounterClass);
}

}  // namespace pxq::appserver
