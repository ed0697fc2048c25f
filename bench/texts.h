// SPDX-License-Identifier: MIT
// The texts of the MD5 benchmarks: 0 is "abc", 1 is 1,024 characters of
// printable ASCII, which convert to as many bytes; and those of the paired
// text benchmarks.
#pragma once

#include <cstdint>
#include <string>

#include "component/platform/platform.h"

namespace corvanta::bench {

inline std::basic_string<OLECHAR> BenchText(std::int64_t which) {
  if (which == 0) {
    return u"abc";
  }
  std::basic_string<OLECHAR> text(1024, u' ');
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<OLECHAR>(u'!' + i % 94);
  }
  return text;
}

inline const char* BenchTextLabel(std::int64_t which) { return which == 0 ? "abc" : "1 KiB text"; }

// The texts of the paired text benchmarks: 0 is 1,024 characters of
// printable ASCII, 1 is 32,767 of them (the longest text that MD5 takes),
// 2 is 1,024 characters of Windows-1252 above 0x7F: each of its 123
// characters there in turn, the 27 of bytes 0x80 to 0x9F (the euro sign,
// the quotes, the dashes...) and U+00A0 to U+00FF; 3 is 1,024 of the
// letters and signs of U+00A0 to U+00FF alone.
inline std::basic_string<OLECHAR> PairedText(std::int64_t which) {
  if (which == 3) {
    std::basic_string<OLECHAR> text(1024, u' ');
    for (std::size_t i = 0; i < text.size(); ++i) {
      text[i] = static_cast<OLECHAR>(0xA0 + i % 96);
    }
    return text;
  }
  if (which < 2) {
    std::basic_string<OLECHAR> text(which == 0 ? 1024 : 32767, u' ');
    for (std::size_t i = 0; i < text.size(); ++i) {
      text[i] = static_cast<OLECHAR>(u'!' + i % 94);
    }
    return text;
  }
  static constexpr char16_t kHigh[] =
      u"\u20AC\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152"
      u"\u017D\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A"
      u"\u0153\u017E\u0178";
  std::basic_string<OLECHAR> characters(kHigh);
  for (char16_t c = 0xA0; c <= 0xFF; ++c) {
    characters.push_back(c);
  }
  std::basic_string<OLECHAR> text(1024, u' ');
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = characters[i % characters.size()];
  }
  return text;
}

inline const char* PairedTextLabel(std::int64_t which) {
  switch (which) {
    case 0:
      return "1 KiB of ASCII";
    case 1:
      return "32,767 characters of ASCII";
    case 2:
      return "1 KiB of all Windows-1252 above 0x7F";
    default:
      return "1 KiB of U+00A0 to U+00FF";
  }
}

}  // namespace corvanta::bench
