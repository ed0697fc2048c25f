// SPDX-License-Identifier: MIT
// Bytes as hexadecimal digits in UTF-16 code units, without a branch or a
// table: four digits at a time in one 64-bit lane (the class MD5's digest
// text), or a whole digest's 32 at once in SSE2's vectors (the standard
// digest's text).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "component/platform/platform.h"

namespace corvanta {

static_assert(std::endian::native == std::endian::little, "code units are assembled in 64-bit lanes, lowest first");

// What a digit of 10 to 15 adds beyond '0' + 10: 7 for 'A' to 'F', 39 for
// 'a' to 'f'.
inline constexpr std::uint64_t kUpperHexLetters = 'A' - '0' - 10;
inline constexpr std::uint64_t kLowerHexLetters = 'a' - '0' - 10;

// The four digits of two bytes, each byte as two digits (a leading zero
// below 16), as four 16-bit code units of one 64-bit lane, the first digit
// lowest. All 16 bits of each unit are worked out at once: a nibble n
// becomes '0' + n, plus `letters` from 10 on.
inline std::uint64_t FourHexDigits(std::uint32_t lowByte, std::uint32_t highByte, std::uint64_t letters) {
  const std::uint64_t bytes = lowByte | (std::uint64_t{highByte} << 32);
  const std::uint64_t nibbles = ((bytes >> 4) & 0x0000000F0000000Fu) | ((bytes & 0x0000000F0000000Fu) << 16);
  const std::uint64_t fromTen = ((nibbles + 0x0006000600060006u) >> 4) & 0x0001000100010001u;
  return nibbles + 0x0030003000300030u + letters * fromTen;
}

// Writes the 2 * `count` digits of `bytes`, in their order, to `units`;
// `count` is even.
inline void WriteHexDigitsInLanes(const std::uint8_t* bytes, std::size_t count, OLECHAR* units, std::uint64_t letters) {
  static_assert(sizeof(OLECHAR) == 2, "a digit is one 16-bit code unit");
  for (std::size_t i = 0; i < count; i += 2) {
    const std::uint64_t four = FourHexDigits(bytes[i], bytes[i + 1], letters);
    std::memcpy(units + 2 * i, &four, sizeof four);
  }
}

// The 32 digits of 16 bytes, in their order, to `units`: with SSE2 in four
// vectors of eight code units, without a store to read back; otherwise in
// 64-bit lanes.
inline void WriteSixteenBytesHex(const std::uint8_t* bytes, OLECHAR* units, std::uint64_t letters) {
#if defined(__SSE2__)
  const __m128i all = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i low = _mm_set1_epi8(0x0F);
  const __m128i high = _mm_and_si128(_mm_srli_epi16(all, 4), low);
  const __m128i nibbles[2] = {_mm_unpacklo_epi8(high, _mm_and_si128(all, low)),
                              _mm_unpackhi_epi8(high, _mm_and_si128(all, low))};
  const __m128i nine = _mm_set1_epi8(9);
  const __m128i zero = _mm_set1_epi8('0');
  const __m128i step = _mm_set1_epi8(static_cast<char>(letters));
  for (std::size_t half = 0; half < 2; ++half) {
    const __m128i fromTen = _mm_and_si128(_mm_cmpgt_epi8(nibbles[half], nine), step);
    const __m128i digits = _mm_add_epi8(_mm_add_epi8(nibbles[half], zero), fromTen);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(units + 16 * half), _mm_unpacklo_epi8(digits, _mm_setzero_si128()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(units + 16 * half + 8), _mm_unpackhi_epi8(digits, _mm_setzero_si128()));
  }
#else
  WriteHexDigitsInLanes(bytes, 16, units, letters);
#endif
}

}  // namespace corvanta
