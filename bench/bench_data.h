// Inputs shared by the benchmarks: a fixed pseudo-random byte pattern, so
// that every run hashes the same data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvanta::bench {

inline std::vector<std::uint8_t> PatternBytes(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  std::uint32_t x = 0x12345678u;
  for (auto& byte : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    byte = static_cast<std::uint8_t>(x);
  }
  return bytes;
}

}  // namespace corvanta::bench
