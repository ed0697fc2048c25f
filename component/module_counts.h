// SPDX-License-Identifier: MIT
// The module's live objects (class objects included) and the locks that
// clients hold on it; the module may be unloaded only while both are zero.
// Safe to use from any thread.
#pragma once

namespace corvanta {

class ModuleCounts {
 public:
  static void ObjectCreated() noexcept;
  static void ObjectDestroyed() noexcept;
  static void Lock() noexcept;
  // Releases one lock; without a lock held it does nothing.
  static void Unlock() noexcept;
  static bool CanUnload() noexcept;
};

}  // namespace corvanta
