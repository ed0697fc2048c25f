// An MD5 object: one digest object behind _MD5 (with IDispatch and
// IUnknown) and ISupportErrorInfo, freed when its last reference goes.
#pragma once

#include <atomic>

#include "component/md5_interface.h"
#include "component/platform/platform.h"
#include "engine/digest_object.h"

namespace corvanta {

#if defined(_WIN32)
// The system's interface declarations leave their destructors implicit and
// public; an object is only ever deleted by its own Release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

class Md5Object final : public _MD5, public ISupportErrorInfo {
 public:
  // Makes a new object in the state "new" and hands out the interface
  // `riid` of it; E_NOINTERFACE (and no object) for any other interface.
  static HRESULT Create(REFIID riid, void** object) noexcept;

  Md5Object(const Md5Object&) = delete;
  Md5Object& operator=(const Md5Object&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                          DISPID* rgDispId) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

  // _MD5
  HRESULT STDMETHODCALLTYPE get_RegisterA(BSTR* result) override;
  HRESULT STDMETHODCALLTYPE get_RegisterB(BSTR* result) override;
  HRESULT STDMETHODCALLTYPE get_RegisterC(BSTR* result) override;
  HRESULT STDMETHODCALLTYPE get_RegisterD(BSTR* result) override;
  HRESULT STDMETHODCALLTYPE MD5(BSTR* SourceString, BSTR* result) override;
  HRESULT STDMETHODCALLTYPE Md5_File(BSTR* InFile, BSTR* result) override;
  HRESULT STDMETHODCALLTYPE GetValues(BSTR* result) override;
  HRESULT STDMETHODCALLTYPE MD5Init() override;
  HRESULT STDMETHODCALLTYPE MD5Final() override;
  HRESULT STDMETHODCALLTYPE MD5Update(LONG* InputLen, SAFEARRAY** InputBuffer) override;
  HRESULT STDMETHODCALLTYPE LongLeftRotate(LONG* value, LONG* Bits, LONG* result) override;

  // ISupportErrorInfo
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override;

 private:
  Md5Object() noexcept;
  ~Md5Object();

  std::atomic<ULONG> references_{1};

#if defined(_WIN32)
#pragma GCC diagnostic pop
#endif
  DigestObject digest_;
};

}  // namespace corvanta
