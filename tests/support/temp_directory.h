// A directory of its own for each test, removed with everything in it when
// the test ends, and small helpers to make files in it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "component/runtime/utf8_text.h"

namespace corvanta::testing {

class TempDirectory {
 public:
  TempDirectory() {
    std::string pattern = (std::filesystem::path(::testing::TempDir()) / "corvanta-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      ADD_FAILURE() << "cannot make a temporary directory from " << pattern;
    }
    path_ = pattern;
  }
  ~TempDirectory() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // Writes `bytes` to the file `name` and returns its path.
  std::filesystem::path Write(std::string_view name, std::string_view bytes) const {
    const std::filesystem::path file = path_ / name;
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good()) << file;
    return file;
  }

  std::filesystem::path Write(std::string_view name, const std::vector<std::uint8_t>& bytes) const {
    return Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

  // A sparse file of `length` zero bytes, which takes no room on the disk.
  std::filesystem::path Sparse(std::string_view name, std::uintmax_t length) const {
    const std::filesystem::path file = Write(name, std::string_view());
    std::filesystem::resize_file(file, length);
    return file;
  }

 private:
  std::filesystem::path path_;
};

// The path as the UTF-16 text that the component takes.
inline Utf16Text PathText(const std::filesystem::path& path) { return Utf8ToUtf16(path.string()); }

}  // namespace corvanta::testing
