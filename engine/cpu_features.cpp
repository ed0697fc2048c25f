// SPDX-License-Identifier: MIT
// CPUID leaf 1 (EDX bit 26: SSE2; ECX bit 27: OSXSAVE, bit 28: AVX), XCR0
// bits 1 and 2 (the system saves the XMM and YMM state) and bits 5 to 7
// (the opmask registers, the upper halves of ZMM0 to ZMM15, and ZMM16 to
// ZMM31), CPUID leaf 7 sub-leaf 0 (EBX bit 5: AVX2, bit 16: AVX-512F). The
// same instructions on Linux and on Windows, where GCC's <cpuid.h> works
// as well.
#include "engine/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace corvanta {

namespace {

constexpr std::uint32_t kSse2 = 1u << 26;     // leaf 1, EDX
constexpr std::uint32_t kOsXsave = 1u << 27;  // leaf 1, ECX
constexpr std::uint32_t kAvx = 1u << 28;      // leaf 1, ECX
constexpr std::uint32_t kAvx2 = 1u << 5;      // leaf 7, EBX
constexpr std::uint32_t kAvx512f = 1u << 16;  // leaf 7, EBX
constexpr std::uint64_t kXmmAndYmmState = 0x6;
constexpr std::uint64_t kZmmState = 0xE0;

#if defined(__x86_64__) || defined(__i386__)

// XCR0, the state components that the system saves; XGETBV exists only
// when OSXSAVE is set.
std::uint64_t EnabledStateComponents() {
  std::uint32_t low = 0;
  std::uint32_t high = 0;
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return (std::uint64_t{high} << 32) | low;
}

CpuidWords ReadCpuidWords() {
  CpuidWords words;
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) {
    return words;
  }
  words.leaf1Ecx = ecx;
  words.leaf1Edx = edx;
  if ((ecx & kOsXsave) != 0) {
    words.xcr0 = EnabledStateComponents();
  }
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0) {
    words.leaf7Ebx = ebx;
  }
  return words;
}

#else

CpuidWords ReadCpuidWords() { return {}; }

#endif

}  // namespace

CpuFeatures FeaturesFrom(const CpuidWords& words) {
  CpuFeatures features;
  features.sse2 = (words.leaf1Edx & kSse2) != 0;
  const bool avxState = (words.leaf1Ecx & kOsXsave) != 0 && (words.leaf1Ecx & kAvx) != 0 &&
                        (words.xcr0 & kXmmAndYmmState) == kXmmAndYmmState;
  if (avxState) {
    features.avx2 = (words.leaf7Ebx & kAvx2) != 0;
    features.avx512 = (words.leaf7Ebx & kAvx512f) != 0 && (words.xcr0 & kZmmState) == kZmmState;
  }
  return features;
}

CpuFeatures DetectCpuFeatures() {
  // The processor does not change under a running process; under a
  // hypervisor each CPUID is a trap, so it is read once.
  static const CpuFeatures features = FeaturesFrom(ReadCpuidWords());
  return features;
}

}  // namespace corvanta
