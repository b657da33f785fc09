/*
 * Converts the job queue's requests and answers to and from the variant arrays the application
 * server passes, and wraps the server's Queue* calls in a typed client. Most values travel as
 * positional arrays read back through At, Str and Num, which turn a missing or mistyped element
 * into an empty text or zero instead of failing. A job list page instead packs its rows into one
 * narrow text of LEB128 counts and length-prefixed texts, with the schedules alongside, and
 * RowReader refuses any text that does not end exactly after its rows. Each client call goes
 * through Call; Payload raises JobQueueError for an outcome other than Done, but Act returns the
 * refusal in its result.
 */
#include "appserver/service/job_queue_client.h"

#include <cstdint>
#include <string_view>

#include "appserver/service/texts.h"
#include "appserver/store/store.h"
#include "platform/automation/automation.h"

namespace pxq::appserver {

namespace {

// The queue's answers carry their texts as narrow UTF-8 (a page holds a thousand of them, and
// widening each and narrowing it back would cost more than reading the rows); a reader takes
// wide texts too.
Variant U8(std::string_view text) { return Variant(std::string(text)); }

// A narrow text comes back as is and a wide one is narrowed by Text; a number, blank or array
// gives an empty text rather than an error.
std::string Str(const Variant& v) {
  if (v.IsNarrow()) return v.Narrow();
  return v.IsWide() ? Text(v) : std::string();
}

// Blank and anything ToInt cannot convert both read as 0, so a damaged numeric field never aborts
// reading the rest of an answer.
int Num(const Variant& v) {
  try {
    return v.IsBlank() ? 0 : static_cast<int>(v.ToInt());
  } catch (const std::exception&) {
    return 0;
  }
}

Variant Array(std::vector<Variant> elements) { return Variant(VarArray::Of(std::move(elements))); }

// An array of the values given, moved in (a braced list would copy each, whole pages included).
template <class... Values>
Variant Tuple(Values&&... values) {
  // Reserving the exact count lets the fold below emplace each value without a reallocation.
  std::vector<Variant> elements;
  elements.reserve(sizeof...(values));
  (elements.emplace_back(std::forward<Values>(values)), ...);
  return Array(std::move(elements));
}

// Element `i` of a one-dimensional array without a copy; empty when it has none. Answers hold
// whole pages, so they are read in place.
const Variant& At(const Variant& v, int i) {
  // The shared empty value lets a missing element be returned by reference too; the result refers
  // into `v` and must not outlive it.
  static const Variant empty;
  if (!v.IsArray() || v.Array().DimCount() != 1 || !v.Array().Contains(i)) return empty;
  return v.Array()[i];
}

// Element `i` of a one-dimensional array moved out; empty when it has none.
Variant Take(Variant& v, int i) {
  // The element left behind is moved from, so the caller must not read it from `v` afterwards.
  if (!v.IsArray() || v.Array().DimCount() != 1 || !v.Array().Contains(i)) return Variant();
  return std::move(v.Array()[i]);
}

// The elements of a one-dimensional array; none for anything else.
const std::vector<Variant>& Items(const Variant& v) {
  // As with At, the result refers into `v`, or to the shared empty list, and lives only as long as
  // `v`.
  static const std::vector<Variant> none;
  if (!v.IsArray() || v.Array().DimCount() != 1) return none;
  return v.Array().Elements();
}

Variant Texts(const std::vector<std::string>& texts) {
  std::vector<Variant> out;
  out.reserve(texts.size());
  for (const std::string& t : texts) out.push_back(U8(t));
  return Array(std::move(out));
}

std::vector<std::string> TextsFrom(const Variant& v) {
  std::vector<std::string> out;
  for (const Variant& e : Items(v)) out.push_back(Str(e));
  return out;
}

// A page's rows travel as one narrow text, not as an array of seventeen values a row: building
// and reading some 1,700 values cost more than reading the rows from the store. The text holds
// the row count, then for each row its eleven texts (id, program, user, created, due, last run,
// finished, status, the three program names), each its length and bytes, and its five numbers
// (state, mode, periodic, runs, unread); counts, lengths and numbers as unsigned LEB128 of at
// most 32 bits. The schedules follow apart, one value a row, as they are variants.
constexpr uint32_t kRowFields = 16;
// Every failure to read a page raises AutomationError with this one reason, whatever the fault.
constexpr const char* kDamagedPage = "The job list's answer is damaged";

// Seven bits a byte, lowest first, with the high bit set while more follow. For 300: the low seven
// bits are 44, 300 >> 7 leaves 2, so 0xAC (44 | 0x80) is written and then 0x02. Zero still writes
// one byte, because the loop runs once before testing `n`.
void PutCount(std::string& out, uint64_t n) {
  do {
    const auto low = static_cast<char>(n & 0x7f);
    n >>= 7;
    out += static_cast<char>(low | (n ? 0x80 : 0));
  } while (n);
}

// Reads the packed rows in order from the front of `rest`, which shrinks as each value is taken.
struct RowReader {
  std::string_view rest;

  // At most five bytes are read (shifts 0 to 28). A sixth byte, running out of input while the
  // high bit is set, or a value past 32 bits all raise the damaged-page error.
  uint32_t Count() {
    uint64_t n = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      if (rest.empty()) break;
      const auto byte = static_cast<unsigned char>(rest.front());
      rest.remove_prefix(1);
      n |= static_cast<uint64_t>(byte & 0x7f) << shift;
      if (!(byte & 0x80)) {
        if (n > UINT32_MAX) break;
        return static_cast<uint32_t>(n);
      }
    }
    throw AutomationError(kDamagedPage);
  }

  // The returned view points into the page's text, so it is copied before that text goes away.
  std::string_view Text() {
    const uint32_t size = Count();
    if (size > rest.size()) throw AutomationError(kDamagedPage);
    const std::string_view text = rest.substr(0, size);
    rest.remove_prefix(size);
    return text;
  }
};

// A number outside the enumeration falls back to Queued instead of producing an invalid JobState.
JobState StateFrom(const Variant& v) {
  const int n = Num(v);
  return n >= 0 && n < kJobStateCount ? static_cast<JobState>(n) : JobState::Queued;
}

// Seventeen positions: eight texts, state, mode, periodic, runs, unread, the three program names,
// then the schedule. RowFrom reads them by these same indices, so both must change together.
// Details carry their job in this form.
Variant RowToVariant(const JobRow& r) {
  return Tuple(U8(r.id), U8(r.program), U8(r.user), U8(r.created), U8(r.due), U8(r.lastRun),
               U8(r.finished), U8(r.status), Variant(static_cast<int>(r.state)), Variant(r.mode),
               Variant(r.periodic ? 1 : 0), Variant(r.runs), Variant(r.unread ? 1 : 0),
               U8(r.programNames[0]), U8(r.programNames[1]), U8(r.programNames[2]), r.schedule);
}

// A missing element reads as an empty text or zero through At, Str and Num, so a short array gives
// a row with blank fields rather than an error.
JobRow RowFrom(const Variant& v) {
  const auto e = [&](int i) -> const Variant& { return At(v, i); };
  JobRow r;
  std::string* texts[] = {&r.id,  &r.program, &r.user,     &r.created,
                          &r.due, &r.lastRun, &r.finished, &r.status};
  for (int i = 0; i < 8; ++i) *texts[i] = Str(e(i));
  r.state = StateFrom(e(8));
  r.mode = Num(e(9));
  r.periodic = Num(e(10)) != 0;
  r.runs = Num(e(11));
  r.unread = Num(e(12)) != 0;
  for (int i = 0; i < 3; ++i) r.programNames[i] = Str(e(13 + i));
  r.schedule = e(16);
  return r;
}

// An answer [outcome, reason, payload]: the payload when done, else JobQueueError.
const Variant& Payload(const Variant& answer) {
  // An outcome outside 1 to 3 is reported as Invalid, so the error never carries an unknown
  // enumerator.
  const int outcome = Num(At(answer, 0));
  if (outcome != static_cast<int>(JobQueueOutcome::Done))
    throw JobQueueError(outcome >= 1 && outcome <= 3 ? static_cast<JobQueueOutcome>(outcome)
                                                     : JobQueueOutcome::Invalid,
                        Str(At(answer, 1)));
  return At(answer, 2);
}

}  // namespace

// The eight positions here are the ones JobQueryFromVariant reads by index.
Variant JobQueryToVariant(const JobQuery& q) {
  std::vector<Variant> states;
  for (JobState s : q.states) states.emplace_back(static_cast<int>(s));
  std::vector<Variant> ids;  // a request's texts travel wide, as every caller's
  for (const std::string& id : q.ids) ids.push_back(OutText(id));
  return Tuple(Array(std::move(states)), OutText(q.program), OutText(q.from), OutText(q.to),
               OutText(q.search), OutText(q.after), Variant(q.pageSize), Array(std::move(ids)));
}

// Every refusal is a JobQueueError with outcome Invalid; a text that InText cannot convert under
// `codePage` is refused with that conversion's own message.
JobQuery JobQueryFromVariant(const Variant& v, int codePage) {
  if (!v.IsArray() || v.Array().DimCount() != 1)
    throw JobQueueError(JobQueueOutcome::Invalid, "The job list's query is not an array");
  const auto e = [&](int i) -> const Variant& { return At(v, i); };
  const auto text = [&](int i) {
    try {
      return InText(e(i), codePage);
    } catch (const std::exception& ex) {
      throw JobQueueError(JobQueueOutcome::Invalid, ex.what());
    }
  };
  JobQuery q;
  // The count is checked before any element is converted, so an oversized list is refused without
  // walking it.
  const std::vector<Variant>& states = Items(e(0));
  if (states.size() > kJobStateCount)
    throw JobQueueError(JobQueueOutcome::Invalid, "Too many job states in the query");
  for (const Variant& s : states) {
    // -1 stands for a value that did not convert, so the range check below refuses it along with
    // out-of-range numbers.
    int n = -1;
    try {
      n = static_cast<int>(s.ToInt());
    } catch (const std::exception&) {
    }
    if (n < 0 || n >= kJobStateCount)
      throw JobQueueError(JobQueueOutcome::Invalid, "Unknown job state in the query");
    q.states.push_back(static_cast<JobState>(n));
  }
  q.program = text(1);
  q.from = text(2);
  q.to = text(3);
  q.search = text(4);
  q.after = text(5);
  // A blank size takes the default; otherwise -1 remains if ToInt fails, and only a converted
  // value replaces it.
  q.pageSize = e(6).IsBlank() ? kDefaultJobPage : -1;
  if (!e(6).IsBlank()) {
    try {
      q.pageSize = static_cast<int>(e(6).ToInt());
    } catch (const std::exception&) {
    }
  }
  const std::vector<Variant>& ids = Items(e(7));
  // Named ids are capped at the largest page size, since at most one page of them could be listed.
  if (ids.size() > static_cast<size_t>(kMaxJobPage))
    throw JobQueueError(JobQueueOutcome::Invalid, "Too many jobs named in the query");
  for (const Variant& id : ids) {
    try {
      q.ids.push_back(InText(id, codePage));
    } catch (const std::exception& ex) {
      throw JobQueueError(JobQueueOutcome::Invalid, ex.what());
    }
  }
  return q;
}

Variant JobPageToVariant(JobPage page) {
  std::string rows;
  // The reserve is only an estimate of a row's packed size, to spare most regrowth of the text.
  rows.reserve(16 + page.rows.size() * 160);
  // The row count leads, so the reader can check it against the text's length before it allocates
  // any rows.
  PutCount(rows, page.rows.size());
  std::vector<Variant> schedules;
  schedules.reserve(page.rows.size());
  for (const JobRow& r : page.rows) {
    for (const std::string* t :
         {&r.id, &r.program, &r.user, &r.created, &r.due, &r.lastRun, &r.finished, &r.status,
          &r.programNames[0], &r.programNames[1], &r.programNames[2]}) {
      PutCount(rows, t->size());
      rows += *t;
    }
    // Each number is written as its 32-bit unsigned pattern; the reader casts it back to int.
    for (int n : {static_cast<int>(r.state), r.mode, r.periodic ? 1 : 0, r.runs, r.unread ? 1 : 0})
      PutCount(rows, static_cast<uint32_t>(n));
    schedules.push_back(std::move(r.schedule));
  }
  // Three positions: the packed rows, the schedules in row order, then the cursor for the next
  // page.
  return Tuple(Variant(std::move(rows)), Array(std::move(schedules)), U8(page.next));
}

JobPage JobPageFromVariant(Variant v) {
  // A reference into `v`, which this function owns by value, so the views RowReader hands out stay
  // valid until it returns.
  const Variant& text = At(v, 0);
  std::vector<Variant> schedules;
  // Only a non-empty array's elements are taken; anything else leaves no schedules, which the
  // count check then accepts only for a page of no rows.
  if (Variant list = Take(v, 1); !Items(list).empty())
    schedules = std::move(list.Array().Elements());
  if (!text.IsNarrow()) throw AutomationError(kDamagedPage);
  RowReader in{text.Narrow()};
  // Each row needs at least one byte for each of its sixteen packed fields, so a count over a
  // sixteenth of the bytes left is damaged: two rows need at least 32.
  const uint32_t count = in.Count();
  // Every row takes at least one byte for each of its fields.
  if (count > in.rest.size() / kRowFields || schedules.size() != count)
    throw AutomationError(kDamagedPage);
  JobPage page;
  // Safe to size now, as the count has passed the byte check above.
  page.rows.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    JobRow& r = page.rows[i];
    for (std::string* t : {&r.id, &r.program, &r.user, &r.created, &r.due, &r.lastRun, &r.finished,
                           &r.status, &r.programNames[0], &r.programNames[1], &r.programNames[2]})
      t->assign(in.Text());
    // Read in the writer's order: state, mode, periodic, runs, unread.
    const int state = static_cast<int>(in.Count());
    r.state =
        state >= 0 && state < kJobStateCount ? static_cast<JobState>(state) : JobState::Queued;
    r.mode = static_cast<int>(in.Count());
    r.periodic = in.Count() != 0;
    r.runs = static_cast<int>(in.Count());
    r.unread = in.Count() != 0;
    // Moving is possible because the schedules were taken out of `v` and the counts were checked
    // equal.
    r.schedule = std::move(schedules[i]);
  }
  // Bytes left after the last row mean the text and its count disagree.
  if (!in.rest.empty()) throw AutomationError(kDamagedPage);
  // A missing cursor reads as an empty text, meaning no further page.
  page.next = Str(At(v, 2));
  return page;
}

Variant JobSummaryToVariant(const JobSummary& s) {
  std::vector<Variant> counts;
  // One count per state, in the enumeration's order.
  for (int n : s.byState) counts.emplace_back(n);
  return Tuple(Variant(s.total), Variant(s.unread), Array(std::move(counts)), U8(s.seen));
}

JobSummary JobSummaryFromVariant(const Variant& v) {
  JobSummary s;
  s.total = Num(At(v, 0));
  s.unread = Num(At(v, 1));
  const std::vector<Variant>& counts = Items(At(v, 2));
  // Extra counts are ignored and missing ones keep their default, so arrays of the wrong length
  // still read.
  for (size_t i = 0; i < counts.size() && i < kJobStateCount; ++i) s.byState[i] = Num(counts[i]);
  s.seen = Str(At(v, 3));
  return s;
}

Variant JobDetailsToVariant(const JobDetails& d) {
  std::vector<Variant> runs, notes;
  for (const JobRun& r : d.runs)
    runs.push_back(Tuple(Variant(r.run), U8(r.started), U8(r.finished), U8(r.outcome),
                         Texts(r.messages), Texts(r.outputs)));
  for (const Notification& n : d.notifications)
    notes.push_back(
        Texts({n.job, std::to_string(n.run), n.recipient, n.channel, n.name, n.kind, n.address,
               n.company, n.program, n.user, n.subject, n.text, n.stamp, n.status}));
  return Tuple(RowToVariant(d.job), U8(d.company), U8(d.dataSource), U8(d.kind), U8(d.origin),
               U8(d.workstation), U8(d.claimedBy), d.package, Array(std::move(runs)),
               Array(std::move(notes)));
}

JobDetails JobDetailsFromVariant(const Variant& v) {
  const auto e = [&](int i) -> const Variant& { return At(v, i); };
  JobDetails d;
  d.job = RowFrom(e(0));
  std::string* texts[] = {&d.company, &d.dataSource,  &d.kind,
                          &d.origin,  &d.workstation, &d.claimedBy};
  for (int i = 0; i < 6; ++i) *texts[i] = Str(e(1 + i));
  d.package = e(7);
  for (const Variant& r : Items(e(8))) {
    JobRun run;
    run.run = Num(At(r, 0));
    run.started = Str(At(r, 1));
    run.finished = Str(At(r, 2));
    run.outcome = Str(At(r, 3));
    run.messages = TextsFrom(At(r, 4));
    run.outputs = TextsFrom(At(r, 5));
    d.runs.push_back(std::move(run));
  }
  for (const Variant& n : Items(e(9))) {
    const std::vector<std::string> t = TextsFrom(n);
    // Entries with fewer than fourteen texts are skipped, since the fields are taken by position.
    if (t.size() < 14) continue;
    Notification note;
    note.job = t[0];
    // atoi reads 0 from a text that holds no number.
    note.run = std::atoi(t[1].c_str());
    std::string* fields[] = {&note.recipient, &note.channel, &note.name,    &note.kind,
                             &note.address,   &note.company, &note.program, &note.user,
                             &note.subject,   &note.text,    &note.stamp,   &note.status};
    for (size_t i = 0; i < std::size(fields); ++i) *fields[i] = t[2 + i];
    d.notifications.push_back(std::move(note));
  }
  return d;
}

Variant JobActionResultToVariant(const JobActionResult& r) {
  return Tuple(Variant(static_cast<int>(r.outcome)), U8(r.reason), U8(r.job),
               Variant(r.removedFiles), Variant(r.keptFiles));
}

JobActionResult JobActionResultFromVariant(const Variant& v) {
  JobActionResult r;
  // Outcomes 0 to 3 are kept; any other number becomes Invalid.
  const int outcome = Num(At(v, 0));
  r.outcome = outcome >= 0 && outcome <= 3 ? static_cast<JobQueueOutcome>(outcome)
                                           : JobQueueOutcome::Invalid;
  r.reason = Str(At(v, 1));
  r.job = Str(At(v, 2));
  r.removedFiles = Num(At(v, 3));
  r.keptFiles = Num(At(v, 4));
  return r;
}

JobPage JobQueueClient::List(const JobQuery& query) const {
  Variant answer = Call(server_, "QueueList", {JobQueryToVariant(query)});
  // The answer is kept non-const so that the payload can then be moved out of it.
  Payload(answer);  // raises a refusal
  // The page is taken out of the answer: its schedules are moved rather than copied.
  return JobPageFromVariant(Take(answer, 2));
}

JobSummary JobQueueClient::Summary() const {
  // The summary is read from inside the answer, which lives until the full expression ends.
  return JobSummaryFromVariant(Payload(Call(server_, "QueueSummary", {})));
}

// The answer's payload is discarded; only a refusal matters here.
void JobQueueClient::MarkSeen() const { Payload(Call(server_, "QueueSeen", {})); }

JobDetails JobQueueClient::Details(const std::string& job) const {
  return JobDetailsFromVariant(Payload(Call(server_, "QueueDetails", {OutText(job)})));
}

JobActionResult JobQueueClient::Act(const std::string& job, JobAction action) const {
  const Variant answer =
      Call(server_, "QueueAction", {OutText(job), OutText(JobActionName(action))});
  // Act's answer is not passed through Payload: a refusal comes back in the result instead of
  // being thrown.
  JobActionResult result = JobActionResultFromVariant(At(answer, 2));
  result.outcome = static_cast<JobQueueOutcome>(Num(At(answer, 0)));
  // The reason is copied from the answer only when the action was not done.
  if (result.outcome != JobQueueOutcome::Done) result.reason = Str(At(answer, 1));
  return result;
}

}  // namespace pxq::appserver
