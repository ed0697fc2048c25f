// SPDX-License-Identifier: MIT
// 16 lanes in AVX2: two groups of 8 lanes, each in its own registers, step
// by step side by side, so that one group's chain of dependent operations
// runs while the other's waits; or one group of 8 alone. Built with
// -mavx2 (engine/CMakeLists.txt); run only on a processor that has it.
#include "engine/multi_lane_kernels.h"

#if defined(__AVX2__)

#include <immintrin.h>

#include "engine/multi_lane_rounds.h"

namespace corvanta {

namespace {

// One group of 8 lanes.
struct One {
  __m256i v;

  static One Splat(std::uint32_t k) { return {_mm256_set1_epi32(static_cast<int>(k))}; }
};

inline One operator+(const One& a, const One& b) { return {_mm256_add_epi32(a.v, b.v)}; }
inline One operator&(const One& a, const One& b) { return {_mm256_and_si256(a.v, b.v)}; }
inline One operator|(const One& a, const One& b) { return {_mm256_or_si256(a.v, b.v)}; }
inline One operator^(const One& a, const One& b) { return {_mm256_xor_si256(a.v, b.v)}; }
inline One AndNot(const One& a, const One& b) { return {_mm256_andnot_si256(a.v, b.v)}; }
inline One Not(const One& a) { return {_mm256_xor_si256(a.v, _mm256_set1_epi32(-1))}; }

template <int S>
inline One Rotl(const One& a) {
  return {_mm256_or_si256(_mm256_slli_epi32(a.v, S), _mm256_srli_epi32(a.v, 32 - S))};
}

// An empty instruction that takes and gives the register: the sum before
// it is formed here, whatever the compiler would re-associate.
inline One Pin(One a) {
  __asm__("" : "+x"(a.v));
  return a;
}

__m256i LoadEight(const std::uint32_t* words) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words)); }

void StoreEight(std::uint32_t* words, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(words), v); }

// The words of one block of 8 lanes, word j of lane i into lane i of
// x[j]: 8 by 8 transposes of each 32-byte half, by 32-bit and 64-bit
// interleaves within the 128-bit halves and then an exchange of halves.
void LoadGroupWords(const std::uint8_t* const* blocks, std::size_t offset, __m256i (&x)[16]) {
  for (std::size_t h = 0; h < 2; ++h) {
    __m256i r[8];
    for (std::size_t i = 0; i < 8; ++i) {
      r[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(blocks[i] + offset + 32 * h));
    }
    __m256i u[8];
    for (std::size_t i = 0; i < 8; i += 4) {
      const __m256i t0 = _mm256_unpacklo_epi32(r[i], r[i + 1]);
      const __m256i t1 = _mm256_unpackhi_epi32(r[i], r[i + 1]);
      const __m256i t2 = _mm256_unpacklo_epi32(r[i + 2], r[i + 3]);
      const __m256i t3 = _mm256_unpackhi_epi32(r[i + 2], r[i + 3]);
      // Lanes i to i + 3 of words 0 to 3, and of words 4 to 7 in the upper half.
      u[i] = _mm256_unpacklo_epi64(t0, t2);
      u[i + 1] = _mm256_unpackhi_epi64(t0, t2);
      u[i + 2] = _mm256_unpacklo_epi64(t1, t3);
      u[i + 3] = _mm256_unpackhi_epi64(t1, t3);
    }
    for (std::size_t j = 0; j < 4; ++j) {
      x[8 * h + j] = _mm256_permute2x128_si256(u[j], u[j + 4], 0x20);
      x[8 * h + j + 4] = _mm256_permute2x128_si256(u[j], u[j + 4], 0x31);
    }
  }
}

}  // namespace

void CompressLanesAvx2(std::uint32_t* state, const std::uint8_t* const* blocks, std::size_t count) {
  lane_rounds::CompressTwinGroups<One, kAvx2Group, LoadEight, StoreEight, LoadGroupWords>(state, blocks, count);
}

void CompressGroupAvx2(std::uint32_t* state, const std::uint8_t* const* blocks, std::size_t count) {
  lane_rounds::CompressOneGroup<One, kAvx2Group, LoadEight, StoreEight, LoadGroupWords>(state, blocks, count);
}

}  // namespace corvanta

#else

namespace corvanta {

// Not an x86 build: the path is never chosen (engine/lane_path.h).
void CompressLanesAvx2(std::uint32_t* state, const std::uint8_t* const* blocks, std::size_t count) {
  CompressLanesScalar(state, kAvx2Lanes, blocks, count);
}

void CompressGroupAvx2(std::uint32_t* state, const std::uint8_t* const* blocks, std::size_t count) {
  CompressLanesScalar(state, kAvx2Group, blocks, count);
}

}  // namespace corvanta

#endif
