// SPDX-License-Identifier: MIT
// A Digest object: the standard MD5 of RFC 1321 behind IDigest (with
// IDispatch and IUnknown) and ISupportErrorInfo, freed when its last
// reference goes. It holds the streamed message (Reset, Update,
// UpdateText, Finish; with a high surrogate that may wait there for its
// low half), the last digest that a member returned (Bytes,
// Base64) and the case of the hexadecimal digits (Uppercase); the
// one-call members leave the streamed message as it is, and a member that
// fails leaves every part of the state as it was.
#pragma once

#include <cstdint>
#include <optional>

#include "component/digest_interface.h"
#include "component/identifiers.h"
#include "component/module_counts.h"
#include "component/platform/com_object.h"
#include "component/platform/platform.h"
#include "engine/standard_md5.h"
#include "operations/streamed_message.h"

namespace corvanta {

class DigestClassObject;
using DigestClassObjectBase = ComObject<DigestClassObject, ModuleCounts, Exposes<IDigest, IID_IDigest, IID_IDispatch>,
                                        Exposes<ISupportErrorInfo, IID_ISupportErrorInfo>>;

// Create (from the base) makes a new object: an empty streamed message, no
// last digest, lower-case digits.
class DigestClassObject final : public DigestClassObjectBase {
 public:
  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                          DISPID* rgDispId) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

  // IDigest
  HRESULT STDMETHODCALLTYPE HashText(BSTR Text, BSTR Encoding, BSTR* result) override;
  HRESULT STDMETHODCALLTYPE HashBytes(VARIANT Bytes, BSTR* result) override;
  HRESULT STDMETHODCALLTYPE HashFile(BSTR Path, BSTR* result) override;
  HRESULT STDMETHODCALLTYPE Reset() override;
  HRESULT STDMETHODCALLTYPE Update(VARIANT Bytes) override;
  HRESULT STDMETHODCALLTYPE UpdateText(BSTR Text, BSTR Encoding) override;
  HRESULT STDMETHODCALLTYPE Finish(BSTR* result) override;
  HRESULT STDMETHODCALLTYPE Hmac(VARIANT Key, VARIANT Message, BSTR Encoding, BSTR* result) override;
  HRESULT STDMETHODCALLTYPE get_Bytes(VARIANT* result) override;
  HRESULT STDMETHODCALLTYPE get_Base64(BSTR* result) override;
  HRESULT STDMETHODCALLTYPE get_Uppercase(VARIANT_BOOL* result) override;
  HRESULT STDMETHODCALLTYPE put_Uppercase(VARIANT_BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_TotalBytes(double* result) override;
  HRESULT STDMETHODCALLTYPE HashFiles(VARIANT Paths, VARIANT* result) override;

  // ISupportErrorInfo
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override;

 private:
  friend DigestClassObjectBase;
  DigestClassObject() noexcept = default;
  ~DigestClassObject() = default;

  // Returns `digest` as the member's text result and keeps it as the last
  // digest; on failure nothing changes.
  HRESULT ReturnDigest(const Md5Bytes& digest, BSTR* result);

  StreamedMessage message_;
  std::optional<Md5Bytes> last_;
  bool uppercase_ = false;
};

}  // namespace corvanta
