// The read-outs: the registers as signed decimal text, and the digest text
// made of word C and word A, each written lowest byte first.
#include "engine/digest_object.h"

namespace corvanta {

RegisterText DigestObject::RegisterA() const { return IntegerToText(Registers[0]); }
RegisterText DigestObject::RegisterB() const { return IntegerToText(Registers[1]); }
RegisterText DigestObject::RegisterC() const { return IntegerToText(Registers[2]); }
RegisterText DigestObject::RegisterD() const { return IntegerToText(Registers[3]); }

namespace {

// Appends the eight digits of one word, lowest byte first: each byte as
// ByteToHex writes it, with the leading zero that it leaves out below 16.
template <std::size_t N>
void AppendWordHex(ShortText<N>& text, Word word) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  const auto pattern = static_cast<std::uint32_t>(word);
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t byte = (pattern >> shift) & 0xFFu;
    text.Append(static_cast<OLECHAR>(kDigits[byte >> 4]));
    text.Append(static_cast<OLECHAR>(kDigits[byte & 0xFu]));
  }
}

}  // namespace

WordHexText DigestObject::WordToHex(const Word& word) {
  WordHexText text;
  AppendWordHex(text, word);
  return text;
}

// WordToHex of word C, then of word A, written straight into one text.
DigestText DigestObject::GetValues() const {
  DigestText text;
  AppendWordHex(text, Registers[2]);
  AppendWordHex(text, Registers[0]);
  return text;
}

}  // namespace corvanta
