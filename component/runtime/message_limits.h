// SPDX-License-Identifier: MIT
// The published limits of the class MD5, part of its contract with
// callers beside _MD5 and its identifiers: the engine enforces them, the
// operations stop at them, and clients describe them.
#pragma once

#include <cstdint>

namespace corvanta {

// The longest message that MD5Final can finish: its bit count is formed in
// a signed 32-bit integer.
constexpr std::int32_t kLongestMessage = 268435455;

// The most bytes that one MD5Update call is sure to take: it counts
// positions in 16-bit integers.
constexpr std::int32_t kLargestPiece = 32767;

}  // namespace corvanta
