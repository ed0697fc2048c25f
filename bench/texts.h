// The texts of the MD5 benchmarks: 0 is "abc", 1 is 1,024 characters of
// printable ASCII, which convert to as many bytes.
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

}  // namespace corvanta::bench
