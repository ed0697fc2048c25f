// SPDX-License-Identifier: MIT
#include "operations/hmac_md5.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "engine/block_layout.h"

namespace corvanta {

// Builds one block of key bytes, then chains two digests over it: the inner one must finish first,
// because its result is the outer one's message.
Md5Bytes HmacMd5(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
  constexpr auto kBlock = static_cast<std::size_t>(kBlockBytes);
  std::array<std::uint8_t, kBlock> padded{};
  // A key of exactly one block is copied unhashed; the zeros set above fill whatever a shorter key
  // or the digest leaves.
  if (key.size() > kBlock) {
    const Md5Bytes hashedKey = StandardDigestOf(key);
    std::copy(hashedKey.begin(), hashedKey.end(), padded.begin());
  } else {
    std::copy(key.begin(), key.end(), padded.begin());
  }

  std::array<std::uint8_t, kBlock> pad{};
  for (std::size_t i = 0; i < kBlock; ++i) {
    pad[i] = static_cast<std::uint8_t>(padded[i] ^ 0x36u);
  }
  StandardMd5 inner;
  inner.Update(pad);
  inner.Update(message);
  const Md5Bytes innerDigest = inner.Finish();

  // Starts again from padded, which the inner pass left unchanged: a key byte 0x01 gave 0x37 there
  // and gives 0x5D here.
  for (std::size_t i = 0; i < kBlock; ++i) {
    pad[i] = static_cast<std::uint8_t>(padded[i] ^ 0x5Cu);
  }
  StandardMd5 outer;
  outer.Update(pad);
  outer.Update(innerDigest);
  return outer.Finish();
}

}  // namespace corvanta
