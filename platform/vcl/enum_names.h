// Published enumerations declared once with their value names:
//   PXQ_ENUM(TAlignment, uint8_t, taLeftJustify, taRightJustify, taCenter)
// declares the enumeration and its EnumInfoOf overload, whose names are the enumerators' own
// spellings in declaration order, so the value published as "taCenter" is always taCenter.
// Values run from 0 without gaps: an enumerator with an explicit value does not compile.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/vcl/properties.h"

namespace pxq::vcl::enum_names {

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The names of a stringified enumerator list ("a, b, c").
inline std::vector<std::string_view> Split(std::string_view list) {
  std::vector<std::string_view> names;
  while (!list.empty()) {
    const size_t comma = list.find(',');
    std::string_view name = list.substr(0, comma);
    while (!name.empty() && IsBlank(name.front())) name.remove_prefix(1);
    while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
    if (!name.empty()) names.push_back(name);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return names;
}

// The names of a subrange type (a type taking the first `count` values of another).
inline std::vector<std::string_view> Leading(const TEnumInfo& base, size_t count) {
  return {base.Values.begin(), base.Values.begin() + static_cast<std::ptrdiff_t>(count)};
}

constexpr bool Plain(std::string_view list) { return list.find('=') == std::string_view::npos; }

}  // namespace pxq::vcl::enum_names

// Used as a declaration: PXQ_ENUM(...);
#define PXQ_ENUM(Name, Underlying, ...)                                                          \
  enum Name : Underlying { __VA_ARGS__ };                                                        \
  inline const ::pxq::vcl::TEnumInfo& EnumInfoOf(Name*) {                                        \
    static const ::pxq::vcl::TEnumInfo info{#Name, ::pxq::vcl::enum_names::Split(#__VA_ARGS__)}; \
    return info;                                                                                 \
  }                                                                                              \
  static_assert(::pxq::vcl::enum_names::Plain(#__VA_ARGS__),                                     \
                #Name ": published values are numbered from 0 in declaration order")
