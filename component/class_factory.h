// The class object of MD5: makes new MD5 objects, refuses aggregation, and
// counts the locks that clients take on the module.
#pragma once

#include <atomic>

#include "component/platform/platform.h"

namespace corvanta {

#if defined(_WIN32)
// The system's interface declarations leave their destructors implicit and
// public; an object is only ever deleted by its own Release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

class Md5ClassFactory final : public IClassFactory {
 public:
  // Hands out the interface `riid` of a new class object.
  static HRESULT Create(REFIID riid, void** object) noexcept;

  Md5ClassFactory(const Md5ClassFactory&) = delete;
  Md5ClassFactory& operator=(const Md5ClassFactory&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) override;

 private:
  Md5ClassFactory() noexcept;
  ~Md5ClassFactory();

  std::atomic<ULONG> references_{1};

#if defined(_WIN32)
#pragma GCC diagnostic pop
#endif
};

}  // namespace corvanta
