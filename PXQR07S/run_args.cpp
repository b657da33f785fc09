/*
 * Turns the job's one-dimensional argument array, indexed by the kArg constants of the server
 * controller, into a RunArgs. Texts are converted to UTF-8, and the count, flags and code page to
 * numbers. ReadRunArgs reports failure by returning an English reason rather than by throwing, and
 * it may leave `out` partly filled. The code page then picks the culture through
 * CultureOfCodePage, and MainTableName joins fields into the name of the report files.
 */
#include "PXQR07S/run_args.h"

#include "lib/report/server_controller.h"
#include "platform/os/codepage.h"

namespace pxq::pxqr07s {
namespace {

// Wide texts and narrow (ANSI code page) texts are converted to UTF-8. A blank becomes empty, and
// any other scalar goes through ToAnsi.
std::string Utf8(const Variant& v) {
  if (v.IsWide()) return os::WideToUtf8(v.Wide());
  if (v.IsNarrow()) return os::AnsiToUtf8(v.Narrow());
  if (v.IsBlank()) return {};
  return v.ToAnsi();
}

bool Scalar(const Variant& v) { return !v.IsArray() && !v.IsObject(); }

}  // namespace

std::string ReadRunArgs(const Variant& args, RunArgs& out) {
  using namespace pxq::report;
  if (!args.IsArray() || args.Array().DimCount() != 1) return "the argument array is missing";
  const VarArray& a = args.Array();
  if (a.Length() < kSvrArgCount)
    return "the argument array has " + std::to_string(a.Length()) + " elements, " +
           std::to_string(kSvrArgCount) + " expected";
  // Indices are taken from the array's lower bound, so an array whose bound is not zero reads the
  // same.
  auto at = [&](int i) -> const Variant& { return a[a.Low() + i]; };
  // Only the option info may be an array or object. Every other argument is checked to be scalar
  // before any is converted.
  for (int i = 0; i < kSvrArgCount; ++i)
    if (i != kArgOptionInfo && !Scalar(at(i)))
      return "argument " + std::to_string(i) + " is " + KindName(at(i).Kind());
  out.jobText = Utf8(at(kArgJobText));
  out.extName = Utf8(at(kArgExtName));
  out.company = Utf8(at(kArgCompany));
  out.user = Utf8(at(kArgUser));
  out.dataSource = Utf8(at(kArgDataSource));
  out.optionInfo = at(kArgOptionInfo);
  out.jobKind = Utf8(at(kArgJobKind));
  // Upper-cased, so the controller's "CR" check also matches "cr".
  for (char& c : out.jobKind) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  out.reportNo = Utf8(at(kArgReportNo));
  out.productId = Utf8(at(kArgProductId));
  try {
    // A blank count means 1, and a blank direct-query flag means false.
    out.count = at(kArgCount).IsBlank() ? 1 : at(kArgCount).ToInt32();
    out.directQuery = !at(kArgDirectQuery).IsBlank() && at(kArgDirectQuery).ToInt() != 0;
    std::string cp = Utf8(at(kArgCodePage));
    // An empty code page falls back to 936. A non-numeric one makes stoi throw, which is caught
    // below.
    out.codePage = cp.empty() ? 936 : std::stoi(cp);
    // The length check lets an array without this element pass; outputFlags then stays -1. Only
    // the low three bits are kept, so 13 becomes 5.
    if (a.Length() > kArgOutputFlags && !at(kArgOutputFlags).IsBlank()) {
      if (!Scalar(at(kArgOutputFlags))) return "the output flags are not a number";
      out.outputFlags = at(kArgOutputFlags).ToInt32() & 7;
    }
  } catch (const std::exception&) {
    return "the count, direct-query flag, code page or output flags is not a number";
  }
  // Checked after all conversions, so a bad number is reported before a missing company.
  if (out.company.empty()) return "no company code";
  return {};
}

// Only 437 and 936 are mapped by number; every other value, including 0 or a negative one, gives
// "zh-CHT".
std::string CultureOfCodePage(int codePage) {
  if (codePage == 437) return "en";
  if (codePage == 936) return "zh-CHS";
  return "zh-CHT";
}

// The parts are joined with no separator: job text "J1", report "0001" and suffix "A" give
// "PXQR07J10001A".
std::string MainTableName(const RunArgs& args) {
  return "PXQR07" + args.jobText + args.reportNo + args.extName;
}

}  // namespace pxq::pxqr07s
