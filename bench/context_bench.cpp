// SPDX-License-Identifier: MIT
// The digest object used from C++: MD5Update in calls of 32,767 bytes, the
// most that one call is sure to take, and the one-call MD5 of a short and
// of a 1 KiB text; each beside OpenSSL doing the same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/bench_data.h"
#include "bench/openssl_md5.h"
#include "bench/texts.h"
#include "engine/digest_object.h"
#include "operations/string_digest.h"

namespace corvanta::bench {
namespace {

void UpdateCorvanta(benchmark::State& state) {
  const auto data = PatternBytes(kLargestPiece);
  const ByteArray view(data.data(), 0, kLargestPiece);
  DigestObject object;
  object.MD5Init();
  for (auto _ : state) {
    // Keep TotalBytes far from its limit without leaving the loop's work.
    if (object.TotalBytes > (1 << 30)) {
      object.TotalBytes %= 64;
    }
    object.MD5Update(kLargestPiece, view);
    benchmark::DoNotOptimize(object.Registers);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kLargestPiece);
}

void UpdateOpenSSL(benchmark::State& state) {
  const auto data = PatternBytes(kLargestPiece);
  MD5_CTX context;
  MD5_Init(&context);
  for (auto _ : state) {
    MD5_Update(&context, data.data(), data.size());
    benchmark::DoNotOptimize(context);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kLargestPiece);
}

void TextCorvanta(benchmark::State& state) {
  const auto text = BenchText(state.range(0));
  DigestObject object;
  for (auto _ : state) {
    auto digest = MD5(object, TextView(text));
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.SetLabel(BenchTextLabel(state.range(0)));
}

// OpenSSL's one-call MD5 of the same bytes, already converted.
void TextOpenSSL(benchmark::State& state) {
  const auto text = BenchText(state.range(0));
  const std::string bytes(text.begin(), text.end());
  unsigned char digest[MD5_DIGEST_LENGTH];
  for (auto _ : state) {
    ::MD5(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.SetLabel(BenchTextLabel(state.range(0)));
}

BENCHMARK(UpdateCorvanta)->Name("MD5Update_32767/Corvanta");
BENCHMARK(UpdateOpenSSL)->Name("MD5Update_32767/OpenSSL");
BENCHMARK(TextCorvanta)->Name("MD5_text/Object")->Arg(0)->Arg(1);
BENCHMARK(TextOpenSSL)->Name("MD5_text/OpenSSL")->Arg(0)->Arg(1);

}  // namespace
}  // namespace corvanta::bench
