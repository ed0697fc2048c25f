// SPDX-License-Identifier: MIT
// OpenSSL's MD5, the reference that the benchmarks measure us against.
// The low-level MD5_* calls go straight to its hand-tuned block function;
// they are deprecated in OpenSSL 3 but still the most direct way in.
#pragma once

#ifndef OPENSSL_SUPPRESS_DEPRECATED
#define OPENSSL_SUPPRESS_DEPRECATED
#endif
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <openssl/md5.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace corvanta::bench {

// What `openssl md5 FILE` does: the file read in 64 KiB chunks into
// MD5_Update. False when the file cannot be read.
inline bool OpenSslDigestOfFile(const std::string& path, unsigned char (&digest)[MD5_DIGEST_LENGTH]) {
  static constexpr std::size_t kChunkBytes = 64 * 1024;
  thread_local std::vector<unsigned char> chunk(kChunkBytes);
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) {
    return false;
  }
  MD5_CTX context;
  MD5_Init(&context);
  ssize_t n = 0;
  while ((n = read(fd, chunk.data(), chunk.size())) > 0) {
    MD5_Update(&context, chunk.data(), static_cast<std::size_t>(n));
  }
  close(fd);
  MD5_Final(digest, &context);
  return n == 0;
}

// OpenSslDigestOfFile of the file at `path`, of `bytes` bytes, once an
// iteration; skipped with `missing` when there is no such file.
inline void MeasureOpenSslOfFile(benchmark::State& state, const std::string& path, std::int64_t bytes,
                                 const char* missing) {
  if (path.empty()) {
    state.SkipWithError(missing);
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
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
}

}  // namespace corvanta::bench
