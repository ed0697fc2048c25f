// The read-outs: the registers as signed decimal text, and the digest text
// made of word C and word A, each written lowest byte first.
#include "engine/digest_object.h"

namespace corvanta {

RegisterText DigestObject::RegisterA() const { return IntegerToText(Registers[0]); }
RegisterText DigestObject::RegisterB() const { return IntegerToText(Registers[1]); }
RegisterText DigestObject::RegisterC() const { return IntegerToText(Registers[2]); }
RegisterText DigestObject::RegisterD() const { return IntegerToText(Registers[3]); }

WordHexText DigestObject::WordToHex(const Word& word) {
  const auto pattern = static_cast<std::uint32_t>(word);
  WordHexText text;
  for (int shift = 0; shift < 32; shift += 8) {
    const auto byte = static_cast<std::uint8_t>(pattern >> shift);
    const ShortText<2> digits = ByteToHex(byte);
    if (byte < 16) {
      text.Append(u'0');
    }
    for (std::size_t i = 0; i < digits.Length(); ++i) {
      text.Append(digits.Data()[i]);
    }
  }
  return text;
}

DigestText DigestObject::GetValues() const {
  DigestText text;
  text.Append(WordToHex(Registers[2]));
  text.Append(WordToHex(Registers[0]));
  return text;
}

}  // namespace corvanta
