// SPDX-License-Identifier: MIT
#include "operations/digest_formats.h"

#include <cstddef>
#include <cstdint>

#include "engine/hex_digits.h"

namespace corvanta {

namespace {

// Writes a 16-byte digest as hexadecimal or base64 text. Both functions append to a fixed-size
// ShortText, whose capacities of 32 and 24 match exactly what they produce.
constexpr const char* kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

HexDigestText DigestHex(const Md5Bytes& digest, HexCase letters) {
  OLECHAR units[2 * std::tuple_size_v<Md5Bytes>];
  static_assert(std::tuple_size_v<Md5Bytes> == 16);
  WriteSixteenBytesHex(digest.data(), units, letters == HexCase::Upper ? kUpperHexLetters : kLowerHexLetters);
  HexDigestText text;
  text.Append(units, 2 * std::tuple_size_v<Md5Bytes>);
  return text;
}

Base64DigestText DigestBase64(const Md5Bytes& digest) {
  Base64DigestText text;
  // The mask keeps the low six bits, so callers only shift the wanted sextet down.
  const auto put = [&text](std::uint32_t sextet) { text.Append(static_cast<OLECHAR>(kBase64Alphabet[sextet & 0x3F])); };
  std::size_t i = 0;
  // Five rounds take bytes 0 to 14 and leave `i` at 15, the index read after the loop.
  for (; i + 3 <= digest.size(); i += 3) {
    const std::uint32_t group = (std::uint32_t{digest[i]} << 16) | (std::uint32_t{digest[i + 1]} << 8) | digest[i + 2];
    put(group >> 18);
    put(group >> 12);
    put(group >> 6);
    put(group);
  }
  // 16 bytes leave one: two characters and two pads.
  const std::uint32_t last = std::uint32_t{digest[i]} << 16;
  // The last byte gives its upper six bits, then its lower two followed by four zero bits: 0xFF
  // ends the text with "/w==".
  put(last >> 18);
  put(last >> 12);
  text.Append(u'=');
  text.Append(u'=');
  return text;
}

}  // namespace corvanta
