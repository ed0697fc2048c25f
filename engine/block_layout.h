// SPDX-License-Identifier: MIT
// The 64-byte blocks that the compression takes, and the arithmetic of
// filling them that the context members and the file digest share: where
// a count of bytes stands in its block, how much padding finishes a
// message, and how many bytes of a run fill whole blocks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace corvanta {

inline constexpr std::int32_t kBlockBytes = 64;

// Where the bit count starts in the final block; it fills the last 8 bytes.
inline constexpr std::int32_t kLengthFieldAt = 56;

// Where the next byte goes in the block under way after `totalBytes`: the
// remainder of truncating division, negative for a negative count.
constexpr std::int32_t BlockIndex(std::int32_t totalBytes) { return totalBytes % kBlockBytes; }

// How many bytes MD5Final feeds before the length field, from the block
// position `index`: 0x80 and zeros up to the field, and a whole block more
// when the field no longer fits in the block under way.
constexpr std::int32_t PaddingLength(std::int32_t index) {
  return index < kLengthFieldAt ? kLengthFieldAt - index : kBlockBytes + kLengthFieldAt - index;
}

// The bytes at the front of a run of `bytes` that fill whole blocks.
constexpr std::size_t WholeBlockBytes(std::size_t bytes) { return bytes - bytes % kBlockBytes; }

}  // namespace corvanta
