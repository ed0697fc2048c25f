// SPDX-License-Identifier: MIT
// An MD5 object: one digest object behind _MD5 (with IDispatch and
// IUnknown) and ISupportErrorInfo, freed when its last reference goes.
#pragma once

#include "component/identifiers.h"
#include "component/md5_interface.h"
#include "component/module_counts.h"
#include "component/platform/com_object.h"
#include "component/platform/platform.h"
#include "engine/digest_object.h"

namespace corvanta {

class Md5Object;
using Md5ObjectBase = ComObject<Md5Object, ModuleCounts, Exposes<_MD5, IID__MD5, IID_IDispatch>,
                                Exposes<ISupportErrorInfo, IID_ISupportErrorInfo>>;

// Create (from the base) makes a new object in the state "new".
class Md5Object final : public Md5ObjectBase {
 public:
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

  // MD5Update for a dispatch caller whose InputBuffer is an array of
  // variants, as a script's Array(97, 98, 99): each element becomes a byte
  // only when MD5Update reaches it. Not part of _MD5.
  HRESULT MD5UpdateFromVariants(LONG* InputLen, const SAFEARRAY* InputBuffer) noexcept;

 private:
  friend Md5ObjectBase;
  Md5Object() noexcept = default;
  ~Md5Object() = default;

  DigestObject digest_;
};

}  // namespace corvanta
