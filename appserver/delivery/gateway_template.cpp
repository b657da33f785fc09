/*
 * Parses the gateway templates with one walker shared by expansion and checking, so both accept
 * and reject exactly the same templates. Expansion copies literal text as it is and escapes each
 * placeholder's value either for a URL or as the content of a JSON string.
 */
#include "appserver/delivery/gateway_template.h"

#include <array>
#include <cctype>
#include <nlohmann/json.hpp>

namespace pxq::appserver {

namespace {

// The only placeholder names accepted; any other name is an error.
constexpr std::array<std::string_view, 4> kNames = {"mobile", "text", "key", "job"};

// Walks the template: literal text to `literal`, each placeholder's name to `name`.
template <class Literal, class Name>
void Walk(std::string_view p, Literal&& literal, Name&& name) {
  for (size_t i = 0; i < p.size();) {
    const char c = p[i];
    // A doubled brace emits a single brace and skips both characters.
    if ((c == '{' || c == '}') && i + 1 < p.size() && p[i + 1] == c) {
      literal(std::string_view(&p[i], 1));
      i += 2;
    } else if (c == '{') {
      // A name runs to the first following "}", so "{te{xt}" has the name "te{xt" and fails as
      // unknown.
      const size_t end = p.find('}', i + 1);
      if (end == std::string_view::npos)
        throw TemplateError("unclosed brace at offset " + std::to_string(i));
      const std::string_view n = p.substr(i + 1, end - i - 1);
      bool known = false;
      for (std::string_view k : kNames) known = known || k == n;
      if (!known) throw TemplateError("unknown placeholder at offset " + std::to_string(i));
      name(n);
      i = end + 1;
    } else if (c == '}') {
      throw TemplateError("lone closing brace at offset " + std::to_string(i));
    } else {
      // Plain text is copied in one piece, up to the next brace or the end.
      const size_t next = p.find_first_of("{}", i);
      const size_t end = next == std::string_view::npos ? p.size() : next;
      literal(p.substr(i, end - i));
      i = end;
    }
  }
}

}  // namespace

// Letters, digits and "-._~" are kept; every other byte becomes "%" plus two uppercase hex digits,
// so "a b&" becomes "a%20b%26" and a two-byte UTF-8 character becomes two escapes.
std::string UrlEncoded(std::string_view value) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Dumps the value as a JSON string, with invalid UTF-8 replaced rather than thrown, then strips
// the surrounding quotes: a"b is dumped as "a\"b" and returned as a\"b.
std::string JsonEscaped(std::string_view value) {
  const std::string quoted = nlohmann::json(std::string(value))
                                 .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return quoted.substr(1, quoted.size() - 2);
}

std::string ExpandTemplate(std::string_view pattern, const TemplateValues& values,
                           TemplateEscape escape) {
  std::string out;
  Walk(
      pattern, [&](std::string_view s) { out += s; },
      [&](std::string_view name) {
        const auto v = values.find(name);
        // A name with no value expands to an empty string.
        const std::string_view value = v == values.end() ? std::string_view() : v->second;
        out += escape == TemplateEscape::Json ? JsonEscaped(value) : UrlEncoded(value);
      });
  return out;
}

// Uses the same walk with callbacks that do nothing, so it throws exactly where expansion would.
void CheckTemplate(std::string_view pattern) {
  Walk(
      pattern, [](std::string_view) {}, [](std::string_view) {});
}

}  // namespace pxq::appserver
