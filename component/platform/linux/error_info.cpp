// SPDX-License-Identifier: MIT
#include "error_info.h"

#include <pthread.h>

#include "../com_object.h"

namespace {

class ErrorObject;
using ErrorObjectBase =
    corvanta::ComObject<ErrorObject, corvanta::NotCounted, corvanta::Exposes<IErrorInfo, IID_IErrorInfo>,
                        corvanta::Exposes<ICreateErrorInfo, IID_ICreateErrorInfo>>;

// One error object serves both the creator's interface and the reader's.
class ErrorObject final : public ErrorObjectBase {
 public:
  HRESULT STDMETHODCALLTYPE GetGUID(GUID* pGUID) override {
    if (pGUID == nullptr) {
      return E_INVALIDARG;
    }
    *pGUID = guid_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSource(BSTR* pBstrSource) override { return Copy(source_, pBstrSource); }
  HRESULT STDMETHODCALLTYPE GetDescription(BSTR* pBstrDescription) override {
    return Copy(description_, pBstrDescription);
  }
  HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* pBstrHelpFile) override { return Copy(helpFile_, pBstrHelpFile); }
  HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* pdwHelpContext) override {
    if (pdwHelpContext == nullptr) {
      return E_INVALIDARG;
    }
    *pdwHelpContext = helpContext_;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE SetGUID(REFGUID rguid) override {
    guid_ = rguid;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSource(LPOLESTR szSource) override { return Store(szSource, &source_); }
  HRESULT STDMETHODCALLTYPE SetDescription(LPOLESTR szDescription) override {
    return Store(szDescription, &description_);
  }
  HRESULT STDMETHODCALLTYPE SetHelpFile(LPOLESTR szHelpFile) override { return Store(szHelpFile, &helpFile_); }
  HRESULT STDMETHODCALLTYPE SetHelpContext(DWORD dwHelpContext) override {
    helpContext_ = dwHelpContext;
    return S_OK;
  }

 private:
  friend ErrorObjectBase;
  ErrorObject() = default;
  ~ErrorObject() {
    SysFreeString(source_);
    SysFreeString(description_);
    SysFreeString(helpFile_);
  }

  static HRESULT Copy(BSTR text, BSTR* out) {
    if (out == nullptr) {
      return E_INVALIDARG;
    }
    *out = text == nullptr ? nullptr : SysAllocStringLen(text, SysStringLen(text));
    return text != nullptr && *out == nullptr ? E_OUTOFMEMORY : S_OK;
  }

  static HRESULT Store(LPOLESTR text, BSTR* field) {
    BSTR copy = SysAllocString(text);
    if (text != nullptr && copy == nullptr) {
      return E_OUTOFMEMORY;
    }
    SysFreeString(*field);
    *field = copy;
    return S_OK;
  }

  GUID guid_ = GUID_NULL;
  BSTR source_ = nullptr;
  BSTR description_ = nullptr;
  BSTR helpFile_ = nullptr;
  DWORD helpContext_ = 0;
};

// Each thread's error object is the value of one key, released by the key's
// destructor when the thread ends. A key and not a thread_local object:
// setting a key's value asks for no memory, where a thread_local object of
// a loaded module asks the system for memory on each thread's first use
// (the module's thread storage, the registration of its destructor), and
// the process aborts when memory has run out just then.
struct ErrorKey {
  pthread_key_t key{};
  bool made = false;
};

extern "C" void ReleaseThreadError(void* error) { static_cast<IErrorInfo*>(error)->Release(); }

const ErrorKey& ThreadErrorKey() {
  static const ErrorKey errorKey = [] {
    ErrorKey made;
    made.made = pthread_key_create(&made.key, &ReleaseThreadError) == 0;
    return made;
  }();
  return errorKey;
}

}  // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** pperrinfo) {
  if (pperrinfo == nullptr) {
    return E_INVALIDARG;
  }
  void* created = nullptr;
  const HRESULT hr = ErrorObject::Create(IID_ICreateErrorInfo, &created);
  *pperrinfo = static_cast<ICreateErrorInfo*>(created);
  return hr;
}

HRESULT SetErrorInfo(ULONG /*dwReserved*/, IErrorInfo* perrinfo) {
  const ErrorKey& errorKey = ThreadErrorKey();
  if (!errorKey.made) {
    return perrinfo == nullptr ? S_OK : E_OUTOFMEMORY;
  }
  auto* previous = static_cast<IErrorInfo*>(pthread_getspecific(errorKey.key));
  if (perrinfo != nullptr) {
    perrinfo->AddRef();
  }
  if (pthread_setspecific(errorKey.key, perrinfo) != 0) {
    if (perrinfo != nullptr) {
      perrinfo->Release();
    }
    return E_OUTOFMEMORY;
  }
  if (previous != nullptr) {
    previous->Release();
  }
  return S_OK;
}

HRESULT GetErrorInfo(ULONG /*dwReserved*/, IErrorInfo** pperrinfo) {
  if (pperrinfo == nullptr) {
    return E_INVALIDARG;
  }
  const ErrorKey& errorKey = ThreadErrorKey();
  *pperrinfo = errorKey.made ? static_cast<IErrorInfo*>(pthread_getspecific(errorKey.key)) : nullptr;
  if (*pperrinfo == nullptr) {
    return S_FALSE;
  }
  // Clearing a value that was set asks for no memory.
  pthread_setspecific(errorKey.key, nullptr);
  return S_OK;
}
