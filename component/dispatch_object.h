// SPDX-License-Identifier: MIT
// A class behind one dual interface, written once for any interface that an
// IDL describes: QueryInterface for the interface and every interface that
// it derives from (with IUnknown and ISupportErrorInfo), the four bodies of
// IDispatch worked from the class's member table, and
// InterfaceSupportsErrorInfo for the whole chain.
//
//   class Thing final : public DispatchObject<Thing, IThing> {
//    public:
//     static constexpr UINT kTypeLibrary = ...;       // its TYPELIB resource
//     static constexpr ArgumentRules kArgumentRules = ...;
//     static MemberTable Members();                    // its member table
//     template <typename Body>
//     static HRESULT Run(Body&& body) noexcept;        // a member's guard,
//     ...                                              // which names its class
//   };
#pragma once

#include "component/dispatch.h"
#include "component/dispatch_arguments.h"
#include "component/error_reporting.h"
#include "component/member_table.h"
#include "component/module_counts.h"
#include "component/platform/com_object.h"
#include "component/platform/interface_of.h"
#include "component/platform/platform.h"
#include "component/type_library.h"

namespace corvanta {

template <typename Derived, typename Interface>
class DispatchObject : public ComObject<Derived, ModuleCounts, ExposesChain<Interface>,
                                        Exposes<ISupportErrorInfo, IID_ISupportErrorInfo>> {
 public:
  // The base that makes and frees the objects, which the class befriends.
  using Counted =
      ComObject<Derived, ModuleCounts, ExposesChain<Interface>, Exposes<ISupportErrorInfo, IID_ISupportErrorInfo>>;

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override {
    if (pctinfo == nullptr) {
      return E_POINTER;
    }
    *pctinfo = TypeInfoCount();
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID /*lcid*/, ITypeInfo** ppTInfo) override {
    if (ppTInfo == nullptr) {
      return E_POINTER;
    }
    *ppTInfo = nullptr;
    if (iTInfo >= TypeInfoCount()) {
      return DISP_E_BADINDEX;
    }
    return LoadTypeInfo(Derived::kTypeLibrary, InterfaceOf<Interface>::kIid, ppTInfo);
  }

  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID /*lcid*/,
                                          DISPID* rgDispId) override {
    if (!IsEqualIID(riid, IID_NULL)) {
      return DISP_E_UNKNOWNINTERFACE;
    }
    return DispatchIdsOfNames(Derived::Members(), rgszNames, cNames, rgDispId);
  }

  HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID /*lcid*/, WORD wFlags,
                                   DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                                   UINT* puArgErr) override {
    if (!IsEqualIID(riid, IID_NULL)) {
      return DISP_E_UNKNOWNINTERFACE;
    }
    return Derived::Run([&] {
      return DispatchInvoke(static_cast<Derived&>(*this), Derived::Members(), Derived::kErrorOrigin,
                            Derived::kArgumentRules, dispIdMember, wFlags, pDispParams, pVarResult, pExcepInfo,
                            puArgErr);
    });
  }

  // ISupportErrorInfo
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override {
    for (const IID* id : InterfaceOf<Interface>::kChain) {
      if (IsEqualIID(riid, *id)) {
        return S_OK;
      }
    }
    return S_FALSE;
  }

 protected:
  DispatchObject() noexcept = default;
  ~DispatchObject() = default;
};

}  // namespace corvanta
