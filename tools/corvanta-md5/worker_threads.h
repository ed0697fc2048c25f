// SPDX-License-Identifier: MIT
// Threads for digesting many files at once, over the system's own thread
// functions: the Windows build's C++ library has no std::thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace corvanta::cli {

// The number of processors that this process may run on; at least 1.
unsigned ProcessorCount();

// Grows the process's table of file descriptors to hold descriptors
// numbered up to `count` (or up to the process's limit, if lower), to be
// called before threads that open files start. Linux grows the table when
// a descriptor beyond its size is opened, and in a process of several
// threads each growth waits for an RCU grace period while every thread's
// opens and closes wait for it: on a loaded virtual machine, milliseconds
// each time. Grown while the process has one thread, it costs nothing.
// Nothing on Windows, whose handles have no such table.
void ReserveDescriptors(std::size_t count);

// Which items of a run are finished, for one thread that waits for them in
// order while others finish them.
class Completions {
 public:
  explicit Completions(std::size_t count);
  ~Completions();
  Completions(const Completions&) = delete;
  Completions& operator=(const Completions&) = delete;

  void MarkDone(std::size_t item);
  // Returns once MarkDone(item) has been called.
  void WaitFor(std::size_t item);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// `count` threads, each running body(index) from its start; the destructor
// waits for every one to end. On Linux each thread has a table of file
// descriptors of its own, a copy of the process's when it starts: a file
// that a thread opens is the thread's alone, and only it may close it.
class WorkerThreads {
 public:
  WorkerThreads(unsigned count, std::function<void(unsigned)> body);
  ~WorkerThreads();
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

 private:
  struct Thread;
  std::function<void(unsigned)> body_;
  std::vector<std::unique_ptr<Thread>> threads_;
};

}  // namespace corvanta::cli
