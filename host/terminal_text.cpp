#include "host/terminal_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace pxq::host {
namespace {

// The length of the UTF-8 sequence at `i` and its code point; 0 when the bytes are no UTF-8.
size_t Sequence(std::string_view text, size_t i, char32_t& point) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  size_t length = 0;
  if (lead < 0x80) {
    point = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, point = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    point = (point << 6) | (byte(i + k) & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
    return 0;
  return length;
}

bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

// kLines and kJson keep line ends; kJson writes every other escape as JSON does.
enum class Style { kText, kLines, kJson };

std::string Escaped(std::string_view text, Style style) {
  std::string out;
  out.reserve(text.size());
  char buffer[8];
  for (size_t i = 0; i < text.size();) {
    char32_t point = 0;
    const size_t length = Sequence(text, i, point);
    if (length == 0) {  // a byte that is no UTF-8
      std::snprintf(buffer, sizeof buffer, "\\x%02X", static_cast<unsigned char>(text[i]));
      out += style == Style::kJson ? "\\ufffd" : buffer;
      ++i;
      continue;
    }
    if (!IsControl(point) || (style != Style::kText && point == '\n')) {
      out.append(text, i, length);
    } else if (style == Style::kJson || point > 0x7F) {
      std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(point));
      out += buffer;
    } else {
      std::snprintf(buffer, sizeof buffer, "\\x%02X", static_cast<unsigned>(point));
      out += buffer;
    }
    i += length;
  }
  return out;
}

}  // namespace

std::string TerminalText(std::string_view utf8) { return Escaped(utf8, Style::kText); }

std::string TerminalLines(std::string_view utf8) { return Escaped(utf8, Style::kLines); }

std::string TerminalJson(const nlohmann::json& value) {
  // Inside a JSON text every control character stands in a string, where a "\u" escape means
  // the same; the dump already escapes those below U+0020 and its line ends are its own.
  return Escaped(value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace), Style::kJson);
}

std::string TerminalTable(const std::vector<std::vector<std::string>>& lines) {
  const auto width = [](const std::string& text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
      return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
  };
  std::vector<size_t> widths;
  for (const auto& line : lines) {
    widths.resize(std::max(widths.size(), line.size()));
    for (size_t c = 0; c < line.size(); ++c) widths[c] = std::max(widths[c], width(line[c]));
  }
  std::string out;
  for (const auto& line : lines) {
    for (size_t c = 0; c < line.size(); ++c) {
      out += line[c];
      if (c + 1 < line.size()) out += std::string(widths[c] - width(line[c]) + 2, ' ');
    }
    out += "\n";
  }
  return out;
}

}  // namespace pxq::host
