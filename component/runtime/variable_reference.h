// SPDX-License-Identifier: MIT
// A variable passed by reference arrives as a variant of type
// VT_BYREF | VT_VARIANT that points to the caller's variant, which may in
// turn refer to another one. Such chains are followed to a small depth
// only: a chain that comes back to itself, or one longer than any caller
// builds, has no value at its end.
#pragma once

#include "component/platform/platform.h"

namespace corvanta {

// Deeper than any chain of variables that a script or client makes.
constexpr int kDeepestReference = 8;

// The variant at the end of the chain that starts at `argument`: the
// argument itself when it is no reference to a variant. Null for a null
// reference, a cycle or a chain deeper than kDeepestReference.
inline const VARIANT* ReferredVariant(const VARIANT* argument) {
  const VARIANT* value = argument;
  for (int depth = 0; value->vt == (VT_BYREF | VT_VARIANT); ++depth) {
    if (depth == kDeepestReference || value->pvarVal == nullptr) {
      return nullptr;
    }
    value = value->pvarVal;
  }
  return value;
}

// The same for a chain whose end the caller may write to.
inline VARIANT* ReferredVariant(VARIANT* argument) {
  return const_cast<VARIANT*>(ReferredVariant(static_cast<const VARIANT*>(argument)));
}

}  // namespace corvanta
