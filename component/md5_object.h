// SPDX-License-Identifier: MIT
// An MD5 object: one digest object behind _MD5 (with IDispatch and
// IUnknown) and ISupportErrorInfo, freed when its last reference goes.
#pragma once

#include "component/dispatch_object.h"
#include "component/error_reporting.h"
#include "component/identifiers.h"
#include "component/md5_interface.h"
#include "component/member_table.h"
#include "component/platform/platform.h"
#include "component/type_library.h"
#include "engine/digest_object.h"

namespace corvanta {

// The source and interface that a failing member of MD5 names.
inline constexpr ErrorOrigin kMd5ErrorOrigin = {&IID__MD5, kProgId_MD5};

class Md5Object;
using Md5ObjectBase = DispatchObject<Md5Object, _MD5>;

// Create (from the base) makes a new object in the state "new".
class Md5Object final : public Md5ObjectBase {
 public:
  // What the base's IDispatch works from: the type library, the arguments
  // as the platform's dispatch takes them, the member table, and the guard
  // of each call, which names MD5.
  static constexpr UINT kTypeLibrary = kMd5TypeLibrary;
  static constexpr const ErrorOrigin& kErrorOrigin = kMd5ErrorOrigin;
  static constexpr ArgumentRules kArgumentRules = ArgumentRules::Platform;
  static MemberTable Members();
  template <typename Body>
  static HRESULT Run(Body&& body) noexcept {
    return Guarded(body, kMd5ErrorOrigin);
  }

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

  // MD5Update for a dispatch caller whose InputBuffer is an array of
  // variants, as a script's Array(97, 98, 99): each element becomes a byte
  // only when MD5Update reaches it. Not part of _MD5.
  HRESULT MD5UpdateFromVariants(LONG* InputLen, const SAFEARRAY* InputBuffer) noexcept;

 private:
  friend Md5ObjectBase::Counted;
  Md5Object() noexcept = default;
  ~Md5Object() = default;

  DigestObject digest_;
};

}  // namespace corvanta
