// SPDX-License-Identifier: MIT
// Inputs shared by the benchmarks: a fixed pseudo-random byte pattern, so
// that every run hashes the same data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/support/pattern_bytes.h"

namespace corvanta::bench {

inline std::vector<std::uint8_t> PatternBytes(std::size_t size) { return testing::XorshiftBytes(size, 0x12345678u); }

}  // namespace corvanta::bench
