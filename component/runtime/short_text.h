// SPDX-License-Identifier: MIT
// The component's text types: a view of UTF-16 code units, and short texts
// of fixed capacity that need no allocation, with integer to decimal text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "component/platform/platform.h"

namespace corvanta {

using TextView = std::basic_string_view<OLECHAR>;

// Up to N characters of text.
template <std::size_t N>
class ShortText {
 public:
  void Append(OLECHAR c) { chars_[length_++] = c; }

  // Appends `count` code units at once.
  void Append(const OLECHAR* units, std::size_t count) {
    std::memcpy(chars_ + length_, units, count * sizeof(OLECHAR));
    length_ += count;
  }

  template <std::size_t M>
  void Append(const ShortText<M>& other) {
    for (const OLECHAR c : other.View()) {
      Append(c);
    }
  }

  TextView View() const { return {chars_, length_}; }
  std::size_t Length() const { return length_; }
  const OLECHAR* Data() const { return chars_; }

  // The text as ASCII, for callers that print it.
  std::string_view Ascii(char (&buffer)[N + 1]) const {
    for (std::size_t i = 0; i < length_; ++i) {
      buffer[i] = static_cast<char>(chars_[i]);
    }
    buffer[length_] = '\0';
    return {buffer, length_};
  }

  friend bool operator==(const ShortText& text, std::string_view ascii) {
    if (text.length_ != ascii.size()) {
      return false;
    }
    for (std::size_t i = 0; i < text.length_; ++i) {
      if (text.chars_[i] != static_cast<OLECHAR>(static_cast<unsigned char>(ascii[i]))) {
        return false;
      }
    }
    return true;
  }

 private:
  OLECHAR chars_[N] = {};
  std::size_t length_ = 0;
};

// Digits with no leading zero and "-" before a negative value: 1 to 11 characters.
inline ShortText<11> IntegerToText(std::int32_t value) {
  char digits[10];
  std::size_t count = 0;
  // Work on the magnitude as unsigned so that -2147483648 needs no special case.
  std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  ShortText<11> text;
  if (value < 0) {
    text.Append(u'-');
  }
  while (count > 0) {
    text.Append(static_cast<OLECHAR>(digits[--count]));
  }
  return text;
}

}  // namespace corvanta
