#include "appserver/service/texts.h"

#include "appserver/store/store.h"
#include "platform/os/codepage.h"

namespace pxq::appserver {

std::string InText(const Variant& value, int codePage) {
  std::string text = value.IsNarrow() ? os::ToUtf8(codePage, value.Narrow()) : Text(value);
  if (text.find('\0') != std::string::npos) throw TextError(kNulRefused);
  return text;
}

// Answers carry many short texts (a scheme list is tens of thousands), so well-formed UTF-8 is
// decoded here directly; anything else goes through the platform's converter, which replaces
// what it cannot read.
Variant OutText(std::string_view utf8) {
  // Never more UTF-16 units than bytes: write into a buffer of that size, widening runs of
  // ASCII in a plain loop the compiler vectorises, and shrink it at the end.
  std::u16string out(utf8.size(), u'\0');
  char16_t* o = out.data();
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  while (p < end) {
    const unsigned char* run = p;
    while (run < end && *run < 0x80) ++run;
    for (; p < run; ++p) *o++ = static_cast<char16_t>(*p);
    if (p == end) break;
    const unsigned c = *p;
    const int n = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 ? 1 : -1;
    if (n < 0 || n == 3 || end - p <= n) return Variant(os::Utf8ToWide(utf8));
    unsigned code = c & (0x3F >> n);
    for (int i = 1; i <= n; ++i) {
      if ((p[i] & 0xC0) != 0x80) return Variant(os::Utf8ToWide(utf8));
      code = (code << 6) | (p[i] & 0x3F);
    }
    if ((n == 2 && (code < 0x800 || (code >= 0xD800 && code < 0xE000))))
      return Variant(os::Utf8ToWide(utf8));
    *o++ = static_cast<char16_t>(code);
    p += n + 1;
  }
  out.resize(static_cast<size_t>(o - out.data()));
  return Variant(std::move(out));
}

}  // namespace pxq::appserver
