#include "component/registration.h"

#include <string>

#include "component/identifiers.h"
#include "component/module_path.h"

namespace corvanta {

namespace {

using Text = std::basic_string<OLECHAR>;

// The platform's self-registration failures.
constexpr HRESULT kTypeLibraryFailed = static_cast<HRESULT>(0x80040200u);  // SELFREG_E_TYPELIB
constexpr HRESULT kClassFailed = static_cast<HRESULT>(0x80040201u);        // SELFREG_E_CLASS

Text GuidText(REFGUID guid) {
  OLECHAR text[40] = {};
  StringFromGUID2(guid, text, 40);
  return text;
}

Text ClassKey() { return OLESTR("CLSID\\") + GuidText(CLSID_MD5); }
Text TypeLibraryKey() { return OLESTR("TypeLib\\") + GuidText(LIBID_CorvantaMD5); }

// Creates HKEY_CLASSES_ROOT\<path> and sets its value `name` (null for the
// default value) to a text.
bool WriteText(const Text& path, const OLECHAR* name, const Text& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(OLECHAR));
  const LSTATUS status = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes);
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

bool RemoveTree(const Text& path) {
  const LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, path.c_str());
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

#if defined(_WIN32)

bool KeyExists(const Text& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

// The platform reads the embedded type library and writes its TypeLib and
// Interface entries itself, under the module's path as given.
bool RegisterTypeLibrary(const Text& modulePath) {
  ITypeLib* library = nullptr;
  if (FAILED(LoadTypeLibEx(modulePath.c_str(), REGKIND_NONE, &library))) {
    return false;
  }
  Text path = modulePath;
  Text folder = FolderOf(modulePath);
  const HRESULT hr = RegisterTypeLib(library, path.data(), folder.data());
  library->Release();
  return SUCCEEDED(hr);
}

bool UnregisterTypeLibrary() {
  if (!KeyExists(TypeLibraryKey())) {
    return true;
  }
  return SUCCEEDED(
      UnRegisterTypeLib(LIBID_CorvantaMD5, kLibraryMajorVersion, kLibraryMinorVersion, LOCALE_NEUTRAL, SYS_WIN32));
}

#else

Text InterfaceKey() { return OLESTR("Interface\\") + GuidText(IID__MD5); }

// The same TypeLib and Interface entries that the platform writes for a
// registered type library.
bool RegisterTypeLibrary(const Text& modulePath) {
  const Text library = TypeLibraryKey();
  const Text version = library + OLESTR("\\") + kVersionText;
  const Text libraryId = GuidText(LIBID_CorvantaMD5);
  const Text marshaller = GuidText(CLSID_AutomationMarshaller);
  const Text interfaceKey = InterfaceKey();
  return WriteText(version, nullptr, kLibraryName) && WriteText(version + OLESTR("\\0\\win32"), nullptr, modulePath) &&
         WriteText(version + OLESTR("\\FLAGS"), nullptr, OLESTR("0")) &&
         WriteText(version + OLESTR("\\HELPDIR"), nullptr, FolderOf(modulePath)) &&
         WriteText(interfaceKey, nullptr, kInterfaceName) &&
         WriteText(interfaceKey + OLESTR("\\ProxyStubClsid"), nullptr, marshaller) &&
         WriteText(interfaceKey + OLESTR("\\ProxyStubClsid32"), nullptr, marshaller) &&
         WriteText(interfaceKey + OLESTR("\\TypeLib"), nullptr, libraryId) &&
         WriteText(interfaceKey + OLESTR("\\TypeLib"), OLESTR("Version"), kVersionText);
}

bool UnregisterTypeLibrary() {
  const bool library = RemoveTree(TypeLibraryKey());
  const bool interfaceRemoved = RemoveTree(InterfaceKey());
  return library && interfaceRemoved;
}

#endif

bool RegisterClass(const Text& modulePath) {
  const Text classKey = ClassKey();
  const Text classId = GuidText(CLSID_MD5);
  const Text progIdKey = kProgId;
  return WriteText(classKey, nullptr, kProgId) &&
         WriteText(classKey + OLESTR("\\InprocServer32"), nullptr, modulePath) &&
         WriteText(classKey + OLESTR("\\InprocServer32"), OLESTR("ThreadingModel"), OLESTR("Apartment")) &&
         WriteText(classKey + OLESTR("\\ProgID"), nullptr, kProgId) &&
         WriteText(classKey + OLESTR("\\TypeLib"), nullptr, GuidText(LIBID_CorvantaMD5)) &&
         WriteText(classKey + OLESTR("\\Version"), nullptr, kVersionText) && WriteText(progIdKey, nullptr, kProgId) &&
         WriteText(progIdKey + OLESTR("\\CLSID"), nullptr, classId);
}

bool UnregisterClass() {
  const bool classRemoved = RemoveTree(ClassKey());
  const bool progIdRemoved = RemoveTree(kProgId);
  return classRemoved && progIdRemoved;
}

}  // namespace

HRESULT RegisterServer() noexcept {
  try {
    const Text modulePath = ModulePath();
    if (modulePath.empty()) {
      return kClassFailed;
    }
    if (!RegisterTypeLibrary(modulePath)) {
      UnregisterTypeLibrary();
      return kTypeLibraryFailed;
    }
    if (!RegisterClass(modulePath)) {
      UnregisterClass();
      UnregisterTypeLibrary();
      return kClassFailed;
    }
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

HRESULT UnregisterServer() noexcept {
  try {
    const bool classRemoved = UnregisterClass();
    const bool libraryRemoved = UnregisterTypeLibrary();
    if (!classRemoved) {
      return kClassFailed;
    }
    return libraryRemoved ? S_OK : kTypeLibraryFailed;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace corvanta
