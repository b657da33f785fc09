#include "appserver/service/texts.h"

#include "appserver/store/store.h"
#include "platform/os/codepage.h"

namespace pxq::appserver {

std::string InText(const Variant& value, int codePage) {
  if (value.IsNarrow()) return os::ToUtf8(codePage, value.Narrow());
  return Text(value);
}

Variant OutText(const std::string& utf8) { return Variant(os::Utf8ToWide(utf8)); }

Variant Element(const Variant& array, int index) {
  if (!array.IsArray() || array.Array().DimCount() != 1 || !array.Array().Contains(index))
    return Variant();
  return array.Array()[index];
}

}  // namespace pxq::appserver
