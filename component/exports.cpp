// The module's exports. Each hands its call to the part of the component
// that does the work and returns its answer unchanged.
#include "component/exports.h"

#include "component/class_factory.h"
#include "component/identifiers.h"
#include "component/module_counts.h"
#include "component/registration.h"

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (ppv == nullptr) {
    return E_POINTER;
  }
  *ppv = nullptr;
  if (!IsEqualCLSID(rclsid, corvanta::CLSID_MD5)) {
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  return corvanta::Md5ClassFactory::Get(riid, ppv);
}

STDAPI DllCanUnloadNow() { return corvanta::ModuleCounts::CanUnload() ? S_OK : S_FALSE; }

STDAPI DllRegisterServer() { return corvanta::RegisterServer(); }

STDAPI DllUnregisterServer() { return corvanta::UnregisterServer(); }
