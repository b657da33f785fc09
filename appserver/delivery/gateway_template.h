// The SMS gateway's request templates ([SMS] Url and Body): text with placeholders in braces,
// "{mobile}" the recipient's number, "{text}" the message, "{key}" the request key, "{job}" the
// job; "{{" and "}}" stand for single braces. Each value is escaped for where it goes: URL-encoded
// in a URL or a form body, as a JSON string's content in a JSON body, so no value can change the
// request's shape.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pxq::appserver {

class TemplateError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

enum class TemplateEscape { Url, Json };

using TemplateValues = std::map<std::string, std::string, std::less<>>;

// The template with its placeholders replaced; TemplateError for an unknown placeholder, an
// unclosed brace or a lone "}" (the reason names the offset, not the template).
std::string ExpandTemplate(std::string_view pattern, const TemplateValues& values,
                           TemplateEscape escape);

// Checks a template against the known names without expanding it; TemplateError as above.
void CheckTemplate(std::string_view pattern);

std::string UrlEncoded(std::string_view value);
// The content of a JSON string for UTF-8 `value` (invalid UTF-8 replaced by U+FFFD).
std::string JsonEscaped(std::string_view value);

}  // namespace pxq::appserver
