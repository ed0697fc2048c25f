// SPDX-License-Identifier: MIT
// The ring and its two counts behind one lock, with one condition for each
// side to wait on, over the system's own threads and locks on Windows,
// whose build's C++ library has neither std::thread nor std::mutex.
#include "operations/read_ahead.h"

#include <exception>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "component/runtime/runtime_error.h"
#include "engine/page_aligned_bytes.h"

#if defined(_WIN32)
#include <process.h>
#include <windows.h>
#else
#include <sched.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace corvanta {

bool MayRunOnSeveralProcessors() {
#if defined(_WIN32)
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) == 0) {
    return false;
  }
  return (process & (process - 1)) != 0;
#else
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    return CPU_COUNT(&set) > 1;
  }
  return std::thread::hardware_concurrency() > 1;
#endif
}

namespace {

// One lock, a condition for each side, and one thread.
class Monitor {
 public:
  Monitor() = default;
  ~Monitor() = default;
  Monitor(const Monitor&) = delete;
  Monitor& operator=(const Monitor&) = delete;

#if defined(_WIN32)
  void Lock() { AcquireSRWLockExclusive(&lock_); }
  void Unlock() { ReleaseSRWLockExclusive(&lock_); }
  template <typename Done>
  void Wait(bool reader, Done&& done) {
    while (!done()) {
      SleepConditionVariableSRW(reader ? &readerWakes_ : &callerWakes_, &lock_, INFINITE, 0);
    }
  }
  void Wake(bool reader) { WakeConditionVariable(reader ? &readerWakes_ : &callerWakes_); }

  // Runs `body(context)` on a thread of its own; false when none starts.
  bool StartThread(void (*body)(void*), void* context) {
    body_ = body;
    context_ = context;
    const std::uintptr_t handle = _beginthreadex(nullptr, 0, &Monitor::Run, this, 0, nullptr);
    thread_ = reinterpret_cast<HANDLE>(handle);
    return handle != 0;
  }
  void JoinThread() {
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
  }

 private:
  static unsigned __stdcall Run(void* self) {
    auto* monitor = static_cast<Monitor*>(self);
    monitor->body_(monitor->context_);
    return 0;
  }

  SRWLOCK lock_ = SRWLOCK_INIT;
  CONDITION_VARIABLE readerWakes_ = CONDITION_VARIABLE_INIT;
  CONDITION_VARIABLE callerWakes_ = CONDITION_VARIABLE_INIT;
  HANDLE thread_ = nullptr;
  void (*body_)(void*) = nullptr;
  void* context_ = nullptr;
#else
  void Lock() { lock_.lock(); }
  void Unlock() { lock_.unlock(); }
  template <typename Done>
  void Wait(bool reader, Done&& done) {
    std::unique_lock<std::mutex> held(lock_, std::adopt_lock);
    (reader ? readerWakes_ : callerWakes_).wait(held, std::forward<Done>(done));
    held.release();
  }
  void Wake(bool reader) { (reader ? readerWakes_ : callerWakes_).notify_one(); }

  bool StartThread(void (*body)(void*), void* context) {
    try {
      thread_ = std::thread(body, context);
    } catch (const std::exception&) {
      // No thread (std::system_error), or no memory for its start.
      return false;
    }
    return true;
  }
  void JoinThread() { thread_.join(); }

 private:
  std::mutex lock_;
  std::condition_variable readerWakes_;
  std::condition_variable callerWakes_;
  std::thread thread_;
#endif
};

constexpr bool kReader = true;
constexpr bool kCaller = false;

// Holds the monitor's lock for its scope.
class Locked {
 public:
  explicit Locked(Monitor& monitor) : monitor_(monitor) { monitor_.Lock(); }
  ~Locked() { monitor_.Unlock(); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  Monitor& monitor_;
};

}  // namespace

// Chunk k of the source goes into slot k % chunks. The reader may fill
// chunk k once the caller has handed back chunk k - chunks; the caller may
// take chunk k once the reader has filled it.
struct ReadAhead::State {
  State(ChunkSource& from, std::size_t bytes, std::size_t count)
      : source(from), chunkBytes(bytes), chunks(count), ring(bytes * count), lengths(count) {}

  ChunkSource& source;
  const std::size_t chunkBytes;
  const std::size_t chunks;
  // A full ring wakes its sleeping reader once half of it is free again,
  // so that each wake, which costs the caller a call to the system, is
  // worth several reads.
  const std::size_t refill = chunks / 2;
  PageAlignedBytes ring;
  Monitor monitor;
  bool started = false;  // the reader thread runs, to be waited for

  // Under the monitor's lock:
  std::vector<std::size_t> lengths;  // of each slot's chunk once filled
  std::size_t filled = 0;            // chunks that the reader has filled
  std::size_t handedBack = 0;        // chunks that the caller is done with
  bool ended = false;                // the reader filled the empty last chunk, or failed
  bool stopping = false;             // the caller wants no more chunks
  std::optional<RuntimeError> failure;
  bool readerWaits = false;  // for the ring to have `refill` free slots
  bool callerWaits = false;  // for the next chunk

  // Free slots, under the lock.
  std::size_t Free() const { return chunks - (filled - handedBack); }

  // The caller's own: chunks taken, and whether it holds the last one.
  std::size_t taken = 0;
  bool holding = false;

  std::uint8_t* Slot(std::size_t chunk) const { return ring.data() + (chunk % chunks) * chunkBytes; }

  static void ReaderThread(void* self) { static_cast<State*>(self)->ReadAll(); }

  void ReadAll() {
    for (;;) {
      std::size_t chunk = 0;
      {
        Locked held(monitor);
        if (filled - handedBack == chunks) {
          readerWaits = true;
          monitor.Wait(kReader, [this] { return stopping || Free() >= refill; });
          readerWaits = false;
        }
        if (stopping) {
          return;
        }
        chunk = filled;
      }
      std::size_t length = 0;
      std::optional<RuntimeError> error;
      try {
        length = source.Read({Slot(chunk), chunkBytes});
      } catch (const RuntimeError& raised) {
        error = raised;
      } catch (...) {
        // What else a read raises is the allocator's failure.
        error = RuntimeError(ErrorNumber::OutOfMemory);
      }
      {
        Locked held(monitor);
        if (error) {
          failure = std::move(error);
          ended = true;
        } else {
          lengths[chunk % chunks] = length;
          ++filled;
          ended = length == 0;
        }
        if (callerWaits) {
          monitor.Wake(kCaller);
        }
      }
      if (ended) {
        return;
      }
    }
  }
};

std::unique_ptr<ReadAhead> ReadAhead::Start(ChunkSource& source, std::size_t chunkBytes, std::size_t chunks) {
  if (chunks < 2) {
    return nullptr;
  }
  std::unique_ptr<ReadAhead> ahead;
  try {
    ahead.reset(new ReadAhead(std::make_unique<State>(source, chunkBytes, chunks)));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  State& state = *ahead->state_;
  if (state.ring.data() == nullptr || !state.monitor.StartThread(&State::ReaderThread, &state)) {
    return nullptr;
  }
  state.started = true;
  return ahead;
}

ReadAhead::ReadAhead(std::unique_ptr<State> state) : state_(std::move(state)) {}

ReadAhead::~ReadAhead() {
  if (!state_->started) {
    return;
  }
  {
    Locked held(state_->monitor);
    state_->stopping = true;
    state_->monitor.Wake(kReader);
  }
  state_->monitor.JoinThread();
}

std::span<const std::uint8_t> ReadAhead::Next() {
  State& state = *state_;
  Locked held(state.monitor);
  if (state.holding) {
    state.holding = false;
    ++state.handedBack;
    if (state.readerWaits && state.Free() >= state.refill) {
      state.monitor.Wake(kReader);
    }
  }
  if (state.filled == state.taken && !state.ended) {
    state.callerWaits = true;
    state.monitor.Wait(kCaller, [&state] { return state.filled > state.taken || state.ended; });
    state.callerWaits = false;
  }
  if (state.filled > state.taken) {
    const std::size_t chunk = state.taken++;
    state.holding = true;
    return {state.Slot(chunk), state.lengths[chunk % state.chunks]};
  }
  if (state.failure) {
    throw RuntimeError(*state.failure);
  }
  return {};
}

}  // namespace corvanta
