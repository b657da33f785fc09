// Fuzz target of the option-info reader: the input is decoded into a nested Variant (arrays,
// texts, integers, Booleans) and read as option info; nothing may crash or hang.
#include <cstddef>
#include <cstdint>

#include "PXQR07S/option_info.h"

namespace {

using pxq::VarArray;
using pxq::Variant;

class Decoder {
 public:
  Decoder(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}

  Variant Next(int depth) {
    if (p_ == end_) return Variant();
    uint8_t tag = *p_++;
    switch (tag % 6) {
      case 0: {  // array of n elements with a low bound
        if (depth > 4) return Variant();
        int n = Byte() % 20;
        int low = static_cast<int>(Byte() % 3);
        VarArray a(low, low + n - 1);
        for (int i = 0; i < n; ++i) a[low + i] = Next(depth + 1);
        return Variant(std::move(a));
      }
      case 1: {  // narrow text
        size_t n = Byte() % 32;
        std::string s;
        while (n-- && p_ != end_) s += static_cast<char>(*p_++);
        return Variant(std::move(s));
      }
      case 2:
        return Variant(static_cast<int>(static_cast<int8_t>(Byte())));
      case 3:
        return Variant((Byte() & 1) != 0);
      case 4: {  // wide text
        size_t n = Byte() % 16;
        std::u16string s;
        while (n-- && p_ != end_) s += static_cast<char16_t>(*p_++ | (Byte() << 8));
        return Variant(std::move(s));
      }
      default:
        return Variant(static_cast<double>(Byte()) / 3.0);
    }
  }

 private:
  uint8_t Byte() { return p_ == end_ ? 0 : *p_++; }
  const uint8_t* p_;
  const uint8_t* end_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Decoder d(data, size);
  pxq::pxqr07s::ReportConditions c;
  pxq::pxqr07s::ReadOptionInfo(d.Next(0), c);
  return 0;
}
