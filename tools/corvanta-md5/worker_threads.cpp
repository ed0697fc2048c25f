// SPDX-License-Identifier: MIT
#include "worker_threads.h"

#include <algorithm>
#include <new>

#if defined(_WIN32)
#include <process.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#endif

namespace corvanta::cli {

namespace {

// Room for `count` threads, so that keeping each started one cannot fail.
template <typename Threads>
bool Reserve(Threads& threads, unsigned count) {
  try {
    threads.reserve(count);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

unsigned ProcessorCount() {
#if defined(_WIN32)
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? static_cast<unsigned>(info.dwNumberOfProcessors) : 1u;
#else
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
    return static_cast<unsigned>(CPU_COUNT(&set));
  }
  const unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? count : 1u;
#endif
}

void ReserveDescriptors(std::size_t count) {
#if defined(_WIN32)
  static_cast<void>(count);
#else
  rlimit limit{};
  if (count == 0 || getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == 0) {
    return;
  }
  const rlim_t highest = std::min<rlim_t>(limit.rlim_cur - 1, count);
  // A copy of an open descriptor as the lowest free one from `highest` on
  // makes the table that large; closing the copy keeps the table. With
  // none of the three standard descriptors open there is nothing to copy,
  // and the table grows as it would have.
  for (const int open : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    const int copy = fcntl(open, F_DUPFD_CLOEXEC, static_cast<int>(highest));
    if (copy >= 0) {
      close(copy);
      return;
    }
  }
#endif
}

#if defined(_WIN32)

struct Completions::State {
  SRWLOCK lock = SRWLOCK_INIT;
  CONDITION_VARIABLE changed = CONDITION_VARIABLE_INIT;
  std::vector<bool> done;
};

void Completions::MarkDone(std::size_t item) {
  // Needed even when threads mark different items, since vector<bool> packs neighbouring flags
  // into shared words.
  AcquireSRWLockExclusive(&state_->lock);
  state_->done[item] = true;
  ReleaseSRWLockExclusive(&state_->lock);
  WakeAllConditionVariable(&state_->changed);
}

void Completions::WaitFor(std::size_t item) {
  AcquireSRWLockExclusive(&state_->lock);
  // The sleep gives up the lock and retakes it before returning. A wake may be for another item or
  // for none, so the flag is tested again.
  while (!state_->done[item]) {
    SleepConditionVariableSRW(&state_->changed, &state_->lock, INFINITE, 0);
  }
  ReleaseSRWLockExclusive(&state_->lock);
}

struct WorkerThreads::Thread {
  HANDLE handle = nullptr;
  WorkerThreads* owner = nullptr;
  unsigned index = 0;

  static unsigned __stdcall Start(void* self) {
    auto* thread = static_cast<Thread*>(self);
    thread->owner->body_(thread->index);
    return 0;
  }
};

WorkerThreads::WorkerThreads(unsigned count, std::function<void(unsigned)> body) : body_(std::move(body)) {
  // With no memory for the threads' records the calling thread does the work.
  if (!Reserve(threads_, count)) {
    body_(0);
    return;
  }
  // Starting stops at the first failure: with `count` 4 and a failure at 2, only 0 and 1 run, so
  // the body must not rely on every index being used.
  for (unsigned i = 0; i < count; ++i) {
    std::unique_ptr<Thread> thread(new (std::nothrow) Thread);
    if (thread == nullptr) {
      if (i == 0) {
        body_(0);
      }
      break;
    }
    // Set before the start, as the new thread may read both at once.
    thread->owner = this;
    thread->index = i;
    const std::uintptr_t handle = _beginthreadex(nullptr, 0, &Thread::Start, thread.get(), 0, nullptr);
    if (handle == 0) {
      // No more threads: the ones started do the work.
      if (i == 0) {
        body_(0);
      }
      break;
    }
    thread->handle = reinterpret_cast<HANDLE>(handle);
    threads_.push_back(std::move(thread));
  }
}

WorkerThreads::~WorkerThreads() {
  for (const auto& thread : threads_) {
    WaitForSingleObject(thread->handle, INFINITE);
    CloseHandle(thread->handle);
  }
}

#else

struct Completions::State {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<bool> done;
};

void Completions::MarkDone(std::size_t item) {
  {
    const std::lock_guard<std::mutex> hold(state_->lock);
    state_->done[item] = true;
  }
  state_->changed.notify_all();
}

void Completions::WaitFor(std::size_t item) {
  std::unique_lock<std::mutex> hold(state_->lock);
  // The flag is tested before any sleep, so an item already done returns at once.
  state_->changed.wait(hold, [&] { return static_cast<bool>(state_->done[item]); });
}

struct WorkerThreads::Thread {
  std::thread thread;
};

namespace {

#if defined(__SANITIZE_THREAD__)
#define CORVANTA_UNDER_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define CORVANTA_UNDER_THREAD_SANITIZER 1
#endif
#endif
#if !defined(CORVANTA_UNDER_THREAD_SANITIZER)
#define CORVANTA_UNDER_THREAD_SANITIZER 0
#endif

// The start of the threads: on Linux each thread takes a table of file
// descriptors of its own, a copy of the process's. The opens and closes of
// threads that share one table each take its lock, and on many cores they
// spend more time waiting for it than opening files; in tables of their
// own they never wait for each other. No thread begins its work before
// every one has its table, so that no table holds a copy of a file that
// another thread opened (which would stay open there, and take room under
// the limit of open files). Where the system refuses, a thread shares the
// process's table as before; and so it does under ThreadSanitizer, which
// takes a descriptor's number for the same file in every thread.
class ThreadStart {
 public:
  // The first call of each thread.
  void TakeOwnDescriptors() {
#if defined(__linux__) && !CORVANTA_UNDER_THREAD_SANITIZER
    static_cast<void>(unshare(CLONE_FILES));
#endif
    std::unique_lock<std::mutex> hold(lock_);
    ++ready_;
    changed_.notify_all();
    changed_.wait(hold, [&] { return go_; });
  }

  // Once `started` threads have been started: lets them begin when every
  // one has its table.
  void Begin(std::size_t started) {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [&] { return ready_ == started; });
    go_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::size_t ready_ = 0;
  bool go_ = false;
};

}  // namespace

WorkerThreads::WorkerThreads(unsigned count, std::function<void(unsigned)> body) : body_(std::move(body)) {
  // With no memory for the threads' records the calling thread does the work.
  if (!Reserve(threads_, count)) {
    body_(0);
    return;
  }
  std::shared_ptr<ThreadStart> start;
  try {
    start = std::make_shared<ThreadStart>();
  } catch (const std::bad_alloc&) {
    body_(0);
    return;
  }
  for (unsigned i = 0; i < count; ++i) {
    std::unique_ptr<Thread> thread(new (std::nothrow) Thread);
    try {
      if (thread == nullptr) {
        throw std::bad_alloc();
      }
      thread->thread = std::thread([this, i, start] {
        start->TakeOwnDescriptors();
        body_(i);
      });
    } catch (const std::exception&) {
      // No more threads: the ones started do the work.
      if (i == 0) {
        body_(0);
      }
      break;
    }
    threads_.push_back(std::move(thread));
  }
  start->Begin(threads_.size());
}

WorkerThreads::~WorkerThreads() {
  for (const auto& thread : threads_) {
    thread->thread.join();
  }
}

#endif

Completions::Completions(std::size_t count) : state_(std::make_unique<State>()) { state_->done.assign(count, false); }

// Defined here because unique_ptr needs the complete State to delete it.
Completions::~Completions() = default;

}  // namespace corvanta::cli
