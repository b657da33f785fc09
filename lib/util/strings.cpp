/*
 * Splits, counts and consumes separated field lists, repeats replacements, pads texts, joins
 * counted arrays, looks up button captions, reads numbers strictly and escapes markup. None of
 * these functions keeps state. Code-page conversion, trimming, integer parsing and the temporary
 * folder are left to the os layer. The functions that take a Variant catch VariantError and then
 * return the plain text or what they have built so far.
 */
#include "lib/util/strings.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/os/codepage.h"
#include "platform/os/profile.h"
#include "platform/os/sysinfo.h"
#include "platform/os/text.h"

namespace pxq::util {

// Walks the text one separator at a time, and i counts the fields taken so far. For "ab\x03cd\x03"
// and n = 2 the loop takes "ab" and then "cd", and stops with i = 3.
std::string GetField(std::string_view text, std::string_view separator, int n) {
  std::string_view rest = text;
  std::string_view field;
  int i = 1;
  // An empty text skips the loop, so field 1 of it is empty.
  bool found = !rest.empty();
  while (i <= n && found) {
    // An empty separator is never searched for, so the whole text becomes field 1.
    const size_t pos = separator.empty() ? std::string_view::npos : rest.find(separator);
    if (pos != std::string_view::npos) {
      field = rest.substr(0, pos);
      rest.remove_prefix(pos + separator.size());
      ++i;
    } else {
      field = rest;
      found = false;
    }
  }
  // After the loop i is n + 1 when field n ended at a separator, and n when it was the last field.
  // A smaller i means the text has fewer fields. For n < 1 the loop never runs and field is still
  // empty.
  return i >= n ? std::string(field) : std::string();
}

// Each search resumes past the match, so occurrences never overlap.
int CountFields(std::string_view text, std::string_view separator) {
  if (text.empty()) return 0;
  int count = 1;
  if (separator.empty()) return count;
  for (size_t pos = text.find(separator); pos != std::string_view::npos;
       pos = text.find(separator, pos + separator.size()))
    ++count;
  return count;
}

std::string NextToken(std::string& text, std::string_view separator) {
  const size_t pos = separator.empty() ? std::string::npos : text.find(separator);
  std::string token;
  if (pos == std::string::npos) {
    // The swap moves the whole text into the token and leaves text empty, as the contract needs.
    token.swap(text);
  } else {
    token = text.substr(0, pos);
    text.erase(0, pos + separator.size());
  }
  return token;
}

std::string ReplaceAll(std::string_view text, std::string_view oldText, std::string_view newText,
                       bool trim) {
  std::string out(text);
  // Identical texts, or texts that differ only in letter case, leave the text unchanged.
  if (!oldText.empty() && !os::EqualsIgnoreCase(oldText, newText)) {
    if (newText.find(oldText) != std::string_view::npos) {
      // Restarting after each replacement would never end here; one pass replaces every
      // occurrence of the original text instead.
      for (size_t pos = out.find(oldText); pos != std::string::npos;
           pos = out.find(oldText, pos + newText.size()))
        out.replace(pos, oldText.size(), newText);
    } else {
      // A replacement can complete a new occurrence that begins at most |old| - 1 bytes before
      // it; nothing earlier can match, so the search resumes there rather than at the start.
      // Some pairs (such as "ab" by "bbaa") would go on producing occurrences for ever, so the
      // replacements are bounded by a multiple of the text's length, far beyond the chains
      // that real lists produce.
      size_t budget = 64 * (text.size() + 1);
      for (size_t pos = out.find(oldText); pos != std::string::npos && budget > 0; --budget) {
        out.replace(pos, oldText.size(), newText);
        // The guard keeps the unsigned position from going below zero. For "aaa" with "aa" to "a":
        // a match at 0 gives "aa", the search restarts at 0 and gives "a", and no match is left.
        pos = out.find(oldText, pos >= oldText.size() ? pos - oldText.size() + 1 : 0);
      }
    }
  }
  // os::Trim also removes control characters, not only blanks.
  return trim ? os::Trim(out) : out;
}

std::string TrimSpaces(std::string_view text) {
  const size_t b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  // find_last_not_of cannot fail here, because b already found a character that is not a space.
  return std::string(text.substr(b, text.find_last_not_of(' ') - b + 1));
}

std::string PadRight(std::string_view text, int width, char pad) {
  std::string out(text);
  // Testing width > 0 before the cast keeps a negative width from turning into a huge size.
  if (width > 0 && out.size() < static_cast<size_t>(width)) out.append(width - out.size(), pad);
  return out;
}

std::string PadRight(std::string_view text, const Variant& widthAndPad) {
  try {
    if (!widthAndPad.IsArray()) return std::string(text);
    const VarArray& a = widthAndPad.Array();
    // An empty or multi-dimensional array leaves the text unchanged.
    if (a.DimCount() != 1 || a.Length() < 1) return std::string(text);
    // Reading from Low() lets an array with any lower bound work. A width that does not convert
    // throws and is caught below.
    const int width = a[a.Low()].ToInt32();
    char pad = ' ';
    if (a.Length() >= 2) {
      const std::string p = a[a.Low() + 1].ToAnsi();
      if (!p.empty()) pad = p.front();
    }
    return PadRight(text, width, pad);
  } catch (const VariantError&) {
    return std::string(text);
  }
}

// Builds prefix, separator, element 0, separator, then elements 1..n, each followed by a
// separator. When the argument is not a one-dimensional array with an element 0, only the prefix
// and one separator come back.
std::string JoinCountedList(std::string_view prefix, const Variant& counted) {
  std::string out(prefix);
  out += kFieldSep;
  if (!counted.IsArray() || counted.Array().DimCount() != 1) return out;
  const VarArray& a = counted.Array();
  if (!a.Contains(0)) return out;
  int64_t n = 0;
  try {
    // Element 0 is appended before it is read as the count. A count that is not a number still
    // shows in the text, but no elements follow it.
    out += a[0].ToAnsi();
    n = a[0].ToInt();
  } catch (const VariantError&) {
    n = 0;
  }
  out += kFieldSep;
  // Only the elements the array has; a count larger than the array stops at its end.
  for (int64_t i = 1; i <= n && i <= a.High(); ++i) {
    try {
      // An element that fails to convert adds nothing, yet its separator is still written so the
      // later fields keep their positions.
      out += a[static_cast<int>(i)].ToAnsi();
    } catch (const VariantError&) {
    }
    out += kFieldSep;
  }
  return out;
}

std::string ButtonCaption(std::string_view englishName) {
  static constexpr struct {
    std::string_view name;
    std::string_view caption;  // UTF-8
  } kCaptions[] = {
      {"Yes", "是(&Y)"},        {"No", "否(&N)"},      {"OK", "确定"},
      {"Cancel", "取消"},       {"Abort", "中断(&A)"}, {"Retry", "重试(&R)"},
      {"Ignore", "忽略(&I)"},   {"All", "全部(&A)"},   {"NoToAll", "全否(&o)"},
      {"YesToAll", "全是(&A)"}, {"Help", "帮助(&H)"},
  };
  // The match is exact and case-sensitive. os::SystemText turns the stored UTF-8 caption into the
  // ANSI code page.
  for (const auto& c : kCaptions)
    if (c.name == englishName) return os::SystemText(c.caption);
  return std::string(englishName);
}

double StrToFloatDef(std::string_view text, double defaultValue) {
  // Only [sign] digits [. digits] (or [sign] . digits): no blanks, exponent, "inf", "nan", hex.
  std::string_view number = text;
  // The sign is taken off before the check and applied again at the end, because std::from_chars
  // does not accept a leading '+'.
  if (!number.empty() && (number.front() == '+' || number.front() == '-')) number.remove_prefix(1);
  size_t digits = 0;
  bool point = false;
  for (char c : number) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return defaultValue;
    }
  }
  if (digits == 0) return defaultValue;
  // digits > 0 means the text is not empty, so front() is safe to call.
  const bool negative = text.front() == '-';
  double value = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                         std::chars_format::fixed);
  // A value too large for a double comes back from from_chars as an error and gives the default.
  if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
    return defaultValue;
  return negative ? -value : value;
}

int StrToIntDef(std::string_view text, int defaultValue) {
  int32_t value = 0;
  // The accepted forms (blanks, sign, "$" or "0x" hexadecimal, the 32-bit range) are set by
  // os::ParseInt32.
  return os::ParseInt32(text, value) ? value : defaultValue;
}

bool IsLocalHost(std::string_view address) { return address == "127.0.0.1"; }

std::string GetLongTempPath() { return os::TempFolder(); }

Variant VarIfThen(bool condition, const Variant& a, const Variant& b) { return condition ? a : b; }

bool VarIsBlank(const Variant& value) { return value.IsBlank(); }

// start marks the first byte not yet copied. The plain characters between special ones are copied
// in a single append, and each special character is replaced by its entity.
void AppendMarkupEscaped(std::string& out, std::string_view text) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char* entity = nullptr;
    switch (text[i]) {
      case '&':
        entity = "&amp;";
        break;
      case '<':
        entity = "&lt;";
        break;
      case '>':
        entity = "&gt;";
        break;
      case '"':
        entity = "&quot;";
        break;
      case '\'':
        entity = "&#39;";
        break;
      default:
        continue;
    }
    out.append(text, start, i - start);
    out += entity;
    start = i + 1;
  }
  // Copies the plain characters left after the last special one, or the whole text when it has
  // none.
  out.append(text, start);
}

std::string MarkupEscaped(std::string_view text) {
  std::string out;
  AppendMarkupEscaped(out, text);
  return out;
}

}  // namespace pxq::util
