/*
 * Hands out the one static class factory, which creates Md5Object instances for COM clients and
 * passes their server locks on to the module's counts.
 */
#include "component/class_factory.h"

#include "component/md5_object.h"

namespace corvanta {

HRESULT Md5ClassFactory::Get(REFIID riid, void** object) noexcept {
  // Constant-initialised: no constructor runs, and nothing runs at unload.
  static constinit Md5ClassFactory factory;
  return factory.QueryInterface(riid, object);
}

HRESULT Md5ClassFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) {
  if (ppvObject == nullptr) {
    return E_POINTER;
  }
  *ppvObject = nullptr;
  // The out pointer is already null here, so a refused aggregation leaves the caller no stale
  // value.
  if (pUnkOuter != nullptr) {
    return CLASS_E_NOAGGREGATION;
  }
  return Md5Object::Create(riid, ppvObject);
}

HRESULT Md5ClassFactory::LockServer(BOOL fLock) {
  if (fLock) {
    ModuleCounts::Lock();
  } else {
    ModuleCounts::Unlock();
  }
  return S_OK;
}

}  // namespace corvanta
