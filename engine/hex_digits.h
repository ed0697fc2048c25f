// SPDX-License-Identifier: MIT
// Bytes as hexadecimal digits in UTF-16 code units, four digits at a time
// in one 64-bit lane, without a branch or a table: the digest texts of
// both classes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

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
inline void WriteHexDigits(const std::uint8_t* bytes, std::size_t count, OLECHAR* units, std::uint64_t letters) {
  static_assert(sizeof(OLECHAR) == 2, "a digit is one 16-bit code unit");
  for (std::size_t i = 0; i < count; i += 2) {
    const std::uint64_t four = FourHexDigits(bytes[i], bytes[i + 1], letters);
    std::memcpy(units + 2 * i, &four, sizeof four);
  }
}

}  // namespace corvanta
