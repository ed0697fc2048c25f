// SPDX-License-Identifier: MIT
// A limit on the process's open files (RLIMIT_NOFILE) under which exactly
// a given number of further files can be opened, put back as it was when
// it ends. POSIX only.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstddef>
#include <filesystem>
#include <set>
#include <string>

namespace corvanta::testing {

class DescriptorLimit {
 public:
  // AddressSanitizer's and UndefinedBehaviorSanitizer's runtimes open
  // descriptors of their own while the program runs (a pipe to check that
  // memory can be read before they look at an object's type), which a
  // limit leaves them none of: their builds skip the tests that set one.
#if defined(__SANITIZE_ADDRESS__)
  static constexpr bool kTestable = false;
#else
  static constexpr bool kTestable = true;
#endif
  static constexpr const char* kNotTestable = "the sanitizers' runtime needs descriptors that the limit takes away";

  explicit DescriptorLimit(std::size_t free) {
    std::set<int> listed;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
      listed.insert(std::stoi(entry.path().filename().string()));
    }
    // The listing's own descriptor is closed by now.
    std::set<int> open;
    for (const int descriptor : listed) {
      if (fcntl(descriptor, F_GETFD) != -1) {
        open.insert(descriptor);
      }
    }
    // The lowest limit below which exactly `free` numbers are unused.
    rlim_t limit = 0;
    for (std::size_t unused = 0;; ++limit) {
      if (open.count(static_cast<int>(limit)) == 0) {
        if (unused == free) {
          break;
        }
        ++unused;
      }
    }
    EXPECT_EQ(getrlimit(RLIMIT_NOFILE, &before_), 0);
    rlimit tight = before_;
    tight.rlim_cur = limit;
    set_ = setrlimit(RLIMIT_NOFILE, &tight) == 0;
    EXPECT_TRUE(set_) << "RLIMIT_NOFILE " << limit;
  }
  ~DescriptorLimit() {
    if (set_) {
      EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &before_), 0);
    }
  }
  DescriptorLimit(const DescriptorLimit&) = delete;
  DescriptorLimit& operator=(const DescriptorLimit&) = delete;

 private:
  rlimit before_{};
  bool set_ = false;
};

}  // namespace corvanta::testing
