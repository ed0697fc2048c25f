// SPDX-License-Identifier: MIT
// The standard streaming MD5 of RFC 1321 for messages of any length: a
// chaining state, a 64-bit count of the bytes taken and the bytes of the
// block under way. It buffers; the compression (engine/compression.h)
// takes the whole blocks.
//
// A context is a small value: copy it to try an update that may fail part
// way, and keep the copy only when it succeeds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/block_layout.h"
#include "engine/md5_bytes.h"

namespace corvanta {

class StandardMd5 {
 public:
  StandardMd5() { Reset(); }

  // Starts a new message: RFC 1321's start values and no bytes.
  void Reset();

  // Adds `bytes` to the message.
  void Update(std::span<const std::uint8_t> bytes);

  // The digest of the message taken so far; then starts a new message.
  Md5Bytes Finish();

  // The bytes taken since the last Reset or Finish, modulo 2^64.
  std::uint64_t TotalBytes() const { return total_; }

 private:
  std::array<std::uint32_t, 4> state_{};
  std::uint64_t total_ = 0;
  std::array<std::uint8_t, kBlockBytes> block_{};
};

// The digest of one message in one call.
Md5Bytes StandardDigestOf(std::span<const std::uint8_t> bytes);

}  // namespace corvanta
