// The read-outs: the registers as signed decimal text, and the digest text
// made of word C and word A, each written lowest byte first.
#include <bit>
#include <cstring>

#include "engine/digest_object.h"

namespace corvanta {

RegisterText DigestObject::RegisterA() const { return IntegerToText(Registers[0]); }
RegisterText DigestObject::RegisterB() const { return IntegerToText(Registers[1]); }
RegisterText DigestObject::RegisterC() const { return IntegerToText(Registers[2]); }
RegisterText DigestObject::RegisterD() const { return IntegerToText(Registers[3]); }

namespace {

static_assert(std::endian::native == std::endian::little, "code units are assembled in 64-bit lanes, lowest first");

// The four digits of two bytes, each byte as two uppercase digits (a
// leading zero below 16), as four 16-bit code units of
// one 64-bit lane, the first digit lowest. All 16 bits of each unit are
// worked out at once: a nibble n becomes '0' + n, plus 7 from 10 on ('A').
std::uint64_t FourDigits(std::uint32_t lowByte, std::uint32_t highByte) {
  const std::uint64_t bytes = lowByte | (std::uint64_t{highByte} << 32);
  const std::uint64_t nibbles = ((bytes >> 4) & 0x0000000F0000000Fu) | ((bytes & 0x0000000F0000000Fu) << 16);
  const std::uint64_t fromTen = ((nibbles + 0x0006000600060006u) >> 4) & 0x0001000100010001u;
  return nibbles + 0x0030003000300030u + 7 * fromTen;
}

// Appends the eight digits of one word, lowest byte first.
template <std::size_t N>
void AppendWordHex(ShortText<N>& text, Word word) {
  const auto pattern = static_cast<std::uint32_t>(word);
  const std::uint64_t lanes[2] = {FourDigits(pattern & 0xFFu, (pattern >> 8) & 0xFFu),
                                  FourDigits((pattern >> 16) & 0xFFu, pattern >> 24)};
  OLECHAR units[8];
  std::memcpy(units, lanes, sizeof units);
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
