#include "bench/big_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace corvanta::bench {
namespace {

class TemporaryFile {
 public:
  TemporaryFile() {
    char name[] = "/tmp/corvanta-bench-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) {
      return;
    }
    if (ftruncate(fd, kLargestFileBytes) == 0) {
      path_ = name;
    } else {
      unlink(name);
    }
    close(fd);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!path_.empty()) {
      unlink(path_.c_str());
    }
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

std::string GivenPath() {
  const char* given = std::getenv("CORVANTA_BENCH_FILE");
  if (given == nullptr || *given == '\0') {
    return {};
  }
  struct stat info {};
  if (stat(given, &info) != 0 || info.st_size != kLargestFileBytes) {
    std::fprintf(stderr, "CORVANTA_BENCH_FILE=%s is not a file of %lld bytes\n", given,
                 static_cast<long long>(kLargestFileBytes));
    return {};
  }
  return given;
}

// Reads the whole file once, so that every timed read finds it in the page
// cache.
const std::string& Warm(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd >= 0) {
    std::vector<char> chunk(1 << 20);
    while (read(fd, chunk.data(), chunk.size()) > 0) {
    }
    close(fd);
  }
  return path;
}

}  // namespace

const std::string& BigFilePath() {
  static const std::string given = GivenPath();
  if (!given.empty()) {
    static const std::string& warmGiven = Warm(given);
    return warmGiven;
  }
  static const TemporaryFile made;
  static const std::string& warmMade = Warm(made.Path());
  return warmMade;
}

}  // namespace corvanta::bench
