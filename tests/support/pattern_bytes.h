// SPDX-License-Identifier: MIT
// Bytes that differ from position to position, made by a xorshift generator
// from a given state, shared by the tests and the benchmarks so that every
// run digests the same data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvanta::testing {

inline std::vector<std::uint8_t> XorshiftBytes(std::size_t size, std::uint32_t state) {
  std::vector<std::uint8_t> bytes(size);
  for (auto& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<std::uint8_t>(state);
  }
  return bytes;
}

// Bytes that also differ from message to message, one `seed` a message.
inline std::vector<std::uint8_t> Pattern(std::size_t size, std::uint32_t seed) {
  return XorshiftBytes(size, seed * 2654435761u + 1);
}

}  // namespace corvanta::testing
