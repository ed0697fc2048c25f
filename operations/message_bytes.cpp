// SPDX-License-Identifier: MIT
#include "operations/message_bytes.h"

#include <cstddef>
#include <cstdint>

namespace corvanta {

namespace {

// Elements are converted in runs of this many into a buffer on the stack.
constexpr std::size_t kRunBytes = 4096;

}  // namespace

void AddMessageBytes(StandardMd5& context, const ByteArray& bytes) {
  if (bytes.Count() == 0) {
    return;
  }
  context.Update({bytes.Address(bytes.LowerBound()), bytes.Count()});
}

void AddMessageBytes(StandardMd5& context, const VariantArray& elements) {
  StandardMd5 updated = context;
  std::uint8_t run[kRunBytes];
  const std::int64_t first = elements.LowerBound();
  const std::int64_t end = first + elements.Count();
  for (std::int64_t index = first; index < end;) {
    std::size_t filled = 0;
    for (; filled < kRunBytes && index < end; ++filled, ++index) {
      run[filled] = elements.ByteAt(index);
    }
    updated.Update({run, filled});
  }
  context = updated;
}

}  // namespace corvanta
