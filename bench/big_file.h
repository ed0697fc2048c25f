// SPDX-License-Identifier: MIT
// The big files of the file benchmarks, each the one named by an
// environment variable or else a sparse file made for this run and removed
// at its end, read once so that every timed read finds it in the page
// cache.
#pragma once

#include <cstdint>
#include <string>

#include "component/runtime/message_limits.h"

namespace corvanta::bench {

inline constexpr std::int64_t kLargestFileBytes = kLongestMessage;

// A file of `bytes` bytes: the one that the environment variable
// `variable` names when it has that size, or else a sparse file of that
// size made here and removed with the object.
class BenchFile {
 public:
  BenchFile(const char* variable, std::int64_t bytes);
  BenchFile(const BenchFile&) = delete;
  BenchFile& operator=(const BenchFile&) = delete;
  ~BenchFile();

  // Empty when the file cannot be had.
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::string made_;  // the file made here, if any
};

// The largest file that Md5_File takes, 268,435,455 bytes (256 MiB less
// one byte), from CORVANTA_BENCH_FILE; made on first use.
const std::string& BigFilePath();

}  // namespace corvanta::bench
