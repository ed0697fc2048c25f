// SPDX-License-Identifier: MIT
#include "bench/big_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace corvanta::bench {
namespace {

// The file that `variable` names, if it has `bytes` bytes.
std::string GivenPath(const char* variable, std::int64_t bytes) {
  const char* given = std::getenv(variable);
  if (given == nullptr || *given == '\0') {
    return {};
  }
  struct stat info {};
  if (stat(given, &info) != 0 || info.st_size != bytes) {
    std::fprintf(stderr, "%s=%s is not a file of %lld bytes\n", variable, given, static_cast<long long>(bytes));
    return {};
  }
  return given;
}

// A sparse file of `bytes` bytes; empty when it cannot be made.
std::string MadePath(std::int64_t bytes) {
  char name[] = "/tmp/corvanta-bench-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) {
    return {};
  }
  std::string made;
  if (ftruncate(fd, bytes) == 0) {
    made = name;
  } else {
    unlink(name);
  }
  close(fd);
  return made;
}

// Reads the whole file once, so that every timed read finds it in the page
// cache.
void Warm(const std::string& path) {
  const int fd = path.empty() ? -1 : open(path.c_str(), O_RDONLY);
  if (fd >= 0) {
    std::vector<char> chunk(1 << 20);
    while (read(fd, chunk.data(), chunk.size()) > 0) {
    }
    close(fd);
  }
}

}  // namespace

BenchFile::BenchFile(const char* variable, std::int64_t bytes) : path_(GivenPath(variable, bytes)) {
  if (path_.empty()) {
    path_ = made_ = MadePath(bytes);
  }
  Warm(path_);
}

BenchFile::~BenchFile() {
  if (!made_.empty()) {
    unlink(made_.c_str());
  }
}

const std::string& BigFilePath() {
  static const BenchFile file("CORVANTA_BENCH_FILE", kLargestFileBytes);
  return file.Path();
}

}  // namespace corvanta::bench
