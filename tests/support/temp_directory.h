// SPDX-License-Identifier: MIT
// A directory of its own for each test, removed with everything in it when
// the test ends, and small helpers to make files in it.
#pragma once

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#include <winioctl.h>
#endif

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "component/runtime/utf8_text.h"

namespace corvanta::testing {

class TempDirectory {
 public:
  TempDirectory() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = base / ("corvanta-" + std::to_string(random()));
      std::error_code error;
      if (std::filesystem::create_directory(path_, error)) {
        return;
      }
    }
    ADD_FAILURE() << "cannot make a temporary directory in " << base;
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
  std::filesystem::path Write(const std::filesystem::path& name, std::string_view bytes) const {
    const std::filesystem::path file = path_ / name;
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good()) << file;
    return file;
  }

  std::filesystem::path Write(const std::filesystem::path& name, const std::vector<std::uint8_t>& bytes) const {
    return Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

  // A file of `length` zero bytes that takes no room on the disk: on
  // Windows marked sparse and ended by its last byte written (setting the
  // length of a file there makes room for all of it, and Wine refuses a
  // length beyond the disk's free space); elsewhere by setting its length.
  std::filesystem::path Sparse(const std::filesystem::path& name, std::uintmax_t length) const {
    const std::filesystem::path file = Write(name, std::string_view());
#if defined(_WIN32)
    if (length > 0) {
      HANDLE handle =
          CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      EXPECT_NE(handle, INVALID_HANDLE_VALUE) << file;
      DWORD returned = 0;
      DeviceIoControl(handle, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
      LARGE_INTEGER last;
      last.QuadPart = static_cast<LONGLONG>(length - 1);
      const char zero = 0;
      DWORD written = 0;
      EXPECT_TRUE(SetFilePointerEx(handle, last, nullptr, FILE_BEGIN) &&
                  WriteFile(handle, &zero, 1, &written, nullptr) && written == 1)
          << file << ": error " << GetLastError();
      CloseHandle(handle);
    }
#else
    std::filesystem::resize_file(file, length);
#endif
    return file;
  }

 private:
  std::filesystem::path path_;
};

// The path as the UTF-16 text that the component takes.
inline Utf16Text PathText(const std::filesystem::path& path) {
#if defined(_WIN32)
  return path.wstring();
#else
  return Utf8ToUtf16(path.string());
#endif
}

}  // namespace corvanta::testing
