// SPDX-License-Identifier: MIT
// The vector instructions of the processor that the multi-lane digest can
// use, from CPUID (and, for AVX2, from XGETBV: the system must
// save the 256-bit registers across thread switches as well).
#pragma once

namespace corvanta {

struct CpuFeatures {
  bool sse2 = false;
  bool avx2 = false;
};

// Those of the processor this runs on, read at the first call; none on a
// processor that is not x86.
CpuFeatures DetectCpuFeatures();

}  // namespace corvanta
