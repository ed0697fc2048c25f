// SPDX-License-Identifier: MIT
// The read-outs: the registers as signed decimal text, and the digest text
// made of word C and word A, each written lowest byte first.
#include <cstdint>

#include "engine/digest_object.h"
#include "engine/hex_digits.h"

namespace corvanta {

RegisterText DigestObject::RegisterA() const { return IntegerToText(Registers[0]); }
RegisterText DigestObject::RegisterB() const { return IntegerToText(Registers[1]); }
RegisterText DigestObject::RegisterC() const { return IntegerToText(Registers[2]); }
RegisterText DigestObject::RegisterD() const { return IntegerToText(Registers[3]); }

namespace {

// Appends the eight digits of one word, lowest byte first, in uppercase.
template <std::size_t N>
void AppendWordHex(ShortText<N>& text, Word word) {
  const auto pattern = static_cast<std::uint32_t>(word);
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(pattern), static_cast<std::uint8_t>(pattern >> 8),
                                 static_cast<std::uint8_t>(pattern >> 16), static_cast<std::uint8_t>(pattern >> 24)};
  OLECHAR units[8];
  WriteHexDigitsInLanes(bytes, 4, units, kUpperHexLetters);
  text.Append(units, 8);
}

}  // namespace

// The eight digits of word C, then those of word A, lowest byte first.
DigestText DigestObject::GetValues() const {
  DigestText text;
  AppendWordHex(text, Registers[2]);
  AppendWordHex(text, Registers[0]);
  return text;
}

}  // namespace corvanta
