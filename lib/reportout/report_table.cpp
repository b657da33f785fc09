/*
 * Measures a UTF-8 text's display width: two columns per wide code point, one otherwise.
 */
#include "lib/reportout/report_table.h"

#include "lib/reportout/utf8.h"

namespace pxq::reportout {

size_t DisplayWidth(std::string_view text) {
  size_t width = 0;
  for (size_t i = 0; i < text.size();) width += WideCodePoint(NextCodePoint(text, i)) ? 2 : 1;
  return width;
}

}  // namespace pxq::reportout
