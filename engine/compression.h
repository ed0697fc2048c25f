// SPDX-License-Identifier: MIT
// The MD5 compression function over whole 64-byte blocks: the 64 steps of
// RFC 1321 in native unsigned 32-bit arithmetic. Each round step is a small inline helper with
// its rotation count as a template argument, so the working words stay in
// registers and every rotation is a single instruction.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace corvanta::rounds {

// Each step: a = b + ((a + f(b, c, d) + x + ac) <<< s). The block word and
// the additive constant arrive already summed (`xac`), off the chain of
// dependent operations.

// F = (b AND c) OR ((NOT b) AND d), written as d XOR (b AND (c XOR d)).
template <int S>
inline void FF(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t xac) {
  a += xac + (d ^ (b & (c ^ d)));
  a = std::rotl(a, S) + b;
}

// G = (b AND d) OR (c AND (NOT d)). The two halves never share a bit, so
// they are added, and the half that needs the newest word, b, comes last.
template <int S>
inline void GG(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t xac) {
  a += xac + (c & ~d);
  a += b & d;
  a = std::rotl(a, S) + b;
}

// H = b XOR c XOR d.
template <int S>
inline void HH(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t xac) {
  a += xac + (b ^ c ^ d);
  a = std::rotl(a, S) + b;
}

// I = c XOR (b OR (NOT d)).
template <int S>
inline void II(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t xac) {
  a += xac + (c ^ (b | ~d));
  a = std::rotl(a, S) + b;
}

inline std::uint32_t LoadLittleEndian(const std::uint8_t* p) {
  std::uint32_t word;
  std::memcpy(&word, p, sizeof(word));
  if constexpr (std::endian::native == std::endian::big) {
    word = __builtin_bswap32(word);
  }
  return word;
}

}  // namespace corvanta::rounds

namespace corvanta {

// Runs `count` consecutive 64-byte blocks through the compression into the
// chaining state {A, B, C, D}.
inline void CompressBlocks(std::uint32_t state[4], const std::uint8_t* blocks, std::size_t count) {
  using namespace rounds;
  std::uint32_t A = state[0];
  std::uint32_t B = state[1];
  std::uint32_t C = state[2];
  std::uint32_t D = state[3];
  for (; count != 0; --count, blocks += 64) {
    std::uint32_t x[16];
    for (std::size_t j = 0; j < 16; ++j) {
      x[j] = LoadLittleEndian(blocks + 4 * j);
    }
    std::uint32_t a = A;
    std::uint32_t b = B;
    std::uint32_t c = C;
    std::uint32_t d = D;

    FF<7>(a, b, c, d, x[0] + 0xD76AA478u);
    FF<12>(d, a, b, c, x[1] + 0xE8C7B756u);
    FF<17>(c, d, a, b, x[2] + 0x242070DBu);
    FF<22>(b, c, d, a, x[3] + 0xC1BDCEEEu);
    FF<7>(a, b, c, d, x[4] + 0xF57C0FAFu);
    FF<12>(d, a, b, c, x[5] + 0x4787C62Au);
    FF<17>(c, d, a, b, x[6] + 0xA8304613u);
    FF<22>(b, c, d, a, x[7] + 0xFD469501u);
    FF<7>(a, b, c, d, x[8] + 0x698098D8u);
    FF<12>(d, a, b, c, x[9] + 0x8B44F7AFu);
    FF<17>(c, d, a, b, x[10] + 0xFFFF5BB1u);
    FF<22>(b, c, d, a, x[11] + 0x895CD7BEu);
    FF<7>(a, b, c, d, x[12] + 0x6B901122u);
    FF<12>(d, a, b, c, x[13] + 0xFD987193u);
    FF<17>(c, d, a, b, x[14] + 0xA679438Eu);
    FF<22>(b, c, d, a, x[15] + 0x49B40821u);

    GG<5>(a, b, c, d, x[1] + 0xF61E2562u);
    GG<9>(d, a, b, c, x[6] + 0xC040B340u);
    GG<14>(c, d, a, b, x[11] + 0x265E5A51u);
    GG<20>(b, c, d, a, x[0] + 0xE9B6C7AAu);
    GG<5>(a, b, c, d, x[5] + 0xD62F105Du);
    GG<9>(d, a, b, c, x[10] + 0x02441453u);
    GG<14>(c, d, a, b, x[15] + 0xD8A1E681u);
    GG<20>(b, c, d, a, x[4] + 0xE7D3FBC8u);
    GG<5>(a, b, c, d, x[9] + 0x21E1CDE6u);
    GG<9>(d, a, b, c, x[14] + 0xC33707D6u);
    GG<14>(c, d, a, b, x[3] + 0xF4D50D87u);
    GG<20>(b, c, d, a, x[8] + 0x455A14EDu);
    GG<5>(a, b, c, d, x[13] + 0xA9E3E905u);
    GG<9>(d, a, b, c, x[2] + 0xFCEFA3F8u);
    GG<14>(c, d, a, b, x[7] + 0x676F02D9u);
    GG<20>(b, c, d, a, x[12] + 0x8D2A4C8Au);

    HH<4>(a, b, c, d, x[5] + 0xFFFA3942u);
    HH<11>(d, a, b, c, x[8] + 0x8771F681u);
    HH<16>(c, d, a, b, x[11] + 0x6D9D6122u);
    HH<23>(b, c, d, a, x[14] + 0xFDE5380Cu);
    HH<4>(a, b, c, d, x[1] + 0xA4BEEA44u);
    HH<11>(d, a, b, c, x[4] + 0x4BDECFA9u);
    HH<16>(c, d, a, b, x[7] + 0xF6BB4B60u);
    HH<23>(b, c, d, a, x[10] + 0xBEBFBC70u);
    HH<4>(a, b, c, d, x[13] + 0x289B7EC6u);
    HH<11>(d, a, b, c, x[0] + 0xEAA127FAu);
    HH<16>(c, d, a, b, x[3] + 0xD4EF3085u);
    HH<23>(b, c, d, a, x[6] + 0x04881D05u);
    HH<4>(a, b, c, d, x[9] + 0xD9D4D039u);
    HH<11>(d, a, b, c, x[12] + 0xE6DB99E5u);
    HH<16>(c, d, a, b, x[15] + 0x1FA27CF8u);
    HH<23>(b, c, d, a, x[2] + 0xC4AC5665u);

    II<6>(a, b, c, d, x[0] + 0xF4292244u);
    II<10>(d, a, b, c, x[7] + 0x432AFF97u);
    II<15>(c, d, a, b, x[14] + 0xAB9423A7u);
    II<21>(b, c, d, a, x[5] + 0xFC93A039u);
    II<6>(a, b, c, d, x[12] + 0x655B59C3u);
    II<10>(d, a, b, c, x[3] + 0x8F0CCC92u);
    II<15>(c, d, a, b, x[10] + 0xFFEFF47Du);
    II<21>(b, c, d, a, x[1] + 0x85845DD1u);
    II<6>(a, b, c, d, x[8] + 0x6FA87E4Fu);
    II<10>(d, a, b, c, x[15] + 0xFE2CE6E0u);
    II<15>(c, d, a, b, x[6] + 0xA3014314u);
    II<21>(b, c, d, a, x[13] + 0x4E0811A1u);
    II<6>(a, b, c, d, x[4] + 0xF7537E82u);
    II<10>(d, a, b, c, x[11] + 0xBD3AF235u);
    II<15>(c, d, a, b, x[2] + 0x2AD7D2BBu);
    II<21>(b, c, d, a, x[9] + 0xEB86D391u);

    A += a;
    B += b;
    C += c;
    D += d;
  }
  state[0] = A;
  state[1] = B;
  state[2] = C;
  state[3] = D;
}

}  // namespace corvanta
