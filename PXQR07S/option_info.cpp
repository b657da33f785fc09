/*
 * Turns the condition package's option-info array into ReportConditions, or refuses it and names
 * the first offending entry. ReadOptionInfo checks the outer array's shape, then chains the
 * Reader's helpers with && in entry order. The first helper that answers false stops the chain,
 * and its Fail call has already written the OptionError that is handed back. Each helper writes
 * straight into its own field of `out`, so fields read before a refusal keep their values and
 * later entries are never read. SplitBatchCode is separate: it cuts a stored batch code into its
 * batch and suffix for the query builder.
 */
#include "PXQR07S/option_info.h"

#include <string_view>

#include "lib/package/package.h"
#include "lib/util/dates.h"
#include "platform/os/codepage.h"

namespace pxq::pxqr07s {
namespace {

using Kind = OptionError::Kind;

// Reading stops at the first refusal; each helper records it and answers false.
class Reader {
 public:
  // Keeps a reference to the caller's OptionError, so the Reader must not outlive it.
  explicit Reader(OptionError& error) : error_(error) {}

  // Overwrites the whole error and answers false, so helpers can end with `return Fail(...)`;
  // since the chain stops at the first false, only the first refusal is kept.
  bool Fail(Kind kind, int entry, std::string detail = {}) {
    error_ = {kind, entry, std::move(detail)};
    return false;
  }

  // A text value as UTF-8; empty and null count as empty text.
  bool Text(const Variant& v, int entry, std::string& out) {
    // Any other kind (integer, Boolean, array, double) is refused as WrongKind, with the kind's
    // name as the detail.
    switch (v.Kind()) {
      case VarKind::Empty:
      case VarKind::Null:
        out.clear();
        return true;
      case VarKind::WideText:
        out = os::WideToUtf8(v.Wide());
        return true;
      case VarKind::NarrowText:
        out = os::AnsiToUtf8(v.Narrow());
        return true;
      default:
        return Fail(Kind::WrongKind, entry, KindName(v.Kind()));
    }
  }

  // Element k (0-based from the array's low bound) of an array value.
  const Variant* Element(const Variant& v, int k) {
    // Answers null when v is no array or k is negative; callers turn null into WrongKind or
    // MissingEntries.
    return v.IsArray() && k >= 0 ? package::Find(v, v.Array().Low() + k) : nullptr;
  }

  // Only exactly "Y" or "N" is accepted; "y" and empty text are BadValue.
  bool Flag(const Variant& v, int entry, bool& out) {
    std::string t;
    if (!Text(v, entry, t)) return false;
    if (t == "Y" || t == "N") {
      out = t == "Y";
      return true;
    }
    return Fail(Kind::BadValue, entry, t);
  }

  // A Boolean of the report base's blocks: a Boolean, or an integer (0 false).
  bool Boolean(const Variant& v, int entry, bool& out) {
    if (v.Kind() == VarKind::Boolean) {
      out = v.ToBool();
      return true;
    }
    if (v.Kind() == VarKind::Integer) {
      out = v.ToInt() != 0;
      return true;
    }
    return Fail(Kind::WrongKind, entry, KindName(v.Kind()));
  }

  // [number, text]: the number in 1..high.
  bool Choice(const Variant& v, int entry, int high, int& out) {
    // Only element 0 is read; the text beside the number is ignored.
    const Variant* n = Element(v, 0);
    if (!n) return Fail(v.IsArray() ? Kind::MissingEntries : Kind::WrongKind, entry);
    long long value = 0;
    if (n->Kind() == VarKind::Integer) {
      value = n->ToInt();
    } else if (n->IsText()) {
      std::string t;
      if (!Text(*n, entry, t)) return false;
      // At most two digits keeps stoll from overflowing and refuses signs and spaces: "2" gives 2
      // and "03" gives 3, while "-1" and "100" are BadValue.
      if (t.empty() || t.size() > 2 || t.find_first_not_of("0123456789") != std::string::npos)
        return Fail(Kind::BadValue, entry, t);
      value = std::stoll(t);
    } else {
      return Fail(Kind::WrongKind, entry, KindName(n->Kind()));
    }
    // For the lock choice, high is 3, so [4, "x"] is refused with detail "4".
    if (value < 1 || value > high) return Fail(Kind::BadValue, entry, std::to_string(value));
    out = static_cast<int>(value);
    return true;
  }

  // Mode mark of a panel value: chr(4) range, chr(5) list.
  bool Mode(const Variant& v, int entry, char& mark) {
    const Variant* m = Element(v, 0);
    if (!m) return Fail(v.IsArray() ? Kind::MissingEntries : Kind::WrongKind, entry);
    std::string t;
    if (!Text(*m, entry, t)) return false;
    // The mark must be exactly one character, chr(4) or chr(5); anything else, longer text
    // included, is BadValue.
    if (t != "\x04" && t != "\x05") return Fail(Kind::BadValue, entry, t);
    mark = t[0];
    return true;
  }

  bool Panel(const Variant& v, int entry, CodeSelection& out) {
    // Resetting first leaves mode All unless a bound or code is found below.
    out = {};
    char mark = 0;
    if (!Mode(v, entry, mark)) return false;
    const VarArray& a = v.Array();
    if (mark == '\x04') {
      if (a.Length() < 3) return Fail(Kind::MissingEntries, entry);
      if (!Text(a[a.Low() + 1], entry, out.begin) || !Text(a[a.Low() + 2], entry, out.final))
        return false;
      // Only trailing spaces and tabs are trimmed, before the order check, so a padded bound
      // compares like its bare code.
      out.begin = TrimRight(out.begin);
      out.final = TrimRight(out.final);
      // The byte-wise order is checked only when both bounds are given, so open-ended ranges pass:
      // "P09".."P01" is Reversed, while "ITEM-1".."" is accepted.
      if (!out.begin.empty() && !out.final.empty() && out.begin > out.final)
        return Fail(Kind::Reversed, entry, out.begin + " > " + out.final);
      // A range whose two bounds are both empty stays All.
      if (!out.begin.empty() || !out.final.empty()) out.mode = CodeSelection::Mode::Range;
      return true;
    }
    for (int i = a.Low() + 1; i <= a.High(); ++i) {
      // A row is [code, sub-items...]; a bare text is taken as the code.
      const Variant& row = a[i];
      // A row array without element 0 fails MissingEntries; a code of another kind, such as an
      // integer, fails WrongKind through Text.
      const Variant* code = row.IsArray() ? Element(row, 0) : &row;
      if (!code) return Fail(Kind::MissingEntries, entry);
      std::string t;
      if (!Text(*code, entry, t)) return false;
      t = TrimRight(t);
      if (!t.empty()) out.codes.push_back(std::move(t));
    }
    // A list whose codes are all empty, or that has no rows, selects everything (mode All).
    if (!out.codes.empty()) out.mode = CodeSelection::Mode::List;
    return true;
  }

  bool Dates(const Variant& v, int entry, DateRange& out) {
    out = {};
    char mark = 0;
    if (!Mode(v, entry, mark)) return false;
    // Date conditions accept only the range form; the list mark is refused with "\x05" as the
    // detail.
    if (mark != '\x04') return Fail(Kind::BadValue, entry, "\x05");
    const VarArray& a = v.Array();
    if (a.Length() < 3) return Fail(Kind::MissingEntries, entry);
    if (!Date(a[a.Low() + 1], entry, out.begin) || !Date(a[a.Low() + 2], entry, out.final))
      return false;
    // Both dates have eight checked digits, so text order is date order.
    if (!out.begin.empty() && !out.final.empty() && out.begin > out.final)
      return Fail(Kind::Reversed, entry, out.begin + " > " + out.final);
    return true;
  }

  bool Date(const Variant& v, int entry, std::string& out) {
    if (!Text(v, entry, out)) return false;
    // Empty text is allowed and means an open bound or no date; otherwise it needs exactly 8
    // characters and a valid date, so "20240230" and "2024051" are BadDate.
    if (out.empty()) return true;
    if (out.size() != 8 || !util::IsValidDateText(out)) return Fail(Kind::BadDate, entry, out);
    return true;
  }

  // [caption, every page, code, line 1, line 2, line 3]
  bool Block(const Variant& v, int entry, NoteBlock& out) {
    // Element 0, the caption, is never read.
    if (!v.IsArray() || v.Array().DimCount() != 1)
      return Fail(Kind::WrongKind, entry, KindName(v.Kind()));
    if (v.Array().Length() < 6) return Fail(Kind::MissingEntries, entry);
    if (!Boolean(*Element(v, 1), entry, out.everyPage) || !Text(*Element(v, 2), entry, out.code))
      return false;
    for (int i = 0; i < 3; ++i)
      if (!Text(*Element(v, 3 + i), entry, out.lines[i])) return false;
    return true;
  }

  // Static, so ReadOptionInfo can use it for the factory text, which Text hands back untrimmed.
  static std::string TrimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
  }

 private:
  OptionError& error_;
};

}  // namespace

// The first 20 characters are the batch, trimmed of trailing spaces. Anything beyond is the
// suffix, trimmed on both ends. hasSuffix is set whenever the code is longer than 20 characters,
// even if the suffix then trims to empty. "LRP2402" gives batch "LRP2402" with no suffix.
BatchCode SplitBatchCode(const std::string& code) {
  BatchCode out;
  std::string_view c = code;
  out.hasSuffix = c.size() > 20;
  std::string_view batch = c.substr(0, 20);
  while (!batch.empty() && batch.back() == ' ') batch.remove_suffix(1);
  out.batch = std::string(batch);
  if (out.hasSuffix) {
    std::string_view s = c.substr(20);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    out.suffix = std::string(s);
  }
  return out;
}

OptionError ReadOptionInfo(const Variant& info, ReportConditions& out) {
  OptionError error;
  Reader r(error);
  // A non-array or a multi-dimensional array is refused as a whole (entry 0).
  if (!info.IsArray() || info.Array().DimCount() != 1) {
    r.Fail(Kind::NotAnArray, 0, KindName(info.Kind()));
    return error;
  }
  const VarArray& a = info.Array();
  // Longer arrays are allowed; shorter ones report their length as the detail.
  if (a.Length() < kOptionCount) {
    r.Fail(Kind::MissingEntries, 0, std::to_string(a.Length()));
    return error;
  }
  // Maps 1-based entry numbers onto the array's own bounds, so low bounds 0 and 1 read alike.
  auto at = [&](int entry) -> const Variant& { return a[a.Low() + entry - 1]; };
  // These start at 1 because the casts below run even after a refusal, and they then get a value
  // in range.
  int lock = 1, sort = 1;
  // The base entries are counted from the end: with 17 entries they are 14..17; with 19 entries n
  // is 15 and they are 16..19, and entries 14 and 15 are not read.
  const int n = a.Length() - 4;  // the report base's four entries are the last four
  (void)(r.Panel(at(1), 1, out.batches) && r.Text(at(2), 2, out.factory) &&
         r.Panel(at(3), 3, out.warehouses) && r.Panel(at(4), 4, out.items) &&
         r.Panel(at(5), 5, out.suppliers) && r.Dates(at(6), 6, out.delivery) &&
         r.Dates(at(7), 7, out.purchase) && r.Panel(at(8), 8, out.planners) &&
         r.Choice(at(9), 9, 3, lock) && r.Choice(at(10), 10, 2, sort) &&
         r.Flag(at(11), 11, out.amounts) && r.Flag(at(12), 12, out.pageBreak) &&
         r.Flag(at(13), 13, out.customerOnly) && r.Block(at(n + 1), n + 1, out.signIn) &&
         r.Block(at(n + 2), n + 2, out.note) && r.Choice(at(n + 3), n + 3, 5, out.dateType) &&
         r.Date(at(n + 4), n + 4, out.printDate));
  // Runs after a refusal too, like the two casts below.
  out.factory = Reader::TrimRight(out.factory);
  out.lock = static_cast<LockState>(lock);
  out.sort = static_cast<SortOrder>(sort);
  return error;
}

}  // namespace pxq::pxqr07s
