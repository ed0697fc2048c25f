// SPDX-License-Identifier: MIT
// The block functions of the multi-lane digest: each runs `count`
// consecutive 64-byte blocks of every lane, lane i reading from
// blocks[i], into the chaining states held word by word across the lanes
// (state[w * lanes + i] is word w of lane i). Each vector path has two: all
// its lanes as two groups interleaved, and one group alone, for when no
// more than a group's lanes are busy. On EPYC 26/2 a block of one AVX-512
// group takes three quarters of the time of a block of both; one group of
// SSE2 or AVX2 takes as long as both, and spares the idle lanes' work.
// The SSE2, AVX2 and AVX-512 forms are built with their instruction sets
// in files of their own; call one only on a processor that has it
// (engine/lane_path.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/lane_path.h"

namespace corvanta {

inline constexpr std::size_t kSse2Lanes = 8;
inline constexpr std::size_t kAvx2Lanes = 16;
inline constexpr std::size_t kAvx512Lanes = 32;
inline constexpr std::size_t kSse2Group = kSse2Lanes / 2;
inline constexpr std::size_t kAvx2Group = kAvx2Lanes / 2;
inline constexpr std::size_t kAvx512Group = kAvx512Lanes / 2;

// Any number of lanes, one after another through the scalar compression.
void CompressLanesScalar(std::uint32_t* state, std::size_t lanes, const std::uint8_t* const* blocks, std::size_t count);

// 8 lanes: two groups of 4 in SSE2 registers, interleaved step by step.
void CompressLanesSse2(std::uint32_t* state, const std::uint8_t* const* blocks, std::size_t count);
// 4 lanes: one group in SSE2 registers.
void CompressGroupSse2(std::uint32_t* state, const std::uint8_t* const* blocks, std::size_t count);

// 16 lanes: two groups of 8 in AVX2 registers, interleaved step by step.
void CompressLanesAvx2(std::uint32_t* state, const std::uint8_t* const* blocks, std::size_t count);
// 8 lanes: one group in AVX2 registers.
void CompressGroupAvx2(std::uint32_t* state, const std::uint8_t* const* blocks, std::size_t count);

// 32 lanes: two groups of 16 in AVX-512 registers, interleaved step by step.
void CompressLanesAvx512(std::uint32_t* state, const std::uint8_t* const* blocks, std::size_t count);
// 16 lanes: one group in AVX-512 registers.
void CompressGroupAvx512(std::uint32_t* state, const std::uint8_t* const* blocks, std::size_t count);

// The lanes of `path`'s one-group block function (1 for the scalar path).
std::size_t GroupLanes(LanePath path);

// The block function of `path` over all its LaneCount(path) lanes.
void CompressLanes(LanePath path, std::uint32_t* state, const std::uint8_t* const* blocks, std::size_t count);

// The one-group block function of `path`, over GroupLanes(path) lanes.
void CompressGroup(LanePath path, std::uint32_t* state, const std::uint8_t* const* blocks, std::size_t count);

}  // namespace corvanta
