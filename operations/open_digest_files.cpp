// SPDX-License-Identifier: MIT
// The count behind one lock and a condition that wakes the waiters at each
// change, over the system's own primitives on Windows, whose build's C++
// library has no std::mutex.
#include "operations/open_digest_files.h"

#include <cstddef>

#if defined(_WIN32)
#include <windows.h>
#else
#include <condition_variable>
#include <mutex>
#endif

namespace corvanta::open_digest_files {

namespace {

struct Count {
  std::size_t open = 0;
  std::uint64_t closes = 0;
};

#if defined(_WIN32)

SRWLOCK lock = SRWLOCK_INIT;
CONDITION_VARIABLE changed = CONDITION_VARIABLE_INIT;
Count count;

// Runs `change` on the count under the lock, then wakes every waiter.
template <typename Change>
auto Changing(Change&& change) {
  AcquireSRWLockExclusive(&lock);
  const auto result = change(count);
  ReleaseSRWLockExclusive(&lock);
  WakeAllConditionVariable(&changed);
  return result;
}

bool Wait(std::uint64_t mark) {
  AcquireSRWLockExclusive(&lock);
  while (count.closes == mark && count.open != 0) {
    SleepConditionVariableSRW(&changed, &lock, INFINITE, 0);
  }
  const bool closed = count.closes != mark;
  ReleaseSRWLockExclusive(&lock);
  return closed;
}

#else

struct Shared {
  std::mutex lock;
  std::condition_variable changed;
  Count count;
};

Shared& State() {
  static Shared shared;
  return shared;
}

template <typename Change>
auto Changing(Change&& change) {
  Shared& shared = State();
  std::unique_lock<std::mutex> held(shared.lock);
  const auto result = change(shared.count);
  held.unlock();
  shared.changed.notify_all();
  return result;
}

bool Wait(std::uint64_t mark) {
  Shared& shared = State();
  std::unique_lock<std::mutex> held(shared.lock);
  shared.changed.wait(held, [&] { return shared.count.closes != mark || shared.count.open == 0; });
  return shared.count.closes != mark;
}

#endif

}  // namespace

std::uint64_t Opening() {
  return Changing([](Count& c) {
    ++c.open;
    return c.closes;
  });
}

void NotOpened() {
  Changing([](Count& c) { return --c.open; });
}

void Closed() {
  Changing([](Count& c) {
    --c.open;
    return ++c.closes;
  });
}

bool WaitForAClose(std::uint64_t mark) { return Wait(mark); }

}  // namespace corvanta::open_digest_files
