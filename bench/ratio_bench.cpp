// SPDX-License-Identifier: MIT
// The ratios that the targets are about, each measured side by side in
// alternating slices (bench/paired.h): our compression against OpenSSL's,
// MD5Update against MD5_Update, Md5_File against OpenSSL reading the same
// file, a short-text MD5 through the vtable against one raw compression,
// a call through Invoke against the same call through the vtable, and MD5
// of longer texts against OpenSSL's MD5() of their converted bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "bench/big_file.h"
#include "bench/component_client.h"
#include "bench/openssl_md5.h"
#include "bench/paired.h"
#include "bench/texts.h"
#include "component/runtime/ansi_text.h"
#include "engine/compression.h"
#include "engine/digest_object.h"

namespace corvanta::bench {
namespace {

// Enough calls for a slice of about 50 microseconds.
std::int64_t CallsPerSlice(std::int64_t bytesPerCall) { return std::max<std::int64_t>(1, 32768 / bytesPerCall); }

// Every size here is a whole number of 64-byte blocks, so MD5_Update has no partial block to keep
// between calls and both sides time little but the compression itself. Slices shrink as the data
// grows: at 64 bytes CallsPerSlice gives 32768 / 64 = 512 calls, at 16,384 bytes 2, and from
// 65,536 bytes the division yields 0, which is raised to 1.
void CompressionRatio(benchmark::State& state) {
  const auto data = PatternBytes(static_cast<std::size_t>(state.range(0)));
  // Kept outside the timed calls, as `context` is for the other side, so that neither side pays
  // for setting up a fresh state on each call.
  std::uint32_t chaining[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
  MD5_CTX context;
  MD5_Init(&context);
  RunPaired(
      state, CallsPerSlice(state.range(0)),
      [&] {
        CompressBlocks(chaining, data.data(), data.size() / 64);
        benchmark::DoNotOptimize(chaining);
      },
      [&] {
        MD5_Update(&context, data.data(), data.size());
        benchmark::DoNotOptimize(context);
      });
}

// With pieces of 32,767 bytes, which is 511 blocks and 63 bytes, a call cannot end on a block
// boundary when it starts on one. Both sides therefore also pay for carrying a partial block over
// to the next call, unlike in CompressionRatio.
void UpdateRatio(benchmark::State& state) {
  const auto data = PatternBytes(kLargestPiece);
  const ByteArray view(data.data(), 0, kLargestPiece);
  DigestObject object;
  object.MD5Init();
  MD5_CTX context;
  MD5_Init(&context);
  RunPaired(
      state, 1,
      [&] {
        // Keeps the byte count from growing without bound in a long run. Taking it modulo 64
        // preserves the position within the current block, so the buffered bytes still match the
        // count. From zero, 32,770 calls of 32,767 bytes make 2^30 + 32,766, which is reduced to
        // 62 before the next call.
        if (object.TotalBytes > (1 << 30)) {
          object.TotalBytes %= 64;
        }
        object.MD5Update(kLargestPiece, view);
        benchmark::DoNotOptimize(object.Registers);
      },
      [&] {
        MD5_Update(&context, data.data(), data.size());
        benchmark::DoNotOptimize(context);
      });
}

void FileRatio(benchmark::State& state) {
  const std::string& path = BigFilePath();
  Md5Object object;
  Text name(std::basic_string<OLECHAR>(path.begin(), path.end()));
  if (path.empty() || !object) {
    state.SkipWithError("no file of 268,435,455 bytes or no MD5 object");
    return;
  }
  // In both lambdas the call stands before `&& ok`, so it still runs after an earlier failure. The
  // other way round, one failure would short-circuit the later calls and that side would seem to
  // take no time.
  bool ok = true;
  RunPaired(
      state, 1, [&] { ok = CallThroughVtable<&_MD5::Md5_File>(object, name) && ok; },
      [&] {
        unsigned char digest[MD5_DIGEST_LENGTH];
        ok = OpenSslDigestOfFile(path, digest) && ok;
      });
  // RunPaired has set its counters by now, but the error marks the run as failed, and
  // RatioReporter leaves failed runs out of its ratios.
  if (!ok) {
    state.SkipWithError("a file digest failed");
  }
}

// "abc" with MD5's padding and length fits in one 64-byte block, so the digest needs one
// compression, the same work as the reference side. What time_ratio shows above 1 is the cost of
// everything around it: 1.8 means 0.8 of a compression.
void VtableAgainstCompression(benchmark::State& state) {
  Md5Object object;
  Text text(BenchText(0));
  const auto block = PatternBytes(64);
  std::uint32_t chaining[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
  if (!object) {
    state.SkipWithError("no MD5 object");
    return;
  }
  bool ok = true;
  RunPaired(
      state, 256, [&] { ok = CallThroughVtable<&_MD5::MD5>(object, text) && ok; },
      [&] {
        CompressBlocks(chaining, block.data(), 1);
        benchmark::DoNotOptimize(chaining);
      });
  if (!ok) {
    state.SkipWithError("an MD5 call failed");
  }
}

// Both sides hash the same text on the same object, so the ratio shows what Invoke adds. The
// 1,024-byte text takes 17 blocks with its padding, hence fewer calls: 16 of them make 272
// compressions a slice, close to the 256 of "abc".
void InvokeAgainstVtable(benchmark::State& state) {
  Md5Object object;
  Text text(BenchText(state.range(0)));
  InvokeCall invoke(object, OLESTR("MD5"), text.Get());
  if (!invoke.Usable()) {
    state.SkipWithError("no MD5 object or no member MD5");
    return;
  }
  bool ok = true;
  RunPaired(
      state, state.range(0) == 0 ? 256 : 16, [&] { ok = invoke() && ok; },
      [&] { ok = CallThroughVtable<&_MD5::MD5>(object, text) && ok; });
  if (!ok) {
    state.SkipWithError("an MD5 call failed");
  }
  state.SetLabel(BenchTextLabel(state.range(0)));
}

// HashText("abc") of the class Digest through the vtable against one raw
// compression, and through Invoke against through the vtable.
void HashTextAgainstCompression(benchmark::State& state) {
  DigestClassObjectRef object;
  Text text(BenchText(0));
  const Text utf8(OLESTR("utf-8"));
  const auto block = PatternBytes(64);
  std::uint32_t chaining[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
  if (!object) {
    state.SkipWithError("no Digest object");
    return;
  }
  bool ok = true;
  RunPaired(
      state, 256, [&] { ok = HashTextThroughVtable(object, text, utf8) && ok; },
      [&] {
        CompressBlocks(chaining, block.data(), 1);
        benchmark::DoNotOptimize(chaining);
      });
  if (!ok) {
    state.SkipWithError("a HashText call failed");
  }
}

void HashTextInvokeAgainstVtable(benchmark::State& state) {
  DigestClassObjectRef object;
  Text text(BenchText(0));
  const Text utf8(OLESTR("utf-8"));
  InvokeCall invoke(object, OLESTR("HashText"), text.Get(), 32);
  if (!invoke.Usable()) {
    state.SkipWithError("no Digest object or no member HashText");
    return;
  }
  bool ok = true;
  // The Invoke side is given the text alone, while the vtable side also passes "utf-8".
  RunPaired(
      state, 256, [&] { ok = invoke() && ok; }, [&] { ok = HashTextThroughVtable(object, text, utf8) && ok; });
  if (!ok) {
    state.SkipWithError("a HashText call failed");
  }
}

// MD5 of a text through the vtable against OpenSSL's one-shot MD5() of the
// bytes that the text converts to.
void TextAgainstOpenSsl(benchmark::State& state) {
  Md5Object object;
  const auto characters = PairedText(state.range(0));
  Text text(characters);
  // Converted once, before the timing starts: OpenSSL gets ready-made bytes, while the vtable side
  // works from the text in every call.
  const AnsiText converted(characters);
  const std::vector<unsigned char> bytes(converted.Data(), converted.Data() + converted.Length());
  // The ratio is fair only if both sides digest the same amount, so a text that converts to more
  // or fewer bytes than it has characters is refused. Text 1 has 32,767 characters, the others
  // 1,024.
  if (!object || bytes.size() != (state.range(0) == 1 ? 32767u : 1024u)) {
    state.SkipWithError("no MD5 object, or the text did not convert one byte per character");
    return;
  }
  bool ok = true;
  RunPaired(
      state, CallsPerSlice(static_cast<std::int64_t>(bytes.size())),
      [&] { ok = CallThroughVtable<&_MD5::MD5>(object, text) && ok; },
      [&] {
        unsigned char digest[MD5_DIGEST_LENGTH];
        MD5(bytes.data(), bytes.size(), digest);
        benchmark::DoNotOptimize(digest);
      });
  if (!ok) {
    state.SkipWithError("an MD5 call failed");
  }
  state.SetLabel(PairedTextLabel(state.range(0)));
}

// The names are also lookup keys: Comparisons() in bench/ratio_report.cpp repeats them with their
// arguments, such as "Paired/Compression_vs_OpenSSL/16384". A name changed only here makes its
// ratio vanish from the closing report without an error.
BENCHMARK(CompressionRatio)->Name("Paired/Compression_vs_OpenSSL")->RangeMultiplier(4)->Range(64, 1 << 20);
BENCHMARK(UpdateRatio)->Name("Paired/MD5Update_32767_vs_OpenSSL");
BENCHMARK(FileRatio)->Name("Paired/Md5_File_vtable_vs_OpenSSL")->Unit(benchmark::kMillisecond);
BENCHMARK(VtableAgainstCompression)->Name("Paired/MD5_abc_vtable_vs_one_compression");
BENCHMARK(InvokeAgainstVtable)->Name("Paired/MD5_Invoke_vs_vtable")->Arg(0)->Arg(1);
BENCHMARK(HashTextAgainstCompression)->Name("Paired/HashText_abc_vtable_vs_one_compression");
BENCHMARK(HashTextInvokeAgainstVtable)->Name("Paired/HashText_Invoke_vs_vtable");
BENCHMARK(TextAgainstOpenSsl)->Name("Paired/MD5_text_vtable_vs_OpenSSL")->DenseRange(0, 3);

}  // namespace
}  // namespace corvanta::bench
