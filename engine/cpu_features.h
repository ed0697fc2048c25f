// SPDX-License-Identifier: MIT
// The vector instructions of the processor that the multi-lane digest can
// use, from CPUID (and, for AVX2 and AVX-512, from XGETBV: the system
// must save the 256-bit or 512-bit registers across thread switches as
// well).
#pragma once

#include <cstdint>

namespace corvanta {

struct CpuFeatures {
  bool sse2 = false;
  bool avx2 = false;
  bool avx512 = false;  // AVX-512 Foundation
};

// The words that they are read from: CPUID leaf 1's ECX and EDX, leaf 7
// sub-leaf 0's EBX, and XCR0 (from XGETBV, when leaf 1 sets OSXSAVE); 0
// where there is none.
struct CpuidWords {
  std::uint32_t leaf1Ecx = 0;
  std::uint32_t leaf1Edx = 0;
  std::uint32_t leaf7Ebx = 0;
  std::uint64_t xcr0 = 0;
};

// The features that the words give: AVX2 only when the system saves the
// YMM state, AVX-512 only when it saves the opmask and ZMM state as well.
CpuFeatures FeaturesFrom(const CpuidWords& words);

// Those of the processor this runs on, read at the first call; none on a
// processor that is not x86.
CpuFeatures DetectCpuFeatures();

}  // namespace corvanta
