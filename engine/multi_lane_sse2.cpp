// SPDX-License-Identifier: MIT
// 8 lanes in SSE2: two groups of 4 lanes, each in its own registers, step
// by step side by side, so that one group's chain of dependent operations
// runs while the other's waits; or one group of 4 alone. Built with
// -msse2 (engine/CMakeLists.txt); run only on a processor that has it.
#include "engine/multi_lane_kernels.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include "engine/multi_lane_rounds.h"

namespace corvanta {

namespace {

// One group of 4 lanes.
struct One {
  __m128i v;

  static One Splat(std::uint32_t k) { return {_mm_set1_epi32(static_cast<int>(k))}; }
};

inline One operator+(const One& a, const One& b) { return {_mm_add_epi32(a.v, b.v)}; }
inline One operator&(const One& a, const One& b) { return {_mm_and_si128(a.v, b.v)}; }
inline One operator|(const One& a, const One& b) { return {_mm_or_si128(a.v, b.v)}; }
inline One operator^(const One& a, const One& b) { return {_mm_xor_si128(a.v, b.v)}; }
inline One AndNot(const One& a, const One& b) { return {_mm_andnot_si128(a.v, b.v)}; }
inline One Not(const One& a) { return {_mm_xor_si128(a.v, _mm_set1_epi32(-1))}; }

template <int S>
inline One Rotl(const One& a) {
  return {_mm_or_si128(_mm_slli_epi32(a.v, S), _mm_srli_epi32(a.v, 32 - S))};
}

// An empty instruction that takes and gives the register: the sum before
// it is formed here, whatever the compiler would re-associate.
inline One Pin(One a) {
  __asm__("" : "+x"(a.v));
  return a;
}

__m128i LoadFour(const std::uint32_t* words) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(words)); }

void StoreFour(std::uint32_t* words, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(words), v); }

// The words of one block of 4 lanes, word j of lane i into lane i of
// x[j]: 4 by 4 transposes of each 16-byte quarter.
void LoadGroupWords(const std::uint8_t* const* blocks, std::size_t offset, __m128i (&x)[16]) {
  for (std::size_t q = 0; q < 4; ++q) {
    __m128i r[4];
    for (std::size_t i = 0; i < 4; ++i) {
      r[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks[i] + offset + 16 * q));
    }
    const __m128i t0 = _mm_unpacklo_epi32(r[0], r[1]);
    const __m128i t1 = _mm_unpackhi_epi32(r[0], r[1]);
    const __m128i t2 = _mm_unpacklo_epi32(r[2], r[3]);
    const __m128i t3 = _mm_unpackhi_epi32(r[2], r[3]);
    x[4 * q] = _mm_unpacklo_epi64(t0, t2);
    x[4 * q + 1] = _mm_unpackhi_epi64(t0, t2);
    x[4 * q + 2] = _mm_unpacklo_epi64(t1, t3);
    x[4 * q + 3] = _mm_unpackhi_epi64(t1, t3);
  }
}

}  // namespace

void CompressLanesSse2(std::uint32_t* state, const std::uint8_t* const* blocks, std::size_t count) {
  lane_rounds::CompressTwinGroups<One, kSse2Group, LoadFour, StoreFour, LoadGroupWords>(state, blocks, count);
}

void CompressGroupSse2(std::uint32_t* state, const std::uint8_t* const* blocks, std::size_t count) {
  lane_rounds::CompressOneGroup<One, kSse2Group, LoadFour, StoreFour, LoadGroupWords>(state, blocks, count);
}

}  // namespace corvanta

#else

namespace corvanta {

// Not an x86 build: the path is never chosen (engine/lane_path.h).
void CompressLanesSse2(std::uint32_t* state, const std::uint8_t* const* blocks, std::size_t count) {
  CompressLanesScalar(state, kSse2Lanes, blocks, count);
}

void CompressGroupSse2(std::uint32_t* state, const std::uint8_t* const* blocks, std::size_t count) {
  CompressLanesScalar(state, kSse2Group, blocks, count);
}

}  // namespace corvanta

#endif
