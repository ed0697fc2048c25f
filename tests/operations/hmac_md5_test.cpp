// SPDX-License-Identifier: MIT
#include "operations/hmac_md5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/standard_support.h"

namespace corvanta {
namespace {

using testing::BytesOf;
using testing::Hex;

// Checks HmacMd5, which takes the key first and then the data, against published digests and
// against itself at the block-size limit of 64 bytes. The small builders return vectors that own
// their bytes, so the table of cases can hold keys and data of differing lengths side by side.
std::vector<std::uint8_t> Repeated(std::uint8_t byte, std::size_t count) {
  return std::vector<std::uint8_t>(count, byte);
}

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> OneToTwentyFive() {
  std::vector<std::uint8_t> key;
  for (std::uint8_t b = 1; b <= 25; ++b) {
    key.push_back(b);
  }
  return key;
}

// The seven HMAC-MD5 test cases of RFC 2202.
TEST(HmacMd5, GivesTheDigestsOfRfc2202) {
  // Keys of 4, 16 and 25 bytes are shorter than a block and are filled up with zeros; the two of
  // 80 bytes exceed it and are hashed first.
  const struct {
    std::vector<std::uint8_t> key;
    std::vector<std::uint8_t> data;
    const char* digest;
  } cases[] = {
      {Repeated(0x0b, 16), Bytes("Hi There"), "9294727a3638bb1c13f48ef8158bfc9d"},
      {Bytes("Jefe"), Bytes("what do ya want for nothing?"), "750c783e6ab0b503eaa86e310a5db738"},
      {Repeated(0xaa, 16), Repeated(0xdd, 50), "56be34521d144c88dbb8c733f0e8b3f6"},
      {OneToTwentyFive(), Repeated(0xcd, 50), "697eaf0aca3a3aea3a75164746ffaa79"},
      {Repeated(0x0c, 16), Bytes("Test With Truncation"), "56461ef2342edc00f9bab995690efd4c"},
      {Repeated(0xaa, 80), Bytes("Test Using Larger Than Block-Size Key - Hash Key First"),
       "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"},
      {Repeated(0xaa, 80), Bytes("Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data"),
       "6f630fad67cda0ee1fb1f562db3aa53e"},
  };
  int number = 1;
  for (const auto& c : cases) {
    EXPECT_EQ(Hex(HmacMd5(c.key, c.data)), c.digest) << "test case " << number++;
  }
}

// A key of exactly one block is used as it is; one byte more is hashed
// first, so it gives the HMAC of its digest.
TEST(HmacMd5, HashesOnlyAKeyLongerThanABlock) {
  const auto block = Repeated(0x61, 64);
  const auto longer = Repeated(0x61, 65);
  const Md5Bytes longerDigest = StandardDigestOf(longer);
  // The digest is a 16-byte key, short enough to be used directly, so both sides run the same
  // inner and outer hashes.
  EXPECT_EQ(Hex(HmacMd5(longer, BytesOf("m"))), Hex(HmacMd5(longerDigest, BytesOf("m"))));
  // Guards the limit from the other side: if a 64-byte key were hashed too, these two results
  // would be equal.
  EXPECT_NE(Hex(HmacMd5(block, BytesOf("m"))), Hex(HmacMd5(StandardDigestOf(block), BytesOf("m"))));
  EXPECT_EQ(Hex(HmacMd5({}, {})), "74e6f7298a9c2d168935f58c001bad88");
}

}  // namespace
}  // namespace corvanta
