// Option info of the purchase-plan report built the way the condition dialog builds it, for
// the tests, the fuzz seeds and the benchmark.
#pragma once

#include <initializer_list>
#include <string>

#include "PXQR07S/option_info.h"
#include "platform/variant/variant.h"

namespace pxq::pxqr07s::test {

inline Variant Range(std::string b = "", std::string f = "") { return VarArrayOf({"\x04", b, f}); }
inline Variant List(std::initializer_list<const char*> codes) {
  std::vector<Variant> rows{Variant("\x05")};
  for (const char* c : codes) rows.push_back(VarArrayOf({c, "name"}));
  return Variant(VarArray::Of(rows));
}
// A batch code as the package carries it: batch padded to 20, then the suffix.
inline std::string Batch(std::string batch, std::string suffix = "0001") {
  batch.resize(20, ' ');
  return batch + suffix;
}
inline Variant Block(bool everyPage, std::u16string a = u"", std::u16string b = u"") {
  return VarArrayOf({u"caption", everyPage, "", a, b, ""});
}

// A new dialog's options with the lock state "all": every line of the company.
inline VarArray DefaultInfo() {
  VarArray a(1, kOptionCount);
  a[1] = Range();
  a[2] = "";
  a[3] = Range();
  a[4] = Range();
  a[5] = Range();
  a[6] = Range();
  a[7] = Range();
  a[8] = Range();
  a[9] = VarArrayOf({3, u"全部"});
  a[10] = VarArrayOf({1, u"按品号"});
  a[11] = "N";
  a[12] = "N";
  a[13] = "N";
  a[14] = Block(false);
  a[15] = Block(false);
  a[16] = VarArrayOf({1, u"公历 YYYYMMDD"});
  a[17] = "20240501";
  return a;
}

}  // namespace pxq::pxqr07s::test
