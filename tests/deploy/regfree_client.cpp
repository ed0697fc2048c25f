// A client that reaches the class MD5 only through its application
// manifest: the manifest depends on the assembly CorvantaMD5, whose own
// manifest lies beside the module next to this program. It creates the
// class by CLSID (calling through the vtable) and by ProgID (calling through
// IDispatch), and says which module the system loaded. Under a manifest the
// CLSID that the ProgID leads to may be an alias of the class's own, so
// only the object it creates is checked, not the CLSID itself.
//
// Prints one line per check and "DONE fails=N"; exits with N.
#include <cstdio>
#include <string>

#include "component/identifiers.h"
#include "component/md5_interface.h"
#include "component/platform/platform.h"
#include "tests/support/interface_ref.h"

namespace {

using corvanta::testing::Ref;

constexpr const char* kAbcDigest = "D6963F7D90015098";
constexpr const char* kAbcRegisterA = "-1739587184";

int failures = 0;

void Check(bool passed, const char* what, const std::string& detail) {
  std::printf("%s %s: %s\n", passed ? "ok" : "FAIL", what, detail.c_str());
  if (!passed) {
    ++failures;
  }
}

std::string Status(HRESULT hr) {
  char text[32];
  std::snprintf(text, sizeof text, "status 0x%08lX", static_cast<unsigned long>(hr));
  return text;
}

std::string Narrow(BSTR text) {
  std::string out;
  for (UINT i = 0; i < SysStringLen(text); ++i) {
    out.push_back(static_cast<char>(text[i]));
  }
  return out;
}

// Whether HKEY_CLASSES_ROOT holds the key.
bool Registered(const wchar_t* key) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(opened);
  return true;
}

void CheckNothingRegistered() {
  wchar_t classId[40] = {};
  StringFromGUID2(corvanta::CLSID_MD5, classId, 40);
  const std::wstring classKey = std::wstring(L"CLSID\\") + classId;
  Check(!Registered(classKey.c_str()), "class not registered", "CLSID key absent");
  Check(!Registered(corvanta::kProgId), "ProgID not registered", "ProgID key absent");
}

// By CLSID, through the vtable: MD5("abc") and RegisterA after it.
void ByClassId() {
  Ref<_MD5> object;
  const HRESULT hr =
      CoCreateInstance(corvanta::CLSID_MD5, nullptr, CLSCTX_INPROC_SERVER, corvanta::IID__MD5, object.OutVoid());
  if (FAILED(hr) || !object) {
    Check(false, "by CLSID", Status(hr));
    return;
  }
  BSTR text = SysAllocString(L"abc");
  BSTR digest = nullptr;
  const HRESULT called = object->MD5(&text, &digest);
  Check(SUCCEEDED(called) && Narrow(digest) == kAbcDigest, "by CLSID", Narrow(digest));
  BSTR registerA = nullptr;
  object->get_RegisterA(&registerA);
  Check(Narrow(registerA) == kAbcRegisterA, "RegisterA", Narrow(registerA));
  SysFreeString(registerA);
  SysFreeString(digest);
  SysFreeString(text);
}

// By ProgID, through IDispatch: MD5 called by name.
void ByProgId() {
  CLSID clsid = {};
  HRESULT hr = CLSIDFromProgID(corvanta::kProgId, &clsid);
  if (FAILED(hr)) {
    Check(false, "by ProgID", "CLSIDFromProgID: " + Status(hr));
    return;
  }
  Ref<IDispatch> object;
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, object.OutVoid());
  if (FAILED(hr) || !object) {
    Check(false, "by ProgID", Status(hr));
    return;
  }
  OLECHAR name[] = L"MD5";
  LPOLESTR names[] = {name};
  DISPID member = 0;
  hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &member);
  if (FAILED(hr)) {
    Check(false, "by ProgID", "GetIDsOfNames: " + Status(hr));
    return;
  }
  VARIANT argument;
  VariantInit(&argument);
  argument.vt = VT_BSTR;
  argument.bstrVal = SysAllocString(L"abc");
  DISPPARAMS parameters = {&argument, nullptr, 1, 0};
  VARIANT result;
  VariantInit(&result);
  hr = object->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters, &result, nullptr, nullptr);
  const bool text = SUCCEEDED(hr) && result.vt == VT_BSTR;
  Check(text && Narrow(result.bstrVal) == kAbcDigest, "by ProgID", text ? Narrow(result.bstrVal) : Status(hr));
  VariantClear(&result);
  VariantClear(&argument);
}

// The module that the system loaded for the class.
void LoadedModule() {
  HMODULE module = GetModuleHandleW(L"CorvantaMD5.dll");
  wchar_t path[MAX_PATH] = {};
  if (module != nullptr) {
    GetModuleFileNameW(module, path, MAX_PATH);
  }
  std::string text;
  for (const wchar_t* c = path; *c != 0; ++c) {
    text.push_back(static_cast<char>(*c));
  }
  Check(module != nullptr, "module", text);
}

}  // namespace

int main() {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    std::printf("FAIL cannot start the component object model\n");
    return 1;
  }
  CheckNothingRegistered();
  ByClassId();
  ByProgId();
  LoadedModule();
  CoUninitialize();
  std::printf("DONE fails=%d\n", failures);
  return failures;
}
