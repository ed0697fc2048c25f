// SPDX-License-Identifier: MIT
// The standard digest of a 1 GiB file (HashFile through the vtable, and its
// operation on its own) beside OpenSSL
// reading the same file in 64 KiB chunks into MD5_Update, as `openssl md5`
// does, and the same digest with other chunk sizes, which shows why the
// operation reads the chunks it does. The file is the one named by
// CORVANTA_BENCH_GIB_FILE (bench/run.sh makes one of pseudo-random bytes),
// or else a sparse file made for this run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/big_file.h"
#include "bench/component_client.h"
#include "bench/openssl_md5.h"
#include "bench/paired.h"
#include "component/runtime/utf8_text.h"
#include "operations/standard_file_digest.h"

namespace corvanta::bench {
namespace {

constexpr std::int64_t kGibibyte = std::int64_t{1} << 30;

const std::string& FilePath() {
  static const BenchFile file("CORVANTA_BENCH_GIB_FILE", kGibibyte);
  return file.Path();
}

void HashFileStandard(benchmark::State& state) {
  const std::string& path = FilePath();
  if (path.empty()) {
    state.SkipWithError("no file of 1 GiB");
    return;
  }
  const Utf16Text name = Utf8ToUtf16(path);
  for (auto _ : state) {
    benchmark::DoNotOptimize(StandardFileDigest(name));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kGibibyte);
}

void HashFileChunks(benchmark::State& state) {
  const std::string& path = FilePath();
  if (path.empty()) {
    state.SkipWithError("no file of 1 GiB");
    return;
  }
  const Utf16Text name = Utf8ToUtf16(path);
  const auto chunkBytes = static_cast<std::size_t>(state.range(0));
  const auto readAheadChunks = static_cast<std::size_t>(state.range(1));
  for (auto _ : state) {
    FileChunks file(name, chunkBytes, readAheadChunks);
    if (readAheadChunks != 0 && !file.ReadsAhead()) {
      state.SkipWithError("no thread to read ahead");
      break;
    }
    StandardMd5 context;
    for (auto chunk = file.Next(); !chunk.empty(); chunk = file.Next()) {
      context.Update(chunk);
    }
    benchmark::DoNotOptimize(context.Finish());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kGibibyte);
}

void HashFileOpenSSL(benchmark::State& state) {
  MeasureOpenSslOfFile(state, FilePath(), kGibibyte, "no file of 1 GiB");
}

// HashFile as a client calls it, through the vtable of a Digest object,
// and OpenSSL side by side, one whole file each per slice.
void HashFileRatio(benchmark::State& state) {
  const std::string& path = FilePath();
  DigestClassObjectRef object;
  if (path.empty() || !object) {
    state.SkipWithError("no file of 1 GiB or no Digest object");
    return;
  }
  const Utf16Text name = Utf8ToUtf16(path);
  const Text argument(name);
  bool ok = true;
  RunPaired(
      state, 1,
      [&] {
        BSTR digest = nullptr;
        ok = object->HashFile(argument.Get(), &digest) == S_OK && SysStringLen(digest) == 32 && ok;
        SysFreeString(digest);
      },
      [&] {
        unsigned char digest[MD5_DIGEST_LENGTH];
        ok = OpenSslDigestOfFile(path, digest) && ok;
        benchmark::DoNotOptimize(digest);
      });
  if (!ok) {
    state.SkipWithError("the file cannot be read");
  }
}

BENCHMARK(HashFileRatio)->Name("Paired/HashFile_1GiB_vs_OpenSSL")->Unit(benchmark::kMillisecond);
BENCHMARK(HashFileStandard)->Name("HashFile/Standard")->Unit(benchmark::kMillisecond);
BENCHMARK(HashFileOpenSSL)->Name("HashFile/OpenSSL")->Unit(benchmark::kMillisecond);
// Read by the caller's thread (0 chunks ahead), and read ahead on a thread
// of its own into a ring of 2 to 8 chunks.
BENCHMARK(HashFileChunks)
    ->Name("HashFile/ChunkBytes")
    ->ArgNames({"bytes", "ahead"})
    ->ArgsProduct({{16 << 10, 64 << 10, 256 << 10, 1 << 20, 4 << 20}, {0}})
    ->ArgsProduct({{64 << 10, 128 << 10, 256 << 10, 512 << 10, 1 << 20}, {2, 4, 8}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvanta::bench
