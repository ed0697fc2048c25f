// SPDX-License-Identifier: MIT
// Unicode text to the bytes of the system's default ANSI code page (or of
// another code page that the platform converts to), held as a byte array
// with lower bound 0 and one element per byte.
#pragma once

#include <cstdint>
#include <memory>

#include "checked_array.h"
#include "short_text.h"

namespace corvanta {

class AnsiText {
 public:
  // Converts the whole text; the same text always gives the same bytes.
  // Raises error 7 when the converted text would not fit in memory.
  explicit AnsiText(TextView text, UINT codePage = CP_ACP);

  std::int32_t Length() const { return length_; }
  const std::uint8_t* Data() const { return heap_ ? heap_.get() : inline_; }
  ByteArray Bytes() const { return {Data(), 0, static_cast<std::uint32_t>(length_)}; }

 private:
  // Short texts, the common case, need no allocation.
  static constexpr std::int32_t kInlineBytes = 512;
  std::uint8_t inline_[kInlineBytes];
  std::unique_ptr<std::uint8_t[]> heap_;
  std::int32_t length_ = 0;
};

}  // namespace corvanta
