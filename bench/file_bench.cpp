// SPDX-License-Identifier: MIT
// Md5_File on the largest file it takes, through the C++ object, beside
// OpenSSL reading the same file in chunks of the same size into MD5_Update,
// which is what `openssl md5` does.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/big_file.h"
#include "bench/openssl_md5.h"
#include "engine/digest_object.h"
#include "operations/file_digest.h"

namespace corvanta::bench {
namespace {

void FileCorvanta(benchmark::State& state) {
  const std::string& path = BigFilePath();
  if (path.empty()) {
    state.SkipWithError("no file of 268,435,455 bytes");
    return;
  }
  const std::basic_string<OLECHAR> name(path.begin(), path.end());
  DigestObject object;
  for (auto _ : state) {
    auto digest = Md5_File(object, TextView(name));
    if (digest.Length() != 16) {
      state.SkipWithError("Md5_File gave no digest");
      break;
    }
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kLargestFileBytes);
}

void FileOpenSSL(benchmark::State& state) {
  MeasureOpenSslOfFile(state, BigFilePath(), kLargestFileBytes, "no file of 268,435,455 bytes");
}

BENCHMARK(FileCorvanta)->Name("Md5_File/Object")->Unit(benchmark::kMillisecond);
BENCHMARK(FileOpenSSL)->Name("Md5_File/OpenSSL")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvanta::bench
