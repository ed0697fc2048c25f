// SPDX-License-Identifier: MIT
// Md5_File on a file that is deleted while it is read. The missing file,
// the directory, the empty path, the NUL in a path and the files at the
// 268,435,455-byte limit are in tests/operations/file_digest_test.cpp.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "operations/file_digest.h"
#include "support/engine_support.h"
#include "support/temp_directory.h"

namespace corvanta {
namespace {

using testing::Ascii;
using testing::PathText;
using testing::TempDirectory;

// 16 MiB of zero bytes: long enough that the reading goes on well after the open.
constexpr std::uintmax_t kLength = std::uintmax_t{16} << 20;
constexpr const char* kDigestOfTheZeros = "8C931E952C7AB85A";

// As soon as the file at `path` is opened, deletes it and puts a file with
// other content under its name.
class ReplaceWhenOpened {
 public:
  explicit ReplaceWhenOpened(const std::filesystem::path& path) : path_(path) {
    descriptor_ = inotify_init1(IN_CLOEXEC);
    watch_ = descriptor_ < 0 ? -1 : inotify_add_watch(descriptor_, path.c_str(), IN_OPEN);
    if (watch_ >= 0) {
      thread_ = std::thread([this] { Run(); });
    }
  }
  ReplaceWhenOpened(const ReplaceWhenOpened&) = delete;
  ReplaceWhenOpened& operator=(const ReplaceWhenOpened&) = delete;
  ~ReplaceWhenOpened() {
    if (thread_.joinable()) {
      thread_.join();
    }
    if (descriptor_ >= 0) {
      close(descriptor_);
    }
  }

  bool Watching() const { return watch_ >= 0; }
  // Waits for the replacement; false when the open was never seen.
  bool Replaced() {
    if (thread_.joinable()) {
      thread_.join();
    }
    return replaced_;
  }

 private:
  void Run() {
    alignas(inotify_event) char events[sizeof(inotify_event) + 256];
    if (read(descriptor_, events, sizeof events) <= 0) {
      return;
    }
    std::error_code error;
    std::filesystem::remove(path_, error);
    if (!error) {
      std::FILE* other = std::fopen(path_.c_str(), "wb");
      replaced_ = other != nullptr && std::fputs("abc", other) >= 0;
      if (other != nullptr) {
        std::fclose(other);
      }
    }
  }

  std::filesystem::path path_;
  int descriptor_ = -1;
  int watch_ = -1;
  std::thread thread_;
  bool replaced_ = false;
};

TEST(FileBadInput, AFileDeletedWhileItIsReadIsDigestedAsItWasOpened) {
  TempDirectory dir;
  const auto path = dir.Sparse("zeros", kLength);
  ReplaceWhenOpened replace(path);
  if (!replace.Watching()) {
    GTEST_SKIP() << "inotify cannot watch the file here";
  }
  DigestObject object;
  // The open file keeps its content: every byte of the deleted file is read.
  EXPECT_EQ(Ascii(Md5_File(object, PathText(path))), kDigestOfTheZeros);
  ASSERT_TRUE(replace.Replaced());
  EXPECT_EQ(object.TotalBytes, static_cast<std::int32_t>(kLength + 64));
  // The name now leads to the new file.
  EXPECT_EQ(Ascii(Md5_File(object, PathText(path))), "D6963F7D90015098");
}

}  // namespace
}  // namespace corvanta
