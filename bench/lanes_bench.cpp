// SPDX-License-Identifier: MIT
// The multi-lane digest on one core against OpenSSL's MD5 digesting the
// same messages one after another, for each path: 16 messages of 4 MiB
// (every lane busy from start to end) and 256 messages of mixed sizes from
// 0 to 8 MiB (lanes refilled as messages end). The messages are views into
// one pattern buffer; the digest copies them into its lane buffers as it
// would read them from files.
//   Lanes/<set>/<path>, Lanes/<set>/OpenSSL     each on its own
//   Paired/Lanes_<set>_vs_OpenSSL/<path>        side by side (bench/paired.h)
//   LaneBlocks/<path>/0            the block function alone, 16 KiB a lane in cache
//   LaneBlocks/OneGroup/<path>/1   the path's one-group block function alone
// with tsc_cycles_per_byte, the time stamp counter's ticks per byte.
#include <benchmark/benchmark.h>
#include <x86intrin.h>

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "bench/bench_data.h"
#include "bench/openssl_md5.h"
#include "bench/paired.h"
#include "engine/lane_path.h"
#include "engine/multi_lane_kernels.h"
#include "engine/multi_lane_md5.h"
#include "testing/lane_messages.h"

namespace corvanta::bench {
namespace {

constexpr std::size_t kMiB = 1 << 20;

struct MessageSet {
  std::vector<std::uint8_t> bytes;
  std::vector<std::span<const std::uint8_t>> messages;
  std::int64_t total = 0;
};

const MessageSet& EqualSet() {
  static const MessageSet set = [] {
    MessageSet s;
    s.bytes = PatternBytes(16 * 4 * kMiB);
    for (std::size_t i = 0; i < 16; ++i) {
      s.messages.emplace_back(s.bytes.data() + i * 4 * kMiB, 4 * kMiB);
    }
    s.total = static_cast<std::int64_t>(s.bytes.size());
    return s;
  }();
  return set;
}

// Sizes spread evenly over their logarithm from 1 byte to 8 MiB (and some
// empty), so that short messages end among long ones.
const MessageSet& MixedSet() {
  static const MessageSet set = [] {
    MessageSet s;
    s.bytes = PatternBytes(9 * kMiB);
    std::uint32_t x = 0x9E3779B9u;
    for (std::size_t i = 0; i < 256; ++i) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      const double fraction = static_cast<double>(x % 10000) / 10000.0;
      const auto size = i % 32 == 0 ? 0 : static_cast<std::size_t>(std::pow(8.0 * kMiB, fraction));
      const std::size_t offset = (i * 4099) % kMiB;
      s.messages.emplace_back(s.bytes.data() + offset, size);
      s.total += static_cast<std::int64_t>(size);
    }
    return s;
  }();
  return set;
}

const MessageSet& SetOf(std::int64_t which) { return which == 0 ? EqualSet() : MixedSet(); }

void DigestInLanes(const MessageSet& set, LanePath path) {
  testing::LaneMessages source(set.messages);
  MultiLaneMd5(path).Run(source);
  benchmark::DoNotOptimize(source.Digests().data());
}

void DigestWithOpenSsl(const MessageSet& set) {
  unsigned char digest[MD5_DIGEST_LENGTH];
  for (const auto& message : set.messages) {
    MD5(message.data(), message.size(), digest);
    benchmark::DoNotOptimize(digest);
  }
}

bool Runnable(benchmark::State& state, LanePath path) {
  if (!Supports(DetectCpuFeatures(), path)) {
    state.SkipWithError((std::string("this processor lacks ") + LanePathName(path)).c_str());
    return false;
  }
  return true;
}

void Throughput(benchmark::State& state, const MessageSet& set, std::uint64_t ticks) {
  const auto bytes = static_cast<double>(state.iterations()) * static_cast<double>(set.total);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * set.total);
  state.counters["tsc_cycles_per_byte"] = static_cast<double>(ticks) / bytes;
}

// range(0): 0 the equal set, 1 the mixed set; range(1): the path.
void Lanes(benchmark::State& state) {
  const auto path = static_cast<LanePath>(state.range(1));
  if (!Runnable(state, path)) {
    return;
  }
  const MessageSet& set = SetOf(state.range(0));
  const std::uint64_t start = __rdtsc();
  for (auto _ : state) {
    DigestInLanes(set, path);
  }
  Throughput(state, set, __rdtsc() - start);
}

void OpenSsl(benchmark::State& state) {
  const MessageSet& set = SetOf(state.range(0));
  const std::uint64_t start = __rdtsc();
  for (auto _ : state) {
    DigestWithOpenSsl(set);
  }
  Throughput(state, set, __rdtsc() - start);
}

void LanesAgainstOpenSsl(benchmark::State& state, std::int64_t which) {
  const auto path = static_cast<LanePath>(state.range(0));
  if (!Runnable(state, path)) {
    return;
  }
  const MessageSet& set = SetOf(which);
  RunPaired(
      state, 1, [&] { DigestInLanes(set, path); }, [&] { DigestWithOpenSsl(set); });
}

// A block function of a path over 256 blocks of each of its lanes,
// without the scheduler or any copy: range(0) the path, range(1) 0 for
// all its lanes (two groups interleaved), 1 for its one group alone. The
// bytes are those of the lanes that the function runs.
void LaneBlocks(benchmark::State& state) {
  const auto path = static_cast<LanePath>(state.range(0));
  if (!Runnable(state, path)) {
    return;
  }
  const bool oneGroup = state.range(1) != 0;
  constexpr std::size_t kBlocks = 256;
  const std::size_t lanes = oneGroup ? GroupLanes(path) : LaneCount(path);
  const auto bytes = PatternBytes(lanes * kBlocks * 64);
  std::vector<const std::uint8_t*> blocks;
  for (std::size_t lane = 0; lane < lanes; ++lane) {
    blocks.push_back(bytes.data() + lane * kBlocks * 64);
  }
  std::vector<std::uint32_t> chaining(4 * lanes);
  const std::uint64_t start = __rdtsc();
  for (auto _ : state) {
    if (oneGroup) {
      CompressGroup(path, chaining.data(), blocks.data(), kBlocks);
    } else {
      CompressLanes(path, chaining.data(), blocks.data(), kBlocks);
    }
    benchmark::DoNotOptimize(chaining.data());
  }
  const auto total = static_cast<double>(state.iterations()) * static_cast<double>(bytes.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(total));
  state.counters["tsc_cycles_per_byte"] = static_cast<double>(__rdtsc() - start) / total;
  state.counters["lanes"] = static_cast<double>(lanes);
}

void EachPath(benchmark::internal::Benchmark* b) {
  for (const LanePath path : kEveryLanePath) {
    b->Arg(static_cast<std::int64_t>(path));
  }
}

BENCHMARK(Lanes)->Name("Lanes/Equal16x4MiB")->ArgsProduct({{0}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond);
BENCHMARK(Lanes)->Name("Lanes/Mixed256")->ArgsProduct({{1}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond);
BENCHMARK(OpenSsl)->Name("Lanes/Equal16x4MiB/OpenSSL")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenSsl)->Name("Lanes/Mixed256/OpenSSL")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LaneBlocks)->Name("LaneBlocks")->ArgsProduct({{0, 1, 2, 3}, {0}});
BENCHMARK(LaneBlocks)->Name("LaneBlocks/OneGroup")->ArgsProduct({{1, 2, 3}, {1}});
BENCHMARK_CAPTURE(LanesAgainstOpenSsl, equal, 0)
    ->Name("Paired/Lanes_Equal16x4MiB_vs_OpenSSL")
    ->Apply(EachPath)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LanesAgainstOpenSsl, mixed, 1)
    ->Name("Paired/Lanes_Mixed256_vs_OpenSSL")
    ->Apply(EachPath)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvanta::bench
