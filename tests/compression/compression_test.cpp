// SPDX-License-Identifier: MIT
#include "engine/compression.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta {
namespace {

using State = std::array<std::uint32_t, 4>;

constexpr State kStart = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};

// The message followed by RFC 1321's padding: 0x80, zeros up to 56 bytes
// past a multiple of 64, and the bit count as eight bytes lowest first.
std::vector<std::uint8_t> Padded(std::string_view message) {
  std::vector<std::uint8_t> bytes(message.begin(), message.end());
  const std::uint64_t bits = std::uint64_t{message.size()} * 8;
  bytes.push_back(0x80);
  while (bytes.size() % 64 != 56) {
    bytes.push_back(0);
  }
  for (int i = 0; i < 8; ++i) {
    bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  return bytes;
}

// The 32 lowercase hexadecimal digits of the digest: A, B, C, D, each
// lowest byte first.
std::string Hex(const State& state) {
  std::string text;
  for (const std::uint32_t word : state) {
    for (int i = 0; i < 4; ++i) {
      char pair[3];
      std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned>((word >> (8 * i)) & 0xFF));
      text += pair;
    }
  }
  return text;
}

State Digest(const std::vector<std::uint8_t>& padded) {
  State state = kStart;
  CompressBlocks(state.data(), padded.data(), padded.size() / 64);
  return state;
}

struct KnownDigest {
  std::string message;
  std::string digest;
};

// A case prints as its message, which names the test in every build.
void PrintTo(const KnownDigest& known, std::ostream* out) { *out << '"' << known.message << '"'; }

class CompressionOfKnownMessages : public ::testing::TestWithParam<KnownDigest> {};

// RFC 1321's test suite: one to two blocks, every round function and
// every step over message words that differ.
TEST_P(CompressionOfKnownMessages, GivesTheirDigests) {
  EXPECT_EQ(Hex(Digest(Padded(GetParam().message))), GetParam().digest);
}

INSTANTIATE_TEST_SUITE_P(
    Rfc1321, CompressionOfKnownMessages,
    ::testing::Values(KnownDigest{"", "d41d8cd98f00b204e9800998ecf8427e"},
                      KnownDigest{"a", "0cc175b9c0f1b6a831c399e269772661"},
                      KnownDigest{"abc", "900150983cd24fb0d6963f7d28e17f72"},
                      KnownDigest{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
                      KnownDigest{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
                      KnownDigest{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                                  "d174ab98d277d9f5a5611c2c9f419d9f"},
                      KnownDigest{"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                                  "57edf4a22be3c955ac49da2e2107b67a"}));

// A million letters "a": 15,626 blocks, so the chaining state carries
// from block to block inside one call and from call to call.
TEST(Compression, ChainsAcrossBlocksAndCalls) {
  const auto padded = Padded(std::string(1000000, 'a'));
  ASSERT_EQ(padded.size() / 64, 15626u);
  EXPECT_EQ(Hex(Digest(padded)), "7707d6ae4e027c70eea2a935c2296f21");

  State state = kStart;
  std::size_t done = 0;
  for (const std::size_t count : {std::size_t{1}, std::size_t{7}, std::size_t{0}, std::size_t{15618}}) {
    CompressBlocks(state.data(), padded.data() + 64 * done, count);
    done += count;
  }
  EXPECT_EQ(Hex(state), "7707d6ae4e027c70eea2a935c2296f21");
}

// Blocks are read as bytes, lowest first, wherever they start in memory.
TEST(Compression, ReadsBlocksAtAnyAlignment) {
  const auto padded = Padded("message digest");
  for (std::size_t offset = 1; offset < 8; ++offset) {
    std::vector<std::uint8_t> shifted(offset, 0xEE);
    shifted.insert(shifted.end(), padded.begin(), padded.end());
    State state = kStart;
    CompressBlocks(state.data(), shifted.data() + offset, padded.size() / 64);
    EXPECT_EQ(Hex(state), "f96b697d7cb7938d525a2f31aaf161d0") << "offset " << offset;
  }
}

TEST(Compression, NoBlocksLeaveTheStateAlone) {
  State state = {1, 2, 3, 4};
  CompressBlocks(state.data(), nullptr, 0);
  EXPECT_EQ(state, (State{1, 2, 3, 4}));
}

}  // namespace
}  // namespace corvanta
