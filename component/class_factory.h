// SPDX-License-Identifier: MIT
// The class object of a creatable class: makes new objects of the class
// `Object` (through its Create), refuses aggregation, and counts the locks
// that clients take on the module. Each class has one, for the life of the
// module; each reference to it counts as a live object.
#pragma once

#include "component/module_counts.h"
#include "component/platform/com_object.h"
#include "component/platform/platform.h"

namespace corvanta {

template <typename Object>
class ClassFactory final : public StaticComObject<ModuleCounts, Exposes<IClassFactory, IID_IClassFactory>> {
 public:
  // The interface `riid` of the class object.
  static HRESULT Get(REFIID riid, void** object) noexcept {
    // Constant-initialised: no constructor runs, and nothing runs at unload.
    static constinit ClassFactory factory;
    return factory.QueryInterface(riid, object);
  }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override {
    if (ppvObject == nullptr) {
      return E_POINTER;
    }
    *ppvObject = nullptr;
    if (pUnkOuter != nullptr) {
      return CLASS_E_NOAGGREGATION;
    }
    return Object::Create(riid, ppvObject);
  }

  HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) override {
    if (fLock) {
      ModuleCounts::Lock();
    } else {
      ModuleCounts::Unlock();
    }
    return S_OK;
  }

 private:
  constexpr ClassFactory() noexcept = default;
  ~ClassFactory() = default;
};

}  // namespace corvanta
