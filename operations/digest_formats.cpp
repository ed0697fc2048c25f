/*
 * Writes a digest's 16 bytes as text, one appended character at a time, and fills the sizes named
 * in the result types exactly: 32 digits, or five groups of 4 characters and a last 4 with
 * padding.
 */
#include "operations/digest_formats.h"

#include <cstddef>
#include <cstdint>

namespace corvanta {

namespace {

constexpr const char* kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

HexDigestText DigestHex(const Md5Bytes& digest, HexCase letters) {
  const char* digits = letters == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
  HexDigestText text;
  for (const std::uint8_t byte : digest) {
    text.Append(static_cast<OLECHAR>(digits[byte >> 4]));
    text.Append(static_cast<OLECHAR>(digits[byte & 0x0F]));
  }
  return text;
}

Base64DigestText DigestBase64(const Md5Bytes& digest) {
  Base64DigestText text;
  // The mask drops the higher bits that the shifts below leave in place.
  const auto put = [&text](std::uint32_t sextet) { text.Append(static_cast<OLECHAR>(kBase64Alphabet[sextet & 0x3F])); };
  std::size_t i = 0;
  for (; i + 3 <= digest.size(); i += 3) {
    const std::uint32_t group = (std::uint32_t{digest[i]} << 16) | (std::uint32_t{digest[i + 1]} << 8) | digest[i + 2];
    put(group >> 18);
    put(group >> 12);
    put(group >> 6);
    put(group);
  }
  // 16 bytes leave one: two characters and two pads.
  const std::uint32_t last = std::uint32_t{digest[i]} << 16;
  // Here i is 15. A last byte of 0xFF gives 63, then 48 (its two low bits and four zeros), so the
  // text ends in "/w==".
  put(last >> 18);
  put(last >> 12);
  text.Append(u'=');
  text.Append(u'=');
  return text;
}

}  // namespace corvanta
