// The standard digest of a 1 GiB file (HashFile's operation) beside OpenSSL
// reading the same file in 64 KiB chunks into MD5_Update, as `openssl md5`
// does, and the same digest with other chunk sizes, which shows why the
// operation reads the chunks it does. The file is the one named by
// CORVANTA_BENCH_GIB_FILE (bench/run.sh makes one of pseudo-random bytes),
// or else a sparse file made for this run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/openssl_md5.h"
#include "bench/paired.h"
#include "component/runtime/utf8_text.h"
#include "operations/standard_file_digest.h"

namespace corvanta::bench {
namespace {

constexpr std::int64_t kGibibyte = std::int64_t{1} << 30;

class GibibyteFile {
 public:
  GibibyteFile() {
    const char* given = std::getenv("CORVANTA_BENCH_GIB_FILE");
    struct stat info {};
    if (given != nullptr && stat(given, &info) == 0 && info.st_size == kGibibyte) {
      path_ = given;
    } else {
      char name[] = "/tmp/corvanta-bench-gib-XXXXXX";
      const int fd = mkstemp(name);
      if (fd >= 0) {
        if (ftruncate(fd, kGibibyte) == 0) {
          path_ = made_ = name;
        } else {
          unlink(name);
        }
        close(fd);
      }
    }
    // Read once, so that every timed read finds the file in the page cache.
    const int fd = path_.empty() ? -1 : open(path_.c_str(), O_RDONLY);
    if (fd >= 0) {
      std::vector<char> chunk(1 << 20);
      while (read(fd, chunk.data(), chunk.size()) > 0) {
      }
      close(fd);
    }
  }
  GibibyteFile(const GibibyteFile&) = delete;
  GibibyteFile& operator=(const GibibyteFile&) = delete;
  ~GibibyteFile() {
    if (!made_.empty()) {
      unlink(made_.c_str());
    }
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::string made_;
};

const std::string& FilePath() {
  static const GibibyteFile file;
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
  for (auto _ : state) {
    FileChunks file(name, chunkBytes);
    StandardMd5 context;
    for (auto chunk = file.Next(); !chunk.empty(); chunk = file.Next()) {
      context.Update(chunk);
    }
    benchmark::DoNotOptimize(context.Finish());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kGibibyte);
}

void HashFileOpenSSL(benchmark::State& state) {
  const std::string& path = FilePath();
  if (path.empty()) {
    state.SkipWithError("no file of 1 GiB");
    return;
  }
  unsigned char digest[MD5_DIGEST_LENGTH];
  for (auto _ : state) {
    if (!OpenSslDigestOfFile(path, digest)) {
      state.SkipWithError("the file cannot be read");
      break;
    }
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kGibibyte);
}

// The two side by side, one whole file each per slice.
void HashFileRatio(benchmark::State& state) {
  const std::string& path = FilePath();
  if (path.empty()) {
    state.SkipWithError("no file of 1 GiB");
    return;
  }
  const Utf16Text name = Utf8ToUtf16(path);
  bool ok = true;
  RunPaired(
      state, 1, [&] { benchmark::DoNotOptimize(StandardFileDigest(name)); },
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
BENCHMARK(HashFileChunks)
    ->Name("HashFile/ChunkBytes")
    ->Arg(16 << 10)
    ->Arg(64 << 10)
    ->Arg(256 << 10)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvanta::bench
