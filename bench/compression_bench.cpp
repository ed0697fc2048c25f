// SPDX-License-Identifier: MIT
// The compression alone, ours against OpenSSL's, on whole blocks from 64
// bytes to 1 MiB: both run the bytes into a chaining state that carries on
// from iteration to iteration.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_data.h"
#include "bench/openssl_md5.h"
#include "engine/compression.h"

namespace corvanta::bench {
namespace {

void SizesForTheChart(benchmark::internal::Benchmark* b) {
  for (std::int64_t size = 64; size <= (1 << 20); size *= 4) {
    b->Arg(size);
  }
}

void CompressionCorvanta(benchmark::State& state) {
  const auto data = PatternBytes(static_cast<std::size_t>(state.range(0)));
  std::uint32_t chaining[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
  for (auto _ : state) {
    CompressBlocks(chaining, data.data(), data.size() / 64);
    benchmark::DoNotOptimize(chaining);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void CompressionOpenSSL(benchmark::State& state) {
  const auto data = PatternBytes(static_cast<std::size_t>(state.range(0)));
  MD5_CTX context;
  MD5_Init(&context);
  for (auto _ : state) {
    MD5_Update(&context, data.data(), data.size());
    benchmark::DoNotOptimize(context);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK(CompressionCorvanta)->Name("Compression/Corvanta")->Apply(SizesForTheChart);
BENCHMARK(CompressionOpenSSL)->Name("Compression/OpenSSL")->Apply(SizesForTheChart);

}  // namespace
}  // namespace corvanta::bench
