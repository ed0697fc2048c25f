// SPDX-License-Identifier: MIT
// Word arithmetic: a whole number turned into a word (ToSignedWord), and
// left rotation (LongLeftRotate), whose result is that of rotating one bit
// per pass, done in one rotation of the unsigned pattern.
#include <cstdint>

#include "component/runtime/double_to_long.h"
#include "engine/digest_object.h"

namespace corvanta {

namespace {

std::uint32_t Bits32(Word word) { return static_cast<std::uint32_t>(word); }

}  // namespace

Word DigestObject::ToSignedWord(const double& v) {
  // Written so that a value that is not a number fails the test too.
  if (!(v >= 0.0 && v < 4294967296.0)) {
    Raise(ErrorNumber::Overflow);
  }
  // A whole number, which is what every caller in the class passes, is its
  // own nearest integer: its 32-bit pattern is the word.
  const auto whole = static_cast<std::uint32_t>(v);
  if (static_cast<double>(whole) == v) {
    return static_cast<Word>(whole);
  }
  return DoubleToLong(v > 2147483647.0 ? v - 4294967296.0 : v);
}

Word DigestObject::LongLeftRotate(Word& value, std::int32_t& Bits) {
  // The remainder of truncating division keeps the sign of Bits, and it is
  // written back before anything else happens. `value` is read only after
  // that, so one variable passed for both is rotated from the count.
  const std::int32_t count = Bits % 32;
  Bits = count;
  if (count <= 0) {
    return value;
  }
  // The count's passes of one bit each, in one rotation.
  const std::uint32_t pattern = Bits32(value);
  value = static_cast<Word>((pattern << count) | (pattern >> (32 - count)));
  return value;
}

}  // namespace corvanta
