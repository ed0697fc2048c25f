/*
 * Serves the program's new and delete from malloc and free: the nothrow forms pass on what
 * Allocate returns, while the throwing forms turn its null into std::bad_alloc.
 */
#include "component/failing_operator_new.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace corvanta::testing {
namespace {

// Initialised at compile time, so allocations made by static constructors before main already find
// the limit set.
std::atomic<std::size_t> failFrom{std::numeric_limits<std::size_t>::max()};

void* Allocate(std::size_t size) noexcept {
  if (size >= failFrom.load(std::memory_order_relaxed)) {
    return nullptr;
  }
  // malloc(0) may return null, which the callers would take for a failure, so an empty request
  // asks for one byte.
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void FailAllocationsFrom(std::size_t bytes) noexcept { failFrom.store(bytes, std::memory_order_relaxed); }

}  // namespace corvanta::testing

void* operator new(std::size_t size) {
  void* memory = corvanta::testing::Allocate(size);
  if (memory == nullptr) {
    throw std::bad_alloc();
  }
  return memory;
}
// Goes through the single-object form and so throws under the same limit.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return corvanta::testing::Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return corvanta::testing::Allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
