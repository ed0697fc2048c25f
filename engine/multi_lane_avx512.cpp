// SPDX-License-Identifier: MIT
// 32 lanes in AVX-512: two groups of 16 lanes, each in its own registers,
// step by step side by side, so that one group's chain of dependent
// operations runs while the other's waits; or one group of 16 alone. Each
// round's function is one
// vpternlogd and each rotation one vprold. Built with -mavx512f
// (engine/CMakeLists.txt); run only on a processor that has it.
#include "engine/multi_lane_kernels.h"

#if defined(__AVX512F__)

// GCC's AVX-512 intrinsics start most results from a register that they
// leave undefined on purpose, which its warnings of uninitialised values
// report wherever they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include "engine/multi_lane_rounds.h"

namespace corvanta {

namespace {

// One group of 16 lanes.
struct One {
  __m512i v;

  static One Splat(std::uint32_t k) { return {_mm512_set1_epi32(static_cast<int>(k))}; }

  template <int kTable>
  static One Ternary(const One& b, const One& c, const One& d) {
    return {_mm512_ternarylogic_epi32(b.v, c.v, d.v, kTable)};
  }
};

inline One operator+(const One& a, const One& b) { return {_mm512_add_epi32(a.v, b.v)}; }

template <int S>
inline One Rotl(const One& a) {
  return {_mm512_rol_epi32(a.v, S)};
}

// An empty instruction that takes and gives the register: the sum before
// it is formed here, whatever the compiler would re-associate.
inline One Pin(One a) {
  __asm__("" : "+v"(a.v));
  return a;
}

__m512i LoadSixteen(const std::uint32_t* words) { return _mm512_loadu_si512(words); }

void StoreSixteen(std::uint32_t* words, __m512i v) { _mm512_storeu_si512(words, v); }

// The words of one block of 16 lanes, word j of lane i into lane i of
// x[j]: a 16 by 16 transpose. Lane i's block is one register, whose
// quarter q holds words 4q to 4q + 3. Interleaves of 32-bit and then
// 64-bit words within the quarters bring word 4q + k of 4 lanes into
// quarter q of one register for each k; two exchanges of quarters then
// gather quarter q of those 4 registers into x[4q + k].
void LoadGroupWords(const std::uint8_t* const* blocks, std::size_t offset, __m512i (&x)[16]) {
  __m512i r[16];
  for (std::size_t i = 0; i < 16; ++i) {
    r[i] = _mm512_loadu_si512(blocks[i] + offset);
  }
  // u[4 * g + k]: quarter q holds word 4q + k of lanes 4g to 4g + 3.
  __m512i u[16];
  for (std::size_t g = 0; g < 4; ++g) {
    const __m512i* four = r + 4 * g;
    const __m512i t0 = _mm512_unpacklo_epi32(four[0], four[1]);
    const __m512i t1 = _mm512_unpackhi_epi32(four[0], four[1]);
    const __m512i t2 = _mm512_unpacklo_epi32(four[2], four[3]);
    const __m512i t3 = _mm512_unpackhi_epi32(four[2], four[3]);
    u[4 * g] = _mm512_unpacklo_epi64(t0, t2);
    u[4 * g + 1] = _mm512_unpackhi_epi64(t0, t2);
    u[4 * g + 2] = _mm512_unpacklo_epi64(t1, t3);
    u[4 * g + 3] = _mm512_unpackhi_epi64(t1, t3);
  }
  for (std::size_t k = 0; k < 4; ++k) {
    // Quarters 0 and 1 (0x44), or 2 and 3 (0xEE), of lanes 0 to 7 and of 8 to 15.
    const __m512i low01 = _mm512_shuffle_i32x4(u[k], u[4 + k], 0x44);
    const __m512i low23 = _mm512_shuffle_i32x4(u[k], u[4 + k], 0xEE);
    const __m512i high01 = _mm512_shuffle_i32x4(u[8 + k], u[12 + k], 0x44);
    const __m512i high23 = _mm512_shuffle_i32x4(u[8 + k], u[12 + k], 0xEE);
    // The even (0x88) or odd (0xDD) quarters of each: one quarter q of all 16 lanes.
    x[k] = _mm512_shuffle_i32x4(low01, high01, 0x88);
    x[4 + k] = _mm512_shuffle_i32x4(low01, high01, 0xDD);
    x[8 + k] = _mm512_shuffle_i32x4(low23, high23, 0x88);
    x[12 + k] = _mm512_shuffle_i32x4(low23, high23, 0xDD);
  }
}

}  // namespace

void CompressLanesAvx512(std::uint32_t* state, const std::uint8_t* const* blocks, std::size_t count) {
  lane_rounds::CompressTwinGroups<One, kAvx512Group, LoadSixteen, StoreSixteen, LoadGroupWords>(state, blocks, count);
}

void CompressGroupAvx512(std::uint32_t* state, const std::uint8_t* const* blocks, std::size_t count) {
  lane_rounds::CompressOneGroup<One, kAvx512Group, LoadSixteen, StoreSixteen, LoadGroupWords>(state, blocks, count);
}

}  // namespace corvanta

#else

namespace corvanta {

// Not an x86 build: the path is never chosen (engine/lane_path.h).
void CompressLanesAvx512(std::uint32_t* state, const std::uint8_t* const* blocks, std::size_t count) {
  CompressLanesScalar(state, kAvx512Lanes, blocks, count);
}

void CompressGroupAvx512(std::uint32_t* state, const std::uint8_t* const* blocks, std::size_t count) {
  CompressLanesScalar(state, kAvx512Group, blocks, count);
}

}  // namespace corvanta

#endif
