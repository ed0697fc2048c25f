// SPDX-License-Identifier: MIT
#include "operations/digest_formats.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "support/standard_support.h"

namespace corvanta {
namespace {

using testing::Ascii;
using testing::BytesOf;

// Turns 16-byte MD5 digests into hexadecimal and Base64 text and compares it with expected
// strings. The known digests come from StandardDigestOf, while the tests of all byte values fill
// the digest by hand, so they check the formatting apart from any hashing.
TEST(DigestFormats, HexInLowerOrUpperCase) {
  const Md5Bytes abc = StandardDigestOf(BytesOf("abc"));
  EXPECT_EQ(Ascii(DigestHex(abc)), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Ascii(DigestHex(abc, HexCase::Upper)), "900150983CD24FB0D6963F7D28E17F72");
}

// Every byte value in every place of the digest, in both cases, against
// the C library's digits.
TEST(DigestFormats, HexOfEveryByteInEveryPlace) {
  for (const HexCase letters : {HexCase::Lower, HexCase::Upper}) {
    const char* format = letters == HexCase::Upper ? "%02X" : "%02x";
    for (unsigned first = 0; first < 256; ++first) {
      Md5Bytes digest{};
      std::string expected;
      for (std::size_t i = 0; i < digest.size(); ++i) {
        // The cast wraps past 255, so with first = 250 place 6 holds 0; over the 256 rounds each
        // place takes each value once.
        digest[i] = static_cast<std::uint8_t>(first + i);
        char two[3];
        std::snprintf(two, sizeof two, format, digest[i]);
        expected += two;
      }
      EXPECT_EQ(Ascii(DigestHex(digest, letters)), expected);
    }
  }
}

TEST(DigestFormats, Base64OfSixteenBytes) {
  const struct {
    const char* message;
    const char* base64;
  } cases[] = {
      {"", "1B2M2Y8AsgTpgAmY7PhCfg=="},
      {"abc", "kAFQmDzST7DWlj99KOF/cg=="},
      {"The quick brown fox jumps over the lazy dog", "nhB9nTcrtoJr2B01QqQZ1g=="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Ascii(DigestBase64(StandardDigestOf(BytesOf(c.message)))), c.base64) << c.message;
  }
  Md5Bytes allOnes{};
  allOnes.fill(0xFF);
  // 128 one-bits make 21 full groups of six, each '/', and leave two bits; padded with four zeros
  // they are 110000, 48, which is 'w'.
  EXPECT_EQ(Ascii(DigestBase64(allOnes)), "/////////////////////w==");
}

}  // namespace
}  // namespace corvanta
