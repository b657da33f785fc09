// Texts between callers and the store. Callers send wide texts (automation) or narrow texts in
// the database code page (the dialogs' "ConvertToDatabase"); the store keeps UTF-8; answers go
// back as wide texts.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "lib/package/package.h"
#include "platform/variant/variant.h"

namespace pxq::appserver {

class TextError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};
inline constexpr char kNulRefused[] = "文本中含有 NUL 字符，已拒绝";

// A caller's value as UTF-8: narrow texts are read in `codePage`, numbers formatted, blanks
// give an empty text. TextError for a text holding a NUL (no store keeps one whole).
std::string InText(const Variant& value, int codePage);
// A stored UTF-8 text as the wide text an answer carries.
Variant OutText(std::string_view utf8);
// Element `index` of an argument array, empty when the argument is not an array or lacks it.
using package::Element;

}  // namespace pxq::appserver
