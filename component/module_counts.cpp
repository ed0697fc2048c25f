// SPDX-License-Identifier: MIT
#include "component/module_counts.h"

#include <atomic>

namespace corvanta {

namespace {

std::atomic<long> liveObjects{0};
std::atomic<long> locks{0};

}  // namespace

void ModuleCounts::ObjectCreated() noexcept { ++liveObjects; }
void ModuleCounts::ObjectDestroyed() noexcept { --liveObjects; }
void ModuleCounts::Lock() noexcept { ++locks; }
// A stray unlock, one without a lock before it, is ignored: the count never
// goes below zero, so it cannot cancel a lock that a client takes later.
void ModuleCounts::Unlock() noexcept {
  long held = locks.load();
  while (held > 0 && !locks.compare_exchange_weak(held, held - 1)) {
  }
}
bool ModuleCounts::CanUnload() noexcept { return liveObjects.load() == 0 && locks.load() == 0; }

}  // namespace corvanta
