// SPDX-License-Identifier: MIT
// GoogleTest's hook for port customisations, in the cross-build for
// Windows. The win32 thread model of MinGW's GCC has no std::mutex or
// std::condition_variable, which GoogleTest's own Notification is made of;
// this one waits on a Win32 event instead. Everything else of GoogleTest's
// Windows port uses Win32 primitives already.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing::internal {

// Lets the thread that made it release threads that wait for it.
class Notification {
 public:
  Notification() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~Notification() { CloseHandle(event_); }
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify() { SetEvent(event_); }
  void WaitForNotification() { WaitForSingleObject(event_, INFINITE); }

 private:
  HANDLE event_;
};

}  // namespace testing::internal
