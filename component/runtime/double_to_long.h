// SPDX-License-Identifier: MIT
// Double to signed 32-bit integer: the nearest integer, ties to even,
// independent of the floating-point environment's rounding mode.
#pragma once

#include <cmath>
#include <cstdint>

#include "runtime_error.h"

namespace corvanta {

inline std::int32_t DoubleToLong(double value) {
  if (std::isnan(value)) {
    Raise(ErrorNumber::Overflow);
  }
  double rounded = std::floor(value);
  const double fraction = value - rounded;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0)) {
    rounded += 1.0;
  }
  if (rounded < -2147483648.0 || rounded > 2147483647.0) {
    Raise(ErrorNumber::Overflow);
  }
  return static_cast<std::int32_t>(rounded);
}

}  // namespace corvanta
