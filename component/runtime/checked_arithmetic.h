// SPDX-License-Identifier: MIT
// Overflow-checked integer operations and narrowing conversions. A result
// that leaves the target range raises error 6 instead of wrapping.
#pragma once

#include <cstdint>

#include "runtime_error.h"

namespace corvanta {

inline std::int32_t CheckedAdd(std::int32_t a, std::int32_t b) {
  std::int32_t result = 0;
  if (__builtin_add_overflow(a, b, &result)) {
    Raise(ErrorNumber::Overflow);
  }
  return result;
}

inline std::int32_t CheckedSub(std::int32_t a, std::int32_t b) {
  std::int32_t result = 0;
  if (__builtin_sub_overflow(a, b, &result)) {
    Raise(ErrorNumber::Overflow);
  }
  return result;
}

inline std::int32_t CheckedMul(std::int32_t a, std::int32_t b) {
  std::int32_t result = 0;
  if (__builtin_mul_overflow(a, b, &result)) {
    Raise(ErrorNumber::Overflow);
  }
  return result;
}

// To a signed 16-bit integer, -32,768 to 32,767.
inline std::int16_t NarrowToInteger(std::int32_t value) {
  if (value < INT16_MIN || value > INT16_MAX) {
    Raise(ErrorNumber::Overflow);
  }
  return static_cast<std::int16_t>(value);
}

}  // namespace corvanta
