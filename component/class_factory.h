// The class object of MD5: makes new MD5 objects, refuses aggregation, and
// counts the locks that clients take on the module. There is one, for the
// life of the module; each reference to it counts as a live object.
#pragma once

#include "component/module_counts.h"
#include "component/platform/com_object.h"
#include "component/platform/platform.h"

namespace corvanta {

class Md5ClassFactory final : public StaticComObject<ModuleCounts, Exposes<IClassFactory, IID_IClassFactory>> {
 public:
  // The interface `riid` of the class object.
  static HRESULT Get(REFIID riid, void** object) noexcept;

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) override;

 private:
  constexpr Md5ClassFactory() noexcept = default;
  ~Md5ClassFactory() = default;
};

}  // namespace corvanta
