// SPDX-License-Identifier: MIT
// The tests' reference forms of the operations that the engine does in
// bulk: writing one word in hexadecimal, decoding a block into words, and
// adding words. Each keeps the checks and results of the operation step by
// step, so that the engine's bulk forms (GetValues, TransformBlocks and the
// compression) can be held to them; none of them ships in the component.
#pragma once

#include <cstdint>

#include "component/runtime/checked_arithmetic.h"
#include "component/runtime/checked_array.h"
#include "component/runtime/short_text.h"
#include "engine/digest_object.h"

namespace corvanta::testing {

using WordHexText = ShortText<8>;

// The eight uppercase hexadecimal digits of a word, lowest byte first.
inline WordHexText WordToHex(const Word& word) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  const auto pattern = static_cast<std::uint32_t>(word);
  OLECHAR units[8];
  for (int byte = 0; byte < 4; ++byte) {
    const std::uint32_t value = (pattern >> (8 * byte)) & 0xFFu;
    units[2 * byte] = static_cast<OLECHAR>(kDigits[value >> 4]);
    units[2 * byte + 1] = static_cast<OLECHAR>(kDigits[value & 0xFu]);
  }
  WordHexText text;
  text.Append(units, 8);
  return text;
}

// Words from bytes, lowest byte first, four bytes at a time from index 0
// while the index is below Length; positions in 16-bit integers.
inline void DecodeBlock(const std::int16_t& Length, LocalArray<Word, 17>& Words, const ByteArray& Bytes) {
  const std::int16_t last = NarrowToInteger(Length - 1);
  if (last < 0) {
    return;
  }
  std::int16_t j = 0;
  for (std::int32_t i = 0; i <= last; i = NarrowToInteger(i + 4)) {
    const double b0 = Bytes.At(i);
    const double b1 = Bytes.At(NarrowToInteger(i + 1));
    const double b2 = Bytes.At(NarrowToInteger(i + 2));
    const double b3 = Bytes.At(NarrowToInteger(i + 3));
    Words.At(j) = DigestObject::ToSignedWord(b0 + 256.0 * b1 + 65536.0 * b2 + 16777216.0 * b3);
    j = NarrowToInteger(j + 1);
  }
}

// Sums modulo 2^32.
inline Word AddWords(const Word& a, const Word& b) {
  return static_cast<Word>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

inline Word AddWords4(const Word& a, const Word& b, const Word& c, const Word& d) {
  return AddWords(AddWords(a, b), AddWords(c, d));
}

}  // namespace corvanta::testing
