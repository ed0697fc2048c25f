// SPDX-License-Identifier: MIT
// The padding that finishes every message: the streaming MD5's, the
// lanes' and MD5Final's.
#include "engine/md5_padding.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace corvanta {
namespace {

struct Tail {
  std::size_t held;
  std::uint64_t messageBytes;
  std::size_t blocks;
};

// Each side of the length field's edge at 56, and counts whose bits need
// more than 32 bits, or wrap past 2^64.
const Tail kTails[] = {
    {0, 0, 1},
    {3, 3, 1},
    {55, 55, 1},
    {56, 56, 2},
    {63, 127, 2},
    {0, 64, 1},
    {17, 0x1'0000'0011, 1},
    {1, 0x2000'0000'0000'0001, 1},
    {60, 0xFFFF'FFFF'FFFF'FFFC, 2},
};

// The two blocks side by side, as the lanes hold them.
TEST(Md5Padding, Writes0x80ZerosAndTheBitCountAfterTheHeldBytes) {
  constexpr std::size_t kBlock = 64;
  for (const Tail& t : kTails) {
    std::array<std::uint8_t, 2 * kBlock> tail;
    tail.fill(0xA5);
    ASSERT_EQ(
        PadLastBlocks(BlockSpan(tail.data(), kBlock), BlockSpan(tail.data() + kBlock, kBlock), t.held, t.messageBytes),
        t.blocks)
        << t.held;
    const std::size_t padded = t.blocks * kBlock;
    for (std::size_t i = 0; i < t.held; ++i) {
      EXPECT_EQ(tail[i], 0xA5) << "held byte " << i << " of " << t.held;
    }
    EXPECT_EQ(tail[t.held], 0x80) << t.held;
    for (std::size_t i = t.held + 1; i < padded - 8; ++i) {
      EXPECT_EQ(tail[i], 0) << "padding byte " << i << " of " << t.held;
    }
    const std::uint64_t bits = t.messageBytes * 8u;
    for (std::size_t i = 0; i < 8; ++i) {
      EXPECT_EQ(tail[padded - 8 + i], static_cast<std::uint8_t>(bits >> (8 * i)))
          << "length byte " << i << " of " << t.messageBytes;
    }
    for (std::size_t i = padded; i < tail.size(); ++i) {
      EXPECT_EQ(tail[i], 0xA5) << "byte " << i << " past the padding of " << t.held;
    }
  }
}

}  // namespace
}  // namespace corvanta
