// SPDX-License-Identifier: MIT
// Linked into a test build of corvanta-md5: every allocation by operator
// new on a thread other than the main one fails with std::bad_alloc, so
// that the client's worker threads meet memory running out at their first
// allocation, every time. The main thread allocates as usual.
#include <unistd.h>

#include <cstdlib>
#include <new>

namespace {

void* Allocate(std::size_t size) noexcept {
  // The main thread's id is the process's.
  if (gettid() != getpid()) {
    return nullptr;
  }
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new(std::size_t size) {
  void* memory = Allocate(size);
  if (memory == nullptr) {
    throw std::bad_alloc();
  }
  return memory;
}

void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
