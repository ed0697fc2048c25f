// SPDX-License-Identifier: MIT
// The one comparison of names without regard to case: member and parameter
// names in dispatch, the names of text encodings, the words "true" and
// "false" in a conversion to a boolean. Only the letters A to Z and a to z
// are folded; every other character must be the same.
#pragma once

#include <cstddef>
#include <string_view>

#include "component/platform/platform.h"

namespace corvanta {

// True when `text` holds the characters of `name`, letters compared
// without regard to case.
constexpr bool EqualsIgnoringCase(std::basic_string_view<OLECHAR> text, std::string_view name) {
  constexpr auto fold = [](OLECHAR c) { return c >= 'A' && c <= 'Z' ? static_cast<OLECHAR>(c - 'A' + 'a') : c; };
  if (text.size() != name.size()) {
    return false;
  }
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (fold(text[i]) != fold(static_cast<OLECHAR>(name[i]))) {
      return false;
    }
  }
  return true;
}

// The same for a zero-terminated text, which a null pointer stands for
// none of: it matches no name.
constexpr bool EqualsIgnoringCase(const OLECHAR* text, std::string_view name) {
  return text != nullptr && EqualsIgnoringCase(std::basic_string_view<OLECHAR>(text), name);
}

}  // namespace corvanta
