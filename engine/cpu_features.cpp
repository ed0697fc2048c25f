// SPDX-License-Identifier: MIT
// CPUID leaf 1 (EDX bit 26: SSE2; ECX bit 27: OSXSAVE, bit 28: AVX), XCR0
// bits 1 and 2 (the system saves the XMM and YMM state), CPUID leaf 7
// sub-leaf 0 (EBX bit 5: AVX2). The same instructions on Linux and on
// Windows, where GCC's <cpuid.h> works as well.
#include "engine/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <cstdint>

namespace corvanta {

#if defined(__x86_64__) || defined(__i386__)

namespace {

constexpr unsigned kSse2 = 1u << 26;     // leaf 1, EDX
constexpr unsigned kOsXsave = 1u << 27;  // leaf 1, ECX
constexpr unsigned kAvx = 1u << 28;      // leaf 1, ECX
constexpr unsigned kAvx2 = 1u << 5;      // leaf 7, EBX
constexpr std::uint64_t kXmmAndYmmState = 0x6;

// XCR0, the state components that the system saves; XGETBV exists only
// when OSXSAVE is set.
std::uint64_t EnabledStateComponents() {
  std::uint32_t low = 0;
  std::uint32_t high = 0;
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return (std::uint64_t{high} << 32) | low;
}

CpuFeatures ReadCpuFeatures() {
  CpuFeatures features;
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) {
    return features;
  }
  features.sse2 = (edx & kSse2) != 0;
  const bool avxUsable =
      (ecx & kOsXsave) != 0 && (ecx & kAvx) != 0 && (EnabledStateComponents() & kXmmAndYmmState) == kXmmAndYmmState;
  if (avxUsable && __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0) {
    features.avx2 = (ebx & kAvx2) != 0;
  }
  return features;
}

}  // namespace

#else

namespace {

CpuFeatures ReadCpuFeatures() { return {}; }

}  // namespace

#endif

CpuFeatures DetectCpuFeatures() {
  // The processor does not change under a running process; under a
  // hypervisor each CPUID is a trap, so it is read once.
  static const CpuFeatures features = ReadCpuFeatures();
  return features;
}

}  // namespace corvanta
