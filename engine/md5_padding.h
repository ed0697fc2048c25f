// SPDX-License-Identifier: MIT
// RFC 1321's padding of a message's last bytes, which the streaming MD5,
// the lanes and MD5Final of the class MD5 finish a message with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "engine/block_layout.h"

namespace corvanta {

using BlockSpan = std::span<std::uint8_t, static_cast<std::size_t>(kBlockBytes)>;

// Writes the padding after the `held` bytes (0 to 63) at the front of
// `last`, the bytes of a message of `messageBytes` bytes past its last
// whole block: 0x80, zeros up to the length field, and the message's
// length in bits modulo 2^64, lowest byte first. When the field no longer
// fits in `last`, it ends `next`, after zeros. Returns how many blocks
// the padding fills: 1 (`last`), or 2 (`last`, then `next`). The bytes
// before `held` stay as they are, and `next` is left alone when unused.
inline std::size_t PadLastBlocks(BlockSpan last, BlockSpan next, std::size_t held, std::uint64_t messageBytes) {
  constexpr auto kField = static_cast<std::size_t>(kLengthFieldAt);
  last[held] = 0x80;
  BlockSpan field = last;
  if (held < kField) {
    std::memset(last.data() + held + 1, 0, kField - held - 1);
  } else {
    std::memset(last.data() + held + 1, 0, last.size() - held - 1);
    std::memset(next.data(), 0, kField);
    field = next;
  }
  const std::uint64_t bits = messageBytes * 8u;
  for (std::size_t i = 0; i < 8; ++i) {
    field[kField + i] = static_cast<std::uint8_t>(bits >> (8 * i));
  }
  return held < kField ? 1 : 2;
}

}  // namespace corvanta
