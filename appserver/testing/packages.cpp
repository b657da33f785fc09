/*
 * Assembles a condition package as nested Variant arrays: a 1-based environment of 14 entries,
 * filled from the spec with fixed values elsewhere, then a two-element text array and an
 * option-info array, and for periodic packages also a schedule and one rule.
 */
#include "appserver/testing/packages.h"

#include "lib/util/dates.h"

namespace pxq::appserver::testing {

Variant MakePackage(const PackageSpec& s) {
  VarArray env(1, 14);
  env[1] = Variant(s.program);
  env[2] = Variant(14);
  env[3] = Variant(2);
  env[4] = Variant(s.company);
  env[5] = Variant(s.user);
  env[6] = Variant(s.dataSource);
  env[7] = Variant::Date(util::EncodeDate(2024, 5, 1) + 8.0 / 24);
  env[8] = Variant("ReportCounterS.dmReportCounter");
  // A periodic package gets "r" here and entry 10 forced to 2, ignoring mode; otherwise "R" and
  // the spec's mode.
  env[9] = Variant(s.periodic ? "r" : "R");
  env[10] = Variant(s.periodic ? 2 : s.mode);
  env[11] = s.time.IsEmpty() ? Variant::Date(util::EncodeDate(2024, 5, 1) + 8.0 / 24) : s.time;
  env[12] = Variant(s.notifyXml);
  env[13] = Variant(1);
  env[14] = Variant(s.extName);
  VarArray texts(1, 2), info(1, 2);
  texts[1] = Variant(VarArray::Of({Variant(u"选择交货日"), Variant("sp06")}));
  texts[2] = Variant(VarArray::Of({Variant(u"备注"), Variant("ed02")}));
  info[1] = Variant(VarArray::Of({Variant(4), Variant(s.begin), Variant(s.end)}));
  info[2] = Variant(u"文字");
  std::vector<Variant> parts = {Variant(std::move(env)), Variant(std::move(texts)),
                                Variant(std::move(info))};
  if (s.periodic) {
    parts.push_back(Variant(VarArray::Of({Variant("Y"), Variant("06:05"), s.pattern, s.range})));
    // Appends a \x03 separator and the value index "1"; the literal is split because a hex escape
    // would otherwise swallow the digit 1.
    parts.push_back(Variant(VarArray::Of({Variant(1), Variant(s.rule + "\x03"
                                                                       "1")})));
  }
  return Variant(VarArray::Of(std::move(parts)));
}

}  // namespace pxq::appserver::testing
