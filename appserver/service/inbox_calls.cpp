// The inbox operations of a session (report_counter.h): always the session's own user and
// company, whatever the arguments say.
#include "appserver/service/inbox.h"
#include "appserver/service/report_counter.h"
#include "appserver/service/texts.h"

namespace pxq::appserver {

// Any method other than "inboxlist" is handled as the mark-read call, and both act only on the
// session's own user and company.
Variant TdmReportCounter::InboxCall(const std::string& method, Args& args) {
  if (identity_.user.empty()) throw AccessDenied(kNoIdentity);
  // A missing argument reads as a blank Variant, so either call may be made with no arguments.
  auto arg = [&](size_t i) { return i < args.size() ? args[i] : Variant(); };
  if (method == "inboxlist") {
    const Variant only = arg(0);
    // The flag is true only when the first argument is present and true; per the test, true lists
    // unread messages only.
    const Inbox inbox = ReadInbox(store(), identity_.user, identity_.company,
                                  !only.IsBlank() && only.ToBool(), kInboxListLimit);
    std::vector<Variant> rows;
    rows.reserve(inbox.messages.size());
    for (const InboxMessage& m : inbox.messages)
      rows.emplace_back(VarArray::Of({OutText(m.job), Variant(m.run), OutText(m.program),
                                      OutText(m.subject), OutText(m.text), OutText(m.received),
                                      OutText(m.readAt.empty() ? "N" : "Y")}));
    // The answer is [unread count, rows], each row ending with "Y" when readAt is set.
    return Variant(VarArray::Of({Variant(inbox.unread), Variant(VarArray::Of(std::move(rows)))}));
  }
  // inboxmarkread
  const std::string job = InText(arg(0), context_->codePage);
  const Variant run = arg(1);
  int runNo = 0;
  try {
    // A blank run becomes 0; per the test, 0 marks every run of the job.
    runNo = run.IsBlank() ? 0 : static_cast<int>(run.ToInt());
  } catch (const VariantError& e) {
    throw AutomationError(std::string("Invalid run number: ") + e.what());
  }
  return Variant(
      MarkInboxRead(store(), identity_.user, identity_.company, job, runNo, context_->clock()));
}

}  // namespace pxq::appserver
