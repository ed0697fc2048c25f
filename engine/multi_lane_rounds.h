// SPDX-License-Identifier: MIT
// The 64 steps of RFC 1321 over vectors of lanes, each lane one message:
// the same round steps as the scalar compression (engine/compression.h),
// written once for any vector type V. A vector file gives the type of one
// group of lanes in one register (its member v), whose operators work lane
// by lane in 32-bit words:
//   a + b, a & b, a | b, a ^ b    addition modulo 2^32 and bitwise logic
//   AndNot(a, b)                  (NOT a) AND b
//   Not(a)                        NOT a
//   Rotl<S>(a)                    left rotation by S
//   Pin(a)                        a, computed here and not re-associated
//   V::Splat(k)                   k in every lane
// A type with a three-input logic instruction (AVX-512's vpternlogd) gives
// instead of the logic operators
//   V::Ternary<kTable>(b, c, d)   in each bit, bit 4b + 2c + d of kTable
// and each round's function is then that one instruction.
// Only <cstddef> and <cstdint> are included: the vector files are built
// with their own instruction set flags, and must not define an inline
// function that a file of the baseline could pick up in their place.
#pragma once

#include <cstddef>
#include <cstdint>

namespace corvanta::lane_rounds {

template <typename V>
concept HasTernaryLogic = requires(const V& v) {
  V::template Ternary<0>(v, v, v);
};

// The tables of the round functions, for (b, c, d) as above.
inline constexpr int kTableF = 0xCA;  // b ? c : d
inline constexpr int kTableG = 0xE4;  // d ? b : c
inline constexpr int kTableH = 0x96;  // b ^ c ^ d
inline constexpr int kTableI = 0x39;  // c ^ (b | ~d)

// Each step: a = b + ((a + x + ac + f(b, c, d)) <<< s). The old a and the
// message word are ready before b, the newest word; their sum is pinned, so
// that the compiler keeps f(b, c, d) as the last term and the chain of
// dependent operations from b as short as the scalar steps'.

// F = d XOR (b AND (c XOR d)).
template <int S, typename V>
inline void FF(V& a, const V& b, const V& c, const V& d, const V& xac) {
  a = Pin(a + xac);
  if constexpr (HasTernaryLogic<V>) {
    a = a + V::template Ternary<kTableF>(b, c, d);
  } else {
    a = a + (d ^ (b & (c ^ d)));
  }
  a = Rotl<S>(a) + b;
}

// G = (b AND d) + (c AND (NOT d)): the halves never share a bit, and the
// one that needs b comes last.
template <int S, typename V>
inline void GG(V& a, const V& b, const V& c, const V& d, const V& xac) {
  if constexpr (HasTernaryLogic<V>) {
    a = Pin(a + xac);
    a = a + V::template Ternary<kTableG>(b, c, d);
  } else {
    a = Pin(a + xac + AndNot(d, c));
    a = a + (b & d);
  }
  a = Rotl<S>(a) + b;
}

// H = b XOR c XOR d.
template <int S, typename V>
inline void HH(V& a, const V& b, const V& c, const V& d, const V& xac) {
  a = Pin(a + xac);
  if constexpr (HasTernaryLogic<V>) {
    a = a + V::template Ternary<kTableH>(b, c, d);
  } else {
    a = a + (b ^ (c ^ d));
  }
  a = Rotl<S>(a) + b;
}

// I = c XOR (b OR (NOT d)).
template <int S, typename V>
inline void II(V& a, const V& b, const V& c, const V& d, const V& xac) {
  a = Pin(a + xac);
  if constexpr (HasTernaryLogic<V>) {
    a = a + V::template Ternary<kTableI>(b, c, d);
  } else {
    a = a + (c ^ (b | Not(d)));
  }
  a = Rotl<S>(a) + b;
}

// One 64-byte block of every lane, its words already in lanes (x[j] holds
// word j of each lane's block), into the chaining state {A, B, C, D}.
template <typename V>
inline void CompressBlock(V& A, V& B, V& C, V& D, const V (&x)[16]) {
  const auto k = [](std::uint32_t value) { return V::Splat(value); };
  V a = A;
  V b = B;
  V c = C;
  V d = D;

  FF<7>(a, b, c, d, x[0] + k(0xD76AA478u));
  FF<12>(d, a, b, c, x[1] + k(0xE8C7B756u));
  FF<17>(c, d, a, b, x[2] + k(0x242070DBu));
  FF<22>(b, c, d, a, x[3] + k(0xC1BDCEEEu));
  FF<7>(a, b, c, d, x[4] + k(0xF57C0FAFu));
  FF<12>(d, a, b, c, x[5] + k(0x4787C62Au));
  FF<17>(c, d, a, b, x[6] + k(0xA8304613u));
  FF<22>(b, c, d, a, x[7] + k(0xFD469501u));
  FF<7>(a, b, c, d, x[8] + k(0x698098D8u));
  FF<12>(d, a, b, c, x[9] + k(0x8B44F7AFu));
  FF<17>(c, d, a, b, x[10] + k(0xFFFF5BB1u));
  FF<22>(b, c, d, a, x[11] + k(0x895CD7BEu));
  FF<7>(a, b, c, d, x[12] + k(0x6B901122u));
  FF<12>(d, a, b, c, x[13] + k(0xFD987193u));
  FF<17>(c, d, a, b, x[14] + k(0xA679438Eu));
  FF<22>(b, c, d, a, x[15] + k(0x49B40821u));

  GG<5>(a, b, c, d, x[1] + k(0xF61E2562u));
  GG<9>(d, a, b, c, x[6] + k(0xC040B340u));
  GG<14>(c, d, a, b, x[11] + k(0x265E5A51u));
  GG<20>(b, c, d, a, x[0] + k(0xE9B6C7AAu));
  GG<5>(a, b, c, d, x[5] + k(0xD62F105Du));
  GG<9>(d, a, b, c, x[10] + k(0x02441453u));
  GG<14>(c, d, a, b, x[15] + k(0xD8A1E681u));
  GG<20>(b, c, d, a, x[4] + k(0xE7D3FBC8u));
  GG<5>(a, b, c, d, x[9] + k(0x21E1CDE6u));
  GG<9>(d, a, b, c, x[14] + k(0xC33707D6u));
  GG<14>(c, d, a, b, x[3] + k(0xF4D50D87u));
  GG<20>(b, c, d, a, x[8] + k(0x455A14EDu));
  GG<5>(a, b, c, d, x[13] + k(0xA9E3E905u));
  GG<9>(d, a, b, c, x[2] + k(0xFCEFA3F8u));
  GG<14>(c, d, a, b, x[7] + k(0x676F02D9u));
  GG<20>(b, c, d, a, x[12] + k(0x8D2A4C8Au));

  HH<4>(a, b, c, d, x[5] + k(0xFFFA3942u));
  HH<11>(d, a, b, c, x[8] + k(0x8771F681u));
  HH<16>(c, d, a, b, x[11] + k(0x6D9D6122u));
  HH<23>(b, c, d, a, x[14] + k(0xFDE5380Cu));
  HH<4>(a, b, c, d, x[1] + k(0xA4BEEA44u));
  HH<11>(d, a, b, c, x[4] + k(0x4BDECFA9u));
  HH<16>(c, d, a, b, x[7] + k(0xF6BB4B60u));
  HH<23>(b, c, d, a, x[10] + k(0xBEBFBC70u));
  HH<4>(a, b, c, d, x[13] + k(0x289B7EC6u));
  HH<11>(d, a, b, c, x[0] + k(0xEAA127FAu));
  HH<16>(c, d, a, b, x[3] + k(0xD4EF3085u));
  HH<23>(b, c, d, a, x[6] + k(0x04881D05u));
  HH<4>(a, b, c, d, x[9] + k(0xD9D4D039u));
  HH<11>(d, a, b, c, x[12] + k(0xE6DB99E5u));
  HH<16>(c, d, a, b, x[15] + k(0x1FA27CF8u));
  HH<23>(b, c, d, a, x[2] + k(0xC4AC5665u));

  II<6>(a, b, c, d, x[0] + k(0xF4292244u));
  II<10>(d, a, b, c, x[7] + k(0x432AFF97u));
  II<15>(c, d, a, b, x[14] + k(0xAB9423A7u));
  II<21>(b, c, d, a, x[5] + k(0xFC93A039u));
  II<6>(a, b, c, d, x[12] + k(0x655B59C3u));
  II<10>(d, a, b, c, x[3] + k(0x8F0CCC92u));
  II<15>(c, d, a, b, x[10] + k(0xFFEFF47Du));
  II<21>(b, c, d, a, x[1] + k(0x85845DD1u));
  II<6>(a, b, c, d, x[8] + k(0x6FA87E4Fu));
  II<10>(d, a, b, c, x[15] + k(0xFE2CE6E0u));
  II<15>(c, d, a, b, x[6] + k(0xA3014314u));
  II<21>(b, c, d, a, x[13] + k(0x4E0811A1u));
  II<6>(a, b, c, d, x[4] + k(0xF7537E82u));
  II<10>(d, a, b, c, x[11] + k(0xBD3AF235u));
  II<15>(c, d, a, b, x[2] + k(0x2AD7D2BBu));
  II<21>(b, c, d, a, x[9] + k(0xEB86D391u));

  A = A + a;
  B = B + b;
  C = C + c;
  D = D + d;
}

// Two groups side by side, each step of one next to the same step of the
// other, so that one group's chain of dependent operations runs while the
// other's waits: the group's operators applied to each.
template <typename G>
struct Pair {
  G lo;
  G hi;

  static Pair Splat(std::uint32_t k) { return {G::Splat(k), G::Splat(k)}; }

  template <int kTable>
  requires HasTernaryLogic<G>
  static Pair Ternary(const Pair& b, const Pair& c, const Pair& d) {
    return {G::template Ternary<kTable>(b.lo, c.lo, d.lo), G::template Ternary<kTable>(b.hi, c.hi, d.hi)};
  }
};

template <typename G>
inline Pair<G> operator+(const Pair<G>& a, const Pair<G>& b) {
  return {a.lo + b.lo, a.hi + b.hi};
}
template <typename G>
inline Pair<G> operator&(const Pair<G>& a, const Pair<G>& b) {
  return {a.lo & b.lo, a.hi & b.hi};
}
template <typename G>
inline Pair<G> operator|(const Pair<G>& a, const Pair<G>& b) {
  return {a.lo | b.lo, a.hi | b.hi};
}
template <typename G>
inline Pair<G> operator^(const Pair<G>& a, const Pair<G>& b) {
  return {a.lo ^ b.lo, a.hi ^ b.hi};
}
template <typename G>
inline Pair<G> AndNot(const Pair<G>& a, const Pair<G>& b) {
  return {AndNot(a.lo, b.lo), AndNot(a.hi, b.hi)};
}
template <typename G>
inline Pair<G> Not(const Pair<G>& a) {
  return {Not(a.lo), Not(a.hi)};
}
template <int S, typename G>
inline Pair<G> Rotl(const Pair<G>& a) {
  return {Rotl<S>(a.lo), Rotl<S>(a.hi)};
}
template <typename G>
inline Pair<G> Pin(const Pair<G>& a) {
  return {Pin(a.lo), Pin(a.hi)};
}

// The drivers below run `count` blocks of each lane into the chaining
// state: `state` holds word w of lane i at state[w * lanes + i], and
// blocks[i] points to lane i's first block. The vector file gives a
// group's access, in its registers (the type of G::v):
//   Load(words)                    kGroup words into a register
//   Store(words, register)         and back
//   LoadWords(blocks, offset, x)   word j of each of kGroup lanes' blocks into x[j]

// One group of kGroup lanes.
template <typename G, std::size_t kGroup, auto Load, auto Store, auto LoadWords>
inline void CompressOneGroup(std::uint32_t* state, const std::uint8_t* const* blocks, std::size_t count) {
  using Register = decltype(G::v);
  G words[4];
  for (std::size_t w = 0; w < 4; ++w) {
    words[w] = {Load(state + w * kGroup)};
  }
  for (std::size_t n = 0; n < count; ++n) {
    Register loaded[16];
    LoadWords(blocks, 64 * n, loaded);
    G x[16];
    for (std::size_t j = 0; j < 16; ++j) {
      x[j] = {loaded[j]};
    }
    CompressBlock(words[0], words[1], words[2], words[3], x);
  }
  for (std::size_t w = 0; w < 4; ++w) {
    Store(state + w * kGroup, words[w].v);
  }
}

// Two groups of kGroup lanes, 2 * kGroup lanes in all, interleaved as a Pair.
template <typename G, std::size_t kGroup, auto Load, auto Store, auto LoadWords>
inline void CompressTwinGroups(std::uint32_t* state, const std::uint8_t* const* blocks, std::size_t count) {
  using Register = decltype(G::v);
  constexpr std::size_t kLanes = 2 * kGroup;
  Pair<G> words[4];
  for (std::size_t w = 0; w < 4; ++w) {
    words[w] = {{Load(state + w * kLanes)}, {Load(state + w * kLanes + kGroup)}};
  }
  for (std::size_t n = 0; n < count; ++n) {
    Register lo[16];
    Register hi[16];
    LoadWords(blocks, 64 * n, lo);
    LoadWords(blocks + kGroup, 64 * n, hi);
    Pair<G> x[16];
    for (std::size_t j = 0; j < 16; ++j) {
      x[j] = {{lo[j]}, {hi[j]}};
    }
    CompressBlock(words[0], words[1], words[2], words[3], x);
  }
  for (std::size_t w = 0; w < 4; ++w) {
    Store(state + w * kLanes, words[w].lo.v);
    Store(state + w * kLanes + kGroup, words[w].hi.v);
  }
}

}  // namespace corvanta::lane_rounds
