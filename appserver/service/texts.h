// Texts between callers and the store. Callers send wide texts (automation) or narrow texts in
// the database code page (the dialogs' "ConvertToDatabase"); the store keeps UTF-8; answers go
// back as wide texts.
#pragma once

#include <string>
#include <string_view>

#include "platform/variant/variant.h"

namespace pxq::appserver {

// A caller's value as UTF-8: narrow texts are read in `codePage`, numbers formatted, blanks
// give an empty text.
std::string InText(const Variant& value, int codePage);
// A stored UTF-8 text as the wide text an answer carries.
Variant OutText(std::string_view utf8);
// Element `index` of an argument array, empty when the argument is not an array or lacks it.
Variant Element(const Variant& array, int index);

}  // namespace pxq::appserver
