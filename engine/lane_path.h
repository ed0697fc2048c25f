// SPDX-License-Identifier: MIT
// Which form of the multi-lane digest runs: 32 lanes of AVX-512 (two
// groups of 16), 16 lanes of AVX2 (two groups of 8), 8 lanes of SSE2 (two
// groups of 4), or the scalar compression one message at a time. The
// widest that the processor has is chosen, unless the environment
// variable CORVANTA_MD5_LANES names one:
//
//   scalar | sse2 | avx2 | avx512   that path, if the processor has it;
//                                   otherwise the widest path it has that
//                                   is narrower, and the choice's note
//                                   says so
//   unset or empty                  the widest path the processor has
//   anything else                   ignored, with a note that says so
//
// The engine never prints: a caller that can show the note (the client,
// a test, a benchmark) takes it from the choice.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/cpu_features.h"

namespace corvanta {

// Narrowest first: a path is wider than every path before it.
enum class LanePath { kScalar, kSse2, kAvx2, kAvx512 };

// Every path, narrowest first.
inline constexpr std::array kEveryLanePath = {LanePath::kScalar, LanePath::kSse2, LanePath::kAvx2, LanePath::kAvx512};

inline constexpr const char* kLanePathVariable = "CORVANTA_MD5_LANES";

struct LaneChoice {
  LanePath path = LanePath::kScalar;
  // Empty when the request was met or there was none; otherwise what was
  // asked for and what runs instead.
  std::string note;
};

// The name that CORVANTA_MD5_LANES takes for the path: "scalar", "sse2",
// "avx2", "avx512".
const char* LanePathName(LanePath path);

// How many messages the path digests at once.
std::size_t LaneCount(LanePath path);

// Whether a processor with these features can run the path.
bool Supports(const CpuFeatures& features, LanePath path);

// The choice for a request (the variable's value, or nullptr when it is
// not set) on a processor with these features.
LaneChoice ChooseLanePath(const char* requested, const CpuFeatures& features);

// The choice for this processor and this process's CORVANTA_MD5_LANES,
// read at every call.
LaneChoice ChooseLanePath();

}  // namespace corvanta
