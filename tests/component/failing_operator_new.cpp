// SPDX-License-Identifier: MIT
#include "component/failing_operator_new.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

namespace corvanta::testing {
namespace {

// The size from which requests fail. Its constant initializer is in force before any constructor
// of a static object can allocate. It is atomic because any thread may allocate while it changes;
// relaxed order is enough, as it guards no other data.
std::atomic<std::size_t> failFrom{std::numeric_limits<std::size_t>::max()};

// Reports failure as null and leaves throwing to the callers, so the throwing and nothrow forms
// share it. A request for 0 bytes takes 1, because malloc(0) may return null, which would look
// like a failure.
void* Allocate(std::size_t size) noexcept {
  if (size >= failFrom.load(std::memory_order_relaxed)) {
    return nullptr;
  }
  return std::malloc(size == 0 ? 1 : size);
}

// The aligned forms: a block of malloc's with room to line up, the block's
// own address kept just below the aligned one.
void* AllocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
  const auto align = static_cast<std::size_t>(alignment);
  if (size >= failFrom.load(std::memory_order_relaxed)) {
    return nullptr;
  }
  void* block = std::malloc(size + align + sizeof(void*));
  if (block == nullptr) {
    return nullptr;
  }
  // With 8-byte pointers, alignment 64 and a block at 1040, `first` is 1048 and the aligned
  // address (1048 + 63) / 64 * 64 = 1088. The block's address is then kept at 1080. Starting from
  // `first` guarantees that this slot lies inside the block.
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(block) + sizeof(void*);
  auto* aligned = reinterpret_cast<void**>((first + align - 1) / align * align);
  aligned[-1] = block;
  return aligned;
}

// Takes only what AllocateAligned returned, since it reads the slot below the address; null has no
// such slot.
void FreeAligned(void* memory) noexcept {
  if (memory != nullptr) {
    std::free(static_cast<void**>(memory)[-1]);
  }
}

void* AllocateAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
  void* memory = AllocateAligned(size, alignment);
  if (memory == nullptr) {
    throw std::bad_alloc();
  }
  return memory;
}

}  // namespace

// Each request is judged by its own size, with no running total, and the setting holds for all
// threads until the next call.
void FailAllocationsFrom(std::size_t bytes) noexcept { failFrom.store(bytes, std::memory_order_relaxed); }

}  // namespace corvanta::testing

void* operator new(std::size_t size) {
  void* memory = corvanta::testing::Allocate(size);
  if (memory == nullptr) {
    throw std::bad_alloc();
  }
  return memory;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return corvanta::testing::Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return corvanta::testing::Allocate(size); }
// The unaligned forms hand back malloc's own address, so free takes it directly, null included.
// The aligned forms below must go through FreeAligned instead, as their address is not the one
// malloc gave.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return corvanta::testing::AllocateAlignedOrThrow(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return corvanta::testing::AllocateAlignedOrThrow(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return corvanta::testing::AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return corvanta::testing::AllocateAligned(size, alignment);
}
void operator delete(void* memory, std::align_val_t) noexcept { corvanta::testing::FreeAligned(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { corvanta::testing::FreeAligned(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { corvanta::testing::FreeAligned(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { corvanta::testing::FreeAligned(memory); }
// The nothrow delete forms run when a constructor throws inside a nothrow new expression.
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
  corvanta::testing::FreeAligned(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
  corvanta::testing::FreeAligned(memory);
}
