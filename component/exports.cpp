// SPDX-License-Identifier: MIT
// The module's exports. Each hands its call to the part of the component
// that does the work and returns its answer unchanged.
#include "component/exports.h"

#include "component/class_factory.h"
#include "component/digest_class_object.h"
#include "component/identifiers.h"
#include "component/md5_object.h"
#include "component/module_counts.h"
#include "component/registration.h"

namespace {

// A class that the module serves, and where its class object comes from.
struct ServedClass {
  const CLSID* clsid;
  HRESULT (*classObject)(REFIID riid, void** object) noexcept;
};

constexpr ServedClass kServedClasses[] = {
    {&corvanta::CLSID_MD5, &corvanta::ClassFactory<corvanta::Md5Object>::Get},
    {&corvanta::CLSID_Digest, &corvanta::ClassFactory<corvanta::DigestClassObject>::Get},
};

}  // namespace

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (ppv == nullptr) {
    return E_POINTER;
  }
  *ppv = nullptr;
  for (const ServedClass& served : kServedClasses) {
    if (IsEqualCLSID(rclsid, *served.clsid)) {
      return served.classObject(riid, ppv);
    }
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

STDAPI DllCanUnloadNow() { return corvanta::ModuleCounts::CanUnload() ? S_OK : S_FALSE; }

STDAPI DllRegisterServer() { return corvanta::RegisterServer(); }

STDAPI DllUnregisterServer() { return corvanta::UnregisterServer(); }
