// SPDX-License-Identifier: MIT
// A test program's own operator new, which fails on demand: every request
// of at least a given size throws std::bad_alloc (or, in its nothrow form,
// returns null); smaller ones are served by malloc. The program that links
// failing_operator_new.cpp has it in place of the library's for all of its
// code, the component's among it.
#pragma once

#include <cstddef>

namespace corvanta::testing {

// From now on requests of `bytes` or more fail; SIZE_MAX fails none.
void FailAllocationsFrom(std::size_t bytes) noexcept;

}  // namespace corvanta::testing
