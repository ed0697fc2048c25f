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
void ModuleCounts::Unlock() noexcept { --locks; }
bool ModuleCounts::CanUnload() noexcept { return liveObjects.load() == 0 && locks.load() == 0; }

}  // namespace corvanta
