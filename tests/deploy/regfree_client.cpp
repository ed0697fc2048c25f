// SPDX-License-Identifier: MIT
// A client that reaches the classes MD5 and Digest only through its
// application manifest: the manifest depends on the assembly CorvantaMD5,
// whose own manifest lies beside the module next to this program. It
// creates each class by CLSID (calling through the vtable) and by ProgID
// (calling through IDispatch), loads each type library that the assembly
// names, and says which module the system loaded. Under a manifest the
// CLSID that a ProgID leads to may be an alias of the class's own, so only
// the object it creates is checked, not the CLSID itself.
//
// Prints one line per check and "DONE fails=N"; exits with N.
#include <cstdio>
#include <string>

#include "component/digest_interface.h"
#include "component/identifiers.h"
#include "component/md5_interface.h"
#include "component/platform/platform.h"
#include "tests/support/interface_ref.h"

namespace {

using corvanta::testing::Ref;

constexpr const char* kAbcDigest = "D6963F7D90015098";
constexpr const char* kAbcRegisterA = "-1739587184";
constexpr const char* kAbcStandardDigest = "900150983cd24fb0d6963f7d28e17f72";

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
  struct Class {
    const char* name;
    const CLSID* classId;
    const wchar_t* progId;
  };
  for (const Class& c : {Class{"MD5", &corvanta::CLSID_MD5, corvanta::kProgId},
                         Class{"Digest", &corvanta::CLSID_Digest, corvanta::kProgId_Digest}}) {
    wchar_t classId[40] = {};
    StringFromGUID2(*c.classId, classId, 40);
    const std::wstring classKey = std::wstring(L"CLSID\\") + classId;
    Check(!Registered(classKey.c_str()), (std::string(c.name) + " class not registered").c_str(), "CLSID key absent");
    Check(!Registered(c.progId), (std::string(c.name) + " ProgID not registered").c_str(), "ProgID key absent");
  }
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

// By ProgID, through IDispatch: METHOD("abc") called by name gives EXPECTED.
void ByProgId(const char* what, const wchar_t* progId, const wchar_t* method, const char* expected) {
  CLSID clsid = {};
  HRESULT hr = CLSIDFromProgID(progId, &clsid);
  if (FAILED(hr)) {
    Check(false, what, "CLSIDFromProgID: " + Status(hr));
    return;
  }
  Ref<IDispatch> object;
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, object.OutVoid());
  if (FAILED(hr) || !object) {
    Check(false, what, Status(hr));
    return;
  }
  std::wstring name = method;
  LPOLESTR names[] = {name.data()};
  DISPID member = 0;
  hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &member);
  if (FAILED(hr)) {
    Check(false, what, "GetIDsOfNames: " + Status(hr));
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
  Check(text && Narrow(result.bstrVal) == expected, what, text ? Narrow(result.bstrVal) : Status(hr));
  VariantClear(&result);
  VariantClear(&argument);
}

// Digest by CLSID, through the vtable: HashText("abc") with the encoding
// that a script leaves out, given as the IDL's default.
void DigestByClassId() {
  Ref<IDigest> object;
  const HRESULT hr =
      CoCreateInstance(corvanta::CLSID_Digest, nullptr, CLSCTX_INPROC_SERVER, corvanta::IID_IDigest, object.OutVoid());
  if (FAILED(hr) || !object) {
    Check(false, "Digest by CLSID", Status(hr));
    return;
  }
  BSTR text = SysAllocString(L"abc");
  BSTR encoding = SysAllocString(L"utf-8");
  BSTR digest = nullptr;
  const HRESULT called = object->HashText(text, encoding, &digest);
  Check(SUCCEEDED(called) && Narrow(digest) == kAbcStandardDigest, "Digest by CLSID",
        SUCCEEDED(called) ? Narrow(digest) : Status(called));
  SysFreeString(digest);
  SysFreeString(encoding);
  SysFreeString(text);
}

// Whether the program runs under Wine, whose ntdll exports its version.
bool UnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Each type library that the assembly's manifest names, found through it by
// LIBID: with no typelib entry for the LIBID there is none to load. Windows
// loads the resource that the entry names; Wine (8.0) takes no resourceid
// from an assembly and loads the module's first library for every LIBID,
// so there only the first library's name is checked.
void TypeLibraries() {
  struct Library {
    const char* what;
    const GUID* libraryId;
    const wchar_t* name;
    bool first;
  };
  for (const Library& library :
       {Library{"type library CorvantaMD5", &corvanta::LIBID_CorvantaMD5, corvanta::kLibraryName_CorvantaMD5, true},
        Library{"type library CorvantaMD5Digest", &corvanta::LIBID_CorvantaMD5Digest,
                corvanta::kLibraryName_CorvantaMD5Digest, false}}) {
    Ref<ITypeLib> loaded;
    HRESULT hr = LoadRegTypeLib(*library.libraryId, 1, 0, LOCALE_NEUTRAL, loaded.Out());
    if (FAILED(hr) || !loaded) {
      Check(false, library.what, "LoadRegTypeLib: " + Status(hr));
      continue;
    }
    BSTR name = nullptr;
    hr = loaded->GetDocumentation(-1, &name, nullptr, nullptr, nullptr);
    if (FAILED(hr) || name == nullptr) {
      Check(false, library.what, "GetDocumentation: " + Status(hr));
      continue;
    }
    const bool named = std::wstring(name, SysStringLen(name)) == library.name;
    if (library.first || !UnderWine()) {
      Check(named, library.what, Narrow(name));
    } else {
      Check(true, library.what, "found; under Wine the module's first library: " + Narrow(name));
    }
    SysFreeString(name);
  }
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
  ByProgId("by ProgID", corvanta::kProgId, L"MD5", kAbcDigest);
  DigestByClassId();
  ByProgId("Digest by ProgID", corvanta::kProgId_Digest, L"HashText", kAbcStandardDigest);
  TypeLibraries();
  LoadedModule();
  CoUninitialize();
  std::printf("DONE fails=%d\n", failures);
  return failures;
}
