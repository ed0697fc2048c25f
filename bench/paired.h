// SPDX-License-Identifier: MIT
// Ratios measured side by side. The clock of a shared or virtual machine
// drifts by several percent within seconds, so two benchmarks run one after
// the other can differ by more than what they measure. A paired benchmark
// instead alternates the subject and the reference in short slices, each
// slice of `callsPerSlice` calls timed on its own, and reports the ratio
// of the totals:
//   speed_ratio  reference time / subject time (above 1: the subject is faster)
//   time_ratio   subject time / reference time
//   subject_ns, reference_ns  the mean time of one call
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

namespace corvanta::bench {

template <typename Subject, typename Reference>
void RunPaired(benchmark::State& state, std::int64_t callsPerSlice, Subject&& subject, Reference&& reference) {
  using Clock = std::chrono::steady_clock;
  const auto timed = [callsPerSlice](auto& call) {
    const auto start = Clock::now();
    for (std::int64_t i = 0; i < callsPerSlice; ++i) {
      call();
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  double subjectSeconds = 0;
  double referenceSeconds = 0;
  bool subjectFirst = true;
  for (auto _ : state) {
    // Each goes first every other slice, so that neither always runs on a
    // warmer cache or a faster clock.
    if (subjectFirst) {
      subjectSeconds += timed(subject);
      referenceSeconds += timed(reference);
    } else {
      referenceSeconds += timed(reference);
      subjectSeconds += timed(subject);
    }
    subjectFirst = !subjectFirst;
  }
  const double calls = static_cast<double>(state.iterations()) * static_cast<double>(callsPerSlice);
  state.counters["speed_ratio"] = referenceSeconds / subjectSeconds;
  state.counters["time_ratio"] = subjectSeconds / referenceSeconds;
  state.counters["subject_ns"] = subjectSeconds * 1e9 / calls;
  state.counters["reference_ns"] = referenceSeconds * 1e9 / calls;
}

}  // namespace corvanta::bench
