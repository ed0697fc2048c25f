#include "component/class_factory.h"

#include <new>

#include "component/md5_object.h"
#include "component/module_counts.h"

namespace corvanta {

Md5ClassFactory::Md5ClassFactory() noexcept { ModuleCounts::ObjectCreated(); }

Md5ClassFactory::~Md5ClassFactory() { ModuleCounts::ObjectDestroyed(); }

HRESULT Md5ClassFactory::Create(REFIID riid, void** object) noexcept {
  if (object == nullptr) {
    return E_POINTER;
  }
  *object = nullptr;
  auto* created = new (std::nothrow) Md5ClassFactory();
  if (created == nullptr) {
    return E_OUTOFMEMORY;
  }
  const HRESULT hr = created->QueryInterface(riid, object);
  created->Release();
  return hr;
}

HRESULT Md5ClassFactory::QueryInterface(REFIID riid, void** ppvObject) {
  if (ppvObject == nullptr) {
    return E_POINTER;
  }
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
    *ppvObject = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  *ppvObject = nullptr;
  return E_NOINTERFACE;
}

ULONG Md5ClassFactory::AddRef() { return ++references_; }

ULONG Md5ClassFactory::Release() {
  const ULONG left = --references_;
  if (left == 0) {
    delete this;
  }
  return left;
}

HRESULT Md5ClassFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) {
  if (ppvObject == nullptr) {
    return E_POINTER;
  }
  *ppvObject = nullptr;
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
