// SPDX-License-Identifier: MIT
#include "ansi_text.h"

#include <limits>
#include <new>

namespace corvanta {

namespace {

int ConvertedLength(UINT codePage, TextView text, char* out, int capacity) {
  return WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out, capacity, nullptr, nullptr);
}

}  // namespace

// The inline buffer is written by the conversion before anything reads it.
AnsiText::AnsiText(TextView text, UINT codePage) {  // NOLINT(cppcoreguidelines-pro-type-member-init)
  if (text.empty()) {
    return;
  }
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    Raise(ErrorNumber::OutOfMemory);
  }
  // A short text is converted straight into the inline buffer, in one
  // pass. When its bytes do not fit there the conversion gives 0, and the
  // text is measured first and converted again, as a long text is.
  if (text.size() <= static_cast<std::size_t>(kInlineBytes)) {
    length_ = ConvertedLength(codePage, text, reinterpret_cast<char*>(inline_), kInlineBytes);
    if (length_ > 0) {
      return;
    }
  }
  const int needed = ConvertedLength(codePage, text, nullptr, 0);
  if (needed <= 0) {
    Raise(ErrorNumber::InvalidProcedureCall);
  }
  char* target = reinterpret_cast<char*>(inline_);
  if (needed > kInlineBytes) {
    heap_.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(needed)]);
    if (!heap_) {
      Raise(ErrorNumber::OutOfMemory);
    }
    target = reinterpret_cast<char*>(heap_.get());
  }
  length_ = ConvertedLength(codePage, text, target, needed);
  if (length_ != needed) {
    Raise(ErrorNumber::InvalidProcedureCall);
  }
}

}  // namespace corvanta
